/*
 * Carries a workbook between the reading process and the program as tagged records, each a tag
 * byte, a four-byte little-endian length and the payload. Writer appends records in the order its
 * calls are made and stops writing after the first failed write. decode walks the whole stream
 * once, checking the order of records and every row, and stores the byte span of each sheet's
 * rows. readRow later parses those rows one at a time within that span. Every read goes through
 * nextRecord, which refuses a record whose length runs past the end.
 */
#include "XlsFrames.h"

#include <QIODevice>

namespace XlsFrames {

namespace {

// The 'H' payload must equal this whole value; a longer or shorter payload fails decode.
const QByteArray magic = QByteArrayLiteral("orvanta-xls/1");
// One tag byte plus the four-byte payload length.
constexpr qsizetype recordHead = 5;

quint32 readNumber(const char* at)
{
    // Casting to uchar keeps bytes above 0x7F from sign-extending; the caller must ensure four
    // bytes remain at the position.
    const auto* b = reinterpret_cast<const uchar*>(at);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// The record at offset: its tag and payload span; false when the stream ends inside it.
bool nextRecord(const QByteArray& bytes, qsizetype& offset, qsizetype end, char& tag, qsizetype& payload, qsizetype& length)
{
    // Checking end - offset rather than offset + 5 keeps the test from overflowing; a stream cut
    // inside a record head fails here.
    if (offset < 0 || end > bytes.size() || end - offset < recordHead)
        return false;
    tag = bytes.at(offset);
    length = readNumber(bytes.constData() + offset + 1);
    payload = offset + recordHead;
    // The length is an unsigned 32-bit value, so it is never negative. Comparing it with end -
    // payload avoids adding it to payload: with 10 bytes and offset 0, payload is 5 and a length
    // of 6 fails. On false, offset stays where it was, but tag and length may already be
    // overwritten.
    if (length > end - payload)
        return false;
    offset = payload + length;
    return true;
}

// The cells of a row payload; only checked when cells is null.
bool rowCells(const QByteArray& bytes, qsizetype at, qsizetype rowEnd, QStringList* cells)
{
    // Each cell is a four-byte length followed by its text. In a 7-byte payload holding a length
    // of 2 and three bytes, the first cell uses 6 bytes and the single byte left fails the next
    // check.
    while (at < rowEnd) {
        if (rowEnd - at < 4)
            return false;
        const qsizetype size = readNumber(bytes.constData() + at);
        at += 4;
        if (size > rowEnd - at)
            return false;
        if (cells)
            *cells << QString::fromUtf8(bytes.constData() + at, size);
        at += size;
    }
    return true;
}

bool problemOf(const QByteArray& bytes, qsizetype payload, qsizetype length, Problem& problem)
{
    // Only a four-byte payload holding a code from 1 to TooLarge counts; None and unknown codes
    // make the stream malformed.
    if (length != 4)
        return false;
    const quint32 code = readNumber(bytes.constData() + payload);
    if (code == 0 || code > static_cast<quint32>(Problem::TooLarge))
        return false;
    problem = static_cast<Problem>(code);
    return true;
}

}

void Writer::header()
{
    record('H', magic);
}

void Writer::row(const QStringList& cells)
{
    // An empty cell list gives an empty payload, which is still a valid row record.
    QByteArray payload;
    for (const QString& cell : cells) {
        const QByteArray text = cell.toUtf8();
        payload += number(static_cast<quint32>(text.size()));
        payload += text;
    }
    record('R', payload);
}

QByteArray Writer::number(quint32 value)
{
    // Lowest byte first, matching readNumber.
    const char b[4] = {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24 & 0xFF)};
    return QByteArray(b, 4);
}

void Writer::record(char tag, const QByteArray& payload)
{
    const QByteArray head = QByteArray(1, tag) + number(static_cast<quint32>(payload.size()));
    // m_ok stays false once any write falls short, and the && skips later writes, so the stream
    // never continues after a gap.
    m_ok = m_ok && m_out.write(head) == head.size() && m_out.write(payload) == payload.size();
}

bool decode(const QByteArray& bytes, Book& book)
{
    // The book is reset first; when decode returns false it may hold sheets read before the
    // failure and must not be used.
    book = Book();
    const qsizetype end = bytes.size();
    qsizetype offset = 0;
    char tag = 0;
    qsizetype payload = 0;
    qsizetype length = 0;
    if (!nextRecord(bytes, offset, end, tag, payload, length) || tag != 'H' || bytes.mid(payload, length) != magic)
        return false;
    if (!nextRecord(bytes, offset, end, tag, payload, length))
        return false;
    // After a book-level problem only 'Z' may follow, which the final return checks.
    if (tag == 'P') {
        if (!problemOf(bytes, payload, length, book.problem))
            return false;
        if (!nextRecord(bytes, offset, end, tag, payload, length))
            return false;
    } else {
        // All names come before any sheet part; with no names the next record goes straight to the
        // end check.
        while (tag == 'N') {
            book.sheets.append(Sheet{QString::fromUtf8(bytes.constData() + payload, length)});
            if (!nextRecord(bytes, offset, end, tag, payload, length))
                return false;
        }
        // Exactly one part is consumed per name, in order. A surplus part leaves a tag other than
        // 'Z' for the end check, and a missing part meets 'Z' here and returns false.
        for (Sheet& sheet : book.sheets) {
            if (tag == 'E') {
                if (!problemOf(bytes, payload, length, sheet.problem))
                    return false;
            } else if (tag == 'S' && length == 8) {
                sheet.opened = true;
                sheet.columns = readNumber(bytes.constData() + payload);
                sheet.rows = readNumber(bytes.constData() + payload + 4);
                // Both offsets point just past 'S', so a sheet without rows has an empty span.
                sheet.firstRow = offset;
                sheet.rowsEnd = offset;
                while (true) {
                    if (!nextRecord(bytes, offset, end, tag, payload, length))
                        return false;
                    if (tag != 'R')
                        break;
                    // Rows are validated here so that readRow cannot meet a malformed row inside a
                    // span decode accepted.
                    if (!rowCells(bytes, payload, payload + length, nullptr))
                        return false;
                    sheet.rowsEnd = offset;
                }
                // A non-'R' tag other than 'F' is left unconsumed for the next sheet or the end
                // check. The continue skips the read at the loop's end because the next record was
                // already read.
                if (tag == 'F' && !problemOf(bytes, payload, length, sheet.problem))
                    return false;
                if (tag == 'F' && !nextRecord(bytes, offset, end, tag, payload, length))
                    return false;
                continue;
            } else {
                return false;
            }
            if (!nextRecord(bytes, offset, end, tag, payload, length))
                return false;
        }
    }
    // The stream must close with an empty 'Z' and nothing after it.
    return tag == 'Z' && length == 0 && offset == end;
}

bool readRow(const QByteArray& bytes, qsizetype& offset, qsizetype end, QStringList& cells)
{
    cells.clear();
    char tag = 0;
    qsizetype payload = 0;
    qsizetype length = 0;
    // The caller's offset changes only after the whole row parses.
    qsizetype next = offset;
    if (!nextRecord(bytes, next, end, tag, payload, length) || tag != 'R')
        return false;
    if (!rowCells(bytes, payload, payload + length, &cells))
        return false;
    offset = next;
    return true;
}

}
