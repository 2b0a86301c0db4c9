// The .xls reading process's code (libfreexl reads from a file) under libFuzzer, in-process, followed by
// the program's side: the stream it writes must always decode, and the workbook is read to its end.
#include "FuzzSupport.h"
#include "XlsFrames.h"
#include "XlsFreexlDump.h"
#include "XlsWorkbook.h"

#include <QBuffer>
#include <QFile>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const QString path = QStringLiteral("/dev/shm/orvanta-fuzz-%1.xls").arg(getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    XlsFrames::Book decoded;
    if (!XlsFreexlDump::write(QFile::encodeName(path), stream) || !XlsFrames::decode(stream.data(), decoded))
        __builtin_trap();
    std::unique_ptr<WorkbookReader> book = XlsWorkbook::fromStream(stream.data(), nullptr);
    if (book)
        readWholeWorkbook(*book);
    return 0;
}
