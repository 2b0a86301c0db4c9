#pragma once

#include <QString>

// The settings file: reads keys and rewrites one key at a time, keeping every other line, comment and
// the order byte for byte. Each line is read as UTF-8 when it is valid UTF-8 and as GB18030 (as written on
// a Chinese Windows system) otherwise, so one bad byte spoils only its own line; a written line takes the
// encoding of most of the file's lines (UTF-8 with a byte-order mark, UTF-16 files stay as they are).
// A value never starts another line or key: one with a line break, blanks at either end or surrounding
// quotes is stored between quotes with "\" escapes, and reads back exactly as written.

// The key's text, or empty text when the key or the file is missing.
QString ReadIniValue(const QString& section, const QString& key, const QString& filePath);
// Writes one key (adding the section or the key when missing). False when the file cannot be written or
// the section or key name could itself break the file (a line break, "=" in a key, "]" in a section).
bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& filePath);
