// Peak memory of the import's read-ahead (PrefetchCursor) over rows that each hold one long shared string,
// the shape of a hostile .xlsx whose shared string of a megabyte is used in thousands of cells. Each run is
// a process of its own (this program started again with --run), so its peak resident size is its own.
//
//   readahead_bench [--kb N] [--rows N]     (default: a 128 KB string in 2,000 rows)
#include "BenchOptions.h"
#include "PrefetchCursor.h"

#include <QCoreApplication>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>

namespace {

class LongCells final : public SheetCursor
{
public:
    LongCells(int rows, const QString& text) : m_rows(rows), m_text(text) {}
    bool next(QStringList& cells) override
    {
        if (m_next >= m_rows)
            return false;
        cells = {QString::number(m_next++), m_text};
        return true;
    }

private:
    const int m_rows;
    const QString m_text;   // shared by every row, as a shared string is
    int m_next = 0;
};

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("kb"), QStringLiteral("Kilobytes of the string in every row (default 128)."), QStringLiteral("n"), QStringLiteral("128")},
                       {QStringLiteral("rows"), QStringLiteral("Rows (default 2000)."), QStringLiteral("n"), QStringLiteral("2000")}});
    QCommandLineOption run(QStringLiteral("run"), QStringLiteral("One measurement in this process: rows or bytes."), QStringLiteral("bound"));
    run.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(run);
    BenchOptions::process(parser, app, QStringLiteral("Peak memory of the import's read-ahead over rows of one long shared string."));
    const int kb = BenchOptions::number(parser, QStringLiteral("kb"), 1, 1048576);
    const int rows = BenchOptions::number(parser, QStringLiteral("rows"), 1, 10000000);
    if (parser.isSet(run)) {
        // Rows only: the bound of 8 chunks of 1,024 rows the read-ahead had; else the default byte bound.
        const bool rowsOnly = parser.value(run) == QLatin1String("rows");
        const QString text(kb * 512, QLatin1Char('x'));
        const long before = peakKb();
        PrefetchCursor cursor(std::make_unique<LongCells>(rows, text), 1024, 8,
                              rowsOnly ? qsizetype(1) << 50 : qsizetype(16) << 20);
        QStringList cells;
        qint64 read = 0;
        while (cursor.next(cells))
            ++read;
        std::printf("%-28s %6lld rows, peak %8ld KB (%ld KB above the start)\n",
                    rowsOnly ? "bounded by rows only:" : "bounded by rows and bytes:", static_cast<long long>(read),
                    peakKb(), peakKb() - before);
        return 0;
    }
    std::printf("read-ahead over %d rows, each with a %d KB string\n", rows, kb);
    std::fflush(stdout);
    for (const char* mode : {"rows", "bytes"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("--kb"), QString::number(kb), QStringLiteral("--rows"),
                                              QString::number(rows), QStringLiteral("--run"), QLatin1String(mode)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
