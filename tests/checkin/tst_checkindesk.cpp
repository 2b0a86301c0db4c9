/*
 * Tests CheckInDesk against the fixture's participant list, through a CheckInStore opened on the
 * fixture's database. Each test builds a desk with desk(), which sets the options and the clock,
 * then feeds answer() names, second items, phone IDs and addresses. It then checks the outcome,
 * message and HTTP status together with what the CheckIn table holds. init() makes a fresh fixture
 * and store for every test, and the clock reads the member now, so a test moves time by changing
 * now between calls. The last test calls the store directly to check counts, the digest and
 * clearing.
 */
#include "CheckInDesk.h"
#include "CheckInFixture.h"
#include "DatabaseLock.h"

#include <QtTest>
#include <memory>

using Outcome = CheckInDesk::Outcome;
using Code = CheckInStore::Code;

// Registered so that addColumn and QFETCH can carry both enums as data-table columns.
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
    void secondItemMatchesAWordOrAPhoneNumber_data();
    void secondItemMatchesAWordOrAPhoneNumber();
    void failedLookupsLookAlike();
    void aPhoneIsOnlyToldItsOwnCheckIn();
    void closedDeskWritesNothing();
    void attemptsPerAddressAreLimited();
    void burstsFromOneAddressAreHeldAndReported();
    void aBatchIsOneTransaction();
    void countsIgnoreDeletedParticipantsAndClearEmpties();

private:
    // Builds a desk over store with the given second-item setting, phone policy, per-address
    // attempt rate and per-address check-in limit. The tests rely on a zero rate or limit leaving
    // that limit off: in burstsFromOneAddressAreHeldAndReported thirty answers from one address
    // pass with perSecond 0.
    std::unique_ptr<CheckInDesk> desk(Code code, bool manyPerPhone = false, double perSecond = 0, int perMinute = 0);

    // Owns the event home and its database; the store and every desk refer into it, so it must
    // outlive them.
    std::unique_ptr<CheckInFixture> f;
    std::unique_ptr<CheckInStore> store;
    // The time every desk's clock returns. Tests advance it to cross rate windows, and a
    // successful lookup expects it written to CheckTime as 2026-01-20 18:30:05.
    QDateTime now = QDateTime(QDate(2026, 1, 20), QTime(18, 30, 5));
};

void TestCheckInDesk::init()
{
    f = std::make_unique<CheckInFixture>();
    QVERIFY(f->init());
    // The store is built on the fixture's open database handle, so it is made only after init()
    // has succeeded.
    store = std::make_unique<CheckInStore>(f->db.db());
}

void TestCheckInDesk::cleanup()
{
    // The store goes first because it was built on the database the fixture owns.
    store.reset();
    f.reset();
}

