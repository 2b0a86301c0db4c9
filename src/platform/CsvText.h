#pragma once

#include <QString>
#include <QStringList>

// Comma-separated text as spreadsheet programs read it (RFC 4180).
namespace CsvText {
// A value a spreadsheet would run as a formula (beginning with "=", "+", "-", "@", a tab or a carriage
// return, and not a plain number) gets a leading apostrophe, so it is shown as the text it is.
bool startsFormula(const QString& value);
// A value holding a comma, a quote or a line break is quoted, inner quotes doubled; others stay as they are
// (formulas made text first, see startsFormula).
QString field(const QString& value);
// The fields quoted as needed and joined by ",", without a line end.
QString line(const QStringList& values);
// UTF-8 with a byte-order mark, for the files the program writes.
QByteArray fileBytes(const QString& text);
} // namespace CsvText
