#pragma once

#include <QString>

// Cell texts shared by the readers.
namespace CellText {
// A number as a spreadsheet shows it in a general cell: whole numbers in full (13800138000, never
// 1.38E+10), others with up to 15 significant digits.
QString number(double value);
// A spreadsheet serial date (days since 1899-12-30, or since 1904-01-01 with date1904) as
// "yyyy-MM-dd", with " HH:mm:ss" when it has a time of day, or only the time below one day.
QString serialDate(double serial, bool date1904 = false);
// True when an Excel number format code shows a date or time.
bool isDateFormat(const QString& formatCode);
bool isBuiltInDateFormat(int numFmtId);
// True when the format shows elapsed time ([h]:mm:ss, [mm]:ss, [ss]), which counts whole days as hours.
bool isElapsedFormat(const QString& formatCode);
// A serial duration as such a format shows it: "26:30:00" for 1.104166 days under [h]:mm:ss.
QString elapsed(double serial, const QString& formatCode);
// A number under the cell's format: elapsed time, a date, or the number itself.
QString formatted(double value, const QString& formatCode, bool date1904);
// The format code of a built-in number format when it shows a date or time ("[h]:mm:ss" for 46), else empty.
QString builtInDateFormat(int numFmtId);
// An .xlsx text with its _xHHHH_ escapes decoded (_x000D_ is a carriage return, _x005F_ an underscore).
QString unescapeOoxml(const QString& text);
// An ISO 8601 date cell (2014-02-14T08:27:48.765Z) as "yyyy-MM-dd", with " HH:mm:ss" when it has a time.
QString isoDate(const QString& text);
// "TRUE" or "FALSE", as every reader shows a boolean cell.
inline QString boolean(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
// The text of a BIFF error code (0x07 "#DIV/0!", 0x2A "#N/A" ...); "#N/A" for an unknown code.
QString errorText(int code);
}
