// What opening a workbook costs, the way the Excel import opens it: the reader chosen by content, every sheet's
// column count and every row read to the end (or until the reader refuses). Each file is read in a process of
// its own, so the peak resident size printed is that file's.
//
//   open_bench FILE...        e.g. the hostile shapes: an entity bomb .xlsx, a huge shared string, a repeat bomb .ods
#include "BenchOptions.h"
#include "WorkbookReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int readOne(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    QString error;
    std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path, &error);
    const qint64 openedMs = clock.elapsed();
    qint64 rows = 0;
    if (book) {
        for (int sheet = 0; sheet < book->sheetNames().size() && error.isEmpty(); ++sheet) {
            if (book->columnCount(sheet, &error) < 0)
                break;
            std::unique_ptr<SheetCursor> cursor = book->rows(sheet);
            QStringList cells;
            while (cursor && cursor->next(cells))
                ++rows;
            if (cursor && !cursor->error().isEmpty())
                error = cursor->error();
        }
    }
    std::printf("%-32s opened in %7lld ms, read %9lld rows in %7lld ms, peak %8ld KB%s%s\n",
                qPrintable(QFileInfo(path).fileName()), static_cast<long long>(openedMs),
                static_cast<long long>(rows), static_cast<long long>(clock.elapsed()), peakKb(),
                error.isEmpty() ? "" : ", refused: ", qPrintable(error));
    return 0;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Workbooks to open."), QStringLiteral("file..."));
    QCommandLineOption run(QStringLiteral("run"), QStringLiteral("Read this one file in this process."), QStringLiteral("file"));
    run.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(run);
    BenchOptions::process(parser, app, QStringLiteral("Opens each workbook as the Excel import does and reads every sheet to its end, each in a "
                                                      "process of its own; prints the time to open, the time to read and the peak memory."));
    if (parser.isSet(run))
        return readOne(parser.value(run));
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        std::fprintf(stderr, "no workbook given (--help)\n");
        return 2;
    }
    for (const QString& file : std::as_const(files)) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("--run"), file});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
            std::printf("%-32s the reading process died (%s)\n", qPrintable(QFileInfo(file).fileName()),
                        qPrintable(child.errorString()));
    }
    return 0;
}
