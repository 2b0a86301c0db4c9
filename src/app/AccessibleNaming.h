#pragma once

#include <QString>

class QWidget;

// Names a widget for screen readers and automation after what it shows (its tooltip or caption), unless
// the program gave it another name. autoName holds the name given last this way, so that a later
// tooltip or caption renames the widget while an explicit name stays.
void NameAfterCaption(QWidget& widget, const QString& caption, QString& autoName);

// A caption without the decoration around it: leading marks ("▸ "), trailing colons ("∶", ":", "：").
QString PlainCaption(const QString& caption);
