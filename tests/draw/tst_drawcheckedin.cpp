// The evening as a new user has it: 300 names, the check-in started, 50 people check in from their phones,
// a prize drawn with "仅抽取已签到人员": every winner is one of the 50.
#include "CheckInServer.h"
#include "DrawInProgress.h"
#include "LoopbackHttp.h"

#include <QtTest>

class TestDrawCheckedIn : public QObject
{
    Q_OBJECT
private slots:
    void winnersAreAllAmongThoseWhoCheckedIn();
};

void TestDrawCheckedIn::winnersAreAllAmongThoseWhoCheckedIn()
{
    DrawInProgress f;
    QVERIFY(f.init());
    f.addParticipants(300);
    const qint64 prize = f.addPrize(QStringLiteral("一等奖"), 40, 2);

    CheckInServer server;
    CheckInServer::Options options;
    options.token = CheckInServer::newToken();
    options.port = 18950;
    options.desk.perSecond = 0;
    QString error;
    QVERIFY2(server.start(f.home.path(), options, &error), qPrintable(error));
    QSet<QString> present;
    for (int i = 0; i < 50; ++i) {
        // Fifty phones on the hall's network, each with an address of its own.
        const QString name = QStringLiteral("P%1").arg(1 + i * 6);
        LoopbackHttp::Phone phone(server.port(), server.path().toStdString(), "127.0.9." + std::to_string(i + 1));
        const LoopbackHttp::Reply answer = phone.checkIn(name.toStdString());
        QCOMPARE(answer.status, 200);
        present << name;
    }

    f.settings.checkInOnly = 1;   // the draw wizard's "仅抽取已签到人员"
    QVERIFY(f.engine->loadJx(prize, true));
    f.drawBatch();
    f.drawBatch();
    QCOMPARE(f.winnerCount(prize), 40);
    QSqlQuery query(f.db.db());
    QVERIFY(query.exec(QStringLiteral("SELECT UserName FROM UserList WHERE instr(JxID, '|%1|') > 0").arg(prize)));
    int winners = 0;
    while (query.next()) {
        QVERIFY2(present.contains(query.value(0).toString()), qPrintable(query.value(0).toString()));
        ++winners;
    }
    QCOMPARE(winners, 40);
}

QTEST_MAIN(TestDrawCheckedIn)
#include "tst_drawcheckedin.moc"
