/*
 * Picks a text's encoding from its byte-order mark, or else from whether a UTF-8 decode of all the
 * bytes reports an error, and decodes with it after dropping the mark; decode calls detect, so
 * both always agree. splitLines then cuts the decoded text at LF, CR LF or a lone CR, without
 * keeping the breaks.
 */
#include "TextDecoding.h"

#include <QStringDecoder>

namespace TextDecoding {

Encoding detect(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text is thrown away: decoding runs only so hasError() covers every byte, and any
    // invalid sequence (a lone 0xB0 byte, say) sends the text to Gb18030.
    [[maybe_unused]] const QString decoded = utf8.decode(bytes);   // decoding happens on conversion
    return utf8.hasError() ? Encoding::Gb18030 : Encoding::Utf8;
}

QString decode(const QByteArray& bytes, Encoding* used)
{
    const Encoding encoding = detect(bytes);
    if (used)
        *used = encoding;
    switch (encoding) {
    case Encoding::Utf8Bom:
        // A Utf8Bom result means the text starts with the three mark bytes, so the size stays
        // non-negative.
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    case Encoding::Utf16LE: {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    case Encoding::Utf16BE: {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    case Encoding::Utf8:
        return QString::fromUtf8(bytes);
    case Encoding::Gb18030:
        break;
    }
    // When this Qt build has no GB18030 codec, the system's local 8-bit encoding decodes instead.
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        return QString::fromLocal8Bit(bytes);
    return gb.decode(bytes);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        // For "a\r\nb\n" the breaks give "a", "b" and a last empty line; the LF after a CR is
        // stepped over so CR LF counts as one break.
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

}
