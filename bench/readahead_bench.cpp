// Peak memory of the import's read-ahead (PrefetchCursor) over rows that each hold one long shared string,
// the shape of a hostile .xlsx whose shared string of a megabyte is used in thousands of cells. Each run is
// a process of its own (this program started again with --run), so its peak resident size is its own.
//
//   readahead_bench [--kb N] [--rows N]     (default: a 128 KB string in 2,000 rows)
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
    const QStringList arguments = app.arguments();
    auto option = [&](const char* name, int fallback) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at >= 0 ? arguments.value(at + 1).toInt() : fallback;
    };
    const int kb = option("--kb", 128);
    const int rows = option("--rows", 2000);
    const qsizetype runAt = arguments.indexOf(QLatin1String("--run"));
    if (runAt >= 0) {
        // Rows only: the bound of 8 chunks of 1,024 rows the read-ahead had; else the default byte bound.
        const bool rowsOnly = arguments.value(runAt + 1) == QLatin1String("rows");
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
    for (const char* mode : {"rows", "bytes"}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(app.applicationFilePath(), {QStringLiteral("--kb"), QString::number(kb), QStringLiteral("--rows"),
                                              QString::number(rows), QStringLiteral("--run"), QLatin1String(mode)});
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            return 1;
    }
    return 0;
}
