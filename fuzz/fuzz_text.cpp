// Text-file import under libFuzzer: encoding detection, line splitting and the name/remark split.
#include "ImportRules.h"
#include "TextDecoding.h"

// Takes the first byte as the separator, or a fullwidth comma when it is not ASCII, then decodes
// the rest, splits it into lines and passes each line through both name/remark splitters; empty
// inputs and inputs over 1 MiB are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const QString separator = QString(QChar(data[0] < 128 ? data[0] : u'，'));
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    QString name;
    QString remark;
    for (const QString& line : TextDecoding::splitLines(TextDecoding::decode(bytes))) {
        ImportRules::splitLine(line, separator, name, remark);
        ImportRules::photoNames(line, name, remark);
    }
    return 0;
}