std::unique_ptr<CheckInDesk> TestCheckInDesk::desk(Code code, bool manyPerPhone, double perSecond, int perMinute)
{
    CheckInDesk::Options options;
    options.code = code;
    options.manyPerPhone = manyPerPhone;
    options.perSecond = perSecond;
    options.checkInsPerMinute = perMinute;
    // A fixed key, so data rows can compute the expected 签到码 with CheckInDesk::pin() on the same
    // key.
    options.pinKey = "event-key";
    auto made = std::make_unique<CheckInDesk>(*store, options);
    // The lambda captures this, so the desk reads now at each call rather than a value taken here;
    // no desk may outlive the test object.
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

    // Surrounding blanks in the name are expected to be trimmed, so " 张三 " finds participant 1.
    QTest::newRow("name only") << Code::None << QStringLiteral(" 张三 ") << QString() << Outcome::CheckedIn << qint64(1);
    QTest::newRow("name, markup kept as text") << Code::None << QStringLiteral("<b>赵&六</b>") << QString() << Outcome::CheckedIn << qint64(5);
    QTest::newRow("unknown name") << Code::None << QStringLiteral("张三丰") << QString() << Outcome::NotMatched << qint64(0);
    // A name of blanks only counts as Missing, not as NotMatched.
    QTest::newRow("empty name") << Code::None << QStringLiteral("  ") << QString() << Outcome::Missing << qint64(0);
    // Two participants are named 李四, so with no second-item setting the name alone is refused like
    // an unknown one. Adding the remark 2222 picks ID 3.
    QTest::newRow("shared name alone") << Code::None << QStringLiteral("李四") << QString() << Outcome::NotMatched << qint64(0);
    QTest::newRow("shared name and remark") << Code::None << QStringLiteral("李四") << QStringLiteral("2222") << Outcome::CheckedIn << qint64(3);
    QTest::newRow("remark") << Code::Remark << QStringLiteral("李四") << QStringLiteral("2222") << Outcome::CheckedIn << qint64(3);
    QTest::newRow("remark wrong") << Code::Remark << QStringLiteral("李四") << QStringLiteral("3333") << Outcome::NotMatched << qint64(0);
    QTest::newRow("remark missing") << Code::Remark << QStringLiteral("李四") << QString() << Outcome::Missing << qint64(0);
    // RemarkTail matches the end of the digits in the remark A001-13800001234: both the last four,
    // 1234, and the whole 13800001234 check in participant 1, while 4321 does not.
    QTest::newRow("phone tail") << Code::RemarkTail << QStringLiteral("张三") << QStringLiteral("1234") << Outcome::CheckedIn << qint64(1);
    QTest::newRow("whole phone number") << Code::RemarkTail << QStringLiteral("张三") << QStringLiteral("13800001234") << Outcome::CheckedIn << qint64(1);
    QTest::newRow("phone tail wrong") << Code::RemarkTail << QStringLiteral("张三") << QStringLiteral("4321") << Outcome::NotMatched << qint64(0);
    // Distinguishing number 7 belongs to participant 2, the first 李四.
    QTest::newRow("distinguishing number") << Code::DiffNum << QStringLiteral("李四") << QStringLiteral("7") << Outcome::CheckedIn << qint64(2);
    // A code made by pin() for ID 3 checks in ID 3, while one made for ID 1 fits neither 李四.
    QTest::newRow("签到码") << Code::Pin << QStringLiteral("李四") << CheckInDesk::pin("event-key", 3) << Outcome::CheckedIn << qint64(3);
    QTest::newRow("another's 签到码") << Code::Pin << QStringLiteral("李四") << CheckInDesk::pin("event-key", 1) << Outcome::NotMatched << qint64(0);
    // A name carrying quotes must be looked up as plain text and match nobody.
    QTest::newRow("quote in the name") << Code::None << QStringLiteral("x' OR '1'='1") << QString() << Outcome::NotMatched << qint64(0);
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
        // The single CheckIn row is joined into ID, time and device in one string, so one compare
        // checks all three.
        QCOMPARE(f->value(QStringLiteral("SELECT UserID || '|' || CheckTime || '|' || Device FROM CheckIn")).toString(),
                 QStringLiteral("%1|2026-01-20 18:30:05|phone-a").arg(checkedIn));
    } else {
        // On any failing outcome no row may be written.
        QCOMPARE(f->checkedIn(), 0);
    }
}

void TestCheckInDesk::secondItemMatchesAWordOrAPhoneNumber_data()
{
    QTest::addColumn<Code>("code");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");

    // One remark of three words, an ID, a department and a phone number, shared by most rows.
    const QString remark = QStringLiteral("E1011 市场部 13912345678");
    QTest::newRow("a word of the remark") << Code::Remark << remark << QStringLiteral("E1011") << true;
    // Matching is expected to ignore case, surrounding blanks and full-width forms, so " e1011 "
    // and Ｅ１０１１ both match E1011.
    QTest::newRow("lower case") << Code::Remark << remark << QStringLiteral(" e1011 ") << true;
    QTest::newRow("full width") << Code::Remark << remark << QStringLiteral("Ｅ１０１１") << true;
    QTest::newRow("another word") << Code::Remark << remark << QStringLiteral("市场部") << true;
    QTest::newRow("the whole remark") << Code::Remark << remark << remark << true;
    // Only whole words count: E101 and 市场 are the starts of words and fail.
    QTest::newRow("part of a word") << Code::Remark << remark << QStringLiteral("E101") << false;
    QTest::newRow("part of a word, Chinese") << Code::Remark << remark << QStringLiteral("市场") << false;
    // Under Remark the last four digits of the phone word also match, so 5678 passes. 1234 sits
    // inside 13912345678 but does not end it, so it fails.
    QTest::newRow("phone's last four") << Code::Remark << remark << QStringLiteral("5678") << true;
    QTest::newRow("other four digits") << Code::Remark << remark << QStringLiteral("1234") << false;
    // With no second-item setting, a typed second item is still checked against the remark.
    QTest::newRow("shared name, no setting") << Code::None << remark << QStringLiteral("E1011") << true;
    // Plus signs, blanks and dashes are expected to be dropped on both sides: 5678 ends the stored
    // digits 8613912345678, and 139 1234 5678 reduces to 13912345678, which ends them too.
    QTest::newRow("phone with blanks") << Code::RemarkTail << QStringLiteral("+86 139-1234-5678") << QStringLiteral("5678") << true;
    QTest::newRow("phone typed whole") << Code::RemarkTail << QStringLiteral("+86 139-1234-5678") << QStringLiteral("139 1234 5678") << true;
    QTest::newRow("tail wrong") << Code::RemarkTail << QStringLiteral("13912345678") << QStringLiteral("5679") << false;
    // Blanks only never match, even against a remark that has words.
    QTest::newRow("empty") << Code::Remark << remark << QStringLiteral("  ") << false;
}

