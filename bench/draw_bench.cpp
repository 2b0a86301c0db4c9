// Timings of the draw engine and the result queries on large events: 100,000 and 1,000,000 participants
// in one run (BenchHome.h: a tenth holding one of ten finished prizes, prizes to draw under every range
// rule, three of them met by 0.1% only). Prints the median and the 95th percentile of each path.
//
//   draw_bench [--sizes 100000,1000000] [--rounds N]
//   draw_bench --fairness FILE [--starts N] [--prize ID]   winners of N simulated Starts (100,000), one ID per line
#include "BenchOptions.h"
#include "BenchHome.h"
#include "DrawEngine.h"
#include "DrawRecord.h"
#include "DrawQueries.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingStage.h"
#include "ResultOperations.h"
#include "SilentDialogs.h"
#include "WinnersExport.h"
#include "WinnersListModel.h"
#include "WinsIndex.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Summary of one path's samples for one size, in milliseconds. n is the sample count, and n of 0
// marks a path not measured at that size, which print() shows as a dash.
struct Figures {
    double median = 0;
    double p95 = 0;
    size_t n = 0;
};

// Takes the samples by value so it can sort its own copy, then picks each quantile by nearest
// rank, rounding q times (n - 1). With 50 samples the median is element 25 (0.5 × 49 + 0.5 = 25)
// and the 95th percentile is element 47 (0.95 × 49 + 0.5 = 47.05). With one sample both are that
// sample. An empty vector gives zeroed figures with n 0.
Figures figuresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * (samples.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.95), samples.size()};
}

// Runs work once and returns its wall-clock time in milliseconds, from the nanosecond count.
// Anything set up outside the lambda, such as building an engine or a model, stays out of the
// figure.
double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Figures by path, in the order the paths were first measured, for each size.
struct Table {
    // Paths in the order of their first add(), which is the order of the printed rows. The maps
    // below are keyed by name and would sort them.
    QStringList paths;
    // Goal in milliseconds per path, printed in the last column. Only a positive goal is stored,
    // so a later add() of the same path without a goal keeps the earlier one.
    QMap<QString, double> goals;
    // Size, then path, then figures. QMap walks sizes in ascending order, so the columns go from
    // the smallest event to the largest, whatever order --sizes gave.
    QMap<int, QMap<QString, Figures>> figures;

    // Adding a path again at the same size replaces its figures rather than merging samples, so
    // each call must carry every sample of that path.
    void add(int size, const QString& path, const std::vector<double>& samples, double goal = 0)
    {
        if (!paths.contains(path))
            paths << path;
        if (goal > 0)
            goals[path] = goal;
        figures[size][path] = figuresOf(samples);
    }
    void print() const
    {
        // Each size column is 21 characters wide, the width of the two-figure form "%10.2f /
        // %8.2f" (10 + 3 + 8). Single figures and dashes line up under it.
        std::printf("\n%-52s", "path (ms: median / p95)");
        for (int size : figures.keys())
            std::printf("  %21d", size);
        std::printf("   goal at 1M\n");
        for (const QString& path : paths) {
            std::printf("%-52s", qPrintable(path));
            for (int size : figures.keys()) {
                const Figures f = figures[size].value(path);
                // A path with one sample, such as opening the home or the seal, prints just that
                // timing. A path missing at this size prints a dash.
                if (f.n == 0)
                    std::printf("  %21s", "-");
                else if (f.n == 1)
                    std::printf("  %21.1f", f.median);
                else
                    std::printf("  %10.2f / %8.2f", f.median, f.p95);
            }
            if (goals.contains(path))
                std::printf("   <= %.0f", goals[path]);
            std::printf("\n");
        }
    }
};

// Reads this process's peak resident set size (VmHWM, in kB) from the Linux /proc status file, and
// returns 0 when the file cannot be read or has no such line. The line looks like "VmHWM:
// 123456 kB": dropping the six-character label, trimming and taking the first word leaves the
// number. Being a peak, the difference of two readings shows only how far a step raised the
// high-water mark, and 0 if it stayed below it.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// --checked-in: this share of the participants (percent) checked in, and "仅抽取已签到人员" on.
int checkedInPercent = 0;

