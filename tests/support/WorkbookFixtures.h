#pragma once

#include <QByteArray>
#include <QString>

// Small workbooks written by the tests themselves.
namespace WorkbookFixtures {
// The standard .xlsx fixture (libxlsxwriter): sheets "名单" (a title row, then 张三/A组/销售部 and friends,
// a date, a long number, an empty middle cell, a formula, a boolean, a rich-text cell, a skipped row),
// "销售 部's" (two rows) and "空表" (empty).
bool writeStandardXlsx(const QString& path);
// A sheet of the given rows (cells as text) in one .xlsx; inlineStrings writes strings inline instead of
// shared (libxlsxwriter's constant-memory mode).
bool writeXlsx(const QString& path, const QList<QStringList>& rows, bool inlineStrings = false);
// Rewrites the .xlsx at path with its sheet XML malformed at the start of the given row (1-based), the zip
// package itself whole (checksums right): what a faulty producer writes.
bool breakXlsxRow(const QString& path, int row);
// rows x 3 columns: names, departments and staff numbers (numbers), for the benchmarks.
bool writePeopleXlsx(const QString& path, int rows);
// An .ods package whose content.xml body (inside <office:spreadsheet>) is given.
bool writeOds(const QString& path, const QString& spreadsheetXml);
bool writeFile(const QString& path, const QByteArray& bytes);
// A zip package of the given parts (name, content), in that order.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts);
}