void TestCheckInDesk::secondItemMatchesAWordOrAPhoneNumber()
{
    QFETCH(Code, code);
    QFETCH(QString, remark);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    CheckInStore::Person person{1, QStringLiteral("李四"), remark, 7};
    // secondItemMatches is static, so the rows test matching alone, with no desk or database
    // involved; only the remark and the setting change between rows.
    QCOMPARE(CheckInDesk::secondItemMatches(code, typed, person), matches);
}

void TestCheckInDesk::failedLookupsLookAlike()
{
    // An unknown name, a wrong second item, a shared name alone, and two people matching both items all read
    // the same: nobody can tell from the answer whether a name is on the list.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                                   "VALUES (6, '钱七', 'A1 销售部', 0, '', '', 0), (7, '钱七', 'A2 销售部', 0, '', '', 0)")));
    // Every failure is tried under both the None and the Remark setting, with a fresh desk for
    // each.
    for (Code code : {Code::None, Code::Remark}) {
        auto d = desk(code);
        const struct {
            const char* name;
            const char* second;
        } failing[] = {{"某人", "A1"}, {"张三", "9"}, {"钱七", "销售部"}, {"李四", "3333"}};
        QList<CheckInDesk::Answer> answers;
        for (const auto& attempt : failing)
            answers << d->answer(QString::fromUtf8(attempt.name), QString::fromUtf8(attempt.second), QStringLiteral("p"), QStringLiteral("a"));
        if (code == Code::None)
            answers << d->answer(QStringLiteral("李四"), {}, QStringLiteral("p"), QStringLiteral("a"));
        for (const CheckInDesk::Answer& answer : std::as_const(answers)) {
            QCOMPARE(answer.outcome, Outcome::NotMatched);
            // Every answer is compared with the first, so message and status must be identical
            // across all failure kinds. Each must also ask for the code and name nobody.
            QCOMPARE(answer.message, answers.constFirst().message);
            QCOMPARE(answer.httpStatus, answers.constFirst().httpStatus);
            QVERIFY(answer.askForCode);
            QVERIFY(answer.userName.isEmpty());
        }
    }
    QCOMPARE(f->checkedIn(), 0);
}

