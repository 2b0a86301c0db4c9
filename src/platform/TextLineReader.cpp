/*
 * Reads a text file line by line once start() has run: start peeks at the head for a byte-order
 * mark or for UTF-16 zero bytes, reads the whole file once in chunkSize pieces to refuse NUL
 * characters and to choose between UTF-8 and GB18030, then seeks back past the mark. next() pulls
 * decoded chunks through readChunk into m_buffer and cuts lines from m_at onwards. m_skipLf
 * carries a CR across a chunk boundary, so a CR LF split between two chunks stays one break.
 */
#include "TextLineReader.h"

#include <QIODevice>

#include <cstring>

using TextDecoding::Encoding;

namespace {

QStringDecoder decoderFor(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE);
    case Encoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE);
    case Encoding::Utf8Bom:
    case Encoding::Utf8:
        return QStringDecoder(QStringDecoder::Utf8);
    case Encoding::Gb18030:
        break;
    }
    QStringDecoder gb("GB18030");
    // Without a GB18030 codec in this Qt build, the system codec decodes.
    return gb.isValid() ? std::move(gb) : QStringDecoder(QStringDecoder::System);
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
}

}

// A limit of zero or less becomes 1, so every line keeps at least one character.
TextLineReader::TextLineReader(QIODevice& device, qsizetype maxLineLength)
    : m_device(device), m_maxLineLength(std::max<qsizetype>(1, maxLineLength))
{
}

std::optional<Encoding> TextLineReader::detectUtf16WithoutBom(QByteArrayView sample)
{
    // For "A\0B\0C\0", odd is 3 and even is 0: little endian. With 3 odd and 2 even zeros, neither
    // side wins (6 > 3 and 9 > 2), so the result is nullopt.
    qsizetype even = 0;
    qsizetype odd = 0;
    // Clearing the low bit drops an odd last byte, which keeps i + 1 in range.
    const qsizetype size = sample.size() & ~qsizetype(1);
    for (qsizetype i = 0; i < size; i += 2) {
        even += sample[i] == 0;
        odd += sample[i + 1] == 0;
    }
    // Some CJK characters (U+4E00 一, U+9500 销 ...) have a zero low byte, so one side need not be clean; a
    // lone zero byte is no evidence at all.
    if (odd >= 2 && even * 3 <= odd)
        return Encoding::Utf16LE;
    if (even >= 2 && odd * 3 <= even)
        return Encoding::Utf16BE;
    return std::nullopt;
}

bool TextLineReader::start()
{
    if (!m_device.isOpen() || !m_device.seek(0)) {
        m_error = m_device.errorString();
        return false;
    }
    // Only the first 64 KiB decides the mark and the UTF-16 guess; peek leaves the device at
    // offset 0.
    const QByteArray head = m_device.peek(64 * 1024);
    if (head.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8Bom;
        m_skip = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LE;
        m_skip = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16BE;
        m_skip = 2;
    } else if (head.contains('\0')) {
        const std::optional<Encoding> utf16 = detectUtf16WithoutBom(head);
        if (!utf16) {
            m_error = QStringLiteral("文件中含有空字符，不是可以导入的文本文件（可能是其他类型的文件改了扩展名）。");
            return false;
        }
        m_encoding = *utf16;
    } else {
        m_encoding = Encoding::Utf8;
    }

    // One pass over the whole file, a chunk at a time: NUL characters anywhere refuse the file, and text
    // that is not valid UTF-8 throughout is GB18030.
    QStringDecoder check = isUtf16(m_encoding) ? decoderFor(m_encoding) : QStringDecoder(QStringDecoder::Utf8);
    bool validUtf8 = true;
    // The scan starts past the mark, so mark bytes are never judged as text.
    m_device.seek(m_skip);
    while (!m_device.atEnd()) {
        const QByteArray chunk = m_device.read(chunkSize);
        // An empty read before the end is a read error.
        if (chunk.isEmpty()) {
            m_error = m_device.errorString();
            return false;
        }
        if (isUtf16(m_encoding)) {
            // The decoder keeps its state between chunks, so a character split at a chunk boundary
            // decodes whole; a NUL character means the file is not text.
            const QString text = check.decode(chunk);
            if (text.contains(QChar(0))) {
                m_error = QStringLiteral("文件中含有空字符，不是可以导入的文本文件（可能是其他类型的文件改了扩展名）。");
                return false;
            }
            continue;
        }
        if (std::memchr(chunk.constData(), 0, size_t(chunk.size()))) {
            m_error = QStringLiteral("文件中含有空字符，不是可以导入的文本文件（可能是其他类型的文件改了扩展名）。");
            return false;
        }
        // Once the text is found invalid, later chunks are only scanned for NUL bytes. The
        // stateful decoder holds back a multibyte sequence cut at a chunk's end, so that cut is
        // not counted as an error.
        if (validUtf8) {
            [[maybe_unused]] const QString text = check.decode(chunk);
            validUtf8 = !check.hasError();
        }
    }
    // Only text without a mark falls back: a file with a UTF-8 mark stays UTF-8 even when its
    // bytes are invalid.
    if (m_encoding == Encoding::Utf8 && !validUtf8)
        m_encoding = Encoding::Gb18030;
    m_decoder = decoderFor(m_encoding);
    if (!m_device.seek(m_skip)) {
        m_error = m_device.errorString();
        return false;
    }
    // Progress counts the mark as already consumed.
    m_position = m_skip;
    return true;
}

