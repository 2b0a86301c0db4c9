// Kills the draw and the result operations at random moments and checks the database after every kill.
//
//   kill_campaign [--kills N] [--seed S] [--max-delay MS]
//
// A child process (this program with --child) opens a home and runs, without end, what the operator does
// on the night: draws through the draw engine (Start, the Stage's block answer, Stop, the reveal's report,
// sometimes Cancel), imports through the participant import (sometimes replacing everyone), forfeits,
// prize edits that clear a prize's winners, and resets of all results. It writes one line before and after
// each step. The parent kills it with SIGKILL after a random delay, then opens the home as the program does
// and checks:
//   - PRAGMA integrity_check is "ok";
//   - the index of wins holds exactly the wins written in the won-prize lists (WinsIndex::agrees);
//   - result codes agree with the lists (3 with an entry, 1 with "无", 0 with nothing);
//   - a batch reported recorded at Stop is on disk unless a later step was under way; a batch chosen at
//     Start is recorded for all of its winners or for none;
//   - an appending import leaves whole committed batches of its rows; a replacing one all or nothing.
// Prints the figures per kind of step the kill landed in.
#include "BenchOptions.h"
#include "DrawEngine.h"
#include "HomeFolder.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ListReplacement.h"
#include "ParticipantImport.h"
#include "RecordingStage.h"
#include "ResultOperations.h"
#include "SilentDialogs.h"
#include "WinsIndex.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Prizes are numbered 1..prizeCount both in the JPList rows makeHome writes and in the child's
// random choice of prize, so both places must keep the same count.
constexpr int prizeCount = 8;
constexpr int importRows = 12000;   // more than two commits of ParticipantImport::batchSize

