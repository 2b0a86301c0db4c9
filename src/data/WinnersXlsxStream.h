#pragma once

#include <QString>
#include <QStringList>

// The line format in which the program hands winners to orvanta-xlsx-writer: fields separated by tabs, a
// tab, line break or backslash inside a field escaped with a backslash.
namespace WinnersXlsxStream {
QString joinLine(const QStringList& fields);
QStringList splitLine(const QString& line);
}
