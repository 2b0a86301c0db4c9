#include "XlsWorkbook.h"

#include <QFile>

#include <freexl.h>

namespace {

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

class XlsCursor final : public SheetCursor
{
public:
    XlsCursor(const void* handle, unsigned int rows, unsigned short columns, const QString& error,
              XlsFormulaResults::SheetCells formulaResults)
        : m_handle(handle), m_rows(rows), m_columns(columns), m_formulaResults(std::move(formulaResults))
    {
        m_error = error;
    }

    bool next(QStringList& cells) override
    {
        cells.clear();
        if (!m_error.isEmpty() || m_row >= m_rows)
            return false;
        for (unsigned short column = 0; column < m_columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(m_handle, m_row, column, &cell) != FREEXL_OK) {
                m_error = QStringLiteral("工作表的单元格无法读取，文件可能已损坏。");
                return false;
            }
            QString text = cellText(cell);
            if (text.isEmpty() && !m_formulaResults.isEmpty())
                text = m_formulaResults.value(XlsFormulaResults::key(m_row, column));
            if (text.isEmpty())
                continue;
            while (cells.size() < column)
                cells << QString();
            cells << text;
        }
        ++m_row;
        return true;
    }

private:
    const void* m_handle;
    unsigned int m_rows;
    unsigned short m_columns;
    const XlsFormulaResults::SheetCells m_formulaResults;
    unsigned int m_row = 0;
};

}

XlsWorkbook::~XlsWorkbook()
{
    if (m_handle)
        freexl_close(m_handle);
}

std::unique_ptr<WorkbookReader> XlsWorkbook::open(const QString& path, QString* errorText)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<WorkbookReader> {
        if (errorText)
            *errorText = why;
        return nullptr;
    };
    std::unique_ptr<XlsWorkbook> book(new XlsWorkbook);
    // The handle is closed by the destructor even when opening fails: freexl allocates before it fails.
    if (freexl_open(QFile::encodeName(path).constData(), &book->m_handle) != FREEXL_OK) {
        if (isEncryptedPackage(path))
            return fail(QStringLiteral("工作簿设有密码保护，请先在表格程序中取消密码后再导入。"));
        return fail(QStringLiteral("文件不是完整的 .xls 工作簿，或已经损坏。"));
    }
    unsigned int value = 0;
    if (freexl_get_info(book->m_handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("工作簿设有密码保护，请先在表格程序中取消密码后再导入。"));
    unsigned int count = 0;
    if (freexl_get_info(book->m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return fail(QStringLiteral("工作簿的工作表目录无法读取。"));
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book->m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return fail(QStringLiteral("工作簿的工作表目录无法读取。"));
        book->m_names << (name ? QString::fromUtf8(name) : QString());
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        book->m_formulaResults = XlsFormulaResults::read(file.readAll());
    return book;
}

bool XlsWorkbook::select(int sheet, unsigned int& rows, unsigned short& columns, QString* errorText)
{
    rows = 0;
    columns = 0;
    if (sheet < 0 || sheet >= m_names.size()
        || freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheet)) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
        if (errorText)
            *errorText = QStringLiteral("工作表无法打开。");
        return false;
    }
    return true;
}

int XlsWorkbook::columnCount(int sheet, QString* errorText)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    return select(sheet, rows, columns, errorText) ? columns : -1;
}

qint64 XlsWorkbook::rowCountHint(int sheet)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    return select(sheet, rows, columns, nullptr) ? rows : -1;
}

std::unique_ptr<SheetCursor> XlsWorkbook::rows(int sheet)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    QString error;
    select(sheet, rows, columns, &error);
    return std::make_unique<XlsCursor>(m_handle, rows, columns, error, m_formulaResults.value(m_names.value(sheet)));
}