// Flushes after every line so that each line the child finishes reaches the pipe before a SIGKILL
// can land. The parent reads these lines as the record of which steps began and which ended.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Joins ids with commas and no spaces, e.g. {4, 17, 230} gives "4,17,230". check splits R and S
// lines on spaces, so the list has to stay one word.
QString idText(const QList<qint64>& ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// Binds values by position to the ? placeholders in order, and returns only whether the statement
// ran; any rows are discarded.
bool exec(MainDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery query(db.db());
    query.prepare(sql);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    return query.exec();
}

// Returns the first column of the first row. A failed query or an empty result gives an invalid
// QVariant, which callers' toLongLong reads as 0.
QVariant value(MainDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery query(db.db());
    query.prepare(sql);
    for (const QVariant& v : binds)
        query.addBindValue(v);
    return query.exec() && query.next() ? query.value(0) : QVariant();
}

bool import(MainDatabase& db, const QString& home, int tag, bool replace)
{
    say(QStringLiteral("I %1 %2").arg(tag).arg(replace ? 1 : 0));
    QString error;
    std::unique_ptr<ListReplacement> replacement;
    if (replace) {
        replacement = std::make_unique<ListReplacement>(db, home);
        if (!replacement->begin(&error))
            return false;
    }
    ParticipantImport writer(db, home, replacement.get());
    if (!writer.start(&error))
        return false;
    // Each row name carries the tag, so check can count this import's rows with a GLOB on the name
    // prefix. Departments cycle through 30 values.
    for (int i = 0; i < importRows; ++i)
        writer.add(QStringLiteral("导入%1-%2").arg(tag).arg(i), QStringLiteral("部门%1").arg(i % 30));
    const bool ok = writer.commit() && (!replacement || replacement->finish(&error));
    say(QStringLiteral("i"));
    return ok;
}

// The child: changes the home given without end.
int child(const QString& home, quint32 seed)
{
    MainDatabase db;
    MainSettings settings;
    QString error;
    // The config path is built by plain concatenation because home always ends with '/'. On
    // failure the error goes to stderr, which the parent prints if "ready" never arrives.
    if (!db.open(home, &error) || !MainSettings::load(home + QStringLiteral("config.ini"), settings, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    SilentDialogs dialogs;
    RecordingStage stage;
    DrawEngine engine(home, db, settings, dialogs, stage);
    // Each recording is logged as an R line with its prize and winner ids. check treats an R after
    // the last S as a claim that this batch is on disk.
    QObject::connect(&engine, &DrawEngine::winnersRecorded, [](qint64 prize, const QList<qint64>& ids) {
        say(QStringLiteral("R %1 %2").arg(prize).arg(idText(ids)));
    });
    QRandomGenerator random(seed);
    // The parent starts its delay only after reading this line, so kills never land while the
    // database is being opened.
    say(QStringLiteral("ready"));
    for (int step = 0;; ++step) {
        // The kinds are split as follows: 0–59 draw (60%), 60–71 import, 72–83 forfeit, 84–95
        // prize edit (12% each), 96–99 reset (4%).
        const int kind = random.bounded(100);
        const qint64 prize = 1 + random.bounded(prizeCount);
        if (kind < 60) {
            if (!engine.loadJx(prize, true))
                continue;
            // When the engine reports no batch to draw for this prize, the prize's winners are
            // cleared under Z/z markers so later draws on it have places again.
            if (engine.batchSize() <= 0) {
                say(QStringLiteral("Z"));
                ResultOperations::removePrize(db, prize);
                say(QStringLiteral("z"));
                continue;
            }
            // If Start does not reach Drawing, nothing is logged and the step is skipped. The S
            // line comes only after Start, carrying the ids chosen there, which check reads as a
            // comma-separated list.
            engine.start();
            if (engine.drawState() != DrawEngine::Drawing)
                continue;
            say(QStringLiteral("S %1 %2").arg(prize).arg(engine.lastBatchText()));
            // The Stage's answer to the block set is given before the scroll ticks and Stop, the
            // same order as on the night.
            engine.handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
            for (int i = 0; i < 3; ++i)
                engine.scrollTick();
            engine.stop();
            // The Stage's reveal: seconds on the night, a moment here, so that kills land in it too.
            QThread::msleep(random.bounded(120));
            // Ends the reveal. "shown" follows it, so phaseOf can tell a kill after the reveal
            // from one during it.
            engine.handleStageCommand(QStringLiteral("stoplucksub"), {});
            say(QStringLiteral("shown"));
            // One draw in four is cancelled after its reveal, bracketed by "C prize" and "c".
            if (random.bounded(4) == 0) {
                say(QStringLiteral("C %1").arg(prize));
                engine.cancel();
                say(QStringLiteral("c"));
            }
        } else if (kind < 72) {
            import(db, home, int(seed % 100000) * 1000 + step, random.bounded(5) == 0);
        } else if (kind < 84) {
            // Picks up to five random winners from UserWins. The list is empty when no wins exist,
            // and forfeit is still called between F and f.
            QList<qint64> ids;
            QSqlQuery query(db.db());
            query.exec(QStringLiteral("SELECT UserID FROM UserWins ORDER BY random() LIMIT 5"));
            while (query.next())
                ids << query.value(0).toLongLong();
            say(QStringLiteral("F"));
            ResultOperations::forfeit(db, ids);
            say(QStringLiteral("f"));
        } else if (kind < 96) {
            // The X/x markers bracket the prize edit that clears the prize's winners.
            say(QStringLiteral("X"));
            ResultOperations::removePrize(db, prize);
            say(QStringLiteral("x"));
        } else {
            // The Z/z markers bracket the reset of all results. check counts Z as a later change
            // in the same way as for a single prize.
            say(QStringLiteral("Z"));
            ResultOperations::resetAll(db);
            say(QStringLiteral("z"));
        }
    }
}

// A home of 3,000 participants and eight prizes of 400 places in 40 batches.
bool makeHome(const QString& home)
{
    // The home folder's defaults are written first, then the database is opened and its
    // participants and prizes are replaced.
    QString error;
    if (!HomeFolder::writeDefaults(home, &error))
        return false;
    MainDatabase db;
    if (!db.open(home, &error))
        return false;
    // All 8 prize rows and 3,000 participant rows go in one transaction. The result is the
    // commit's, not the individual inserts'.
    db.db().transaction();
    exec(db, QStringLiteral("DELETE FROM UserList"));
    exec(db, QStringLiteral("DELETE FROM JPList"));
    for (int p = 1; p <= prizeCount; ++p)
        exec(db, QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck, "
                                "RangeType, RangeNum1, RangeNum2, JXHave) VALUES (?, ?, 400, 40, ?, '', ?, ?, 0, 0, 0, 0)"),
             {p, QStringLiteral("奖项%1").arg(p), QStringLiteral("奖品%1").arg(p), p, p % 2});
    // Every participant starts with no result: UserStatus 0 and an empty JxID. DiffNum cycles
    // through 0..9.
    for (int id = 1; id <= 3000; ++id)
        exec(db, QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                                "VALUES (?, ?, '', ?, '', '', 0)"),
             {id, QStringLiteral("人%1").arg(id), id % 10});
    return db.db().commit();
}

// An empty failures list means the kill passed every check.
struct Verdict {
    QStringList failures;
};

// The checks after one kill; lines are what the child wrote before it died.
Verdict check(const QString& home, const QStringList& lines)
{
    Verdict verdict;
    MainDatabase db;
    QString error;
    // If the database cannot be opened, that is recorded as the only failure and no other check
    // runs.
    if (!db.open(home, &error)) {
        verdict.failures << QStringLiteral("opening: ") + error;
        return verdict;
    }
    const QString integrity = value(db, QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QLatin1String("ok"))
        verdict.failures << QStringLiteral("integrity: ") + integrity;
    if (!WinsIndex::agrees(db.db(), &error))
        verdict.failures << QStringLiteral("index of wins disagrees ") + error;
    // Counts rows that break any of three rules. Status 3 must hold exactly when JxID has at least
    // two '|' characters. Status 1 must hold exactly when JxID is "无". Status 0 needs an empty
    // JxID, and NULL counts as empty. For example, status 0 with JxID "|2|" breaks the first and
    // third rules.
    const qint64 badCodes = value(db, QStringLiteral(
        "SELECT count(*) FROM UserList WHERE "
        "(UserStatus = 3) <> (IFNULL(JxID, '') GLOB '*|*|*') OR (UserStatus = 1) <> (IFNULL(JxID, '') = '无') "
        "OR (UserStatus = 0 AND IFNULL(JxID, '') <> '')")).toLongLong();
    if (badCodes != 0)
        verdict.failures << QStringLiteral("%1 result codes disagree with their lists").arg(badCodes);

    // Counts how many of the given ids have "|prize|" in their JxID. For prize 3 and ids "5,9", it
    // searches for "|3|" among the ids of the JSON array "[5,9]".
    auto holders = [&](qint64 prize, const QString& ids) {
        return value(db, QStringLiteral("SELECT count(*) FROM UserList WHERE instr(JxID, ?) > 0 AND ID IN "
                                        "(SELECT value FROM json_each(?))"),
                     {QStringLiteral("|%1|").arg(prize), QLatin1Char('[') + ids + QLatin1Char(']')})
            .toLongLong();
    };
    // The last batch chosen, and whether anything that changes results began after it.
    int lastStart = -1;
    // Scans backwards so the first S found is the last batch the child chose.
    for (int i = lines.size() - 1; i >= 0 && lastStart < 0; --i)
        if (lines.at(i).startsWith(QLatin1String("S ")))
            lastStart = i;
    if (lastStart >= 0) {
        const QStringList start = lines.at(lastStart).split(QLatin1Char(' '));
        const qint64 prize = start.value(1).toLongLong();
        const QString ids = start.value(2);
        // For example, "5,9,12" splits into 3 winners.
        const qint64 size = ids.split(QLatin1Char(',')).size();
        bool recorded = false;
        bool changedLater = false;
        // recorded is set by any R after the start. changedLater is set by any later line
        // beginning C, F, X, Z or I, since those steps may add or remove this batch's holders.
        for (int i = lastStart + 1; i < lines.size(); ++i) {
            recorded = recorded || lines.at(i).startsWith(QLatin1String("R "));
            changedLater = changedLater || QStringLiteral("CFXZI").contains(lines.at(i).left(1));
        }
        const qint64 held = holders(prize, ids);
        // When nothing changed later, the batch must be held by none or all of its winners. For
        // example, 2 of 3 fails.
        if (!changedLater && held != 0 && held != size)
            verdict.failures << QStringLiteral("batch of prize %1 recorded for %2 of %3 winners").arg(prize).arg(held).arg(size);
        // A batch the engine reported recorded must be wholly on disk, unless a later step could
        // have changed it.
        if (recorded && !changedLater && held != size)
            verdict.failures << QStringLiteral("batch of prize %1 reported recorded at Stop, %2 of %3 on disk")
                                    .arg(prize).arg(held).arg(size);
    }
    // The last import: whole committed batches of its rows (or all of them).
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (!lines.at(i).startsWith(QLatin1String("I ")))
            continue;
        const QString tag = lines.at(i).section(QLatin1Char(' '), 1, 1);
        bool laterReplace = false;
        for (int j = i + 1; j < lines.size(); ++j)
            laterReplace = laterReplace || lines.at(j).startsWith(QLatin1String("I "));
        if (laterReplace)
            break;
        // Counts this import's rows by the tag in their names.
        const qint64 rows = value(db, QStringLiteral("SELECT count(*) FROM UserList WHERE UserName GLOB ?"),
                                  {QStringLiteral("导入%1-*").arg(tag)}).toLongLong();
        const bool replacing = lines.at(i).section(QLatin1Char(' '), 2, 2) == QLatin1String("1");
        // A replacing import must leave 0 or all importRows rows. An adding one must leave a
        // multiple of ParticipantImport::batchSize, or all of its rows.
        if (replacing && rows != 0 && rows != importRows)
            verdict.failures << QStringLiteral("replacing import %1 left %2 rows (not all or nothing)").arg(tag).arg(rows);
        else if (rows % ParticipantImport::batchSize != 0 && rows != importRows)
            verdict.failures << QStringLiteral("import %1 left %2 rows (not whole batches)").arg(tag).arg(rows);
        // Only the most recent import is checked.
        break;
    }
    return verdict;
}

