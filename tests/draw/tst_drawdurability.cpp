/*
 * Checks that a batch recorded on Stop survives a crash. A helper process draws from the first
 * prize and is killed either right after Stop or after the reveal. The test then reopens the
 * database and compares the winners, the wins index, UserWins, SQLite's integrity check and the
 * exported public record with the IDs the helper printed.
 */
#include "DrawRecord.h"
#include "MainDatabase.h"
#include "RecordVerifier.h"
#include "TestHome.h"
#include "WinsIndex.h"
#include "WinsOracle.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// A batch is on disk the moment Stop has been handled, before the Stage's reveal ends: a process killed
// right afterwards loses nothing, and the index of wins agrees with it.
class TestDrawDurability final : public QObject
{
    Q_OBJECT
private slots:
    void batchSurvivesAKilledProcess_data();
    void batchSurvivesAKilledProcess();
};

// Each row names the point after which the helper is killed: right after Stop is handled, while
// the reveal still runs, or once the reveal has ended.
void TestDrawDurability::batchSurvivesAKilledProcess_data()
{
    QTest::addColumn<QString>("killedAfter");
    QTest::newRow("Stop, during the reveal") << QStringLiteral("stop");
    QTest::newRow("the reveal") << QStringLiteral("reveal");
}

void TestDrawDurability::batchSurvivesAKilledProcess()
{
    QFETCH(QString, killedAfter);
    TestHome home;
    QVERIFY(home.isValid());
    // The first prize by OrderNum and its JXNum, which bounds how many IDs the helper may have
    // drawn.
    qint64 prizeId = 0;
    int quota = 0;
    {
        MainDatabase db;
        QVERIFY(db.open(home.path()));
        QSqlQuery query(db.db());
        QVERIFY(query.exec(QStringLiteral("SELECT ID, JXNum FROM JPList ORDER BY OrderNum LIMIT 1")) && query.next());
        prizeId = query.value(0).toLongLong();
        quota = query.value(1).toInt();
    }

    QProcess helper;
    // The helper gets the home path, the prize ID and the kill point; it must end by crash, since
    // a normal exit would mean the kill never happened.
    helper.start(QStringLiteral(DRAW_KILL_HELPER), {home.path(), QString::number(prizeId), killedAfter});
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    const QString printed = QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed();
    // Empty stdout means the helper printed no batch, so its stderr becomes the failure message.
    QVERIFY2(!printed.isEmpty(), qPrintable(helper.readAllStandardError()));
    QStringList chosen = printed.split(QLatin1Char(','));
    QVERIFY(chosen.size() >= 1 && chosen.size() <= quota);

    MainDatabase db;
    QVERIFY(db.open(home.path()));
    QSqlQuery query(db.db());
    // Matching the delimited segment "|id|" keeps prize 1 from matching a JxID of "|11|"; every
    // row found must also carry status 3.
    query.prepare(QStringLiteral("SELECT ID, UserStatus FROM UserList WHERE instr(JxID, ?) > 0 ORDER BY ID"));
    query.addBindValue(QStringLiteral("|%1|").arg(prizeId));
    QVERIFY(query.exec());
    QStringList recorded;
    while (query.next()) {
        recorded << query.value(0).toString();
        QCOMPARE(query.value(1).toInt(), 3);
    }
    // Numeric order to match ORDER BY ID; compared as strings, "10" would sort before "9". The
    // unsorted text in printed is kept for the replay check below.
    std::sort(chosen.begin(), chosen.end(), [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    QCOMPARE(recorded, chosen);
    const QString difference = winsDisagreement(db.db());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(WinsIndex::agrees(db.db()));
    // One UserWins row per printed ID: none missing and none doubled.
    query.prepare(QStringLiteral("SELECT count(*) FROM UserWins WHERE PrizeID = ?"));
    query.addBindValue(prizeId);
    QVERIFY(query.exec() && query.next());
    QCOMPARE(query.value(0).toInt(), chosen.size());
    QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));

    // The public record was written in the same transaction: it holds the batch and replays to it.
    DrawRecord record(db);
    const QString exported = home.file(QStringLiteral("record/after-kill.jsonl"));
    QString error;
    QVERIFY2(record.reveal(&error) && record.exportTo(exported, &error), qPrintable(error));
    const RecordVerifier::Result verdict = RecordVerifier::verifyFile(exported);
    QVERIFY2(verdict.ok, qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    // Exactly one replay line, and it ends with the printed IDs, in the helper's order, inside
    // full-width parentheses.
    QCOMPARE(verdict.lines.filter(QStringLiteral("复算一致")).size(), 1);
    QVERIFY(verdict.lines.filter(QStringLiteral("复算一致")).first().endsWith(QStringLiteral("（") + printed + QStringLiteral("）")));
}

QTEST_GUILESS_MAIN(TestDrawDurability)
#include "tst_drawdurability.moc"
