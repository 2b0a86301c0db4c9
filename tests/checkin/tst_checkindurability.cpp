/*
 * Checks that a check-in acknowledged to a phone survives a hard kill of the server. The fixture's
 * home gets 400 guests, and its database is closed so a separate helper process can serve it on a
 * port from 18300 up. The helper prints the port it got. Eight threads post check-ins over
 * loopback HTTP, each from its own address, and record every name answered with 签到成功; after 120
 * the helper is killed. Every acknowledged name must then have a CheckIn row in the reopened
 * database.
 */
#include "CheckInFixture.h"
#include "CheckInServer.h"
#include "LoopbackHttp.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

class TestCheckInDurability : public QObject
{
    Q_OBJECT
private slots:
    void killDuringABurstLosesNoAcknowledgedCheckIn();
};

void TestCheckInDurability::killDuringABurstLosesNoAcknowledgedCheckIn()
{
    CheckInFixture f;
    QVERIFY(f.init());
    const int people = 400;
    QVERIFY(f.addParticipants(people, [](int n) {
        return NewParticipant{.id = 100 + n, .name = QStringLiteral("来宾%1").arg(n)};
    }));
    // Closed here so the helper process is the only one using the database.
    f.db.close();

    const QString token = CheckInServer::newToken();
    QProcess helper;
    // Arguments: the home path, the token and the first port to try.
    helper.start(QStringLiteral(CHECKIN_KILL_HELPER), {f.home.path(), token, QStringLiteral("18300")});
    QVERIFY(helper.waitForStarted(5000));
    QVERIFY(helper.waitForReadyRead(10000));
    // The helper prints the port it listens on, which may lie above 18300 if that port is taken.
    const int port = helper.readLine().trimmed().toInt();
    QVERIFY(port >= 18300);

    std::mutex mutex;
    QStringList acknowledged;
    std::atomic<int> count{0};
    std::atomic<bool> over{false};
    std::vector<std::thread> phones;
    const std::string path = "/c/" + token.toStdString();
    for (int lane = 0; lane < 8; ++lane) {
        phones.emplace_back([&, lane] {
            // A lane an address: eight phones of one address would meet the per-address connection cap.
            LoopbackHttp::Phone phone(port, path, "127.0.9." + std::to_string(lane + 1));
            // Lane n takes guests n, n+8, n+16 and so on, so the eight lanes cover all 400 names
            // once.
            for (int i = lane + 1; i <= people && !over; i += 8) {
                const QString name = QStringLiteral("来宾%1").arg(i);
                const LoopbackHttp::Reply answer = phone.checkIn(name.toStdString());
                // Status 0 means no reply arrived, so the server is gone and the lane stops.
                if (answer.status == 0)
                    return;
                if (answer.status == 200 && answer.body.find("签到成功") != std::string::npos) {
                    std::lock_guard lock(mutex);
                    acknowledged << name;
                    ++count;
                }
            }
        });
    }
    QTRY_VERIFY_WITH_TIMEOUT(count >= 120, 60000);
    helper.kill();   // SIGKILL while the eight phones keep posting
    QVERIFY(helper.waitForFinished(5000));
    // Set only after the kill, so the lanes keep posting through it.
    over = true;
    for (std::thread& phone : phones)
        phone.join();
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    QVERIFY(count < people);   // the kill came in the middle of the burst

    MainDatabase reopened;
    QVERIFY(reopened.open(f.home.path()));
    QSqlQuery query(reopened.db());
    QVERIFY(query.exec(QStringLiteral("SELECT u.UserName FROM CheckIn AS c JOIN UserList AS u ON u.ID = c.UserID")));
    QSet<QString> stored;
    while (query.next())
        stored << query.value(0).toString();
    for (const QString& name : std::as_const(acknowledged))
        QVERIFY2(stored.contains(name), qPrintable(name + QStringLiteral(" was acknowledged but is lost")));
    // There may be more rows than acknowledgements: a row written before its reply got through
    // still counts.
    QVERIFY(stored.size() >= acknowledged.size());
}

QTEST_GUILESS_MAIN(TestCheckInDurability)
#include "tst_checkindurability.moc"
