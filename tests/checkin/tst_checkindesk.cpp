#include "CheckInDesk.h"
#include "CheckInFixture.h"

#include <QtTest>
#include <memory>

using Outcome = CheckInDesk::Outcome;
using Code = CheckInStore::Code;

Q_DECLARE_METATYPE(CheckInDesk::Outcome)
Q_DECLARE_METATYPE(CheckInStore::Code)

class TestCheckInDesk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void answersALookup_data();
    void answersALookup();
    void ambiguousNameIsToldApartByTheRemark();
    void secondCheckInKeepsTheFirstTime();
    void closedDeskWritesNothing();
    void onePersonPerPhoneUnlessAllowed();
    void failedLookupsLookAlike();
    void attemptsPerAddressAreLimited();
    void countsIgnoreDeletedParticipantsAndClearEmpties();

private:
    std::unique_ptr<CheckInDesk> desk(Code code, bool manyPerPhone = false, double perSecond = 0);

    std::unique_ptr<CheckInFixture> f;
    std::unique_ptr<CheckInStore> store;
    QDateTime now = QDateTime(QDate(2026, 1, 20), QTime(18, 30, 5));
};

void TestCheckInDesk::init()
{
    f = std::make_unique<CheckInFixture>();
    QVERIFY(f->init());
    store = std::make_unique<CheckInStore>(f->db.db());
}

void TestCheckInDesk::cleanup()
{
    store.reset();
    f.reset();
}

std::unique_ptr<CheckInDesk> TestCheckInDesk::desk(Code code, bool manyPerPhone, double perSecond)
{
    CheckInDesk::Options options;
    options.code = code;
    options.manyPerPhone = manyPerPhone;
    options.perSecond = perSecond;
    auto made = std::make_unique<CheckInDesk>(*store, options);
    made->setClock([this] { return now; });
    return made;
}

void TestCheckInDesk::answersALookup_data()
{
    QTest::addColumn<Code>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("second");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("checkedIn");   // participant ID, 0 for none

    QTest::newRow("name only") << Code::None << QStringLiteral(" 张三 ") << QString() << Outcome::CheckedIn << qint64(1);
    QTest::newRow("name, markup kept as text") << Code::None << QStringLiteral("<b>赵&六</b>") << QString() << Outcome::CheckedIn << qint64(5);
    QTest::newRow("unknown name") << Code::None << QStringLiteral("张三丰") << QString() << Outcome::NotFound << qint64(0);
    QTest::newRow("empty name") << Code::None << QStringLiteral("  ") << QString() << Outcome::Missing << qint64(0);
    QTest::newRow("remark") << Code::Remark << QStringLiteral("李四") << QStringLiteral("2222") << Outcome::CheckedIn << qint64(3);
    QTest::newRow("remark wrong") << Code::Remark << QStringLiteral("李四") << QStringLiteral("3333") << Outcome::NotFound << qint64(0);
    QTest::newRow("remark missing") << Code::Remark << QStringLiteral("李四") << QString() << Outcome::Missing << qint64(0);
    QTest::newRow("phone tail") << Code::RemarkTail << QStringLiteral("张三") << QStringLiteral("1234") << Outcome::CheckedIn << qint64(1);
    QTest::newRow("whole phone number") << Code::RemarkTail << QStringLiteral("张三") << QStringLiteral("13800001234") << Outcome::CheckedIn << qint64(1);
    QTest::newRow("phone tail wrong") << Code::RemarkTail << QStringLiteral("张三") << QStringLiteral("4321") << Outcome::NotFound << qint64(0);
    QTest::newRow("distinguishing number") << Code::DiffNum << QStringLiteral("李四") << QStringLiteral("7") << Outcome::CheckedIn << qint64(2);
    QTest::newRow("quote in the name") << Code::None << QStringLiteral("x' OR '1'='1") << QString() << Outcome::NotFound << qint64(0);
}

