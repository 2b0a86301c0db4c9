/*
 * Implements XlsCompoundFile. The constructor checks the header, builds the allocation table,
 * reads the directory through it, then loads the mini table and the mini stream. That order
 * matters because chain walks m_fat and miniChain indexes m_miniStream. stream finds a directory
 * entry by name and reads it from regular sectors or from the mini stream, depending on the size
 * cutoff in the header. All header and directory fields are read through u16 and u32.
 */
#include "XlsCompoundFile.h"

#include <algorithm>

namespace {

// Values above this are not sector numbers, so any walk that meets one stops there.
constexpr quint32 lastRegularSector = 0xFFFFFFFA;
constexpr qsizetype directoryEntrySize = 128;

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    // An offset past the end reads as 0 instead of indexing outside the bytes. Bytes 0x34 0x12
    // give 0x1234.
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

// A trailing part shorter than 4 bytes is dropped.
QList<quint32> entries(const QByteArray& bytes)
{
    QList<quint32> list;
    list.reserve(bytes.size() / 4);
    for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
        list << u32(bytes, at);
    return list;
}

}

XlsCompoundFile::XlsCompoundFile(const QByteArray& file)
    : m_file(file)
{
    static const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (file.size() < 512 || !file.startsWith(magic))
        return;
    // Only 512-byte (shift 9) or 4096-byte (shift 12) sectors with 64-byte mini sectors are
    // accepted. Anything else leaves the object invalid.
    m_sectorShift = u16(file, 0x1E);
    m_miniShift = u16(file, 0x20);
    if ((m_sectorShift != 9 && m_sectorShift != 12) || m_miniShift != 6)
        return;
    m_miniCutoff = u32(file, 0x38);
    readAllocationTable();
    // The header gives no directory length, so the directory is read to the end of its chain.
    m_directory = chain(u32(file, 0x30), -1);
    if (m_directory.size() < directoryEntrySize)
        return;
    // The mini table's sector count is shifted to bytes: 2 sectors of 512 give 1024 bytes, which
    // is 256 entries.
    m_miniFat = entries(chain(u32(file, 0x3C), qsizetype(u32(file, 0x40)) << m_sectorShift));
    // The first directory entry's start and size locate the mini stream.
    m_miniStream = chain(u32(m_directory, 0x74), streamSize(0));
    m_valid = true;
}

qsizetype XlsCompoundFile::entryOf(const QString& name) const
{
    // Entries are scanned in order, so when two names match, the earliest wins.
    for (qsizetype entry = 0; entry + directoryEntrySize <= m_directory.size(); entry += directoryEntrySize) {
        const int type = static_cast<uchar>(m_directory[entry + 0x42]);
        // The length counts bytes including a terminating null and is capped at the 64-byte name
        // field. A length of 18 gives 18/2 - 1 = 8 characters.
        const int nameBytes = std::min<int>(u16(m_directory, entry + 0x40), 64);
        if (type != 2 || nameBytes < 2)
            continue;
        const QString entryName = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(m_directory.constData() + entry), nameBytes / 2 - 1);
        if (entryName.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return -1;
}

QByteArray XlsCompoundFile::stream(const QString& name) const
{
    const qsizetype entry = entryOf(name);
    if (entry < 0)
        return {};
    const quint32 start = u32(m_directory, entry + 0x74);
    const qsizetype size = streamSize(entry);
    if (size >= m_miniCutoff)
        return chain(start, size);
    // A small stream belongs in the mini stream; some writers put it in regular sectors all the same.
    QByteArray bytes = miniChain(start, size);
    if (bytes.size() < size) {
        QByteArray regular = chain(start, size);
        if (regular.size() > bytes.size())
            bytes = std::move(regular);
    }
    return bytes;
}

// Version 3 files (512-byte sectors) keep only the low half of the size.
qsizetype XlsCompoundFile::streamSize(qsizetype entry) const
{
    // Clamping to the file size keeps a claimed size from driving a reserve or loop beyond the
    // bytes at hand.
    quint64 size = u32(m_directory, entry + 0x78);
    if (m_sectorShift == 12)
        size |= static_cast<quint64>(u32(m_directory, entry + 0x7C)) << 32;
    return static_cast<qsizetype>(std::min<quint64>(size, static_cast<quint64>(m_file.size())));
}

QByteArray XlsCompoundFile::sector(quint32 number) const
{
    // Sector 0 follows a header one sector long. With shift 9, sector 3 starts at (3+1)<<9 = 2048.
    const qsizetype offset = (qsizetype(number) + 1) << m_sectorShift;
    return offset < m_file.size() ? m_file.mid(offset, sectorSize()) : QByteArray();
}

void XlsCompoundFile::readAllocationTable()
{
    const qsizetype sectorsInFile = m_file.size() >> m_sectorShift;
    const qsizetype tableSectors = std::min<qsizetype>(u32(m_file, 0x2C), sectorsInFile);
    QList<quint32> tableSectorNumbers;
    // The header holds up to 109 table sector numbers, from 0x4C to the header's end: 0x4C + 109*4
    // = 512.
    for (int i = 0; i < 109 && tableSectorNumbers.size() < tableSectors; ++i)
        tableSectorNumbers << u32(m_file, 0x4C + 4 * i);
    quint32 next = u32(m_file, 0x44);
    // Further numbers come from chained sectors, each of which names the next one in its last
    // entry. Hops are bounded by the file's sector count.
    for (qsizetype hops = 0; tableSectorNumbers.size() < tableSectors && next <= lastRegularSector && hops < sectorsInFile; ++hops) {
        const QList<quint32> more = entries(sector(next));
        if (more.isEmpty())
            break;
        for (qsizetype i = 0; i + 1 < more.size() && tableSectorNumbers.size() < tableSectors; ++i)
            tableSectorNumbers << more.at(i);
        next = more.last();
    }
    // Entry n of m_fat gives the sector after sector n.
    for (const quint32 number : std::as_const(tableSectorNumbers))
        m_fat << entries(sector(number));
}

// The bytes of the chain from start, cut to size (size -1: up to the end of the chain).
QByteArray XlsCompoundFile::chain(quint32 start, qsizetype size) const
{
    QByteArray bytes;
    if (size > 0)   // a damaged directory may claim gigabytes: reserve no more than the file holds
        bytes.reserve(std::min(size, m_file.size()));
    quint32 next = start;
    for (qsizetype hops = 0; next <= lastRegularSector && next < m_fat.size() && hops < m_fat.size(); ++hops) {
        if (size >= 0 && bytes.size() >= size)
            break;
        const QByteArray part = sector(next);
        if (part.isEmpty())
            break;
        bytes += part;
        next = m_fat.at(next);
    }
    // A size of 1000 over 512-byte sectors reads 1024 bytes and keeps 1000.
    if (size >= 0 && bytes.size() > size)
        bytes.truncate(size);
    return bytes;
}

QByteArray XlsCompoundFile::miniChain(quint32 start, qsizetype size) const
{
    QByteArray bytes;
    // Mini sector n lies at n*64 in the mini stream, so sector 5 starts at 320.
    const qsizetype miniSize = qsizetype(1) << m_miniShift;
    quint32 next = start;
    for (qsizetype hops = 0; next < m_miniFat.size() && hops < m_miniFat.size() && bytes.size() < size; ++hops) {
        const qsizetype offset = qsizetype(next) * miniSize;
        if (offset >= m_miniStream.size())
            break;
        bytes += m_miniStream.mid(offset, miniSize);
        next = m_miniFat.at(next);
    }
    // A short result here makes stream try regular sectors.
    bytes.truncate(size);
    return bytes;
}
