#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The results that a spreadsheet program stored with the formula cells of a .xls (BIFF8) workbook.
// libfreexl reports formula cells as empty; a staff number or a name put together by a formula would
// otherwise be lost on import. The file is read as a compound document, its "Workbook" stream walked
// record by record; every length and offset is checked against the bytes at hand, so a damaged file
// gives fewer cells, never a read outside them.
namespace XlsFormulaResults {

// Cell texts of one sheet by key(row, column), zero-based.
using SheetCells = QHash<quint32, QString>;

inline quint32 key(quint32 row, quint16 column)
{
    return (row << 16) | column;
}

// Per worksheet name, the texts of its formula cells: numbers as a spreadsheet shows them (dates by
// their cell's number format), strings, TRUE/FALSE; errors and empty results are left out.
// Empty for a file that is not a BIFF8 compound document.
QHash<QString, SheetCells> read(const QByteArray& file);

}
