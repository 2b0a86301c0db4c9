#include "MainDatabase.h"
#include "TestHome.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// A batch is on disk the moment the stop report has been handled: a process killed right afterwards
// loses nothing.
class TestDrawDurability final : public QObject
{
    Q_OBJECT
private slots:
    void batchSurvivesAKilledProcess();
};

void TestDrawDurability::batchSurvivesAKilledProcess()
{
    TestHome home;
    QVERIFY(home.isValid());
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
    helper.start(QStringLiteral(DRAW_KILL_HELPER), {home.path(), QString::number(prizeId)});
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    const QString printed = QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed();
    QVERIFY2(!printed.isEmpty(), qPrintable(helper.readAllStandardError()));
    QStringList chosen = printed.split(QLatin1Char(','));
    QVERIFY(chosen.size() >= 1 && chosen.size() <= quota);

    MainDatabase db;
    QVERIFY(db.open(home.path()));
    QSqlQuery query(db.db());
    query.prepare(QStringLiteral("SELECT ID, UserStatus FROM UserList WHERE instr(JxID, ?) > 0 ORDER BY ID"));
    query.addBindValue(QStringLiteral("|%1|").arg(prizeId));
    QVERIFY(query.exec());
    QStringList recorded;
    while (query.next()) {
        recorded << query.value(0).toString();
        QCOMPARE(query.value(1).toInt(), 3);
    }
    std::sort(chosen.begin(), chosen.end(), [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    QCOMPARE(recorded, chosen);
}

QTEST_GUILESS_MAIN(TestDrawDurability)
#include "tst_drawdurability.moc"
