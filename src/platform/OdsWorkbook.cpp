/*
 * Reads .ods workbooks by streaming content.xml out of the zip package. Opening the package
 * refuses an encrypted one, found through its manifest, and collects each table's name. Column and
 * row counts are filled on first demand by measure, which runs one full OdsCursor over the sheet
 * and caches the result. Each rows call builds a new cursor that opens content.xml again and seeks
 * to its table. The cursor expands repeated rows and cells but holds back empty runs until
 * something non-empty follows, so trailing empties are never given, and it stops at the row,
 * column and cell limits.
 */
#include "OdsWorkbook.h"

#include "ZipPartStream.h"

#include <QDateTime>

#include <quazip.h>

namespace {

// A stream that ends early is reported as truncation; any other error gives the reader's message
// and line number.
QString streamError(const QXmlStreamReader& xml)
{
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("工作表不完整，文件可能已被截断。");
    return QStringLiteral("工作簿的内容已损坏（%1，第%2行）。").arg(xml.errorString()).arg(xml.lineNumber());
}

// Reads the table:-prefixed attribute. A missing, unparsable, zero or negative value counts as 1,
// and larger values are capped at limit: "999999999" with limit 16384 gives 16384.
qint64 repeatCount(const QXmlStreamAttributes& attributes, QLatin1String name, qint64 limit)
{
    bool ok = false;
    const qint64 count = attributes.value(QLatin1String("table:") + name).toLongLong(&ok);
    if (!ok || count < 1)
        return 1;
    return std::min(count, limit);
}

// The text of a paragraph (<text:p>), spaces, tabs and line breaks included.
void appendParagraph(QXmlStreamReader& xml, QString& text)
{
    // Depth starts at 1 for the <text:p> itself, so the loop ends at its matching end tag, and
    // nested spans only add their characters.
    int depth = 1;
    while (depth > 0 && !xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            text += xml.text();
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (name == QLatin1String("s")) {
                bool ok = false;
                const int count = xml.attributes().value(QLatin1String("text:c")).toInt(&ok);
                // A missing or unparsable text:c means one space; otherwise the count is kept
                // within 1..1000, so c="5" adds five spaces.
                text += QString(ok ? std::clamp(count, 1, 1000) : 1, QLatin1Char(' '));
            } else if (name == QLatin1String("tab")) {
                text += QLatin1Char('\t');
            } else if (name == QLatin1String("line-break")) {
                text += QLatin1Char('\n');
            } else if (name == QLatin1String("annotation") || name == QLatin1String("note")) {
                // skipCurrentElement consumes the end tag, so no EndElement token will arrive for
                // this element and depth is taken back here.
                xml.skipCurrentElement();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

// Gathers the shown text of the cell's paragraphs, joined by newlines, and skips other children. A
// float, date or boolean value type then replaces that text with a value formatted from the
// attributes, and the shown text remains the fallback when the value does not parse.
QString readCell(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView type = a.value(QLatin1String("office:value-type"));
    QString display;
    bool firstParagraph = true;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isEndElement() && (xml.name() == QLatin1String("table-cell") || xml.name() == QLatin1String("covered-table-cell")))
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("p")) {
            if (!firstParagraph)
                display += QLatin1Char('\n');
            firstParagraph = false;
            appendParagraph(xml, display);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (type == QLatin1String("float")) {
        bool ok = false;
        const double value = a.value(QLatin1String("office:value")).toDouble(&ok);
        if (ok)
            return CellText::number(value);
    } else if (type == QLatin1String("date")) {
        const QString value = a.value(QLatin1String("office:date-value")).toString();
        // left(19) keeps only the date and time to the second, dropping fractions and zones. A
        // time of exactly midnight is shown as the date alone.
        const QDateTime when = QDateTime::fromString(value.left(19), Qt::ISODate);
        if (when.isValid())
            return when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                              : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Values holding only a date fail the date-time parse and are read here from their first
        // ten characters.
        const QDate day = QDate::fromString(value.left(10), Qt::ISODate);
        if (day.isValid())
            return day.toString(QStringLiteral("yyyy-MM-dd"));
    } else if (type == QLatin1String("boolean")) {
        const QStringView value = a.value(QLatin1String("office:boolean-value"));
        // Anything but "true" or "1", a missing attribute included, gives FALSE.
        return value == QLatin1String("true") || value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    return display;
}

// Moves xml to the start of the table with the given index; false when there is none.
bool seekTable(QXmlStreamReader& xml, int index)
{
    int seen = -1;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("table") && xml.namespaceUri().endsWith(QLatin1String(":table:1.0"))) {
            if (++seen == index)
                return true;
            xml.skipCurrentElement();
        }
    }
    return false;
}

class OdsCursor final : public SheetCursor
{
public:
    OdsCursor(QuaZip* zip, int sheet)
        : m_stream(zip, QStringLiteral("content.xml"))
    {
        // Without a stream or a table, the cursor starts done, so the first next call returns
        // false and error() explains why.
        if (!m_stream.isOpen() || !seekTable(m_stream.xml(), sheet)) {
            m_error = m_stream.xml().hasError() ? streamError(m_stream.xml()) : QStringLiteral("工作表无法打开。");
            m_done = true;
        }
    }

    // m_held is the last non-empty row and m_heldRepeats the copies of it still to give. Empty
    // rows read before it wait in m_pendingEmpty and are given first, as empty lists, so empty
    // rows at the end of a sheet are never emitted.
    bool next(QStringList& cells) override
    {
        cells.clear();
        for (;;) {
            // The row cap counts emitted empty rows as well as filled ones.
            if (m_emittedRows >= OdsWorkbook::maxRows)
                return false;
            if (m_heldRepeats > 0 && m_pendingEmpty == 0) {
                // Repeats multiply: a cell repeated 999,999,999 times in a row repeated as often would
                // stream billions of copies out of a file of a kilobyte.
                m_emittedCells += m_held.size();
                if (m_emittedCells > OdsWorkbook::maxCells) {
                    m_error = QStringLiteral("表格的单元格过多，超出了可以导入的范围。");
                    m_done = true;
                    m_heldRepeats = 0;
                    return false;
                }
                --m_heldRepeats;
                ++m_emittedRows;
                cells = m_held;
                return true;
            }
            if (m_heldRepeats > 0 && m_pendingEmpty > 0) {
                --m_pendingEmpty;
                // cells was cleared above, so this returns an empty row. Such rows add nothing to
                // m_emittedCells.
                ++m_emittedRows;
                return true;
            }
            if (m_done || !readRow())
                return false;
        }
    }

private:
    // Reads the next row element into m_held; empty rows only add to the pending count.
    bool readRow()
    {
        QXmlStreamReader& xml = m_stream.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("table"))
                break;
            if (!xml.isStartElement() || xml.name() != QLatin1String("table-row"))
                continue;
            // The repeat count must be read before readCells, because that call moves the reader
            // past the row's start tag and its attributes.
            const qint64 repeats = repeatCount(xml.attributes(), QLatin1String("number-rows-repeated"), OdsWorkbook::maxRows);
            readCells(m_held);
            if (xml.hasError())
                break;
            if (m_held.isEmpty()) {
                // Capped at maxRows so that runs of repeated empty rows cannot grow the count
                // without bound.
                m_pendingEmpty = std::min(m_pendingEmpty + repeats, OdsWorkbook::maxRows);
                continue;
            }
            m_heldRepeats = repeats;
            return true;
        }
        if (xml.hasError())
            m_error = streamError(xml);
        m_done = true;
        return false;
    }