void TestCheckInDesk::aPhoneIsOnlyToldItsOwnCheckIn()
{
    // manyPerPhone defaults to false: a phone that has checked somebody in stays bound to that
    // person.
    auto strict = desk(Code::None);
    QCOMPARE(strict->answer(QStringLiteral("王五"), {}, QStringLiteral("phone-1"), QStringLiteral("a")).outcome, Outcome::CheckedIn);
    // Whatever it sends next, the phone sees its own name and nothing else.
    for (const QString& name : {QStringLiteral("张三"), QStringLiteral("无此人"), QStringLiteral("王五"), QStringLiteral("李四")}) {
        const CheckInDesk::Answer again = strict->answer(name, {}, QStringLiteral("phone-1"), QStringLiteral("a"));
        // Even 王五 again, and any other name, comes back PhoneDone with the bound name.
        QCOMPARE(again.outcome, Outcome::PhoneDone);
        QCOMPARE(again.message, QStringLiteral("本机已签到：王五"));
    }
    // Another phone naming somebody already here is answered like a check-in: no time, nothing written, and
    // that phone is bound to the name from then on.
    now = now.addSecs(600);
    const CheckInDesk::Answer other = strict->answer(QStringLiteral("王五"), {}, QStringLiteral("phone-2"), QStringLiteral("b"));
    QCOMPARE(other.outcome, Outcome::CheckedIn);
    QCOMPARE(other.message, QStringLiteral("签到成功，祝您好运！"));
    // From then on phone-2 is bound to 王五 as well, so naming 张三 only repeats 王五.
    QCOMPARE(strict->answer(QStringLiteral("张三"), {}, QStringLiteral("phone-2"), QStringLiteral("b")).message,
             QStringLiteral("本机已签到：王五"));
    QCOMPARE(f->checkedIn(), 1);
    // Only the first check-in wrote a row, and its time stays 18:30:05 although the clock has
    // moved ten minutes.
    QCOMPARE(store->checkInTime(4), QDateTime(QDate(2026, 1, 20), QTime(18, 30, 5)));

    // With manyPerPhone the same phone-1 may check in a second person, 张三.
    auto lenient = desk(Code::None, true);
    QCOMPARE(lenient->answer(QStringLiteral("张三"), {}, QStringLiteral("phone-1"), QStringLiteral("a")).outcome, Outcome::CheckedIn);
    QCOMPARE(f->checkedIn(), 2);
    // A phone whose person was deleted from the list may check in somebody else.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM UserList WHERE ID IN (1, 4)")));
    // With 张三 (ID 1) and 王五 (ID 4) deleted, phone-1 on the strict desk checks in 李四 with remark
    // 2222.
    QCOMPARE(strict->answer(QStringLiteral("李四"), QStringLiteral("2222"), QStringLiteral("phone-1"), QStringLiteral("a")).outcome,
             Outcome::CheckedIn);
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

void TestCheckInDesk::attemptsPerAddressAreLimited()
{
    auto d = desk(Code::None, true, 2.0);   // a bucket of 6, two more each second
    // Six misses use up the bucket of 6, which shows that misses count as attempts too.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(d->answer(QStringLiteral("无此人"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9")).outcome, Outcome::NotMatched);
    // The seventh attempt is refused as TooFast with 429, even for a listed name, and nothing is
    // written.
    const CheckInDesk::Answer limited = d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9"));
    QCOMPARE(limited.outcome, Outcome::TooFast);
    QCOMPARE(limited.httpStatus, 429);
    QCOMPARE(f->checkedIn(), 0);
    // Another address is not held up; after a second this one may try again.
    QCOMPARE(d->answer(QStringLiteral("张三"), {}, QStringLiteral("q"), QStringLiteral("10.0.0.10")).outcome, Outcome::CheckedIn);
    // One second refills two tokens: one check-in and one miss pass, then the next attempt is
    // TooFast again.
    now = now.addMSecs(1000);
    QCOMPARE(d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9")).outcome, Outcome::CheckedIn);
    QCOMPARE(d->answer(QStringLiteral("无此人"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9")).outcome, Outcome::NotMatched);
    QCOMPARE(d->answer(QStringLiteral("无此人"), {}, QStringLiteral("p"), QStringLiteral("10.0.0.9")).outcome, Outcome::TooFast);
}

void TestCheckInDesk::burstsFromOneAddressAreHeldAndReported()
{
    // Forty extra guests, 来宾1 to 来宾40, with IDs 101 to 140.
    QVERIFY(f->addParticipants(40, [](int n) { return NewParticipant{.id = 100 + n, .name = QStringLiteral("来宾%1").arg(n)}; }));
    // Only the per-minute limit of 30 check-ins per address is set. Because manyPerPhone is false,
    // every guest uses a phone of its own.
    auto d = desk(Code::None, false, 0, 30);
    for (int n = 1; n <= 30; ++n) {
        QCOMPARE(d->answer(QStringLiteral("来宾%1").arg(n), {}, QStringLiteral("phone-%1").arg(n), QStringLiteral("10.0.0.7")).outcome,
                 Outcome::CheckedIn);
    }
    const CheckInDesk::Answer held = d->answer(QStringLiteral("来宾31"), {}, QStringLiteral("phone-31"), QStringLiteral("10.0.0.7"));
    QCOMPARE(held.outcome, Outcome::Held);
    QCOMPARE(d->answer(QStringLiteral("来宾32"), {}, QStringLiteral("phone-32"), QStringLiteral("10.0.0.8")).outcome, Outcome::CheckedIn);
    // trouble() reports one held check-in coming from one address.
    QCOMPARE(d->trouble().heldCheckIns, 1);
    QCOMPARE(d->trouble().heldAddresses, 1);
    QCOMPARE(f->checkedIn(), 31);
    // A minute later the address may check in again.
    now = now.addSecs(61);
    // 61 seconds later the same guest and address pass.
    QCOMPARE(d->answer(QStringLiteral("来宾31"), {}, QStringLiteral("phone-31"), QStringLiteral("10.0.0.7")).outcome, Outcome::CheckedIn);
}

void TestCheckInDesk::aBatchIsOneTransaction()
{
    auto d = desk(Code::None);
    // Four requests: two new phones, a miss, then phone p2 again.
    const std::vector<CheckInDesk::Request> batch{{QStringLiteral("王五"), {}, QStringLiteral("p1"), QStringLiteral("a")},
                                                  {QStringLiteral("张三"), {}, QStringLiteral("p2"), QStringLiteral("b")},
                                                  {QStringLiteral("无此人"), {}, QStringLiteral("p3"), QStringLiteral("c")},
                                                  {QStringLiteral("张三"), {}, QStringLiteral("p2"), QStringLiteral("b")}};
    std::vector<CheckInDesk::Answer> answers = d->answer(batch);
    QCOMPARE(answers[0].outcome, Outcome::CheckedIn);
    QCOMPARE(answers[1].outcome, Outcome::CheckedIn);
    QCOMPARE(answers[2].outcome, Outcome::NotMatched);
    QCOMPARE(answers[3].outcome, Outcome::PhoneDone);   // the same phone again within the batch
    // recorded() counts the two check-ins this desk wrote in the batch.
    QCOMPARE(d->recorded(), 2);
    QCOMPARE(f->checkedIn(), 2);

    // The database held by another program: the whole batch fails, nothing is written, the operator is told.
    DatabaseLock lock(f->db);
    // The lock stays held until the end of the test, across the second batch.
    QVERIFY(lock.isHeld());
    answers = d->answer({{QStringLiteral("<b>赵&六</b>"), {}, QStringLiteral("p4"), QStringLiteral("d")},
                         {QStringLiteral("李四"), QStringLiteral("1111"), QStringLiteral("p5"), QStringLiteral("e")}});
    for (const CheckInDesk::Answer& answer : answers) {
        QCOMPARE(answer.outcome, Outcome::Failed);
        QCOMPARE(answer.message, QStringLiteral("签到暂时没有成功，请稍后再试。"));
    }
    // Both phones of the failed batch are counted and the last error is kept, while recorded()
    // stays at 2.
    QCOMPARE(d->trouble().failedPhones, 2);
    QVERIFY(!d->trouble().lastFailure.isEmpty());
    QCOMPARE(d->recorded(), 2);
}

void TestCheckInDesk::countsIgnoreDeletedParticipantsAndClearEmpties()
{
    // manyPerPhone is true, so one phone may check in both people.
    auto d = desk(Code::None, true);
    d->answer(QStringLiteral("王五"), {}, QStringLiteral("p"), QStringLiteral("a"));
    d->answer(QStringLiteral("张三"), {}, QStringLiteral("p"), QStringLiteral("a"));
    QCOMPARE(store->checkedInCount(), 2);
    // Five fixture participants, and shared names because of the two 李四.
    QCOMPARE(store->participantCount(), 5);
    QCOMPARE(store->hasSharedNames(), std::optional<bool>(true));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM UserList WHERE ID = 1")));
    // Deleting 张三 from UserList drops his check-in from the count, though this test leaves the
    // CheckIn table untouched.
    QCOMPARE(store->checkedInCount(), 1);
    QList<qint64> ids;
    // The digest is the hex SHA-256 of the remaining ID written as text, here only 4, and ids
    // receives that list.
    QCOMPARE(store->checkedInDigest(&ids), QCryptographicHash::hash("4", QCryptographicHash::Sha256).toHex());
    QCOMPARE(ids, QList<qint64>{4});
    // clear() removes the check-ins, so the count is 0 and ID 4 has no time.
    QVERIFY(store->clear());
    QCOMPARE(store->checkedInCount(), 0);
    QVERIFY(!store->checkInTime(4).has_value());
    // Removing ID 3 leaves one 李四, so no name is shared any more.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM UserList WHERE ID = 3")));
    QCOMPARE(store->hasSharedNames(), std::optional<bool>(false));
}

QTEST_GUILESS_MAIN(TestCheckInDesk)
#include "tst_checkindesk.moc"
