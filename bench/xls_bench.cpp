// What reading .xls in a process of its own costs: a small and a 65,000-row workbook (BIFF8 written by
// make-big-xls.py), each opened and read to its last row in this process with the BIFF reader (plus the
// stream's encoding) and through the reading process orvanta-xls-reader (as the program does). With
// --reader PATH it also times another reading program (an older build) on the same files. Prints the median
// of several runs.
//
//   xls_bench [--rows N] [--runs N] [--reader PATH]
#include "BenchOptions.h"
#include "WorkbookReader.h"
#include "XlsBiffReader.h"
#include "XlsWorkbook.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

qint64 readAll(WorkbookReader& book)
{
    qint64 rows = 0;
    std::unique_ptr<SheetCursor> cursor = book.rows(0);
    QStringList cells;
    while (cursor->next(cells))
        ++rows;
    return rows;
}

// Milliseconds of the median run of one way of reading; -1 when it fails.
double median(int runs, const std::function<qint64()>& read, qint64& rows)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        rows = read();
        if (rows < 0)
            return -1;
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

qint64 inProcess(const QString& path)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !XlsBiffReader::write(file.readAll(), stream))
        return -1;
    std::unique_ptr<WorkbookReader> book = XlsWorkbook::fromStream(stream.data(), nullptr);
    return book ? readAll(*book) : -1;
}

qint64 throughProcess(const QString& path)
{
    QString error;
    std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path, &error);
    if (!book)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return book ? readAll(*book) : -1;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("rows"), QStringLiteral("Rows of the large workbook (default 65000)."), QStringLiteral("n"), QStringLiteral("65000")},
                       {QStringLiteral("runs"), QStringLiteral("Runs of each reading, the median printed (default 5)."), QStringLiteral("n"), QStringLiteral("5")},
                       {QStringLiteral("reader"), QStringLiteral("Also time this reading program on the same files."), QStringLiteral("program")}});
    BenchOptions::process(parser, app, QStringLiteral("What reading .xls in a process of its own costs."));
    const int rows = BenchOptions::number(parser, QStringLiteral("rows"), 1, 65535);
    const int runs = BenchOptions::number(parser, QStringLiteral("runs"), 1, 1000);
    const QString otherReader = parser.value(QStringLiteral("reader"));
    QTemporaryDir dir;
    BenchOptions::removeOnInterrupt(dir.path());
    std::printf("reader: %s\n", qPrintable(XlsWorkbook::readerProgram()));
    for (const int size : {10, rows}) {
        const QString path = dir.filePath(QStringLiteral("book-%1.xls").arg(size));
        if (QProcess::execute(QStringLiteral("python3"), {QStringLiteral(ORVANTA_XLS_MAKER), path, QString::number(size)}) != 0) {
            std::fprintf(stderr, "make-big-xls.py failed\n");
            return 1;
        }
        qint64 readIn = 0;
        qint64 readOut = 0;
        const double before = median(runs, [&] { return inProcess(path); }, readIn);
        const double after = median(runs, [&] { return throughProcess(path); }, readOut);
        if (before < 0 || after < 0 || readIn != readOut)
            return 1;
        std::printf("%6d rows (%7lld KB): in this process %8.1f ms, through orvanta-xls-reader %8.1f ms (+%.1f ms)\n",
                    size, static_cast<long long>(QFile(path).size() / 1024), before, after, after - before);
        if (!otherReader.isEmpty()) {
            XlsWorkbook::setReaderProgram(otherReader);
            qint64 readOther = 0;
            const double other = median(runs, [&] { return throughProcess(path); }, readOther);
            XlsWorkbook::setReaderProgram(QString());
            std::printf("%6d rows: through %s %8.1f ms (%lld rows)\n", size, qPrintable(otherReader), other,
                        static_cast<long long>(readOther));
        }
    }
    return 0;
}
