// The .xls formula-result reader under libFuzzer: compound-file chains, BIFF records, strings.
#include "XlsFormulaResults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4 << 20)
        return 0;
    XlsFormulaResults::read(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
