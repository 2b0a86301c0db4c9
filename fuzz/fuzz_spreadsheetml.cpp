// The reader of Excel 2003 XML (SpreadsheetML) under libFuzzer: any bytes open or are refused, and an opened workbook
// is read to its end.
#include "FuzzSupport.h"
#include "MarkupWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::unique_ptr<WorkbookReader> book = MarkupWorkbook::fromSpreadsheetMl(bytes, nullptr);
    if (book)
        readWholeWorkbook(*book);
    return 0;
}
