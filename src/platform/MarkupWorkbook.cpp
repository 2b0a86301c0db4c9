/*
 * Reads HTML pages and SpreadsheetML files entirely into memory as sheets and hands their rows out
 * through MarkupCursor. HTML goes through libxml2's SAX parser, whose callbacks keep an HtmlState
 * and feed each outermost table to a SheetBuilder. SpreadsheetML is walked with QXmlStreamReader
 * into the same builder. Each Sheet keeps all its cell texts in one string; cellEnds marks where
 * each cell ends, and rowEnds holds the running count of cells at each row's end.
 */
#include "MarkupWorkbook.h"

#include "CellText.h"
#include "XmlProlog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>

namespace {

using Sheet = MarkupWorkbook::Sheet;

// A file of markup larger than this is no table a person made (an .xlsx sheet holds about this much text).
constexpr qint64 maxFile = qint64(512) << 20;
// Parsing stops after this long: a page that takes longer is not a table to import.
constexpr qint64 timeLimitMs = 60000;

QString tooLargeText()
{
    return QStringLiteral("表格的单元格过多，超出了可以导入的范围。");
}

// Fills a sheet row by row; columns beyond maxColumns are dropped.
class SheetBuilder
{
public:
    // Keeps a reference to the sheet, so the sheet must not move while the builder lives.
    explicit SheetBuilder(Sheet& sheet) : m_sheet(sheet) {}

    // Empty cells up to column (zero-based); the next cell lands there.
    void moveTo(qint64 column)
    {
        // Only moves forward: a column at or left of the current one adds nothing.
        column = std::min<qint64>(column, MarkupWorkbook::maxColumns);
        while (m_column < column)
            emptyCell();
    }
    int column() const { return m_column; }
    void cell(QStringView text)
    {
        // Cells past maxColumns are dropped without moving the column.
        if (m_column >= MarkupWorkbook::maxColumns)
            return;
        m_sheet.text += text;
        m_sheet.cellEnds.push_back(static_cast<qint32>(m_sheet.text.size()));
        ++m_column;
        // Only a non-empty cell updates the row's width and the number of cells to keep, which
        // lets endRow drop trailing empty cells.
        if (text.isEmpty())
            return;
        m_rowColumns = m_column;
        m_rowCells = m_sheet.cellEnds.size();
    }
    void emptyCell() { cell(QStringView()); }
    // Ends the row; trailing empty cells are dropped.
    void endRow()
    {
        // Empty cells add no text, so cutting cellEnds back is enough. The row "a", "", "" keeps
        // one cell and one column, and a row of only empty cells ends where the previous row did.
        // m_rowCells carries over, because rowEnds holds running totals.
        m_sheet.cellEnds.resize(m_rowCells);
        m_sheet.rowEnds.push_back(static_cast<qint32>(m_rowCells));
        m_sheet.columns = std::max(m_sheet.columns, m_rowColumns);
        m_column = 0;
        m_rowColumns = 0;
    }
    qint64 cells() const { return static_cast<qint64>(m_sheet.cellEnds.size()); }
    qint64 rows() const { return static_cast<qint64>(m_sheet.rowEnds.size()); }

private:
    Sheet& m_sheet;
    int m_column = 0;
    int m_rowColumns = 0;
    size_t m_rowCells = 0;
};

class MarkupCursor final : public SheetCursor
{
public:
    // The error text goes to the base's m_error, and a null sheet yields no rows.
    explicit MarkupCursor(const Sheet* sheet, const QString& error) : m_sheet(sheet) { m_error = error; }

