// The program's decoder of the .xls reading process's stream (any bytes the process might write).
#include "FuzzSupport.h"
#include "XlsWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    std::unique_ptr<WorkbookReader> book
        = XlsWorkbook::fromStream(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    if (book)
        readWholeWorkbook(*book);
    else if (error.isEmpty())
        __builtin_trap();
    return 0;
}
