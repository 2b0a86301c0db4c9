#include "XlsFreexlDump.h"

#include "CellText.h"
#include "XlsFrames.h"

#include <QFile>

#include <freexl.h>

namespace {

using XlsFrames::Problem;

// A password-protected .xlsx is stored as a compound file holding an "EncryptedPackage" stream.
bool isEncryptedPackage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(64 * 1024 * 1024);
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return bytes.contains(name);
}

QString cellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return CellText::number(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
}

// Every row of the active sheet; cells from column 1 on, a row ending at its last cell with text.
Problem writeRows(const void* handle, unsigned int rows, unsigned short columns, XlsFrames::Writer& out)
{
    QStringList cells;
    for (unsigned int row = 0; row < rows; ++row) {
        cells.clear();
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
                return Problem::CellUnreadable;
            const QString text = cellText(cell);
            if (text.isEmpty())
                continue;
            while (cells.size() < column)
                cells << QString();
            cells << text;
        }
        out.row(cells);
        if (!out.ok())
            return Problem::None;
    }
    return Problem::None;
}

Problem writeBook(const void* handle, XlsFrames::Writer& out)
{
    unsigned int value = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
        return Problem::Password;
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 65535)
        return Problem::SheetList;
    QStringList names;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return Problem::SheetList;
        names << (name ? QString::fromUtf8(name) : QString());
    }
    for (const QString& name : names)
        out.sheetName(name);
    for (unsigned int i = 0; i < count; ++i) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(i)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            out.sheetProblem(Problem::SheetUnreadable);
            continue;
        }
        out.sheetStart(columns, rows);
        const Problem problem = writeRows(handle, rows, columns, out);
        if (problem != Problem::None)
            out.sheetProblem(problem);
    }
    return Problem::None;
}

}

bool XlsFreexlDump::write(const QByteArray& encodedPath, QIODevice& out)
{
    XlsFrames::Writer writer(out);
    writer.header();
    const void* handle = nullptr;
    Problem problem = Problem::None;
    // The handle is closed even when opening fails: freexl allocates before it fails.
    if (freexl_open(encodedPath.constData(), &handle) != FREEXL_OK)
        problem = isEncryptedPackage(QFile::decodeName(encodedPath)) ? Problem::Password : Problem::Damaged;
    else
        problem = writeBook(handle, writer);
    if (handle)
        freexl_close(handle);
    if (problem != Problem::None)
        writer.problem(problem);
    writer.end();
    return writer.ok();
}
