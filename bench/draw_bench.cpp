// Timings of the draw engine on a large event: 100,000 participants (a tenth of them holding earlier
// prizes, DiffNum spread over 0..9) and twenty prizes covering every range rule with and without
// isReLuck. Prints the median and the 95th percentile of each operation.
//
//   draw_bench [--home DIR] [--rounds N]
//   draw_bench --fairness FILE [--starts N] [--prize ID]   winners of N simulated Starts, one ID per line
#include "DrawEngine.h"
#include "DrawQueries.h"
#include "HomeFolder.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingStage.h"
#include "SilentDialogs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr int participantCount = 100000;
constexpr int prizeCount = 20;

bool exec(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql)) {
        std::fprintf(stderr, "%s failed\n", qPrintable(sql));
        return false;
    }
    return true;
}

bool fillEvent(MainDatabase& db)
{
    QSqlDatabase connection = db.db();
    QSqlQuery query(connection);
    connection.transaction();
    if (!exec(query, QStringLiteral("DELETE FROM UserList")) || !exec(query, QStringLiteral("DELETE FROM JPList")))
        return false;

    // Prize i: range rule i % 5, isReLuck on the second half of each ten; 1000 places in 100 batches.
    query.prepare(QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck, "
                                 "RangeType, RangeNum1, RangeNum2, JXHave) VALUES (?, ?, 1000, 100, ?, '', ?, ?, ?, ?, ?, 0)"));
    for (int i = 0; i < prizeCount; ++i) {
        const int rangeType = i % 5;
        const int n1 = rangeType == 2 ? (i < 10 ? 3 : 0) : (rangeType == 4 ? 2 : 5);
        const int n2 = rangeType == 4 ? 7 : 0;
        for (const QVariant& v : QVariantList{i + 1, QStringLiteral("奖项%1").arg(i + 1), QStringLiteral("奖品%1").arg(i + 1),
                                              i + 1, (i / 5) % 2, rangeType, n1, n2})
            query.addBindValue(v);
        if (!query.exec())
            return false;
    }

    QRandomGenerator random(20240601);
    query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus, "
                                 "UpdateTime) VALUES (?, ?, '测试', ?, '', ?, ?, ?)"));
    for (int id = 1; id <= participantCount; ++id) {
        const bool winner = id % 10 == 0;
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("参与者%1").arg(id));
        query.addBindValue(int(random.bounded(10)));
        query.addBindValue(winner ? QStringLiteral("|%1|").arg(random.bounded(prizeCount) + 1) : QString());
        query.addBindValue(winner ? 3 : 0);
        query.addBindValue(winner ? QStringLiteral("2024-01-01 20:00:00") : QVariant());
        if (!query.exec())
            return false;
    }
    return connection.commit();
}

struct Figures {
    double median = 0;
    double p95 = 0;
};

Figures figuresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * (samples.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.95)};
}

void report(const char* what, const std::vector<double>& samples, double goal)
{
    const Figures f = figuresOf(samples);
    if (goal > 0)
        std::printf("%-36s median %7.2f ms   p95 %7.2f ms   (goal %.0f ms)  n=%zu\n", what, f.median, f.p95, goal,
                    samples.size());
    else
        std::printf("%-36s median %7.2f ms   p95 %7.2f ms  n=%zu\n", what, f.median, f.p95, samples.size());
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("home"), QStringLiteral("Folder for the benchmark's home (default: temporary)."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Samples per operation (default 200)."), QStringLiteral("n"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("fairness"), QStringLiteral("Write the winners of simulated Starts to this file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("starts"), QStringLiteral("Simulated Starts for --fairness (default 20000)."), QStringLiteral("n"), QStringLiteral("20000")});
    parser.addOption({QStringLiteral("prize"), QStringLiteral("Prize of the simulated Starts (default 1)."), QStringLiteral("id"), QStringLiteral("1")});
    parser.process(app);

    QTemporaryDir temporary;
    QString home = parser.value(QStringLiteral("home"));
    if (home.isEmpty())
        home = temporary.path();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    QString error;
    if (!HomeFolder::writeDefaults(home, &error)) {
        std::fprintf(stderr, "cannot write the home: %s\n", qPrintable(error));
        return 1;
    }
    MainDatabase db;
    MainSettings settings;
    if (!db.open(home, &error) || !MainSettings::load(home + QStringLiteral("config.ini"), settings, &error)) {
        std::fprintf(stderr, "cannot open the home: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("building %d participants and %d prizes ...\n", participantCount, prizeCount);
    if (!fillEvent(db)) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }

    SilentDialogs dialogs;
    RecordingStage stage;
    DrawEngine engine(home, db, settings, dialogs, stage);

    if (parser.isSet(QStringLiteral("fairness"))) {
        QFile file(parser.value(QStringLiteral("fairness")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        QTextStream out(&file);
        const qint64 prize = parser.value(QStringLiteral("prize")).toLongLong();
        if (!engine.loadJx(prize, true))
            return 1;
        const int starts = parser.value(QStringLiteral("starts")).toInt();
        for (int i = 0; i < starts; ++i) {
            engine.start();
            for (qint64 id : engine.lastBatch())
                out << id << '\n';
            engine.clear();
            stage.clear();
        }
        std::printf("%d Starts of %d winners on prize %lld written to %s\n", starts, engine.batchSize(), prize,
                    qPrintable(file.fileName()));
        return 0;
    }

    const int rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    std::vector<double> choose, chooseOrdered, start, push, record, load;
    int probed = 0;
    engine.loadJx(1, true);
    engine.start();   // warms the caches and the longest-name sample
    engine.clear();
    for (int round = 0; round < rounds; ++round) {
        const qint64 prize = round % prizeCount + 1;
        load.push_back(timed([&] { engine.loadJx(prize, true); }));
        const DrawRule rule = DrawRule::of(engine.currentPrize());
        QList<Candidate> chosen;
        choose.push_back(timed([&] { engine.queries().choose(rule, engine.batchSize(), chosen); }));
        probed += engine.queries().lastChoiceProbed() ? 1 : 0;
        // The way taken when a range is nearly used up: one ordering of every eligible row.
        engine.queries().setProbeThreshold(std::numeric_limits<qint64>::max());
        chooseOrdered.push_back(timed([&] { engine.queries().choose(rule, engine.batchSize(), chosen); }));
        engine.queries().setProbeThreshold(4096);
        start.push_back(timed([&] { engine.start(); }));
        engine.handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
        push.push_back(timed([&] { engine.scrollTick(); }));
        engine.stop();
        record.push_back(timed([&] { engine.handleStageCommand(QStringLiteral("stoplucksub"), {}); }));
        stage.clear();
    }

    std::printf("\n%d rounds over %d prizes (10 winners per Start; %d choices answered by random ID probes)\n",
                rounds, prizeCount, probed);
    report("choice of the winners at Start", choose, 20);
    report("  same, whole-table random ordering", chooseOrdered, 0);
    report("whole Start (choice + Stage values)", start, 0);
    report("one tmAS push", push, 5);
    report("recording a batch (stoplucksub)", record, 0);
    report("loadJx", load, 30);
    return 0;
}
