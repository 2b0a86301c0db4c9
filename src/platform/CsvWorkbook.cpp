/*
 * Reads a whole CSV file into one decoded string and serves it as a workbook of one sheet.
 * CsvCursor walks that string record by record from an offset. measure runs one cursor over the
 * string once and caches the row and column counts that columnCount and rowCountHint return.
 */
#include "CsvWorkbook.h"

#include "TextDecoding.h"

#include <QFile>
#include <QFileInfo>

namespace {

class CsvCursor final : public SheetCursor
{
public:
    // Holds a reference to the text, not a copy, so a cursor must not outlive the workbook whose
    // m_text it reads.
    explicit CsvCursor(const QString& text)
        : m_text(text)
    {
    }

    // Each call reads one record. A quote opens quoting wherever it appears, so a"b,c" gives the
    // one field ab,c. A blank line gives an empty row, and text ending in a line break gives no
    // extra row after it.
    bool next(QStringList& cells) override
    {
        cells.clear();
        const qsizetype size = m_text.size();
        if (m_pos >= size)
            return false;
        QString field;
        bool quoted = false;
        while (m_pos < size) {
            const QChar c = m_text.at(m_pos++);
            if (quoted) {
                if (c != QLatin1Char('"')) {
                    field += c;
                } else if (m_pos < size && m_text.at(m_pos) == QLatin1Char('"')) {
                    field += c;
                    ++m_pos;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('"')) {
                quoted = true;
            } else if (c == QLatin1Char(',')) {
                add(cells, field);
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && m_pos < size && m_text.at(m_pos) == QLatin1Char('\n'))
                    ++m_pos;
                break;
            } else {
                field += c;
            }
        }
        add(cells, field);
        // Trailing empty fields are dropped, so "a,b,," gives two cells.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        return true;
    }

private:
    static void add(QStringList& cells, QString& field)
    {
        // Fields past maxColumns are dropped, but the field is still cleared for the next one.
        if (cells.size() < CsvWorkbook::maxColumns)
            cells << field;
        field.clear();
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

}

std::unique_ptr<WorkbookReader> CsvWorkbook::open(const QString& path, QString* errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return nullptr;
    }
    return fromBytes(file.readAll(), QFileInfo(path).completeBaseName());
}

std::unique_ptr<CsvWorkbook> CsvWorkbook::fromBytes(const QByteArray& bytes, const QString& sheetName)
{
    std::unique_ptr<CsvWorkbook> book(new CsvWorkbook);
    book->m_text = TextDecoding::decode(bytes);
    book->m_name = sheetName;
    return book;
}

void CsvWorkbook::measure()
{
    // m_columns stays -1 until the first count, so the text is scanned at most once.
    if (m_columns >= 0)
        return;
    CsvCursor cursor(m_text);
    QStringList cells;
    m_columns = 0;
    m_rows = 0;
    while (cursor.next(cells)) {
        ++m_rows;
        m_columns = std::max(m_columns, static_cast<int>(cells.size()));
    }
}

int CsvWorkbook::columnCount(int sheet, QString* errorText)
{
    Q_UNUSED(errorText);
    if (sheet != 0)
        return -1;
    measure();
    return m_columns;
}

qint64 CsvWorkbook::rowCountHint(int sheet)
{
    if (sheet != 0)
        return -1;
    measure();
    return m_rows;
}

std::unique_ptr<SheetCursor> CsvWorkbook::rows(int sheet)
{
    // Any sheet other than 0 reads this empty string, whose cursor yields no row.
    static const QString noRows;
    return std::make_unique<CsvCursor>(sheet == 0 ? m_text : noRows);
}