    // Uses the same hold-back scheme for columns. Example: "", then "" repeated 3 times, then "x"
    // gives pendingEmpty 4, so the row becomes four empty strings and "x". Empty cells after the
    // last filled one are dropped, and the width never exceeds maxColumns.
    void readCells(QStringList& cells)
    {
        cells.clear();
        QXmlStreamReader& xml = m_stream.xml();
        qint64 pendingEmpty = 0;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("table-row"))
                return;
            if (!xml.isStartElement())
                continue;
            if (xml.name() != QLatin1String("table-cell") && xml.name() != QLatin1String("covered-table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 repeats = repeatCount(xml.attributes(), QLatin1String("number-columns-repeated"), OdsWorkbook::maxColumns);
            const QString text = readCell(xml);
            if (text.isEmpty()) {
                pendingEmpty = std::min<qint64>(pendingEmpty + repeats, OdsWorkbook::maxColumns);
                continue;
            }
            for (; pendingEmpty > 0 && cells.size() < OdsWorkbook::maxColumns; --pendingEmpty)
                cells << QString();
            // Resets the count when the column cap ended the padding loop early.
            pendingEmpty = 0;
            for (qint64 i = 0; i < repeats && cells.size() < OdsWorkbook::maxColumns; ++i)
                cells << text;
        }
    }

    ZipPartStream m_stream;
    QStringList m_held;
    // The number of copies of m_held that next has still to give; 0 once they are all given.
    qint64 m_heldRepeats = 0;
    // Empty rows waiting to be emitted ahead of the held row.
    qint64 m_pendingEmpty = 0;
    qint64 m_emittedRows = 0;
    qint64 m_emittedCells = 0;
    bool m_done = false;
};

}