    // Reads the cells from m_cell up to this row's running total. For example, cells "ab" and "c"
    // then "d" give text "abcd", cellEnds 2, 3, 4 and rowEnds 2, 3. Row one is then text[0,2) and
    // text[2,3).
    bool next(QStringList& cells) override
    {
        cells.clear();
        if (!m_sheet || m_row >= m_sheet->rowEnds.size())
            return false;
        const size_t end = static_cast<size_t>(m_sheet->rowEnds[m_row++]);
        for (; m_cell < end; ++m_cell) {
            const qint32 from = m_cell == 0 ? 0 : m_sheet->cellEnds[m_cell - 1];
            cells << m_sheet->text.mid(from, m_sheet->cellEnds[m_cell] - from);
        }
        return true;
    }

private:
    // Points into the workbook's m_sheets, so the cursor must not outlive the workbook.
    const Sheet* m_sheet;
    size_t m_row = 0;
    size_t m_cell = 0;
};

// ---- HTML ----

// Collapses runs of white space (non-breaking spaces included) to one space and trims each line; line
// breaks come from <br> only, as a browser shows the cell.
QString browserText(const QString& raw)
{
    QString text;
    text.reserve(raw.size());
    bool space = false;
    for (const QChar c : raw) {
        // The callbacks write U+2028 for <br>. It is tested before isSpace, which would count it
        // as a space.
        if (c == QChar(0x2028)) {   // <br>
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            text += QLatin1Char('\n');
            space = false;
        } else if (c.isSpace()) {
            // A space is only remembered and is written before the next visible character.
            // Leading, trailing and repeated spaces therefore vanish, and none follows a line
            // break: " a  b", then <br>, then " c " gives "a b" and "c" on two lines.
            space = !text.isEmpty() && !text.endsWith(QLatin1Char('\n'));
        } else {
            if (space)
                text += QLatin1Char(' ');
            space = false;
            text += c;
        }
    }
    // Line breaks at the end, from a closing <br>, are dropped.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

struct HtmlState
{
    htmlParserCtxtPtr context = nullptr;
    std::vector<Sheet> sheets;
    std::unique_ptr<SheetBuilder> builder;
    std::vector<int> spans;   // per column, rows still covered by a cell above (rowspan)
    // Only the outermost table builds a sheet. The text of a table nested inside a cell joins that
    // cell's text.
    int tableDepth = 0;
    int ignoreDepth = 0;      // inside <script>, <style>, <head>
    bool inRow = false;
    bool inCell = false;
    bool inCaption = false;
    int colspan = 1;
    int rowspan = 1;
    QString cellText;
    QString caption;
    QElapsedTimer clock;
    // Set by endRow before it stops the parser; fromHtml reads them afterwards to choose the
    // error.
    bool tooLarge = false;
    bool late = false;
};

bool named(const xmlChar* name, const char* what)
{
    return name && std::strcmp(reinterpret_cast<const char*>(name), what) == 0;
}

// attributes is a list of name/value pairs ending in null. A value that is no whole number gives
// 1, and the rest is clamped to 1 through 65536, so "0" gives 1 and "99999" gives 65536.
int spanAttribute(const xmlChar** attributes, const char* what)
{
    for (int i = 0; attributes && attributes[i]; i += 2) {
        if (named(attributes[i], what) && attributes[i + 1]) {
            bool ok = false;
            const int value = QByteArray(reinterpret_cast<const char*>(attributes[i + 1])).trimmed().toInt(&ok);
            return ok ? std::clamp(value, 1, 65536) : 1;
        }
    }
    return 1;
}

// Emits empty cells over the columns still held by a rowspan from a row above, so the next cell
// lands after them.
void skipCovered(HtmlState& s)
{
    while (s.builder->column() < static_cast<int>(s.spans.size()) && s.spans[s.builder->column()] > 0
           && s.builder->column() < MarkupWorkbook::maxColumns)
        s.builder->emptyCell();
}

void startRow(HtmlState& s)
{
    s.inRow = true;
    skipCovered(s);
}

void endCell(HtmlState& s)
{
    if (!s.inCell)
        return;
    s.inCell = false;
    skipCovered(s);
    const int first = s.builder->column();
    s.builder->cell(browserText(s.cellText));
    // colspan - 1 empty cells follow the text, so the next cell starts past the merged columns.
    for (int i = 1; i < s.colspan; ++i)
        s.builder->emptyCell();
    const int last = std::min(first + s.colspan, MarkupWorkbook::maxColumns);
    if (s.spans.size() < static_cast<size_t>(last))
        s.spans.resize(last, 0);
    // A span counts the current row, and endRow takes one off. So <td rowspan=2>A</td><td>B</td>
    // followed by <td>C</td> gives the rows A, B and then empty, C.
    if (s.rowspan > 1) {
        for (int c = first; c < last; ++c)
            s.spans[c] = std::max(s.spans[c], s.rowspan);
    }
    skipCovered(s);
}

void endRow(HtmlState& s)
{
    if (!s.inRow)
        return;
    endCell(s);
    s.builder->endRow();
    s.inRow = false;
    for (int& span : s.spans)
        span = std::max(0, span - 1);
    // The check happens only at row ends. xmlStopParser makes htmlParseDocument return early.
    if (s.builder->cells() > MarkupWorkbook::maxCells) {
        s.tooLarge = true;
        xmlStopParser(s.context);
    } else if ((s.builder->rows() & 0x3FF) == 0 && s.clock.elapsed() > timeLimitMs) {
        s.late = true;
        xmlStopParser(s.context);
    }
}

void onStart(void* user, const xmlChar* name, const xmlChar** attributes)
{
    auto& s = *static_cast<HtmlState*>(user);
    // Only onCharacters looks at ignoreDepth, so text inside these elements is dropped.
    if (named(name, "script") || named(name, "style") || named(name, "head")) {
        ++s.ignoreDepth;
        return;
    }
    if (named(name, "table")) {
        // A new outermost table opens a new sheet and resets spans, caption and the row and cell
        // flags. The builder is made after emplace_back, which may move the earlier sheets.
        if (s.tableDepth++ == 0) {
            s.sheets.emplace_back();
            s.builder = std::make_unique<SheetBuilder>(s.sheets.back());
            s.spans.clear();
            s.caption.clear();
            s.inRow = s.inCell = false;
        }
        return;
    }
    // Away from the outermost table's own level, only a <br> inside an open cell counts.
    if (s.tableDepth != 1) {
        if (named(name, "br") && s.inCell)
            s.cellText += QChar(0x2028);
        return;
    }
    // A <tr> also closes the row before it, since HTML lets </tr> be left out.
    if (named(name, "tr")) {
        endRow(s);
        startRow(s);
    } else if (named(name, "td") || named(name, "th")) {
        endCell(s);
        if (!s.inRow)
            startRow(s);
        s.inCell = true;
        s.cellText.clear();
        s.colspan = std::min(spanAttribute(attributes, "colspan"), MarkupWorkbook::maxColumns);
        s.rowspan = spanAttribute(attributes, "rowspan");
    } else if (named(name, "caption")) {
        s.inCaption = true;
    } else if (named(name, "br") && s.inCell) {
        s.cellText += QChar(0x2028);
    }
}

void onEnd(void* user, const xmlChar* name)
{
    auto& s = *static_cast<HtmlState*>(user);
    if (named(name, "script") || named(name, "style") || named(name, "head")) {
        s.ignoreDepth = std::max(0, s.ignoreDepth - 1);
        return;
    }
    if (named(name, "table")) {
        if (s.tableDepth == 1) {
            // Closes any row or cell left open, then names the sheet after its caption, cut to 100
            // characters.
            endRow(s);
            if (!s.caption.trimmed().isEmpty())
                s.sheets.back().name = browserText(s.caption).left(100);
            s.builder.reset();
        }
        s.tableDepth = std::max(0, s.tableDepth - 1);
        return;
    }
    if (s.tableDepth != 1)
        return;
    if (named(name, "tr"))
        endRow(s);
    else if (named(name, "td") || named(name, "th"))
        endCell(s);
    else if (named(name, "caption"))
        s.inCaption = false;
}

void onCharacters(void* user, const xmlChar* characters, int length)
{
    auto& s = *static_cast<HtmlState*>(user);
    if (s.ignoreDepth > 0 || s.tableDepth == 0)
        return;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(characters), length);
    // The caption grows only while it is under 1000 characters; the chunk that crosses the limit
    // is still added whole.
    if (s.inCell)
        s.cellText += text;
    else if (s.inCaption && s.tableDepth == 1 && s.caption.size() < 1000)
        s.caption += text;
}

bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The page as UTF-8: by its byte-order mark, else by the character set its <meta> declares, else UTF-8 when
// it reads as such, else GB18030 (GBK), as the Chinese systems that write such pages use. GB2312 and GBK
// are read as GB18030, which holds them both.
QByteArray pageAsUtf8(const QByteArray& bytes)
{
    // The UTF-8 mark is cut, and the rest is taken as UTF-8 without further check.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    QByteArray codec;
    if (bytes.startsWith("\xFF\xFE"))
        codec = "UTF-16LE";
    else if (bytes.startsWith("\xFE\xFF"))
        codec = "UTF-16BE";
    if (codec.isEmpty()) {
        static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
        // Searches the first 4096 bytes, read as Latin-1, for the first charset=, with or without
        // quotes and in any case.
        const QRegularExpressionMatch match = charset.match(QString::fromLatin1(bytes.left(4096)));
        if (match.hasMatch())
            codec = match.captured(1).toLatin1().toLower();
        if (codec == "gb2312" || codec == "gbk" || codec == "x-gbk")
            codec = "GB18030";
        // A declared UTF-8 is taken as it is. With no declaration, the bytes stay as they are when
        // they decode as UTF-8, and GB18030 is used otherwise.
        if (codec == "utf-8" || codec == "utf8" || (codec.isEmpty() && validUtf8(bytes)))
            return bytes;
        if (codec.isEmpty())
            codec = "GB18030";
    }
    QStringDecoder decoder(codec.constData());
    // A name that QStringDecoder does not know leaves the bytes unchanged. The two bytes of a
    // UTF-16 mark are skipped before decoding.
    if (!decoder.isValid())
        return bytes;
    return QString(decoder.decode(codec.startsWith("UTF-16") ? bytes.mid(2) : bytes)).toUtf8();
}

// ---- SpreadsheetML ----

QString dataText(const QString& type, const QString& raw)
{
    // A Number that does not parse keeps its raw text.
    if (type == QLatin1String("Number")) {
        bool ok = false;
        const double value = raw.trimmed().toDouble(&ok);
        return ok ? CellText::number(value) : raw;
    }
    if (type == QLatin1String("Boolean"))
        return CellText::boolean(raw.trimmed() == QLatin1String("1") || raw.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    if (type == QLatin1String("DateTime")) {
        const QString trimmed = raw.trimmed();
        // Only the first 19 characters, date and time to the second, are read, so any fraction or
        // zone after them is ignored. A time of exactly midnight later gives the date alone.
        QDateTime when = QDateTime::fromString(trimmed.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!when.isValid())
            return raw;
        if (when.date() == QDate(1899, 12, 31))   // a time of day alone
            return when.time().toString(QStringLiteral("HH:mm:ss"));
        return when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                          : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return raw;
}

// An attribute by its local name (ss:Name, ss:Index ...), whatever prefix the file gives the namespace.
QStringView attribute(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    // QXmlStreamAttribute::name is the local name, so the first attribute with that name wins.
    // When none is found, an empty view comes back, which reads as no number.
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == name)
            return a.value();
    }
    return {};
}

}

