#include "XlsBiffReader.h"

#include "CellText.h"
#include "XlsCompoundFile.h"
#include "XlsFrames.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// The records are those of [MS-XLS]; BIFF5/7 differs from BIFF8 in its strings (a byte count and bytes in
// the workbook's code page instead of Unicode strings), in having no shared-string table, and in its stream
// name ("Book" instead of "Workbook").
namespace {

using XlsFrames::Problem;

enum : quint16 {
    recFormula = 0x0006,
    recEof = 0x000A,
    recDateMode = 0x0022,
    recFilePass = 0x002F,
    recContinue = 0x003C,
    recCodePage = 0x0042,
    recBoundSheet = 0x0085,
    recMulRk = 0x00BD,
    recRString = 0x00D6,
    recXf = 0x00E0,
    recSst = 0x00FC,
    recLabelSst = 0x00FD,
    recNumber = 0x0203,
    recLabel = 0x0204,
    recBoolErr = 0x0205,
    recString = 0x0207,
    recRk = 0x027E,
    recFormat = 0x041E,
    recBof = 0x0809,
};

// BOF types (the dt field).
enum : quint16 { bofGlobals = 0x0005, bofVbModule = 0x0006, bofWorksheet = 0x0010, bofChart = 0x0020, bofMacro = 0x0040 };

// An .xls sheet has 65,536 rows of 256 columns; cells beyond are not shown by any spreadsheet program.
constexpr quint32 maxColumns = 256;

quint16 u16(QByteArrayView bytes, qsizetype at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return static_cast<quint16>(static_cast<uchar>(bytes[at]) | static_cast<uchar>(bytes[at + 1]) << 8);
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return static_cast<quint32>(u16(bytes, at)) | static_cast<quint32>(u16(bytes, at + 2)) << 16;
}

double f64(QByteArrayView bytes, qsizetype at)
{
    const quint64 bits = static_cast<quint64>(u32(bytes, at)) | static_cast<quint64>(u32(bytes, at + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uchar u8(QByteArrayView bytes, qsizetype at)
{
    return at >= 0 && at < bytes.size() ? static_cast<uchar>(bytes[at]) : 0;
}

double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<qint32>(rk) >> 2);
    } else {
        const quint64 bits = static_cast<quint64>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

struct Record
{
    quint16 id = 0;
    QByteArrayView data;
};

// The record at offset (moved past it); false at the end of the stream or on a record cut short.
bool readRecord(QByteArrayView stream, qsizetype& offset, Record& record)
{
    if (offset < 0 || offset + 4 > stream.size())
        return false;
    const quint16 length = u16(stream, offset + 2);
    if (offset + 4 + length > stream.size())
        return false;
    record.id = u16(stream, offset);
    record.data = stream.sliced(offset + 4, length);
    offset += 4 + length;
    return true;
}

// A UTF-16 text may hold half a surrogate pair (a damaged file, or one cut by a program); it is shown as
// the replacement character, as spreadsheet programs show it.
void replaceUnpairedSurrogates(QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

// The record and the CONTINUE records after it, read as one run of bytes. Characters of a string that
// runs on into the next part are preceded there by a flags byte of their own (compressed or UTF-16).
class Parts
{
public:
    void add(QByteArrayView part) { m_parts.push_back(part); }

    bool byte(uchar& value)
    {
        if (!settle())
            return false;
        value = static_cast<uchar>(m_parts[m_part][m_at++]);
        return true;
    }
    bool number(int bytes, quint32& value)
    {
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            uchar b = 0;
            if (!byte(b))
                return false;
            value |= static_cast<quint32>(b) << (8 * i);
        }
        return true;
    }
    bool skip(qint64 count)
    {
        while (count > 0) {
            if (!settle())
                return false;
            const qint64 step = std::min<qint64>(count, m_parts[m_part].size() - m_at);
            m_at += step;
            count -= step;
        }
        return true;
    }
    // count characters, one byte each (Latin-1) or UTF-16.
    bool characters(quint32 count, bool wide, QString& text)
    {
        text.clear();
        while (count > 0) {
            if (m_part >= m_parts.size())
                return false;
            if (m_at >= m_parts[m_part].size()) {
                if (++m_part >= m_parts.size())
                    return false;
                m_at = 0;
                uchar flags = 0;
                if (!byte(flags))
                    return false;
                wide = flags & 0x01;
                continue;
            }
            const QByteArrayView part = m_parts[m_part];
            const qsizetype available = (part.size() - m_at) / (wide ? 2 : 1);
            if (available == 0)
                return false;   // half a UTF-16 character at the end of a part
            const qsizetype take = std::min<qsizetype>(count, available);
            if (wide)
                text += QStringView(reinterpret_cast<const char16_t*>(part.data() + m_at), take).toString();
            else
                text += QString::fromLatin1(part.data() + m_at, take);
            m_at += take * (wide ? 2 : 1);
            count -= static_cast<quint32>(take);
        }
        return true;
    }
    // An XLUnicodeRichExtendedString ([MS-XLS] 2.5.293): the form of the shared strings and of BIFF8 labels.
    bool unicodeString(int lengthBytes, QString& text)
    {
        quint32 count = 0;
        uchar flags = 0;
        if (!number(lengthBytes, count) || !byte(flags))
            return false;
        quint32 runs = 0;
        quint32 extended = 0;
        if ((flags & 0x08) && !number(2, runs))
            return false;
        if ((flags & 0x04) && !number(4, extended))
            return false;
        if (!characters(count, flags & 0x01, text))
            return false;
        replaceUnpairedSurrogates(text);
        return skip(qint64(runs) * 4) && skip(extended);
    }

private:
    bool settle()
    {
        while (m_part < m_parts.size() && m_at >= m_parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
        return m_part < m_parts.size();
    }

    std::vector<QByteArrayView> m_parts;
    size_t m_part = 0;
    qsizetype m_at = 0;
};

// The codec for a BIFF5 CODEPAGE value; Windows-1252 when the page is unknown.
QByteArray codecName(quint16 page)
{
    switch (page) {
    case 936: return "GB18030";
    case 950: return "Big5";
    case 932: return "Shift_JIS";
    case 949: return "windows-949";
    case 874: return "windows-874";
    case 10000:
    case 32768: return "macintosh";
    case 1250: case 1251: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
        return "windows-" + QByteArray::number(page);
    default: return "windows-1252";
    }
}

struct SheetEntry
{
    QString name;
    quint32 offset = 0;
    uchar type = 0;   // 0 worksheet, 1 macro sheet, 2 chart, 6 VB module
};

struct Cell
{
    quint32 key = 0;   // row << 8 | column
    QString text;
};

class Book
{
public:
    Book(QByteArrayView stream, bool biff8) : m_stream(stream), m_biff8(biff8) {}

    Problem readGlobals();
    const QList<SheetEntry>& sheets() const { return m_sheets; }
    // The offset of the worksheet's BOF: its own when a substream starts there, else the substream in the
    // same place of the stream's order (a file whose sheet offsets are wrong); -1 when it has none.
    qsizetype substreamOf(int index) const;
    // The cells with text of the substream at offset, sorted by row and column; false when it is no worksheet.
    bool readSheet(qsizetype offset, std::vector<Cell>& cells) const;

private:
    QString byteString(QByteArrayView bytes) const;
    QString shortName(QByteArrayView data, qsizetype at) const;
    QString formatString(QByteArrayView data) const;
    QString numberText(double value, quint16 xf) const;
    QString labelText(QByteArrayView data) const;
    void collectSubstreams(qsizetype from);

    QByteArrayView m_stream;
    bool m_biff8;
    std::unique_ptr<QStringDecoder> m_decoder;
    bool m_date1904 = false;
    QList<quint16> m_xfFormats;
    QHash<quint16, QString> m_formats;
    std::vector<QString> m_shared;
    QList<SheetEntry> m_sheets;
    QList<qsizetype> m_substreams;   // offsets of the BOFs after the globals, in stream order
};

QString Book::byteString(QByteArrayView bytes) const
{
    if (!m_decoder || !m_decoder->isValid())
        return QString::fromLatin1(bytes.data(), bytes.size());
    m_decoder->resetState();
    return m_decoder->decode(bytes);
}

// A sheet name: a byte count, then (BIFF8) a flags byte and the characters, or (BIFF5) the code-page bytes.
QString Book::shortName(QByteArrayView data, qsizetype at) const
{
    const uchar count = u8(data, at);
    if (!m_biff8)
        return byteString(data.sliced(std::min(at + 1, data.size())).first(std::min<qsizetype>(count, std::max<qsizetype>(0, data.size() - at - 1))));
    Parts parts;
    parts.add(data.sliced(std::min(at, data.size())));
    QString text;
    parts.unicodeString(1, text);
    return text;
}

QString Book::formatString(QByteArrayView data) const
{
    if (!m_biff8) {
        const uchar count = u8(data, 2);
        const qsizetype available = std::max<qsizetype>(0, data.size() - 3);
        return byteString(data.sliced(std::min<qsizetype>(3, data.size())).first(std::min<qsizetype>(count, available)));
    }
    Parts parts;
    parts.add(data.sliced(std::min<qsizetype>(2, data.size())));
    QString text;
    parts.unicodeString(2, text);
    return text;
}

// A LABEL, RSTRING or STRING payload's text from offset 0: a 16-bit count, then the characters.
QString Book::labelText(QByteArrayView data) const
{
    if (!m_biff8) {
        const quint16 count = u16(data, 0);
        const qsizetype available = std::max<qsizetype>(0, data.size() - 2);
        return byteString(data.sliced(std::min<qsizetype>(2, data.size())).first(std::min<qsizetype>(count, available)));
    }
    Parts parts;
    parts.add(data);
    QString text;
    parts.unicodeString(2, text);
    return text;
}

QString Book::numberText(double value, quint16 xf) const
{
    if (!std::isfinite(value))
        return QString();
    if (xf >= m_xfFormats.size())
        return CellText::number(value);
    const quint16 format = m_xfFormats.at(xf);
    const auto code = m_formats.constFind(format);
    if (code != m_formats.cend())
        return CellText::formatted(value, *code, m_date1904);
    if (format == 46)
        return CellText::elapsed(value, QStringLiteral("[h]:mm:ss"));
    return CellText::isBuiltInDateFormat(format) ? CellText::serialDate(value, m_date1904) : CellText::number(value);
}

Problem Book::readGlobals()
{
    qsizetype offset = 0;
    Record record;
    if (!readRecord(m_stream, offset, record) || record.id != recBof || u16(record.data, 2) != bofGlobals)
        return Problem::Damaged;
    m_decoder = std::make_unique<QStringDecoder>(codecName(1252).constData());
    while (readRecord(m_stream, offset, record) && record.id != recEof) {
        switch (record.id) {
        case recFilePass:
            return Problem::Password;
        case recCodePage:
            if (!m_biff8)
                m_decoder = std::make_unique<QStringDecoder>(codecName(u16(record.data, 0)).constData());
            break;
        case recDateMode:
            m_date1904 = u16(record.data, 0) == 1;
            break;
        case recXf:
            m_xfFormats << u16(record.data, 2);
            break;
        case recFormat:
            m_formats.insert(u16(record.data, 0), formatString(record.data));
            break;
        case recBoundSheet:
            m_sheets.append({shortName(record.data, 6), u32(record.data, 0), u8(record.data, 5)});
            break;
        case recSst: {
            if (!m_biff8)
                break;
            Parts parts;
            parts.add(record.data.sliced(std::min<qsizetype>(8, record.data.size())));
            qsizetype peek = offset;
            Record more;
            while (readRecord(m_stream, peek, more) && more.id == recContinue) {
                parts.add(more.data);
                offset = peek;
            }
            const quint32 count = u32(record.data, 4);
            QString text;
            // The count is not trusted for an allocation: the strings end with the bytes.
            while (m_shared.size() < count && parts.unicodeString(2, text))
                m_shared.push_back(text);
            break;
        }
        default:
            break;
        }
    }
    collectSubstreams(offset);
    return Problem::None;
}

void Book::collectSubstreams(qsizetype from)
{
    qsizetype offset = from;
    int depth = 0;
    Record record;
    qsizetype at = offset;
    while (readRecord(m_stream, offset, record)) {
        if (record.id == recBof) {
            if (depth == 0)
                m_substreams << at;
            ++depth;
        } else if (record.id == recEof && depth > 0) {
            --depth;
        }
        at = offset;
    }
}

qsizetype Book::substreamOf(int index) const
{
    const qsizetype own = m_sheets.at(index).offset;
    if (m_substreams.contains(own))
        return own;
    return index < m_substreams.size() ? m_substreams.at(index) : -1;
}

bool Book::readSheet(qsizetype offset, std::vector<Cell>& cells) const
{
    cells.clear();
    Record record;
    if (!readRecord(m_stream, offset, record) || record.id != recBof || u16(record.data, 2) != bofWorksheet)
        return false;
    auto put = [&cells](quint32 row, quint32 column, QString text) {
        if (column < maxColumns && row < 65536 && !text.isEmpty())
            cells.push_back({row << 8 | column, std::move(text)});
    };
    int depth = 1;   // charts embedded in a sheet bring BOF...EOF of their own
    bool pendingString = false;
    quint32 pendingRow = 0;
    quint32 pendingColumn = 0;
    while (depth > 0 && readRecord(m_stream, offset, record)) {
        if (record.id == recBof) {
            ++depth;
            continue;
        }
        if (record.id == recEof) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        const QByteArrayView data = record.data;
        const quint16 row = u16(data, 0);
        const quint16 column = u16(data, 2);
        const quint16 xf = u16(data, 4);
        switch (record.id) {
        case recLabelSst:
            if (data.size() >= 10) {
                const quint32 index = u32(data, 6);
                if (index < m_shared.size())
                    put(row, column, m_shared[index]);
            }
            break;
        case recLabel:
        case recRString:
            if (data.size() >= 8)
                put(row, column, labelText(data.sliced(6)));
            break;
        case recNumber:
            if (data.size() >= 14)
                put(row, column, numberText(f64(data, 6), xf));
            break;
        case recRk:
            if (data.size() >= 10)
                put(row, column, numberText(rkValue(u32(data, 6)), xf));
            break;
        case recMulRk:
            for (qsizetype at = 4, next = column; at + 6 <= data.size() - 2; at += 6, ++next)
                put(row, static_cast<quint32>(next), numberText(rkValue(u32(data, at + 2)), u16(data, at)));
            break;
        case recBoolErr:
            if (data.size() >= 8)
                put(row, column, u8(data, 7) ? CellText::errorText(u8(data, 6)) : CellText::boolean(u8(data, 6)));
            break;
        case recFormula:
            pendingString = false;
            if (data.size() < 14)
                break;
            if (u16(data, 12) != 0xFFFF) {
                put(row, column, numberText(f64(data, 6), xf));
            } else if (u8(data, 6) == 0) {   // a string, in the STRING record that follows
                pendingString = true;
                pendingRow = row;
                pendingColumn = column;
            } else if (u8(data, 6) == 1) {
                put(row, column, CellText::boolean(u8(data, 8)));
            } else if (u8(data, 6) == 2) {
                put(row, column, CellText::errorText(u8(data, 8)));
            }
            break;
        case recString:
            if (pendingString) {
                pendingString = false;
                if (!m_biff8) {
                    put(pendingRow, pendingColumn, labelText(data));
                    break;
                }
                Parts parts;
                parts.add(data);
                qsizetype peek = offset;
                Record more;
                while (readRecord(m_stream, peek, more) && more.id == recContinue) {
                    parts.add(more.data);
                    offset = peek;
                }
                QString text;
                parts.unicodeString(2, text);
                put(pendingRow, pendingColumn, std::move(text));
            }
            break;
        default:
            break;
        }
    }
    // Rows in order; a cell written twice keeps its last value.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
    auto last = std::unique(cells.rbegin(), cells.rend(), [](const Cell& a, const Cell& b) { return a.key == b.key; });
    cells.erase(cells.begin(), last.base());
    return true;
}

// Writes the cells as rows; Problem::TooLarge when they would make the stream longer than budget allows.
Problem writeRows(const std::vector<Cell>& cells, qsizetype& budget, XlsFrames::Writer& out)
{
    QStringList row;
    quint32 current = 0;
    for (size_t i = 0; i < cells.size();) {
        const quint32 rowNumber = cells[i].key >> 8;
        while (current < rowNumber) {
            out.row(QStringList());
            budget -= 5;
            ++current;
        }
        row.clear();
        for (; i < cells.size() && cells[i].key >> 8 == rowNumber; ++i) {
            const quint32 column = cells[i].key & 0xFF;
            while (row.size() < column) {
                row << QString();
                budget -= 4;
            }
            row << cells[i].text;
            budget -= 4 + cells[i].text.size() * 3;
        }
        if (budget < 0)
            return Problem::TooLarge;
        out.row(row);
        if (!out.ok())
            return Problem::None;
        ++current;
    }
    return Problem::None;
}

// A password-protected .xlsx is stored as a compound file holding an "EncryptedPackage" stream; the name is
// looked for in the bytes too, since such a file's directory need not read as whole.
bool isEncryptedPackage(const QByteArray& file, const XlsCompoundFile& compound)
{
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return compound.hasStream(QStringLiteral("EncryptedPackage")) || file.left(64 << 20).contains(name);
}

Problem writeBook(const QByteArray& file, XlsFrames::Writer& out)
{
    const XlsCompoundFile compound(file);
    QByteArray stream;
    if (compound.isValid()) {
        stream = compound.stream(QStringLiteral("Workbook"));
        if (stream.isEmpty())
            stream = compound.stream(QStringLiteral("Book"));
    }
    if (stream.isEmpty())
        return isEncryptedPackage(file, compound) ? Problem::Password : Problem::Damaged;
    // BIFF8 (0x0600) or BIFF5/7 (0x0500); the version is in the first BOF.
    const quint16 version = u16(stream, 4);
    if (u16(stream, 0) != recBof || (version != 0x0600 && version != 0x0500))
        return Problem::Damaged;
    Book book(stream, version == 0x0600);
    const Problem problem = book.readGlobals();
    if (problem != Problem::None)
        return problem;
    // Worksheets only: chart, macro and module sheets have no cells to import.
    QList<int> worksheets;
    QList<qsizetype> offsets;
    for (int i = 0; i < book.sheets().size(); ++i) {
        if (book.sheets().at(i).type != 0)
            continue;
        const qsizetype offset = book.substreamOf(i);
        if (offset >= 0 && u16(stream, offset + 6) != bofWorksheet)
            continue;   // a dialog or chart sheet listed as a worksheet
        worksheets << i;
        offsets << offset;
    }
    if (worksheets.isEmpty())
        return Problem::SheetList;
    for (const int i : std::as_const(worksheets))
        out.sheetName(book.sheets().at(i).name);
    qsizetype budget = XlsBiffReader::streamLimit(file.size());
    std::vector<Cell> cells;
    for (const qsizetype offset : std::as_const(offsets)) {
        if (offset < 0 || !book.readSheet(offset, cells)) {
            out.sheetProblem(Problem::SheetUnreadable);
            continue;
        }
        quint32 columns = 0;
        for (const Cell& cell : cells)
            columns = std::max(columns, (cell.key & 0xFF) + 1);
        const quint32 rows = cells.empty() ? 0 : (cells.back().key >> 8) + 1;
        out.sheetStart(columns, rows);
        const Problem rowsProblem = writeRows(cells, budget, out);
        if (rowsProblem != Problem::None)
            out.rowsProblem(rowsProblem);
        if (!out.ok())
            break;
    }
    return Problem::None;
}

}

namespace XlsBiffReader {

qsizetype streamLimit(qsizetype fileSize)
{
    return std::min<qsizetype>(qsizetype(512) << 20, (qsizetype(64) << 20) + 10 * fileSize);
}

bool write(const QByteArray& file, QIODevice& out)
{
    XlsFrames::Writer writer(out);
    writer.header();
    const Problem problem = writeBook(file, writer);
    if (problem != Problem::None)
        writer.problem(problem);
    writer.end();
    return writer.ok();
}

}
