/*
 * Reads .xlsx workbooks for the WorkbookReader interface. open() wraps a path or an owned device
 * in a QuaZip and calls load(), which follows the package and workbook relationships to the
 * workbook part, its worksheets, the styles and the shared strings, streaming each through
 * ZipPartStream. load() fills the sheet list and Shared (shared strings, per-style date formats,
 * the 1904 flag) once. XlsxCursor then reads one worksheet row by row against that Shared, which
 * it holds by reference, so the workbook must outlive every cursor it hands out. measure() sizes a
 * sheet lazily, from its dimension element or else one full cursor pass, and caches the result in
 * the Sheet.
 */
#include "XlsxWorkbook.h"

#include "ZipPartStream.h"

#include <QSet>

namespace {

const QString mainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// "AB12" -> column 27 (0-based), row 12 (1-based). Parts that are missing or out of range stay -1.
void parseReference(QStringView ref, int& column, qint64& row)
{
    column = -1;
    row = -1;
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        // Only ASCII A to Z count: any other letter returns at once with both parts still -1.
        const int letter = ref.at(i).toUpper().unicode() - 'A';
        if (letter < 0 || letter > 25)
            return;
        // Bijective base 26: for "AB", A gives 1, then B gives 1*26+1+1 = 28, stored as column 27.
        col = col * 26 + letter + 1;
        // Checked after each letter so the value cannot grow without bound; "XFE" (16385) leaves
        // column and row at -1.
        if (col > XlsxWorkbook::maxColumns)
            return;
        ++i;
    }
    // A reference with no letters, such as "12", keeps column -1 but still reads its row.
    if (col > 0)
        column = static_cast<int>(col - 1);
    qint64 number = 0;
    bool digits = false;
    while (i < ref.size() && ref.at(i).isDigit()) {
        number = number * 10 + ref.at(i).digitValue();
        // A row past the limit returns with row -1, as do a row of 0 and a reference with no
        // digits.
        if (number > XlsxWorkbook::maxRows)
            return;
        digits = true;
        ++i;
    }
    if (digits && number > 0)
        row = number;
}

// Text of the current element (<si> or <is>): every <t>, rich-text runs joined, phonetic runs left out.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    const QStringView end = xml.name();
    // Copied to a QString so the end test below does not rely on a view of a token the reader has
    // since moved past.
    const QString endName = end.toString();
    // Depth of nested rPh elements; any <t> read while it is above 0 is phonetic text and is left
    // out.
    int phonetic = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return CellText::unescapeOoxml(text);
}

// A relationship's target, relative to the folder of the part whose relationships name it (base, "xl/").
QString resolveTarget(const QString& target, const QString& base = QStringLiteral("xl/"))
{
    // A leading slash is relative to the package root; anything else joins base.
    // "worksheets/sheet1.xml" with "xl/" gives "xl/worksheets/sheet1.xml", and "../media/a.png"
    // with "xl/worksheets/" gives "xl/media/a.png".
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : base + target;
    QStringList parts;
    for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (piece != QLatin1String("."))
            parts << piece;
    }
    return parts.join(QLatin1Char('/'));
}

QString xmlError(const QXmlStreamReader& xml)
{
    // Carries the parser's own message and the line it stopped at.
    return QStringLiteral("工作簿的内容已损坏（%1，第%2行）。").arg(xml.errorString()).arg(xml.lineNumber());
}

// next() returns rows in sheet order: readNextRow() parses the next <row> into m_held, and next()
// hands it out only after giving one empty row for each row number skipped since m_lastRow.
class XlsxCursor final : public SheetCursor
{
public:
    XlsxCursor(QuaZip* zip, const QString& part, const XlsxWorkbook::Shared& shared)
        : m_stream(zip, part), m_shared(shared)
    {
        // With the error set, readNextRow() returns false at once, so the first next() ends the
        // sheet.
        if (!m_stream.isOpen())
            m_error = QStringLiteral("工作表无法打开。");
    }