std::unique_ptr<MarkupWorkbook> MarkupWorkbook::fromHtml(const QByteArray& bytes, QString* errorText)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<MarkupWorkbook> {
        if (errorText)
            *errorText = why;
        return nullptr;
    };
    // The INT_MAX check is there because libxml2 takes the length as an int.
    if (bytes.size() > maxFile || bytes.size() > INT_MAX)
        return fail(tooLargeText());
    HtmlState state;
    state.clock.start();
    htmlSAXHandler handler;
    // Zeroing leaves every other SAX callback null, so only these three are set.
    std::memset(&handler, 0, sizeof handler);
    handler.startElement = onStart;
    handler.endElement = onEnd;
    handler.characters = onCharacters;
    const QByteArray page = pageAsUtf8(bytes);
    htmlParserCtxtPtr context = htmlCreateMemoryParserCtxt(page.constData(), static_cast<int>(page.size()));
    if (!context)
        return fail(QStringLiteral("网页文件无法读取。"));
    // The handler replaces the context's SAX table. userData is what each callback receives as
    // user.
    std::memcpy(context->sax, &handler, sizeof handler);
    context->userData = &state;
    state.context = context;
    // The page was made UTF-8 above; the parser is told so and ignores the <meta> character set.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                                    | HTML_PARSE_NOBLANKS | HTML_PARSE_IGNORE_ENC);
    xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
    htmlParseDocument(context);
    // Any document the parser built is freed before the context.
    if (context->myDoc)
        xmlFreeDoc(context->myDoc);
    htmlFreeParserCtxt(context);
    if (state.tooLarge)
        return fail(tooLargeText());
    if (state.late)
        return fail(QStringLiteral("读取时间过长，文件可能已经损坏。"));

    std::unique_ptr<MarkupWorkbook> book(new MarkupWorkbook);
    book->m_format = Format::Html;
    int number = 0;
    for (Sheet& sheet : state.sheets) {
        if (sheet.cellEnds.empty())
            continue;   // layout tables without text
        // Numbering counts only the tables that are kept, so an empty layout table does not shift
        // the default names.
        ++number;
        if (sheet.name.isEmpty())
            sheet.name = QStringLiteral("表格%1").arg(number);
        book->m_sheets.push_back(std::move(sheet));
    }
    if (book->m_sheets.empty())
        return fail(QStringLiteral("网页文件中没有表格，无法导入。"));
    return book;
}

