// .csv reader under libFuzzer: encoding detection, quoted fields, line ends.
#include "CsvWorkbook.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::unique_ptr<CsvWorkbook> book
        = CsvWorkbook::fromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), QStringLiteral("t"));
    readWholeWorkbook(*book);
    return 0;
}