void TestCheckInDesk::answersALookup()
{
    QFETCH(Code, code);
    QFETCH(QString, name);
    QFETCH(QString, second);
    QFETCH(Outcome, outcome);
    QFETCH(qint64, checkedIn);
    const CheckInDesk::Answer answer = desk(code)->answer(name, second, QStringLiteral("phone-a"), QStringLiteral("10.0.0.2"));
    QCOMPARE(answer.outcome, outcome);
    if (checkedIn != 0) {
        QCOMPARE(answer.message, QStringLiteral("签到成功，祝您好运！"));
        QCOMPARE(answer.httpStatus, 200);
        QCOMPARE(f->value(QStringLiteral("SELECT UserID || '|' || CheckTime || '|' || Device FROM CheckIn")).toString(),
                 QStringLiteral("%1|2026-01-20 18:30:05|phone-a").arg(checkedIn));
    } else {
        QVERIFY(answer.httpStatus >= 400);
        QCOMPARE(f->checkedIn(), 0);
    }
}

void TestCheckInDesk::ambiguousNameIsToldApartByTheRemark()
{
    auto d = desk(Code::None);
    CheckInDesk::Answer answer = d->answer(QStringLiteral("李四"), {}, QStringLiteral("p"), QStringLiteral("a"));
    QCOMPARE(answer.outcome, Outcome::Ambiguous);
    QVERIFY(answer.askForCode);
    QCOMPARE(answer.message, QStringLiteral("名单中有同名人员，请再填写您的备注信息以便区分。"));
    QCOMPARE(f->checkedIn(), 0);
    answer = d->answer(QStringLiteral("李四"), QStringLiteral("1111"), QStringLiteral("p"), QStringLiteral("a"));
    QCOMPARE(answer.outcome, Outcome::CheckedIn);
    QCOMPARE(f->value(QStringLiteral("SELECT UserID FROM CheckIn")).toLongLong(), 2);
    // Two people sharing name and second item are never guessed between.
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET UserPart = '1111' WHERE ID = 3")));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM CheckIn")));
    answer = d->answer(QStringLiteral("李四"), QStringLiteral("1111"), QStringLiteral("p"), QStringLiteral("a"));
    QCOMPARE(answer.outcome, Outcome::Ambiguous);
    QCOMPARE(f->checkedIn(), 0);
}

void TestCheckInDesk::secondCheckInKeepsTheFirstTime()
{
    auto d = desk(Code::None);
    QCOMPARE(d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("a")).outcome, Outcome::CheckedIn);
    now = now.addSecs(600);
    const CheckInDesk::Answer again = d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("a"));
    QCOMPARE(again.outcome, Outcome::AlreadyCheckedIn);
    QCOMPARE(again.userName, QStringLiteral("王五"));
    QCOMPARE(again.message, QStringLiteral("您已于 18:30:05 签到过了，无需重复签到。"));
    QCOMPARE(f->checkedIn(), 1);
    QCOMPARE(store->checkInTime(4), QDateTime(QDate(2026, 1, 20), QTime(18, 30, 5)));
}

void TestCheckInDesk::closedDeskWritesNothing()
{
    auto d = desk(Code::None);
    d->setOpen(false);
    const CheckInDesk::Answer answer = d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("a"));
    QCOMPARE(answer.outcome, Outcome::Closed);
    QCOMPARE(answer.message, QStringLiteral("签到已结束，如有疑问请联系工作人员。"));
    QCOMPARE(f->checkedIn(), 0);
}

