/*
 * Reads the cached results of formulas from a BIFF8 .xls workbook. CompoundFile opens the
 * container and yields the Workbook stream. readGlobals collects the XF format numbers, the custom
 * format codes, the 1904 date flag and the worksheet list. readSheet then walks each worksheet's
 * FORMULA and STRING records, turning numbers, dates, booleans and strings into text keyed by
 * cell. The globals must be read first, because date detection needs their tables. Any file that
 * fails the container or BOF checks yields an empty result.
 */
#include "XlsFormulaResults.h"

#include "CellText.h"

#include <QList>

#include <cmath>
#include <cstring>

namespace {

constexpr quint32 lastRegularSector = 0xFFFFFFFA;
constexpr qsizetype directoryEntrySize = 128;

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return static_cast<quint16>(static_cast<uchar>(bytes[at]) | static_cast<uchar>(bytes[at + 1]) << 8);
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return static_cast<quint32>(u16(bytes, at)) | static_cast<quint32>(u16(bytes, at + 2)) << 16;
}

// Two little-endian 32-bit halves form the bits of a double. Any half outside the bytes reads as
// 0.
double f64(const QByteArray& bytes, qsizetype at)
{
    const quint64 bits = static_cast<quint64>(u32(bytes, at)) | static_cast<quint64>(u32(bytes, at + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The streams of a compound document (the container of .xls files): sectors chained through the
// allocation table, small streams in the mini stream. Chains are followed at most as many steps as
// the table has entries, so a looping chain ends.
class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray& file)
        : m_file(file)
    {
        static const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        if (file.size() < 512 || !file.startsWith(magic))
            return;
        m_sectorShift = u16(file, 0x1E);
        m_miniShift = u16(file, 0x20);
        if ((m_sectorShift != 9 && m_sectorShift != 12) || m_miniShift != 6)
            return;
        m_miniCutoff = u32(file, 0x38);
        readAllocationTable();
        m_directory = chain(u32(file, 0x30), -1);
        if (m_directory.size() < directoryEntrySize)
            return;
        m_miniFat = entries(chain(u32(file, 0x3C), qsizetype(u32(file, 0x40)) << m_sectorShift));
        m_miniStream = chain(u32(m_directory, 0x74), streamSize(0));
        m_valid = true;
    }

    bool isValid() const { return m_valid; }

    // Directory entries are scanned for the first one of type 2 whose name matches without regard
    // to case. Sizes below the header cutoff are read from the mini stream, others from regular
    // sectors. An unknown name gives empty bytes.
    QByteArray stream(const QString& name) const
    {
        for (qsizetype entry = 0; entry + directoryEntrySize <= m_directory.size(); entry += directoryEntrySize) {
            const int type = static_cast<uchar>(m_directory[entry + 0x42]);
            // The length counts bytes including a terminating null. A length of 18 gives 8
            // characters.
            const int nameBytes = std::min<int>(u16(m_directory, entry + 0x40), 64);
            if (type != 2 || nameBytes < 2)
                continue;
            const QString entryName = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(m_directory.constData() + entry), nameBytes / 2 - 1);
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(m_directory, entry + 0x74);
            const qsizetype size = streamSize(entry);
            return size < m_miniCutoff ? miniChain(start, size) : chain(start, size);
        }
        return {};
    }

private:
    qsizetype sectorSize() const { return qsizetype(1) << m_sectorShift; }

    // Version 3 files (512-byte sectors) keep only the low half of the size.
    qsizetype streamSize(qsizetype entry) const
    {
        quint64 size = u32(m_directory, entry + 0x78);
        if (m_sectorShift == 12)
            size |= static_cast<quint64>(u32(m_directory, entry + 0x7C)) << 32;
        return static_cast<qsizetype>(std::min<quint64>(size, static_cast<quint64>(m_file.size())));
    }

    static QList<quint32> entries(const QByteArray& bytes)
    {
        QList<quint32> list;
        list.reserve(bytes.size() / 4);
        for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
            list << u32(bytes, at);
        return list;
    }

    QByteArray sector(quint32 number) const
    {
        // Sector 0 follows the header. With shift 9, sector 3 starts at 2048, and a sector at the
        // file's end may come back short.
        const qsizetype offset = (qsizetype(number) + 1) << m_sectorShift;
        return offset < m_file.size() ? m_file.mid(offset, sectorSize()) : QByteArray();
    }

    void readAllocationTable()
    {
        const qsizetype sectorsInFile = m_file.size() >> m_sectorShift;
        const qsizetype tableSectors = std::min<qsizetype>(u32(m_file, 0x2C), sectorsInFile);
        QList<quint32> tableSectorNumbers;
        // The header holds up to 109 table sector numbers; further ones come from chained sectors
        // whose last entry names the next.
        for (int i = 0; i < 109 && tableSectorNumbers.size() < tableSectors; ++i)
            tableSectorNumbers << u32(m_file, 0x4C + 4 * i);
        quint32 next = u32(m_file, 0x44);
        for (qsizetype hops = 0; tableSectorNumbers.size() < tableSectors && next <= lastRegularSector && hops < sectorsInFile; ++hops) {
            const QList<quint32> more = entries(sector(next));
            if (more.isEmpty())
                break;
            for (qsizetype i = 0; i + 1 < more.size() && tableSectorNumbers.size() < tableSectors; ++i)
                tableSectorNumbers << more.at(i);
            next = more.last();
        }
        for (const quint32 number : std::as_const(tableSectorNumbers))
            m_fat << entries(sector(number));
    }

    // The bytes of the chain from start, cut to size (size -1: up to the end of the chain).
    QByteArray chain(quint32 start, qsizetype size) const
    {
        QByteArray bytes;
        quint32 next = start;
        // The walk stops at a marker value, at a number outside the table, at an empty sector, or
        // after as many hops as the table has entries.
        for (qsizetype hops = 0; next <= lastRegularSector && next < m_fat.size() && hops < m_fat.size(); ++hops) {
            if (size >= 0 && bytes.size() >= size)
                break;
            const QByteArray part = sector(next);
            if (part.isEmpty())
                break;
            bytes += part;
            next = m_fat.at(next);
        }
        if (size >= 0 && bytes.size() > size)
            bytes.truncate(size);
        return bytes;
    }

    QByteArray miniChain(quint32 start, qsizetype size) const
    {
        QByteArray bytes;
        const qsizetype miniSize = qsizetype(1) << m_miniShift;
        quint32 next = start;
        // Mini sector n lies at n*64 in the mini stream; truncate drops the unused tail of the
        // last one.
        for (qsizetype hops = 0; next < m_miniFat.size() && hops < m_miniFat.size() && bytes.size() < size; ++hops) {
            const qsizetype offset = qsizetype(next) * miniSize;
            if (offset >= m_miniStream.size())
                break;
            bytes += m_miniStream.mid(offset, miniSize);
            next = m_miniFat.at(next);
        }
        bytes.truncate(size);
        return bytes;
    }

    const QByteArray& m_file;
    int m_sectorShift = 9;
    int m_miniShift = 6;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
    bool m_valid = false;
};