// Walks the lines backwards and names the phase from the last line that marks a step. For example,
// a log ending "S 3 5,9" then "R 3 5,9" gives "recorded at Stop, reveal running". Single-character
// end markers (i, c, f, x, z) and "ready" mean the kill fell between steps.
QString phaseOf(const QStringList& lines)
{
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1String("S ")))
            return QStringLiteral("draw: between Start and Stop's recording");
        if (line.startsWith(QLatin1String("R ")))
            return QStringLiteral("draw: recorded at Stop, reveal running");
        if (line == QLatin1String("shown"))
            return QStringLiteral("draw: after the reveal");
        if (line.startsWith(QLatin1String("C ")))
            return QStringLiteral("cancel");
        // The replace flag is the last field, so "I 12 1" reads as replacing and "I 12 0" as
        // adding.
        if (line == QLatin1String("I") || line.startsWith(QLatin1String("I ")))
            return line.endsWith(QLatin1String(" 1")) ? QStringLiteral("import, replacing") : QStringLiteral("import, adding");
        if (line == QLatin1String("F"))
            return QStringLiteral("forfeit");
        if (line == QLatin1String("X"))
            return QStringLiteral("prize edit clearing its winners");
        if (line == QLatin1String("Z"))
            return QStringLiteral("reset of results");
        if (line.size() == 1 || line == QLatin1String("ready"))
            return QStringLiteral("between steps");
    }
    return QStringLiteral("opening");
}

