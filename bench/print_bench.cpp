// Printing the winners list of a large event: 100,000 winners among 110,000 participants, printed through
// the printer service's default-printer path into a PDF file. Prints the wall time, the pages written and the
// peak resident memory above the idle figure before printing; then the time the page source takes to read and
// lay out every page without painting.
//
//   print_bench [--winners N] [--participants N] [--prizes N]   (the winners spread over N prizes, 10 by default)
//
// Run with QT_QPA_PLATFORM=offscreen.
#include "BenchHome.h"
#include "BenchOptions.h"
#include "HomeFolder.h"
#include "MainDatabase.h"
#include "QtPrinterService.h"
#include "SilentDialogs.h"
#include "WinnersPageSource.h"
#include "WinnersPrint.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// A home of the given size where the first `winners` participants, and only they, hold one of the first
// `prizes` prizes.
bool prepareHome(const QString& home, int participants, int winners, int prizes)
{
    QDir(home).removeRecursively();
    QString error;
    MainDatabase db;
    if (!HomeFolder::writeDefaults(home, &error) || !db.open(home, &error) || !BenchHome::fill(db, participants)) {
        std::fprintf(stderr, "cannot build the home: %s\n", qPrintable(error));
        return false;
    }
    QSqlQuery query(db.db());
    query.prepare(QStringLiteral("UPDATE UserList SET JxID = '|' || (ID % ? + 1) || '|', UserStatus = 3, "
                                 "UpdateTime = printf('2027-01-22 2%d:%02d:%02d', ID % 3, (ID / 60) % 60, ID % 60) "
                                 "WHERE ID <= ?"));
    query.addBindValue(prizes);
    query.addBindValue(winners);
    if (!query.exec())
        return false;
    query.prepare(QStringLiteral("UPDATE UserList SET JxID = '', UserStatus = 0, UpdateTime = NULL WHERE ID > ?"));
    query.addBindValue(winners);
    return query.exec() && query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// Resets the peak (VmHWM) to the current resident size, which it returns.
long resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusKilobytes("VmRSS:");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption winnersOption(QStringLiteral("winners"), QStringLiteral("winners"), QStringLiteral("N"),
                                           QStringLiteral("100000"));
    const QCommandLineOption participantsOption(QStringLiteral("participants"), QStringLiteral("participants"),
                                                QStringLiteral("N"), QStringLiteral("110000"));
    const QCommandLineOption prizesOption(QStringLiteral("prizes"), QStringLiteral("prizes won"), QStringLiteral("N"),
                                          QStringLiteral("10"));
    parser.addOptions({winnersOption, participantsOption, prizesOption});
    BenchOptions::process(parser, app, QStringLiteral("Printing the winners list of a large event into a PDF file."));
    const int participants = BenchOptions::number(parser, participantsOption.names().first(), 1, 10000000);
    const int winners = BenchOptions::number(parser, winnersOption.names().first(), 1, participants);
    // The large event has this many finished prizes to spread the winners over.
    const int prizes = BenchOptions::number(parser, prizesOption.names().first(), 1, BenchHome::finishedPrizes);

    const QString home = QStringLiteral("/tmp/orvanta-print-bench-v2-%1-%2%3/")
                             .arg(participants)
                             .arg(winners)
                             .arg(prizes == 10 ? QString() : QStringLiteral("-%1").arg(prizes));
    if (!QFile::exists(home + QLatin1String(MainDatabase::fileName))
        && !prepareHome(home, participants, winners, prizes))
        return 1;

    MainDatabase db;
    QString error;
    if (!db.open(home, &error)) {
        std::fprintf(stderr, "cannot open the home: %s\n", qPrintable(error));
        return 1;
    }
    QSqlQuery count(db.db());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM UserWins"));
    count.next();

    const QString pdf = home + QStringLiteral("winners.pdf");
    QFile::remove(pdf);
    SilentDialogs dialogs;
    QtPrinterService printer;
    printer.setPdfOutput(pdf);

    const long idle = resetPeak();
    QElapsedTimer timer;
    timer.start();
    const bool printed = WinnersPrint::printWinners(db, QStringLiteral("2027年度盛典 中奖名单"), dialogs, printer, false,
                                                    PrinterService::Route::DefaultPrinter);
    const qint64 ms = timer.elapsed();
    const long peak = statusKilobytes("VmHWM:");

    std::printf("winners printed: %lld of %d participants, %s\n", count.value(0).toLongLong(), participants,
                printed ? "printed" : "FAILED");
    std::printf("print to PDF: %lld ms, PDF %lld KB\n", ms, QFileInfo(pdf).size() / 1024);
    std::printf("resident: idle %ld KB, peak %ld KB, peak above idle %ld KB\n", idle, peak, peak - idle);
    QFile::remove(pdf);

    WinnersPageSource source(db, QStringLiteral("2027年度盛典 中奖名单"));
    const long before = resetPeak();
    timer.restart();
    bool walked = source.open();
    PrintPage page;
    for (int i = 0; walked && i < source.pageCount(); ++i)
        walked = source.page(i, page, nullptr);
    const qint64 walkMs = timer.elapsed();
    std::printf("page source, %d pages read and laid out without painting: %lld ms, peak %ld KB above the start%s\n",
                source.pageCount(), walkMs, statusKilobytes("VmHWM:") - before, walked ? "" : " (FAILED)");
    return printed && walked ? 0 : 1;
}