// Record ids of the BIFF8 workbook stream.
enum : quint16 {
    recFormula = 0x0006,
    recEof = 0x000A,
    recDateMode = 0x0022,
    recContinue = 0x003C,
    recBoundSheet = 0x0085,
    recXf = 0x00E0,
    recString = 0x0207,
    recFormat = 0x041E,
    recBof = 0x0809,
};

// One BIFF record: its id and a copy of its payload, without the 4-byte header.
struct Record {
    quint16 id = 0;
    QByteArray data;
};

// The record at offset (moved past it); false at the end of the stream or on a cut record.
bool readRecord(const QByteArray& stream, qsizetype& offset, Record& record)
{
    // The header is the id followed by the payload length. A length that runs past the stream ends
    // reading rather than giving a cut payload.
    if (offset < 0 || offset + 4 > stream.size())
        return false;
    const quint16 length = u16(stream, offset + 2);
    if (offset + 4 + length > stream.size())
        return false;
    record.id = u16(stream, offset);
    record.data = stream.mid(offset + 4, length);
    // A record of length 10 at offset 100 leaves offset at 114.
    offset += 4 + length;
    return true;
}

// Characters of a BIFF8 string: one byte each, or UTF-16 when the high-byte flag is set.
QString characters(const QByteArray& data, qsizetype at, qsizetype count, bool wide)
{
    // Only whole characters left after at are taken. With 7 bytes left and wide set, at most 3
    // characters come back, and an at past the end gives none.
    const qsizetype available = std::max<qsizetype>(0, (data.size() - at) / (wide ? 2 : 1));
    count = std::min(count, available);
    if (count <= 0)
        return {};
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData() + at), count);
    return QString::fromLatin1(data.constData() + at, count);
}

