#pragma once

#include <QString>

// The settings file: reads keys and rewrites one key at a time, keeping every other line, comment and
// the order. Reads UTF-8 (with or without byte-order mark) and, failing that, GB18030 as written on a
// Chinese Windows system; a write keeps the encoding the file already has.

// The key's text, or empty text when the key or the file is missing.
QString ReadIniValue(const QString& section, const QString& key, const QString& filePath);
// Writes one key (adding the section or the key when missing). False when the file cannot be written.
bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& filePath);
