#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files written on any system: the encoding is recognised and every line ending accepted.
namespace TextDecoding {
enum class Encoding { Utf8Bom, Utf16LE, Utf16BE, Utf8, Gb18030 };
// UTF-8 or UTF-16 by their byte-order mark; else UTF-8 when the bytes are valid UTF-8; else GB18030.
Encoding detect(const QByteArray& bytes);
// The text without its byte-order mark.
QString decode(const QByteArray& bytes, Encoding* used = nullptr);
// Lines ending in LF, CR LF or CR. A text ending in a line break gives a last empty line.
QStringList splitLines(const QString& text);
}