// A string whose length field has lengthBytes bytes, followed by its flags; runs on in CONTINUE
// records, each starting with a flags byte of its own.
QString unicodeString(const QByteArray& data, qsizetype at, int lengthBytes, const QList<QByteArray>& continues = {})
{
    // The >= makes sure the flags byte after the length field lies inside data.
    if (at < 0 || at + lengthBytes >= data.size())
        return {};
    const qsizetype count = lengthBytes == 1 ? static_cast<uchar>(data[at]) : u16(data, at);
    bool wide = static_cast<uchar>(data[at + lengthBytes]) & 0x01;
    QString text = characters(data, at + lengthBytes + 1, count, wide);
    // count is in characters. Each CONTINUE part begins with its own flags byte, so the width may
    // change between parts. With count 10 and 4 characters in data, the first part supplies up to
    // 6 more.
    for (const QByteArray& part : continues) {
        if (text.size() >= count || part.isEmpty())
            break;
        wide = static_cast<uchar>(part[0]) & 0x01;
        text += characters(part, 1, count - text.size(), wide);
    }
    return text;
}

// The sheet's name and the stream offset of its BOF, both taken from BOUNDSHEET.
struct SheetEntry {
    QString name;
    quint32 offset = 0;
};

// xfFormats holds each XF record's format number in record order, so a cell's XF index indexes it
// directly. formatCodes maps format numbers to custom codes.
struct Globals {
    QList<quint16> xfFormats;
    QHash<quint16, QString> formatCodes;
    bool date1904 = false;
    QList<SheetEntry> sheets;
};

Globals readGlobals(const QByteArray& stream)
{
    Globals globals;
    qsizetype offset = 0;
    Record record;
    // Reading starts at offset 0, so the first BOF passes through the default case. The loop stops
    // at the first EOF, which ends the globals; sheet records after it are left to readSheet.
    while (readRecord(stream, offset, record) && record.id != recEof) {
        switch (record.id) {
        case recDateMode:
            globals.date1904 = u16(record.data, 0) == 1;
            break;
        case recXf:
            // A short XF record still appends 0, so later indices stay aligned.
            globals.xfFormats << u16(record.data, 2);
            break;
        case recFormat:
            // A later FORMAT with the same number replaces the earlier code.
            globals.formatCodes.insert(u16(record.data, 0), unicodeString(record.data, 2, 2));
            break;
        case recBoundSheet:
            // Worksheets only (type 0); charts and macro sheets have no cells.
            if (record.data.size() > 6 && record.data[5] == 0)
                globals.sheets.append({unicodeString(record.data, 6, 1), u32(record.data, 0)});
            break;
        default:
            break;
        }
    }
    return globals;
}

bool isDateCell(const Globals& globals, quint16 xf)
{
    // An XF index past the XF list counts as not a date.
    if (xf >= globals.xfFormats.size())
        return false;
    const quint16 format = globals.xfFormats.at(xf);
    const auto code = globals.formatCodes.constFind(format);
    // A custom code for the format number decides; without one, the number itself is checked as a
    // built-in format.
    return code != globals.formatCodes.cend() ? CellText::isDateFormat(*code) : CellText::isBuiltInDateFormat(format);
}

