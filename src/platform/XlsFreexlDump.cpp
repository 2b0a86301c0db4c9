#include "XlsFreexlDump.h"

#include "CellText.h"
#include "XlsFormulaResults.h"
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

quint32 le32(const QByteArray& bytes, qsizetype at)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// libfreexl 1.0.6 converts a directory entry's name with the length stored in the entry, without checking
// it against the 64 bytes the name field has; a larger length makes it read far past its buffer on the
// stack. Such an entry breaks the compound file format, so the file is damaged: true when the directory
// (followed through the FAT sectors the header lists) holds one.
bool hasOverlongEntryName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(512);
    if (header.size() < 512)
        return false;
    const int shift = static_cast<uchar>(header.at(30)) | static_cast<uchar>(header.at(31)) << 8;
    if (shift != 9 && shift != 12)
        return false;
    const qint64 sectorSize = qint64(1) << shift;
    auto sector = [&](quint32 index) {
        return file.seek((qint64(index) + 1) * sectorSize) ? file.read(sectorSize) : QByteArray();
    };
    QList<quint32> fatSectors;
    for (int i = 0; i < 109 && i < static_cast<int>(le32(header, 44)); ++i)
        fatSectors << le32(header, 76 + 4 * i);
    const qint64 perSector = sectorSize / 4;
    quint32 next = le32(header, 48);
    for (int visited = 0; next < 0xFFFFFFFA && visited < 100000; ++visited) {
        const QByteArray directory = sector(next);
        if (directory.size() != sectorSize)
            return false;
        for (qint64 entry = 0; entry < sectorSize; entry += 128) {
            const int nameBytes = static_cast<uchar>(directory.at(entry + 64)) | static_cast<uchar>(directory.at(entry + 65)) << 8;
            if (nameBytes > 64)
                return true;
        }
        const qint64 fatIndex = next / perSector;
        if (fatIndex >= fatSectors.size())
            return false;
        const QByteArray fat = sector(fatSectors.at(fatIndex));
        if (fat.size() != sectorSize)
            return false;
        next = le32(fat, (next % perSector) * 4);
    }
    return false;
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

QHash<QString, XlsFormulaResults::SheetCells> formulaResults(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? XlsFormulaResults::read(file.readAll()) : QHash<QString, XlsFormulaResults::SheetCells>();
}

// Every row of the active sheet; cells from column 1 on, a row ending at its last cell with text.
Problem writeRows(const void* handle, unsigned int rows, unsigned short columns,
                  const XlsFormulaResults::SheetCells& formulaResults, XlsFrames::Writer& out)
{
    QStringList cells;
    for (unsigned int row = 0; row < rows; ++row) {
        cells.clear();
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
                return Problem::CellUnreadable;
            QString text = cellText(cell);
            // libfreexl leaves formula cells empty; their stored results are read beside it.
            if (text.isEmpty() && !formulaResults.isEmpty())
                text = formulaResults.value(XlsFormulaResults::key(row, column));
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

// An .xls sheet holds at most 65,536 rows of 256 columns; a damaged file may claim millions of rows, which
// would only be streamed as empty ones.
constexpr unsigned int maxRows = 65536;
constexpr unsigned short maxColumns = 256;

Problem writeBook(const void* handle, const QHash<QString, XlsFormulaResults::SheetCells>& formulaResults,
                  XlsFrames::Writer& out)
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
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK
            || rows > maxRows || columns > maxColumns) {
            out.sheetProblem(Problem::SheetUnreadable);
            continue;
        }
        out.sheetStart(columns, rows);
        const Problem problem = writeRows(handle, rows, columns, formulaResults.value(names.at(i)), out);
        if (problem != Problem::None)
            out.rowsProblem(problem);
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
    if (hasOverlongEntryName(QFile::decodeName(encodedPath)))
        problem = Problem::Damaged;
    else if (freexl_open(encodedPath.constData(), &handle) != FREEXL_OK)
        problem = isEncryptedPackage(QFile::decodeName(encodedPath)) ? Problem::Password : Problem::Damaged;
    else
        problem = writeBook(handle, formulaResults(QFile::decodeName(encodedPath)), writer);
    if (handle)
        freexl_close(handle);
    if (problem != Problem::None)
        writer.problem(problem);
    writer.end();
    return writer.ok();
}