    bool next(QStringList& cells) override
    {
        cells.clear();
        // A row still held after gap filling is used first; the stream is read only when none is
        // held.
        if (!m_hasHeld && !readNextRow())
            return false;
        // With m_lastRow 2 and a held row 5, next() gives empty rows 3 and 4 and then row 5.
        if (m_heldRow > m_lastRow + 1) {
            // A row left out of the file is an empty row of the sheet.
            ++m_lastRow;
            return true;
        }
        cells = m_held;
        m_lastRow = m_heldRow;
        m_hasHeld = false;
        return true;
    }

private:
    bool readNextRow()
    {
        if (!m_error.isEmpty() || m_done)
            return false;
        QXmlStreamReader& xml = m_stream.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("row"))
                continue;
            int column = -1;
            qint64 row = -1;
            // Prefixing "A" lets a bare row number such as "5" parse as "A5"; a missing r leaves
            // row -1.
            parseReference(QString(QLatin1Char('A') + xml.attributes().value(QLatin1String("r")).toString()), column, row);
            // Missing, zero, repeated or falling row numbers become the row after the last one
            // handed out, so rows never go backwards.
            if (row <= m_lastRow)
                row = m_lastRow + 1;
            // Rows past the limit end the sheet without an error message.
            if (row > XlsxWorkbook::maxRows)
                break;
            readRow(m_held);
            // A parse error inside the row drops that row and falls through to record the error.
            if (xml.hasError())
                break;
            m_heldRow = row;
            m_hasHeld = true;
            return true;
        }
        if (xml.hasError()) {
            // A stream that ends early gets its own message; every other parser error gets the
            // generic one.
            m_error = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                ? QStringLiteral("工作表不完整，文件可能已被截断。")
                : xmlError(xml);
        }
        // Later calls return false without touching the reader again.
        m_done = true;
        return false;
    }

    void readRow(QStringList& cells)
    {
        cells.clear();
        QXmlStreamReader& xml = m_stream.xml();
        // A cell without an r attribute takes the column after the previous cell.
        int nextColumn = 0;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("row"))
                return;
            if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            int column = -1;
            qint64 ignored = -1;
            parseReference(attributes.value(QLatin1String("r")), column, ignored);
            if (column < 0)
                column = nextColumn;
            nextColumn = column + 1;
            const QString text = readCell(attributes);
            // Empty and over-limit cells still advance nextColumn but are not stored, so a row's
            // list ends at its last non-empty cell and rows differ in length. Cells in B and D
            // give four entries with indexes 0 and 2 empty.
            if (column >= XlsxWorkbook::maxColumns || text.isEmpty())
                continue;
            if (cells.size() <= column)
                cells.resize(column + 1);
            cells[column] = text;
        }
    }

    QString readCell(const QXmlStreamAttributes& attributes)
    {
        QXmlStreamReader& xml = m_stream.xml();
        const QStringView type = attributes.value(QLatin1String("t"));
        QString value;
        QString inlineText;
        bool hasInline = false;
        // Consumes the cell through </c>; other children such as formulas are skipped whole.
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v")) {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == QLatin1String("is")) {
                inlineText = readStringItem(xml);
                hasInline = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        // Inline text wins whenever an <is> was present, whatever the t attribute says.
        if (type == QLatin1String("inlineStr") || hasInline)
            return inlineText;
        if (type == QLatin1String("s")) {
            bool ok = false;
            // An index that is not a number or is out of range yields empty text, which readRow()
            // treats as an empty cell.
            const qint64 index = value.trimmed().toLongLong(&ok);
            return ok && index >= 0 && index < m_shared.strings.size() ? m_shared.strings.at(index) : QString();
        }
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == QLatin1String("str"))
            return CellText::unescapeOoxml(value);
        if (type == QLatin1String("d"))
            return CellText::isoDate(value);
        // Error values are shown as stored; an empty value makes the cell empty.
        if (type == QLatin1String("e") || value.isEmpty())
            return value;
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        // A value that is not a number is returned as written.
        if (!ok)
            return value;
        bool styleOk = false;
        const qint64 style = attributes.value(QLatin1String("s")).toLongLong(&styleOk);
        // The cell's style index picks a date or time format from styleFormats, filled by load()
        // in xf order; an empty entry shows the plain number.
        if (styleOk && style >= 0 && style < m_shared.styleFormats.size() && !m_shared.styleFormats.at(style).isEmpty())
            return CellText::formatted(number, m_shared.styleFormats.at(style), m_shared.date1904);
        return CellText::number(number);
    }

    ZipPartStream m_stream;
    // Owned by the workbook that created the cursor.
    const XlsxWorkbook::Shared& m_shared;
    QStringList m_held;
    qint64 m_heldRow = 0;
    bool m_hasHeld = false;
    // Last row number handed out; 0 before the first row, so a sheet starting at row 3 first gives
    // two empty rows.
    qint64 m_lastRow = 0;
    bool m_done = false;
};

}

XlsxWorkbook::~XlsxWorkbook()
{
    // m_zip is declared after m_device, so it is destroyed first and never reads a device already
    // gone.
    if (m_zip)
        m_zip->close();
}

