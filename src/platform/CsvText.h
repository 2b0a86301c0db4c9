#pragma once

#include <QString>
#include <QStringList>

// Comma-separated text as spreadsheet programs read it (RFC 4180).
namespace CsvText {
// A value holding a comma, a quote or a line break is quoted, inner quotes doubled; others stay as they are.
QString field(const QString& value);
// The fields quoted as needed and joined by ",", without a line end.
QString line(const QStringList& values);
// UTF-8 with a byte-order mark, for the files the program writes.
QByteArray fileBytes(const QString& text);
} // namespace CsvText
