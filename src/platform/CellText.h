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
}