std::unique_ptr<WorkbookReader> XlsxWorkbook::open(const QString& path, QString* errorText)
{
    std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook);
    book->m_zip = std::make_unique<QuaZip>(path);
    // On failure the partly loaded book is destroyed here; load() has already filled errorText.
    if (!book->load(errorText))
        return nullptr;
    return book;
}

std::unique_ptr<WorkbookReader> XlsxWorkbook::open(std::unique_ptr<QIODevice> device, QString* errorText)
{
    std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook);
    // The device is moved into the book first so it lives as long as the QuaZip that reads it.
    book->m_device = std::move(device);
    book->m_zip = std::make_unique<QuaZip>(book->m_device.get());
    if (!book->load(errorText))
        return nullptr;
    return book;
}

bool XlsxWorkbook::load(QString* errorText)
{
    auto fail = [&](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    if (!m_zip->open(QuaZip::mdUnzip))
        return fail(QStringLiteral("文件不是完整的 .xlsx 工作簿（压缩包无法打开）。"));

    // The workbook part, named by the package's relationships (xl/workbook.xml in nearly every file).
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    {
        ZipPartStream rels(m_zip.get(), QStringLiteral("_rels/.rels"));
        if (rels.isOpen()) {
            QXmlStreamReader& xml = rels.xml();
            while (!xml.atEnd() && !xml.hasError()) {
                xml.readNext();
                if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
                    continue;
                const QXmlStreamAttributes a = xml.attributes();
                // The officeDocument relationship names the workbook part; an empty base resolves
                // it from the package root.
                if (a.value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument"))) {
                    workbookPart = resolveTarget(a.value(QLatin1String("Target")).toString(), QString());
                    break;
                }
            }
        }
    }
    const qsizetype slash = workbookPart.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its trailing slash: "xl/workbook.xml" gives "xl/" and the relationships
    // part "xl/_rels/workbook.xml.rels". With no slash, slash + 1 is 0 and the folder is empty.
    const QString workbookFolder = workbookPart.left(slash + 1);
    // Relationships of the workbook: sheet parts, shared strings and styles.
    QHash<QString, QString> targets;
    QSet<QString> worksheets;   // relationships to worksheets, not chart, dialog or macro sheets
    // Defaults used when the relationships name no such part.
    QString sharedPart = workbookFolder + QStringLiteral("sharedStrings.xml");
    QString stylesPart = workbookFolder + QStringLiteral("styles.xml");
    {
        ZipPartStream rels(m_zip.get(), workbookFolder + QStringLiteral("_rels/") + workbookPart.mid(slash + 1) + QStringLiteral(".rels"));
        if (!rels.isOpen())
            return fail(QStringLiteral("工作簿缺少工作表目录，文件可能已损坏。"));
        QXmlStreamReader& xml = rels.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QString target = resolveTarget(a.value(QLatin1String("Target")).toString(), workbookFolder);
            const QStringView type = a.value(QLatin1String("Type"));
            // Every relationship is kept by Id; only those in worksheets become sheets.
            targets.insert(a.value(QLatin1String("Id")).toString(), target);
            if (type.endsWith(QLatin1String("/worksheet")))
                worksheets.insert(a.value(QLatin1String("Id")).toString());
            if (type.endsWith(QLatin1String("/sharedStrings")))
                sharedPart = target;
            else if (type.endsWith(QLatin1String("/styles")))
                stylesPart = target;
        }
        // A damaged relationships part fails the whole load; a missing shared strings or styles
        // part does not.
        if (xml.hasError())
            return fail(xmlError(xml));
    }
    {
        ZipPartStream workbook(m_zip.get(), workbookPart);
        if (!workbook.isOpen())
            return fail(QStringLiteral("工作簿缺少内容，文件可能已损坏。"));
        QXmlStreamReader& xml = workbook.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView flag = a.value(QLatin1String("date1904"));
                // Both "1" and "true" are accepted as the boolean.
                m_shared.date1904 = flag == QLatin1String("1") || flag == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                QString id;
                // Matched by local name, so the namespaced relationship id is found whatever
                // prefix the file binds.
                for (const QXmlStreamAttribute& attribute : a) {
                    if (attribute.name() == QLatin1String("id"))
                        id = attribute.value().toString();
                }
                const QString part = targets.value(id);
                // Chart sheets have no cells; offered, they would show no columns.
                if (!part.isEmpty() && worksheets.contains(id))
                    m_sheets.append({a.value(QLatin1String("name")).toString(), part});
            }
        }
        if (xml.hasError())
            return fail(xmlError(xml));
    }
    {
        ZipPartStream styles(m_zip.get(), stylesPart);
        // Styles are optional; without them styleFormats stays empty and every number prints
        // plainly.
        if (styles.isOpen()) {
            QXmlStreamReader& xml = styles.xml();
            QHash<int, QString> customFormats;
            bool inCellXfs = false;
            while (!xml.atEnd() && !xml.hasError()) {
                xml.readNext();
                // Tested before the start check so the end of cellXfs is seen on the same token.
                if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = false;
                if (!xml.isStartElement())
                    continue;
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt")) {
                    const QString code = a.value(QLatin1String("formatCode")).toString();
                    // Custom formats that are not dates are stored as empty, which overrides the
                    // built-in lookup for that id. Only numFmt elements read before the xf entries
                    // can affect them.
                    customFormats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                         CellText::isDateFormat(code) ? code : QString());
                } else if (xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    m_shared.styleFormats << customFormats.value(id, CellText::builtInDateFormat(id));
                }
            }
            if (xml.hasError())
                return fail(xmlError(xml));
        }
    }
    {
        ZipPartStream shared(m_zip.get(), sharedPart);
        // Shared strings are optional; each si's position is the index cells of type s refer to.
        if (shared.isOpen()) {
            QXmlStreamReader& xml = shared.xml();
            while (!xml.atEnd() && !xml.hasError()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                    m_shared.strings << readStringItem(xml);
            }
            if (xml.hasError())
                return fail(xmlError(xml));
        }
    }
    return true;
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    for (const Sheet& sheet : m_sheets)
        names << sheet.name;
    return names;
}