// Builds a fresh home of size participants in a temporary folder, removed when the function
// returns and also on interrupt, then times each path into table under this size. The order
// matters: the main-window statistics and the search for the first unfinished prize run before any
// winners are recorded here. Dropping the index tables comes last because it changes the home for
// good. Returns false when the home cannot be prepared or opened, and main then stops.
bool measure(int size, int rounds, Table& table)
{
    QTemporaryDir temporary;
    BenchOptions::removeOnInterrupt(temporary.path());
    // The trailing slash lets names such as config.ini and record/all.csv be appended directly.
    const QString home = temporary.path() + QLatin1Char('/');
    if (!BenchHome::prepare(size, home))
        return false;
    std::printf("measuring %d participants ...\n", size);
    std::fflush(stdout);

    MainDatabase db;
    QString error;
    // The open is timed as one sample before its result is looked at. A failed open is still added
    // to the table, then reported just below from isOpen() and the error text.
    table.add(size, QStringLiteral("open the home (index checked against JxID)"),
              {timed([&] { db.open(home, &error); })});
    MainSettings settings;
    if (!db.db().isOpen() || !MainSettings::load(home + QStringLiteral("config.ini"), settings, &error)) {
        std::fprintf(stderr, "cannot open the home: %s\n", qPrintable(error));
        return false;
    }
    // SQLite's random() is a signed 64-bit value, so the remainder lies in -99..99 and abs()
    // brings it to 0..99. Keeping rows below the percent checks in about that share, for 30
    // roughly 30 in 100. INSERT OR IGNORE skips rows that would clash with rows already in
    // CheckIn, and the count printed is of the whole table.
    if (checkedInPercent > 0) {
        QSqlQuery query(db.db());
        query.prepare(QStringLiteral("INSERT OR IGNORE INTO CheckIn (UserID, CheckTime, Device) "
                                     "SELECT ID, '2026-01-20 18:00:00', '' FROM UserList WHERE abs(random() % 100) < ?"));
        query.addBindValue(checkedInPercent);
        const double ms = timed([&] { query.exec(); });
        QSqlQuery count(db.db());
        count.exec(QStringLiteral("SELECT COUNT(*) FROM CheckIn"));
        count.next();
        std::printf("  %lld participants checked in (%.0f ms); draws only among them\n", count.value(0).toLongLong(), ms);
        // Only this in-memory copy of the settings changes. Every DrawEngine below is given it,
        // and DrawRule::of reads the flag for the choice timings.
        settings.checkInOnly = 1;
    }
    SilentDialogs dialogs;
    RecordingStage stage;

    // The main window's statistics and progress (tjJX, getLuckPos; also on return from the draw screen).
    std::vector<double> statistics;
    // Ten samples of both queries together. The statistics and the win count are thrown away, and
    // only the time is kept.
    for (int i = 0; i < 10; ++i) {
        statistics.push_back(timed([&] {
            ResultOperations::PrizeStatistics stats;
            qint64 wins = 0;
            ResultOperations::prizeStatistics(db, stats);
            ResultOperations::countWins(db, wins);
        }));
    }
    table.add(size, QStringLiteral("prize statistics + progress (tjJX)"), statistics, 100);

    // Start button with no prize remembered: the first unfinished prize, behind the ten finished ones.
    std::vector<double> firstUnfinished;
    // A new engine per sample, built outside the timed part, so nothing remembered from an earlier
    // call shortens the next search.
    for (int i = 0; i < 5; ++i) {
        DrawEngine engine(home, db, settings, dialogs, stage);
        firstUnfinished.push_back(timed([&] { engine.defulteJx(false); }));
    }
    table.add(size, QStringLiteral("start prize, nothing remembered (defulteJx)"), firstUnfinished);

    // Sealing the event (copy and digest of the participant list), done when the draw screen opens.
    {
        // The seal is timed once for wall time. Around the same call this thread's CPU clock is
        // read, so the printed CPU figure leaves out time spent waiting and any work done on other
        // threads.
        DrawRecord record(db);
        timespec before{}, after{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        table.add(size, QStringLiteral("seal (the draw screen's worker reads the same)"), {timed([&] { record.ensureSealed(); })}, 3000);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        std::printf("  seal of %d participants: %.0f ms of CPU\n", size,
                    (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6);
    }

    // The first Start of a freshly opened draw screen: the longest name is read once.
    {
        // An engine of its own, so the timed Start is the first one it makes on the first open
        // prize. clear() follows before the engine goes away.
        DrawEngine engine(home, db, settings, dialogs, stage);
        engine.loadJx(BenchHome::firstOpenPrize, true);
        table.add(size, QStringLiteral("first Start after opening"), {timed([&] { engine.start(); })}, 20);
        engine.clear();
    }

    // One engine serves every open prize and the extra recordings below, so each loadJx replaces
    // the prize it was drawing.
    DrawEngine engine(home, db, settings, dialogs, stage);
    std::vector<double> choiceAll, pushAll, record, load;
    for (int p = 0; p < BenchHome::openPrizeCount; ++p) {
        const qint64 prize = BenchHome::firstOpenPrize + p;
        const QString label = QString::fromLatin1(BenchHome::openPrizes[p].label);
        // Each open prize is loaded and timed. Its choice is then timed rounds times without
        // drawing, one real Start runs, its push is timed rounds times, and the batch is stopped
        // and recorded.
        load.push_back(timed([&] { engine.loadJx(prize, true); }));
        // The rule for the prize just loaded, with the check-in flag taken from the settings.
        const DrawRule rule = DrawRule::of(engine.currentPrize(), settings.checkInOnly == 1);
        std::vector<double> choice, push;
        // The key of a Start comes from the record (seal, public number, Start number) as engine.start() does.
        for (int round = 0; round < rounds; ++round) {
            QList<Candidate> chosen;
            choice.push_back(timed([&] {
                // Reading the Starts made and deriving the key both happen inside the timed part,
                // so they count toward the choice. Adding the round gives each sample its own
                // Start number: with 3 Starts made, rounds 0, 1 and 2 use 4, 5 and 6.
                qint64 starts = 0;
                QByteArray key;
                engine.record().startsMade(starts);
                engine.record().startKey(starts + 1 + round, key);
                engine.queries().choose(rule, engine.batchSize(), key, chosen);
            }));
        }
        // The real Start is answered with the stage's "blocksetok" reply before the scroll ticks
        // are timed.
        engine.start();
        engine.handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
        for (int round = 0; round < rounds; ++round)
            push.push_back(timed([&] { engine.scrollTick(); }));
        engine.stop();
        // Only the "stoplucksub" command that records the stopped batch is timed. stage.clear()
        // then empties what the recording stage collected for this prize.
        record.push_back(timed([&] { engine.handleStageCommand(QStringLiteral("stoplucksub"), {}); }));
        stage.clear();
        // Each prize gets rows of its own, named by its label, each with a 5 ms goal.
        table.add(size, QStringLiteral("choice at Start, ") + label, choice, 5);
        table.add(size, QStringLiteral("push, ") + label, push, 5);
        choiceAll.insert(choiceAll.end(), choice.begin(), choice.end());
        pushAll.insert(pushAll.end(), push.begin(), push.end());
    }
    // More recordings on a plain prize for steadier figures.
    engine.loadJx(BenchHome::firstOpenPrize, true);
    // Twenty more cycles of Start, reply, stop and record on the first open prize. Their recording
    // times join the same vector, so that row holds openPrizeCount + 20 samples.
    for (int round = 0; round < 20; ++round) {
        engine.start();
        engine.handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
        engine.stop();
        record.push_back(timed([&] { engine.handleStageCommand(QStringLiteral("stoplucksub"), {}); }));
        stage.clear();
    }
    table.add(size, QStringLiteral("record a batch + reload the prize (stoplucksub)"), record, 30);
    // Of which the durable write alone: the update of ten rows and its synchronous commit.
    std::vector<double> commit;
    for (int round = 0; round < 20; ++round) {
        // Two IDs derived from the round, always within 1..size. At 100,000 participants, round 1
        // gives 7919 % 100000 + 1 = 7920 and 104729 % 100000 + 1 = 4730, while round 0 gives 1
        // twice.
        const QList<qint64> ids{qint64(round) * 7919 % size + 1, qint64(round) * 104729 % size + 1};
        commit.push_back(timed([&] {
            // Written to the prize after the first open one, with the current time. The outcome is
            // not checked.
            ResultOperations::recordWinners(db, ids, BenchHome::firstOpenPrize + 1, QDateTime::currentDateTime());
        }));
    }
    table.add(size, QStringLiteral("  of which the write and its synchronous commit"), commit);
    table.add(size, QStringLiteral("loadJx"), load);

    // The winners list: totals and the first screen of rows; then every row, as the export reads them.
    std::vector<double> listOpen;
    // A new model per sample, built outside the timed part. Reloading it and reading the name of
    // the first 30 rows stand for the list's first screen.
    for (int i = 0; i < 5; ++i) {
        WinnersListModel model(db);
        listOpen.push_back(timed([&] {
            model.reload();
            for (int row = 0; row < 30; ++row)
                model.index(row, WinnersListModel::ColumnName).data();
        }));
    }
    table.add(size, QStringLiteral("winners list: totals + first screen"), listOpen, 1000);
    {
        WinnersListModel model(db);
        model.reload();
        // The name of every 20th row is read once, down the whole list, as one sample.
        table.add(size, QStringLiteral("winners list: scroll through every row"), {timed([&] {
                      for (int row = 0; row < model.rowCount(); row += 20)
                          model.index(row, WinnersListModel::ColumnName).data();
                  })});
    }
    // Peak memory before the export. The difference printed after it shows how far streaming the
    // export raised the high-water mark.
    const long before = residentKilobytes();
    table.add(size, QStringLiteral("export every winner (streamed)"), {timed([&] {
                  WinnersExport::exportWinners(db, dialogs, home, home + QStringLiteral("record/all.csv"), false);
              })});
    std::printf("  export: peak memory grew by %.1f MB\n", (residentKilobytes() - before) / 1024.0);

    // A home of an earlier version: the index is made on its first opening.
    db.close();
    {
        // After db.close(), a separate connection named "raw" opens the same database file and
        // drops the triggers, the UserWins table and four UserList indexes. Each statement's
        // result is ignored, so an object that is already missing just fails on its own.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(home + QLatin1String(MainDatabase::fileName));
        raw.open();
        QSqlQuery query(raw);
        for (const char* sql : {"DROP TRIGGER UserWins_Insert", "DROP TRIGGER UserWins_Delete", "DROP TRIGGER UserWins_Update",
                                "DROP TABLE UserWins", "DROP INDEX UserList_Winners", "DROP INDEX UserList_DiffNum",
                                "DROP INDEX UserList_NameLength", "DROP INDEX UserList_Photos"})
            query.exec(QLatin1String(sql));
        raw.close();
    }
    // The connection is removed only after the block, once raw and its query are destroyed, since
    // Qt expects no live handle to a connection being removed.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    // Reopening with the same MainDatabase object is timed once, as the first opening of a home
    // lacking those objects.
    table.add(size, QStringLiteral("first opening of an earlier version's home"), {timed([&] { db.open(home, &error); })});
    return true;
}

// Writes the winners of many simulated Starts on one prize of a 100,000-participant home to the
// --fairness file, one ID per line. It then compares the Start-plus-Clear time of the first Starts
// with that of the last. Returns 1 when the home cannot be prepared or opened, the file cannot be
// written or the prize cannot be loaded.
int fairness(const QCommandLineParser& parser)
{
    QTemporaryDir temporary;
    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QLatin1Char('/');
    if (!BenchHome::prepare(100000, home))
        return 1;
    MainDatabase db;
    MainSettings settings;
    QString error;
    if (!db.open(home, &error) || !MainSettings::load(home + QStringLiteral("config.ini"), settings, &error))
        return 1;
    SilentDialogs dialogs;
    RecordingStage stage;
    DrawEngine engine(home, db, settings, dialogs, stage);
    // The file is opened, and truncated, before the prize is loaded, so an unwritable path fails
    // before any Start.
    QFile file(parser.value(QStringLiteral("fairness")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    QTextStream out(&file);
    const qint64 prize = BenchOptions::number(parser, QStringLiteral("prize"), 1, 1000000);
    if (!engine.loadJx(prize, true))
        return 1;
    const int starts = BenchOptions::number(parser, QStringLiteral("starts"), 1, 10000000);
    std::vector<double> perStart;
    perStart.reserve(size_t(starts));
    for (int i = 0; i < starts; ++i) {
        // Each Start's batch is written before clear() runs, and the Clear's time is added to the
        // Start's, so one figure covers the pair.
        double ms = timed([&] { engine.start(); });
        for (qint64 id : engine.lastBatch())
            out << id << '\n';
        ms += timed([&] { engine.clear(); });
        perStart.push_back(ms);
        // The recording stage is emptied after every Start.
        stage.clear();
    }
    std::printf("%d Starts of %d winners on prize %lld written to %s\n", starts, engine.batchSize(), prize,
                qPrintable(file.fileName()));
    // A Start (with its Clear) must cost the same with a long record behind it as with a short one.
    const size_t window = std::min<size_t>(1000, perStart.size());
    const Figures first = figuresOf({perStart.begin(), perStart.begin() + qsizetype(window)});
    const Figures last = figuresOf({perStart.end() - qsizetype(window), perStart.end()});
    std::printf("  Start + Clear, first %zu: median %.2f ms, p95 %.2f ms; last %zu: median %.2f ms, p95 %.2f ms (%.2fx)\n",
                window, first.median, first.p95, window, last.median, last.p95, last.median / first.median);
    return 0;
}

}

// With --fairness only the winners file is made, and --sizes, --rounds and --checked-in are not
// read. Otherwise each size is measured in the given order into one table, and the first failure
// ends the run with 1 before the table is printed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("Participant counts (default 100000,1000000)."), QStringLiteral("list"),
                      QStringLiteral("100000,1000000")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Samples per rule and path (default 50)."), QStringLiteral("n"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("fairness"), QStringLiteral("Write the winners of simulated Starts to this file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("starts"), QStringLiteral("Simulated Starts for --fairness (default 20000)."), QStringLiteral("n"), QStringLiteral("20000")});
    parser.addOption({QStringLiteral("prize"), QStringLiteral("Prize of the simulated Starts (default 11)."), QStringLiteral("id"), QStringLiteral("11")});
    parser.addOption({QStringLiteral("checked-in"), QStringLiteral("Percent of the participants checked in, drawing only "
                      "among them (default 0: off)."), QStringLiteral("percent"), QStringLiteral("0")});
    BenchOptions::process(parser, app, QStringLiteral("Timings of the draw engine and the result queries on large events."));
    if (parser.isSet(QStringLiteral("fairness")))
        return fairness(parser);

    const int rounds = BenchOptions::number(parser, QStringLiteral("rounds"), 1, 100000);
    // Set before measure() runs, which reads it as a global.
    checkedInPercent = BenchOptions::number(parser, QStringLiteral("checked-in"), 0, 100);
    Table table;
    for (const int size : BenchOptions::numbers(parser, QStringLiteral("sizes"), 1, 10000000)) {
        if (!measure(size, rounds, table))
            return 1;
    }
    std::printf("\nbatches of 10 winners; %d samples per rule\n", rounds);
    table.print();
    return 0;
}