std::unique_ptr<MarkupWorkbook> MarkupWorkbook::fromSpreadsheetMl(const QByteArray& bytes, QString* errorText)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<MarkupWorkbook> {
        if (errorText)
            *errorText = why;
        return nullptr;
    };
    if (bytes.size() > maxFile)
        return fail(tooLargeText());
    std::unique_ptr<MarkupWorkbook> book(new MarkupWorkbook);
    book->m_format = Format::SpreadsheetMl;
    // A non-empty text from refusedXmlProlog for the opening bytes ends the read, with that text
    // as the error.
    if (const QString refused = refusedXmlProlog(bytes.left(xmlPrologWindow)); !refused.isEmpty())
        return fail(refused + QStringLiteral("。"));
    QXmlStreamReader xml(bytes);
    std::unique_ptr<SheetBuilder> builder;
    bool inRow = false;
    QElapsedTimer clock;
    clock.start();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            // A row ends on its end tag, and the cell and time limits are checked there.
            if (xml.isEndElement() && xml.name() == QLatin1String("Row") && builder && inRow) {
                builder->endRow();
                inRow = false;
                if (builder->cells() > maxCells)
                    return fail(tooLargeText());
                if ((builder->rows() & 0x3FF) == 0 && clock.elapsed() > timeLimitMs)
                    return fail(QStringLiteral("读取时间过长，文件可能已经损坏。"));
            }
            continue;
        }
        const QStringView name = xml.name();
        if (name == QLatin1String("Worksheet")) {
            // The builder is replaced right after emplace_back, because growing m_sheets may move
            // the sheet the old builder refers to.
            book->m_sheets.emplace_back();
            book->m_sheets.back().name = attribute(xml.attributes(), QLatin1String("Name")).toString();
            builder = std::make_unique<SheetBuilder>(book->m_sheets.back());
        } else if (name == QLatin1String("Row") && builder) {
            bool ok = false;
            const qint64 index = attribute(xml.attributes(), QLatin1String("Index")).toLongLong(&ok);
            // Index is one-based: with rows() at 2, Index 5 adds two empty rows, so this row is
            // the fifth. Only forward moves up to 1,048,576 rows are followed.
            if (ok && index - 1 > builder->rows() && index <= 1'048'576) {
                while (builder->rows() < index - 1)
                    builder->endRow();
            }
            inRow = true;
        } else if (name == QLatin1String("Cell") && builder && inRow) {
            const QXmlStreamAttributes attributes = xml.attributes();
            bool ok = false;
            const qint64 index = attribute(attributes, QLatin1String("Index")).toLongLong(&ok);
            // A cell's Index is one-based too and only moves right, through empty cells.
            if (ok && index - 1 > builder->column())
                builder->moveTo(index - 1);
            // A missing or unreadable MergeAcross reads as 0, so no extra cells are added.
            const qint64 across = attribute(attributes, QLatin1String("MergeAcross")).toLongLong();
            // The inner loop stops at </Cell>, so it takes in the whole cell. With several Data
            // elements the last one wins, and the text of elements inside Data is joined in.
            QString text;
            // The cell's Data; comments and other children carry no value.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Data")) {
                    const QString type = attribute(xml.attributes(), QLatin1String("Type")).toString();
                    text = dataText(type, xml.readElementText(QXmlStreamReader::IncludeChildElements));
                } else {
                    xml.skipCurrentElement();
                }
            }
            builder->cell(text);
            // MergeAcross adds that many empty cells after the value, stopping at maxColumns.
            for (qint64 i = 0; i < across && builder->column() < maxColumns; ++i)
                builder->emptyCell();
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("文件内容不完整或格式有误（第 %1 行），文件可能已经损坏。").arg(xml.lineNumber()));
    if (book->m_sheets.empty())
        return fail(QStringLiteral("文件中没有工作表。"));
    return book;
}