// One home is reused for every kill, so each check sees the state left by all earlier kills as
// well as the last one.
int campaign(int kills, quint32 seed, int maxDelay)
{
    QTemporaryDir temporary;
    BenchOptions::removeOnInterrupt(temporary.path());
    // The trailing '/' is required: the child and check build paths by appending names to home.
    const QString home = temporary.path() + QLatin1Char('/');
    if (!makeHome(home)) {
        std::fprintf(stderr, "cannot build the home\n");
        return 1;
    }
    QRandomGenerator random(seed);
    QMap<QString, int> phases;
    QMap<QString, int> failuresByPhase;
    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int kill = 0; kill < kills; ++kill) {
        QProcess process;
        // Each child's seed comes from the parent's generator, so the same --seed gives the same
        // sequence of child seeds; the kill timing still varies.
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), home, QString::number(random.generate())});
        if (!process.waitForStarted(30000))
            return 1;
        QByteArray output;
        // Reads until "ready" has arrived, allowing up to 60 s per read. Without it, the child's
        // stderr is printed and the run ends with 1.
        while (!output.contains("ready\n")) {
            if (!process.waitForReadyRead(60000)) {
                std::fprintf(stderr, "the child did not start: %s\n", process.readAllStandardError().constData());
                return 1;
            }
            output += process.readAllStandardOutput();
        }
        // The delay runs from 0 to maxDelay ms inclusive.
        QThread::msleep(random.bounded(maxDelay + 1));
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(30000);
        output += process.readAllStandardOutput();
        // Only whole lines were written before the kill.
        QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
        // Drops the piece after the last newline: it is empty, or a line cut off by the kill.
        lines.removeLast();
        const QString phase = phaseOf(lines);
        ++phases[phase];
        const Verdict verdict = check(home, lines);
        if (!verdict.failures.isEmpty()) {
            ++failed;
            ++failuresByPhase[phase];
            std::printf("kill %d (%s): %s\n", kill + 1, qPrintable(phase), qPrintable(verdict.failures.join(QStringLiteral("; "))));
        }
    }
    // The database is reopened only for the summary counts below.
    MainDatabase db;
    db.open(home);
    std::printf("kill_campaign: %d kills in %.0f s (delay 0..%d ms after the child is ready, seed %u)\n", kills,
                clock.elapsed() / 1000.0, maxDelay, seed);
    for (auto it = phases.cbegin(); it != phases.cend(); ++it)
        std::printf("  %-40s %4d kills, %d failed\n", qPrintable(it.key()), it.value(), failuresByPhase.value(it.key()));
    std::printf("  home afterwards: %lld participants, %lld wins recorded\n",
                value(db, QStringLiteral("SELECT count(*) FROM UserList")).toLongLong(),
                value(db, QStringLiteral("SELECT count(*) FROM UserWins")).toLongLong());
    std::printf("  %d of %d kills left a database that failed a check\n", failed, kills);
    // The exit code is 1 if any kill failed a check.
    return failed == 0 ? 0 : 1;
}

}

// A child is recognised before any option parsing, by "--child home seed" as the first three
// arguments.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 4 && arguments.at(1) == QLatin1String("--child"))
        return child(arguments.at(2), arguments.at(3).toUInt());
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("kills"), QStringLiteral("Kills (default 300)."), QStringLiteral("n"), QStringLiteral("300")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the delays."), QStringLiteral("n"), QStringLiteral("2027")});
    parser.addOption({QStringLiteral("max-delay"), QStringLiteral("Longest delay before a kill (ms)."), QStringLiteral("ms"),
                      QStringLiteral("400")});
    BenchOptions::process(parser, app, QStringLiteral("Kills a child process at random moments of draws, imports and result operations "
                                                      "and checks the database after each kill."));
    // The seed is cast to unsigned to match the child's toUInt and campaign's quint32.
    return campaign(BenchOptions::number(parser, QStringLiteral("kills"), 1, 100000),
                    static_cast<uint>(BenchOptions::number(parser, QStringLiteral("seed"), 0, 2147483647)),
                    BenchOptions::number(parser, QStringLiteral("max-delay"), 1, 60000));
}