OdsWorkbook::~OdsWorkbook()
{
    // Closing is needed only when open or load got as far as creating the archive.
    if (m_zip)
        m_zip->close();
}

std::unique_ptr<WorkbookReader> OdsWorkbook::open(const QString& path, QString* errorText)
{
    std::unique_ptr<OdsWorkbook> book(new OdsWorkbook);
    book->m_zip = std::make_unique<QuaZip>(path);
    if (!book->load(errorText))
        return nullptr;
    return book;
}

std::unique_ptr<WorkbookReader> OdsWorkbook::open(std::unique_ptr<QIODevice> device, QString* errorText)
{
    std::unique_ptr<OdsWorkbook> book(new OdsWorkbook);
    book->m_device = std::move(device);
    // m_device is declared before m_zip, so it is destroyed after the archive that reads from it.
    book->m_zip = std::make_unique<QuaZip>(book->m_device.get());
    if (!book->load(errorText))
        return nullptr;
    return book;
}

bool OdsWorkbook::load(QString* errorText)
{
    if (!m_zip->open(QuaZip::mdUnzip)) {
        if (errorText)
            *errorText = QStringLiteral("文件不是完整的 .ods 工作簿（压缩包无法打开）。");
        return false;
    }
    // A password-protected .ods keeps content.xml encrypted; its manifest says so (encryption-data).
    {
        ZipPartStream manifest(m_zip.get(), QStringLiteral("META-INF/manifest.xml"));
        // A package without a manifest is read as not encrypted.
        if (manifest.isOpen()) {
            QXmlStreamReader& xml = manifest.xml();
            while (!xml.atEnd() && !xml.hasError()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("encryption-data")) {
                    if (errorText)
                        *errorText = QStringLiteral("工作簿设有密码保护，请先在表格程序中取消密码后再导入。");
                    return false;
                }
            }
        }
    }
    ZipPartStream content(m_zip.get(), QStringLiteral("content.xml"));
    if (!content.isOpen()) {
        if (errorText)
            *errorText = QStringLiteral("工作簿缺少内容，文件可能已损坏。");
        return false;
    }
    QXmlStreamReader& xml = content.xml();
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("table") && xml.namespaceUri().endsWith(QLatin1String(":table:1.0"))) {
            m_names << xml.attributes().value(QLatin1String("table:name")).toString();
            // Only names are gathered here; skipping the table avoids parsing its rows.
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        if (errorText)
            *errorText = streamError(xml);
        return false;
    }
    // -1 in both lists marks a sheet not yet measured.
    m_columns = QList<int>(m_names.size(), -1);
    m_rows = QList<qint64>(m_names.size(), -1);
    return true;
}

// Returns at once for a sheet measured earlier. Otherwise it reads the whole sheet through a
// cursor, so the counts use the same expansion and limits as rows(). A sheet that fails is not
// cached and is read again on the next call.
bool OdsWorkbook::measure(int sheet, QString* errorText)
{
    if (sheet < 0 || sheet >= m_names.size())
        return false;
    if (m_columns.at(sheet) >= 0)
        return true;
    OdsCursor cursor(m_zip.get(), sheet);
    QStringList cells;
    qint64 rows = 0;
    int columns = 0;
    while (cursor.next(cells)) {
        ++rows;
        columns = std::max(columns, static_cast<int>(cells.size()));
    }
    if (!cursor.error().isEmpty()) {
        if (errorText)
            *errorText = cursor.error();
        return false;
    }
    m_columns[sheet] = columns;
    m_rows[sheet] = rows;
    return true;
}

int OdsWorkbook::columnCount(int sheet, QString* errorText)
{
    return measure(sheet, errorText) ? m_columns.at(sheet) : -1;
}

qint64 OdsWorkbook::rowCountHint(int sheet)
{
    // Any error text is dropped; callers only see -1.
    return measure(sheet, nullptr) ? m_rows.at(sheet) : -1;
}

std::unique_ptr<SheetCursor> OdsWorkbook::rows(int sheet)
{
    // The index is not checked here; for a sheet that does not exist, seekTable fails and the
    // cursor starts done with an error.
    return std::make_unique<OdsCursor>(m_zip.get(), sheet);
}

bool OdsWorkbook::verify(int sheet, QString* errorText)
{
    if (sheet < 0 || sheet >= m_names.size()) {
        if (errorText)
            *errorText = QStringLiteral("工作表无法打开。");
        return false;
    }
    // Checking the content.xml entry itself is left to verifyZipEntry.
    return verifyZipEntry(*m_zip, QStringLiteral("content.xml"), errorText);
}