void TestCheckInDesk::onePersonPerPhoneUnlessAllowed()
{
    auto strict = desk(Code::None);
    QCOMPARE(strict->answer(QStringLiteral("王五"), {}, QStringLiteral("phone-1"), QStringLiteral("a")).outcome, Outcome::CheckedIn);
    const CheckInDesk::Answer refused = strict->answer(QStringLiteral("张三"), {}, QStringLiteral("phone-1"), QStringLiteral("a"));
    QCOMPARE(refused.outcome, Outcome::PhoneUsed);
    QVERIFY(!refused.message.contains(QStringLiteral("王五")));
    // The same person again from that phone is told the time, not refused.
    QCOMPARE(strict->answer(QStringLiteral("王五"), {}, QStringLiteral("phone-1"), QStringLiteral("a")).outcome, Outcome::AlreadyCheckedIn);
    QCOMPARE(strict->answer(QStringLiteral("张三"), {}, QStringLiteral("phone-2"), QStringLiteral("a")).outcome, Outcome::CheckedIn);

    auto lenient = desk(Code::None, true);
    QCOMPARE(lenient->answer(QStringLiteral("<b>赵&六</b>"), {}, QStringLiteral("phone-1"), QStringLiteral("a")).outcome, Outcome::CheckedIn);
    QCOMPARE(f->checkedIn(), 3);
    // A phone whose person was deleted from the list may check in somebody else.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM UserList WHERE ID = 1")));
    QCOMPARE(strict->answer(QStringLiteral("李四"), QStringLiteral("2222"), QStringLiteral("phone-2"), QStringLiteral("a")).outcome,
             Outcome::CheckedIn);
}

void TestCheckInDesk::failedLookupsLookAlike()
{
    // A wrong second item for an existing name reads exactly like a name that does not exist.
    for (Code code : {Code::Remark, Code::RemarkTail, Code::DiffNum}) {
        auto d = desk(code);
        const CheckInDesk::Answer known = d->answer(QStringLiteral("张三"), QStringLiteral("9"), QStringLiteral("p"), QStringLiteral("a"));
        const CheckInDesk::Answer unknown = d->answer(QStringLiteral("某人"), QStringLiteral("9"), QStringLiteral("p"), QStringLiteral("a"));
        QCOMPARE(known.outcome, Outcome::NotFound);
        QCOMPARE(known.message, unknown.message);
        QCOMPARE(known.httpStatus, unknown.httpStatus);
        QVERIFY(known.userName.isEmpty());
        QVERIFY(!known.message.contains(QStringLiteral("张三")));
    }
}

void TestCheckInDesk::attemptsPerAddressAreLimited()
{
    auto d = desk(Code::None, false, 2.0);   // a bucket of 6, two more each second
    for (int i = 0; i < 6; ++i)
        QCOMPARE(d->answer(QStringLiteral("无此人"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9")).outcome, Outcome::NotFound);
    const CheckInDesk::Answer limited = d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9"));
    QCOMPARE(limited.outcome, Outcome::TooFast);
    QCOMPARE(limited.httpStatus, 429);
    QCOMPARE(f->checkedIn(), 0);
    // Another address is not held up; after a second this one may try again.
    QCOMPARE(d->answer(QStringLiteral("张三"), {}, QStringLiteral("q"), QStringLiteral("10.0.0.10")).outcome, Outcome::CheckedIn);
    now = now.addMSecs(1000);
    QCOMPARE(d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9")).outcome, Outcome::CheckedIn);
    QCOMPARE(d->answer(QStringLiteral("无此人"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9")).outcome, Outcome::NotFound);
    QCOMPARE(d->answer(QStringLiteral("无此人"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9")).outcome, Outcome::TooFast);
}

void TestCheckInDesk::countsIgnoreDeletedParticipantsAndClearEmpties()
{
    auto d = desk(Code::None, true);
    d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("a"));
    d->answer(QStringLiteral("张三"), {}, QStringLiteral("p"), QStringLiteral("a"));
    QCOMPARE(store->checkedInCount(), 2);
    QCOMPARE(store->participantCount(), 5);
    QVERIFY(f->exec(QStringLiteral("DELETE FROM UserList WHERE ID = 1")));
    QCOMPARE(store->checkedInCount(), 1);
    QList<qint64> ids;
    QCOMPARE(store->checkedInDigest(&ids), QCryptographicHash::hash("4", QCryptographicHash::Sha256).toHex());
    QCOMPARE(ids, QList<qint64>{4});
    QVERIFY(store->clear());
    QCOMPARE(store->checkedInCount(), 0);
    QVERIFY(!store->checkInTime(4).has_value());
}

QTEST_GUILESS_MAIN(TestCheckInDesk)
#include "tst_checkindesk.moc"