namespace {

QByteArray readFile(const QString& path, QString* errorText, bool& ok)
{
    QFile file(path);
    // ok tells an empty file apart from a failure, since both return an empty array.
    ok = false;
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("文件不存在或无法打开。");
        return {};
    }
    // maxFile is 512 << 20 bytes, 512 MiB. The size is checked before reading, so such a file is
    // never loaded.
    if (file.size() > maxFile) {
        if (errorText)
            *errorText = tooLargeText();
        return {};
    }
    ok = true;
    return file.readAll();
}

}

std::unique_ptr<WorkbookReader> MarkupWorkbook::openHtml(const QString& path, QString* errorText)
{
    bool ok = false;
    const QByteArray bytes = readFile(path, errorText, ok);
    return ok ? fromHtml(bytes, errorText) : nullptr;
}

std::unique_ptr<WorkbookReader> MarkupWorkbook::openSpreadsheetMl(const QString& path, QString* errorText)
{
    bool ok = false;
    const QByteArray bytes = readFile(path, errorText, ok);
    return ok ? fromSpreadsheetMl(bytes, errorText) : nullptr;
}

QStringList MarkupWorkbook::sheetNames() const
{
    QStringList names;
    for (const Sheet& sheet : m_sheets)
        names << sheet.name;
    return names;
}

int MarkupWorkbook::columnCount(int sheet, QString* errorText)
{
    if (sheet < 0 || sheet >= static_cast<int>(m_sheets.size())) {
        if (errorText)
            *errorText = QStringLiteral("工作表无法打开。");
        return -1;
    }
    return m_sheets[sheet].columns;
}

qint64 MarkupWorkbook::rowCountHint(int sheet)
{
    return sheet >= 0 && sheet < static_cast<int>(m_sheets.size()) ? static_cast<qint64>(m_sheets[sheet].rowEnds.size()) : -1;
}

std::unique_ptr<SheetCursor> MarkupWorkbook::rows(int sheet)
{
    // An unknown sheet gives a cursor that yields no rows and carries the error text.
    if (sheet < 0 || sheet >= static_cast<int>(m_sheets.size()))
        return std::make_unique<MarkupCursor>(nullptr, QStringLiteral("工作表无法打开。"));
    return std::make_unique<MarkupCursor>(&m_sheets[sheet], QString());
}
