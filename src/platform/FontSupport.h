#pragma once

#include <QStringList>

// Templates name the fonts of a Chinese Windows system ("黑体", "宋体", ...). These names are made to
// resolve to an installed CJK family, so texts render with Chinese glyphs and the names stay readable.

// Registers the Chinese font names as substitutions of the installed CJK families. Safe to call again.
void RegisterChineseFontAliases();

// The Chinese font names that resolve to an installed font, in a fixed order; empty without CJK fonts.
QStringList ChineseFontAliases();

// The font choices offered to the user: the resolvable Chinese aliases first, then the installed
// families with Chinese names (or, where the system reports only Latin names, the families covering
// Simplified Chinese). No vertical ("@") fonts, no duplicates.
QStringList ChineseFontChoices();