bool XlsxWorkbook::measure(Sheet& sheet, QString* errorText)
{
    // Cached: columns stays -1 until a measurement succeeds.
    if (sheet.columns >= 0)
        return true;
    {
        ZipPartStream part(m_zip.get(), sheet.part);
        if (!part.isOpen()) {
            if (errorText)
                *errorText = QStringLiteral("工作表无法打开。");
            return false;
        }
        QXmlStreamReader& xml = part.xml();
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            // dimension is only looked for before sheetData; once rows begin the search stops.
            if (xml.name() == QLatin1String("sheetData"))
                break;
            if (xml.name() != QLatin1String("dimension"))
                continue;
            const QStringView ref = xml.attributes().value(QLatin1String("ref"));
            const qsizetype colon = ref.indexOf(QLatin1Char(':'));
            // A single-cell ref such as "A1" has no colon and falls through to the full pass.
            if (colon < 0)
                break;
            int column = -1;
            qint64 row = -1;
            // The end corner gives the size: "A1:D20" yields 4 columns and 20 rows. The value is
            // trusted without reading the rows.
            parseReference(ref.mid(colon + 1), column, row);
            if (column >= 0 && row > 0) {
                sheet.columns = column + 1;
                sheet.rows = row;
                return true;
            }
            break;
        }
    }
    // No usable dimension: one pass over the rows.
    XlsxCursor cursor(m_zip.get(), sheet.part, m_shared);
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
    sheet.columns = columns;
    sheet.rows = rows;
    return true;
}

int XlsxWorkbook::columnCount(int sheet, QString* errorText)
{
    if (sheet < 0 || sheet >= m_sheets.size() || !measure(m_sheets[sheet], errorText))
        return -1;
    return m_sheets.at(sheet).columns;
}

qint64 XlsxWorkbook::rowCountHint(int sheet)
{
    // Errors are dropped here; a failed measurement just returns -1.
    if (sheet < 0 || sheet >= m_sheets.size() || !measure(m_sheets[sheet], nullptr))
        return -1;
    return m_sheets.at(sheet).rows;
}

std::unique_ptr<SheetCursor> XlsxWorkbook::rows(int sheet)
{
    // An index out of range passes an empty part name to the cursor rather than returning null.
    const QString part = sheet >= 0 && sheet < m_sheets.size() ? m_sheets.at(sheet).part : QString();
    return std::make_unique<XlsxCursor>(m_zip.get(), part, m_shared);
}

bool XlsxWorkbook::verify(int sheet, QString* errorText)
{
    if (sheet < 0 || sheet >= m_sheets.size()) {
        if (errorText)
            *errorText = QStringLiteral("工作表无法打开。");
        return false;
    }
    return verifyZipEntry(*m_zip, m_sheets.at(sheet).part, errorText);
}