XlsFormulaResults::SheetCells readSheet(const QByteArray& stream, const Globals& globals, qsizetype offset)
{
    XlsFormulaResults::SheetCells cells;
    Record record;
    // An offset that does not land on a BOF gives the sheet no cells.
    if (!readRecord(stream, offset, record) || record.id != recBof)
        return cells;
    int depth = 1;   // charts embedded in a sheet bring BOF...EOF of their own
    bool pendingString = false;
    quint32 pendingKey = 0;
    // The loop ends at the sheet's own EOF, when depth returns to 0, or at the stream's end.
    // Records inside nested substreams are skipped.
    while (depth > 0 && readRecord(stream, offset, record)) {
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
        // A STRING only counts right after a FORMULA with a string result; pendingKey names that
        // cell.
        if (record.id == recString && pendingString) {
            QList<QByteArray> continues;
            qsizetype peek = offset;
            Record more;
            // A copy of offset peeks ahead, and offset is moved only past CONTINUE records. The
            // first other record is therefore still read by the main loop.
            while (readRecord(stream, peek, more) && more.id == recContinue) {
                continues << more.data;
                offset = peek;
            }
            const QString text = unicodeString(record.data, 0, 2, continues);
            // An empty string result stores nothing.
            if (!text.isEmpty())
                cells.insert(pendingKey, text);
            pendingString = false;
            continue;
        }
        if (record.id != recFormula || record.data.size() < 20)
            continue;
        // Any other formula clears a pending string, so a STRING never attaches to an earlier
        // cell.
        pendingString = false;
        // The row is at bytes 0-1 and the column at 2-3.
        const quint32 key = XlsFormulaResults::key(u16(record.data, 0), u16(record.data, 2));
        // When the last two bytes of the 8-byte result at offset 6 are 0xFFFF, the result is not a
        // number. Byte 6 then gives its kind and byte 8 a boolean's value.
        if (u16(record.data, 12) == 0xFFFF) {
            switch (static_cast<uchar>(record.data[6])) {
            case 0:   // a string, in the STRING record that follows
                pendingString = true;
                pendingKey = key;
                break;
            case 1:
                cells.insert(key, record.data[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            default:  // an error or an empty result
                break;
            }
            continue;
        }
        const double value = f64(record.data, 6);
        // NaN and infinities are skipped.
        if (!std::isfinite(value))
            continue;
        // The XF index at bytes 4-5 decides whether the number is shown as a date, using the
        // workbook's date base.
        cells.insert(key, isDateCell(globals, u16(record.data, 4)) ? CellText::serialDate(value, globals.date1904)
                                                                   : CellText::number(value));
    }
    return cells;
}

}

namespace XlsFormulaResults {

QHash<QString, SheetCells> read(const QByteArray& file)
{
    QHash<QString, SheetCells> sheets;
    const CompoundFile compound(file);
    if (!compound.isValid())
        return sheets;
    // A missing Workbook stream gives empty bytes, which fail the BOF check below.
    const QByteArray stream = compound.stream(QStringLiteral("Workbook"));
    Record first;
    qsizetype offset = 0;
    // BIFF8 only: the BOF's version field is 0x0600.
    if (!readRecord(stream, offset, first) || first.id != recBof || u16(first.data, 0) != 0x0600)
        return sheets;
    const Globals globals = readGlobals(stream);
    for (const SheetEntry& sheet : globals.sheets) {
        SheetCells cells = readSheet(stream, globals, sheet.offset);
        // Sheets with no formula results are left out. QHash::insert lets a later sheet with the
        // same name replace an earlier one.
        if (!cells.isEmpty())
            sheets.insert(sheet.name, std::move(cells));
    }
    return sheets;
}

}
