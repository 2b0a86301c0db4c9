// orvanta-xls-reader FILE: writes the .xls workbook FILE to standard output as an XlsFrames stream.
// The program starts it for every .xls it opens; it exits 0 once the stream is written whole, also when
// the stream reports that the file cannot be read.
#include "XlsFreexlDump.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvanta-xls-reader FILE.xls\n");
        return 2;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    const bool written = XlsFreexlDump::write(QByteArray(argv[1]), out);
    out.close();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
