// orvanta-xls-reader FILE: writes the .xls workbook FILE to standard output as an XlsFrames stream.
// The program starts it for every .xls it opens; it exits 0 once the stream is written whole, also when
// the stream reports that the file cannot be read.
#include "XlsBiffReader.h"
#include "XlsFrames.h"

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
    // An .xls holds at most 65,536 rows of 256 columns; a file far beyond a gigabyte is no workbook.
    constexpr qint64 maxFile = qint64(1) << 30;
    QFile file(QFile::decodeName(argv[1]));
    bool written = false;
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFile) {
        XlsFrames::Writer writer(out);
        writer.header();
        writer.problem(XlsFrames::Problem::Damaged);
        writer.end();
        written = writer.ok();
    } else {
        written = XlsBiffReader::write(file.readAll(), out);
    }
    out.close();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