bool TextLineReader::readChunk()
{
    // After the device is exhausted, later calls return false without reading again.
    if (m_atEnd)
        return false;
    const QByteArray chunk = m_device.read(chunkSize);
    if (chunk.isEmpty()) {
        m_atEnd = true;
        if (!m_device.atEnd())
            m_error = m_device.errorString();
        return false;
    }
    m_position += chunk.size();
    // Keeps the unconsumed tail before the new text; the decoder itself carries any partial
    // sequence over to the next chunk.
    m_buffer = m_buffer.mid(m_at);
    m_buffer += QString(m_decoder.decode(chunk));
    m_at = 0;
    return true;
}

bool TextLineReader::next(QString& line, bool* cut)
{
    line.clear();
    bool wasCut = false;
    // m_done makes the call after the last line return false. "a\n" gives "a", then "", then
    // false; "a" gives "a", then false.
    if (m_done)
        return false;
    for (;;) {
        if (m_at >= m_buffer.size()) {
            m_buffer.clear();
            m_at = 0;
            if (!readChunk()) {
                // On a read error no last line is returned.
                if (!m_error.isEmpty())
                    return false;
                m_done = true;   // the last line, empty after a final line break
                if (cut)
                    *cut = wasCut;
                return true;
            }
        }
        // A CR ended the previous line, so an LF at the start of the next data belongs to the same
        // break, even in a new chunk.
        if (m_skipLf) {
            m_skipLf = false;
            if (m_buffer.at(m_at) == QLatin1Char('\n')) {
                ++m_at;
                continue;
            }
        }
        qsizetype end = m_at;
        const qsizetype size = m_buffer.size();
        const QChar* data = m_buffer.constData();
        while (end < size && data[end] != QLatin1Char('\n') && data[end] != QLatin1Char('\r'))
            ++end;
        // With a maximum of 5, 3 characters kept from an earlier chunk and a 4-character segment,
        // room is 2: two characters are kept and wasCut is set. The rest up to the break is
        // scanned but dropped.
        const qsizetype room = m_maxLineLength - line.size();
        if (end - m_at > room)
            wasCut = true;
        line += QStringView(m_buffer).mid(m_at, std::min(end - m_at, std::max<qsizetype>(0, room)));
        // No break in this buffer yet, so the line continues in the next chunk.
        if (end == size) {
            m_at = size;
            continue;
        }
        m_skipLf = data[end] == QLatin1Char('\r');
        m_at = end + 1;
        if (cut)
            *cut = wasCut;
        return true;
    }
}
