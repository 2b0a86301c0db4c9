#pragma once

#include "TextDecoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

class QIODevice;

// Reads a text file line by line with memory bounded by the chunk size and the longest line kept, however
// long a line of the file is. The encoding is recognised over the whole file first: UTF-8 or UTF-16 by their
// byte-order mark, UTF-16 without one by its zero bytes, else UTF-8 when the bytes are valid UTF-8, else
// GB18030. A file holding NUL characters otherwise (a binary file, a document renamed .txt) is refused.
class TextLineReader final
{
public:
    // Lines longer than maxLineLength characters are cut to it; the rest of the line is skipped.
    TextLineReader(QIODevice& device, qsizetype maxLineLength);
    Q_DISABLE_COPY_MOVE(TextLineReader)

    // Recognises the encoding; false with error() when the file cannot be read as text.
    bool start();
    TextDecoding::Encoding encoding() const { return m_encoding; }
    // The next line (LF, CR LF or CR end a line; a text ending in a line break gives a last empty line);
    // *cut tells that the line was longer and was cut. False at the end or on a read error (see error()).
    bool next(QString& line, bool* cut = nullptr);
    QString error() const { return m_error; }
    // Bytes of the file consumed so far, for progress.
    qint64 position() const { return m_position; }

    // UTF-16 without byte-order mark, by where a sample's zero bytes fall: nearly all at odd offsets is
    // little endian, at even offsets big endian. Empty when the sample has no zero bytes or no clear side.
    static std::optional<TextDecoding::Encoding> detectUtf16WithoutBom(QByteArrayView sample);

    static constexpr qint64 chunkSize = 1 << 20;

private:
    bool readChunk();

    QIODevice& m_device;
    qsizetype m_maxLineLength;
    TextDecoding::Encoding m_encoding = TextDecoding::Encoding::Utf8;
    qint64 m_skip = 0;   // byte-order mark
    QStringDecoder m_decoder;
    QString m_buffer;
    qsizetype m_at = 0;
    bool m_atEnd = false;
    bool m_done = false;
    bool m_skipLf = false;
    qint64 m_position = 0;
    QString m_error;
};
