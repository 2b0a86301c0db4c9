// The .xls reading process's code (the BIFF reader over the compound file) under libFuzzer, in-process,
// followed by the program's side: the stream it writes must always decode, and the workbook is read to its end.
#include "FuzzSupport.h"
#include "XlsBiffReader.h"
#include "XlsFrames.h"
#include "XlsWorkbook.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    XlsFrames::Book decoded;
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!XlsBiffReader::write(file, stream) || !XlsFrames::decode(stream.data(), decoded))
        __builtin_trap();
    std::unique_ptr<WorkbookReader> book = XlsWorkbook::fromStream(stream.data(), nullptr);
    if (book)
        readWholeWorkbook(*book);
    return 0;
}
