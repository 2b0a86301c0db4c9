/*
 * Tests the operations on draw results. A participant's JxID holds won prize ids, each wrapped in
 * bars such as "|3||5|", and UserStatus is 0 with nothing won, 3 with a prize and 1 when forfeited
 * ("无"). init resets five prizes and ten participants before every test. Each test then sets
 * states, calls one operation and reads rows back with stateOf. The last tests check prize
 * statistics, the range allowed for counts, and how the progress percentage is rounded.
 */
#include "MainDatabase.h"
#include "ResultOperations.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QSqlQuery>
#include <QTest>

#include <limits>

namespace {


// The two columns that describe a participant's result; status starts at -1 so a failed read never
// equals a real state.
struct State {
    QString jxId;
    int status = -1;
    bool operator==(const State&) const = default;
};

// Lets QCOMPARE print both states as "(JxID, status)" when they differ.
char* toString(const State& state)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(state.jxId).arg(state.status));
}

// Returns a default State, with empty JxID and status -1, when the row is missing or the query
// fails.
State stateOf(MainDatabase& db, qint64 id)
{
    QSqlQuery query(db.db());
    query.prepare("SELECT JxID, UserStatus FROM UserList WHERE ID = ?");
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toInt()};
}

// Returns -1 and prints the message when countWins fails, so a failure cannot pass as zero wins.
qint64 wins(MainDatabase& db)
{
    qint64 count = -1;
    QString error;
    if (!ResultOperations::countWins(db, count, &error))
        qWarning() << error;
    return count;
}

// A fixed time, so the stored UpdateTime text can be compared exactly.
const QDateTime someTime(QDate(2027, 1, 15), QTime(20, 30, 5));

} // namespace

class TestResultOperations final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;

    void setState(qint64 id, const QString& jxId, int status)
    {
        // Sets the raw columns directly, so states the operations would produce can be set up
        // without them.
        exec(m_db, "UPDATE UserList SET JxID = ?, UserStatus = ? WHERE ID = ?", {jxId, status, id});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
    }

    // Prizes 1, 3, 5, 11, 21 (quotas 4, 3, 3, 2, 3) and ten participants with nothing won.
    void init()
    {
        exec(m_db, "DELETE FROM UserList");
        exec(m_db, "DELETE FROM JPList");
        exec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES "
                   "(1, 'p1', 4, 1, 'a', 1), (3, 'p3', 3, 1, 'a', 2), (5, 'p5', 3, 2, 'a', 3), "
                   "(11, 'p11', 2, 1, 'a', 4), (21, 'p21', 3, 1, 'a', 5)");
        for (int id = 1; id <= 10; ++id)
            exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (?, ?, '')", {id, QString::number(id)});
    }

    void wonPrizeList_data()
    {
        QTest::addColumn<QString>("jxId");
        QTest::addColumn<QString>("condition");
        // Each id is placed between leading and trailing zeros to form a list; empty and forfeited
        // values give just "0,0".
        QTest::newRow("two prizes") << "|3||5|" << "0,3,5,0";
        QTest::newRow("one prize") << "|12|" << "0,12,0";
        QTest::newRow("empty") << "" << "0,0";
        QTest::newRow("forfeited") << "无" << "0,0";
    }
    void wonPrizeList()
    {
        QFETCH(QString, jxId);
        QFETCH(QString, condition);
        QCOMPARE(WonPrizeList::idListCondition(jxId), condition);
        QCOMPARE(WonPrizeList::entry(7), QStringLiteral("|7|"));
    }

    void recordWinnersAppendsForAllAtOnce()
    {
        // Participant 2 already holds prize 3 and participant 4 has a NULL JxID, to show appending
        // to an existing list and to nothing.
        setState(2, "|3|", 3);
        exec(m_db, "UPDATE UserList SET JxID = NULL WHERE ID = 4");
        QString error;
        QVERIFY2(ResultOperations::recordWinners(m_db, {1, 2, 4}, 5, someTime, &error), qPrintable(error));
        QCOMPARE(stateOf(m_db, 1), (State{"|5|", 3}));
        QCOMPARE(stateOf(m_db, 2), (State{"|3||5|", 3}));
        // Participant 3 was not in the list and must be untouched.
        QCOMPARE(stateOf(m_db, 3), (State{"", 0}));
        QCOMPARE(stateOf(m_db, 4), (State{"|5|", 3}));
        QSqlQuery query(m_db.db());
        QVERIFY(query.exec("SELECT UpdateTime FROM UserList WHERE ID = 4") && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("2027-01-15 20:30:05"));
    }

    void removePrizeKeepsTheInvariants()
    {
        setState(1, "|3||5|", 3);
        setState(2, "|5|", 3);
        // "|5||5|" holds the same entry twice, and both copies must go; "|15||55|" only contains 5
        // inside other ids and must stay.
        setState(3, "|5||5|", 3);
        setState(4, "|15||55|", 3);

        QVERIFY(ResultOperations::removePrize(m_db, 5));
        QCOMPARE(stateOf(m_db, 1), (State{"|3|", 3}));
        // A participant left with no prize goes back to status 0 with an empty JxID.
        QCOMPARE(stateOf(m_db, 2), (State{"", 0}));
        QCOMPARE(stateOf(m_db, 3), (State{"", 0}));     // held the entry twice
        QCOMPARE(stateOf(m_db, 4), (State{"|15||55|", 3}));

        QVERIFY(ResultOperations::removePrize(m_db, 3));
        QCOMPARE(stateOf(m_db, 1), (State{"", 0}));
    }

    void removePrizeOfChosenParticipantsOnly()
    {
        setState(1, "|5|", 3);
        setState(2, "|5|", 3);
        // Only participants 2 and 9 are touched; 9 has nothing to remove and that is not an error.
        QVERIFY(ResultOperations::removePrize(m_db, 5, {2, 9}));
        QCOMPARE(stateOf(m_db, 1), (State{"|5|", 3}));
        QCOMPARE(stateOf(m_db, 2), (State{"", 0}));
    }

    void winnersOfMatchesWholeEntriesNewestFirst()
    {
        // Participants 2 and 4 share 20:00 and 6 is at 21:00; 7 and 8 hold only 11 and 21, which
        // contain the digit 1 but are other prizes.
        exec(m_db, "UPDATE UserList SET JxID = ?, UserStatus = 3, UpdateTime = ? WHERE ID = ?",
             {"|1|", "2027-01-15 20:00:00", 4});
        exec(m_db, "UPDATE UserList SET JxID = ?, UserStatus = 3, UpdateTime = ? WHERE ID = ?",
             {"|3||1|", "2027-01-15 21:00:00", 6});
        exec(m_db, "UPDATE UserList SET JxID = ?, UserStatus = 3, UpdateTime = ? WHERE ID = ?",
             {"|1|", "2027-01-15 20:00:00", 2});
        setState(7, "|11|", 3);
        setState(8, "|21|", 3);
        const auto winners = ResultOperations::winnersOf(m_db, 1);
        QList<qint64> ids;
        for (const auto& winner : winners)
            ids << winner.id;
        // Newest first puts 6 ahead, and the two tied at 20:00 come out as 2 then 4.
        QCOMPARE(ids, (QList<qint64>{6, 2, 4}));
        QCOMPARE(winners.first().updateTime, QDateTime(QDate(2027, 1, 15), QTime(21, 0)));
    }

    void forfeitDropsEveryPrize()
    {
        QVERIFY(ResultOperations::recordWinners(m_db, {1, 2}, 3, someTime));
        QVERIFY(ResultOperations::recordWinners(m_db, {1}, 5, someTime));
        // Wins count prize entries, not participants: 1 holds 3 and 5, 2 holds 3, giving 3.
        QCOMPARE(wins(m_db), 3);

        QVERIFY(ResultOperations::forfeit(m_db, {1}));
        // Forfeiting replaces every entry with "无" and sets status 1, so only participant 2's win
        // remains.
        QCOMPARE(stateOf(m_db, 1), (State{"无", 1}));
        QCOMPARE(wins(m_db), 1);
        QVERIFY(ResultOperations::winnersOf(m_db, 5).isEmpty());
        QCOMPARE(ResultOperations::winnersOf(m_db, 3).size(), 1);
    }

    void resetAllMakesForfeitedDrawable()
    {
        setState(1, "无", 1);
        setState(2, "|3|", 3);
        // Reset clears forfeited participants too, so they can be drawn again.
        QVERIFY(ResultOperations::resetAll(m_db));
        QCOMPARE(stateOf(m_db, 1), (State{"", 0}));
        QCOMPARE(stateOf(m_db, 2), (State{"", 0}));
        QCOMPARE(wins(m_db), 0);
    }

    void statisticsAndProgress()
    {
        ResultOperations::PrizeStatistics stats;
        QVERIFY(ResultOperations::prizeStatistics(m_db, stats));
        QCOMPARE(stats.prizeCount, 5);
        // Quotas 4+3+3+2+3 give 15; batches 1+1+2+1+1 give 6.
        QCOMPARE(stats.totalWinners, 15);
        QCOMPARE(stats.totalBatches, 6);

        QVERIFY(ResultOperations::recordWinners(m_db, {1, 2}, 1, someTime));
        QVERIFY(ResultOperations::recordWinners(m_db, {1}, 11, someTime));
        qint64 count = 0;
        QVERIFY(ResultOperations::countWins(m_db, count));
        QCOMPARE(count, 3);
        // Three wins out of a quota of 15 is 20%.
        QCOMPARE(ResultOperations::progressText(stats.prizeCount, count, stats.totalWinners), QStringLiteral("20%"));

        // With no prizes all totals are 0 and the call still succeeds.
        exec(m_db, "DELETE FROM JPList");
        QVERIFY(ResultOperations::prizeStatistics(m_db, stats));
        QCOMPARE(stats.prizeCount, 0);
        QCOMPARE(stats.totalWinners, 0);
        QCOMPARE(stats.totalBatches, 0);
        QVERIFY(ResultOperations::countWins(m_db, count));
        QCOMPARE(count, 0);
    }

    // Counts the prize dialogs never write: the sums would overflow ("integer overflow") or wrap; the prize
    // is named instead, whatever the other prizes hold.
    void statisticsRefuseCountsOutOfRange_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // Each row puts one bad count on prize 3 and gives the text the message must show for it;
        // NULL is shown with its own word.
        QTest::newRow("2^63-1 winners") << "JXNum" << QVariant(std::numeric_limits<qint64>::max()) << "9223372036854775807";
        QTest::newRow("2,147,483,647 winners") << "JXNum" << QVariant(qint64(2147483647)) << "2147483647";
        QTest::newRow("0 winners") << "JXNum" << QVariant(0) << "0";
        QTest::newRow("-1 batches") << "JXGroup" << QVariant(-1) << "-1";
        QTest::newRow("text") << "JXNum" << QVariant(QStringLiteral("五")) << QStringLiteral("五");
        QTest::newRow("fraction") << "JXGroup" << QVariant(2.5) << "2.5";
        QTest::newRow("null") << "JXNum" << QVariant() << QStringLiteral("空");
    }
    void statisticsRefuseCountsOutOfRange()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        exec(m_db, QStringLiteral("UPDATE JPList SET JXName = '年度大奖', %1 = ? WHERE ID = 3").arg(column), {value});
        ResultOperations::PrizeStatistics stats;
        QString error;
        QVERIFY(!ResultOperations::prizeStatistics(m_db, stats, &error));
        // The message names the prize, which column is out of range, the value as shown, and the
        // range 1 to 999999.
        QVERIFY2(error.contains(QStringLiteral("奖项“年度大奖”的") + (column == "JXNum" ? QStringLiteral("奖品名额") : QStringLiteral("抽奖批次"))
                                + QStringLiteral("为 ") + shown + QStringLiteral("，超出了 1～999999 的范围")),
                 qPrintable(error));
        // prizeCount refuses the same values on its own, and accepts both ends of the range.
        QVERIFY(!ResultOperations::prizeCount(value));
        QCOMPARE(ResultOperations::prizeCount(QVariant(999999)), std::optional<qint64>(999999));
        QCOMPARE(ResultOperations::prizeCount(QVariant(1)), std::optional<qint64>(1));
    }

    void progressRounding_data()
    {
        QTest::addColumn<qint64>("prizes");
        QTest::addColumn<qint64>("wins");
        QTest::addColumn<qint64>("quota");
        QTest::addColumn<QString>("text");
        // Ties are rounded to the even neighbour: 1/40 is 2.5% giving 2%, 7/200 is 3.5% giving 4%,
        // 1/200 is 0.5% giving 0%; 2/3 is 66.7% giving 67%.
        QTest::newRow("no prize") << qint64(0) << qint64(0) << qint64(0) << "0%";
        QTest::newRow("nothing drawn") << qint64(2) << qint64(0) << qint64(15) << "0%";
        QTest::newRow("3 of 15") << qint64(2) << qint64(3) << qint64(15) << "20%";
        QTest::newRow("2.5 to even") << qint64(1) << qint64(1) << qint64(40) << "2%";
        QTest::newRow("3.5 to even") << qint64(1) << qint64(7) << qint64(200) << "4%";
        QTest::newRow("0.5 to even") << qint64(1) << qint64(1) << qint64(200) << "0%";
        QTest::newRow("above half") << qint64(1) << qint64(2) << qint64(3) << "67%";
        QTest::newRow("below half") << qint64(1) << qint64(1) << qint64(3) << "33%";
        QTest::newRow("complete") << qint64(3) << qint64(17) << qint64(17) << "100%";
    }
    void progressRounding()
    {
        QFETCH(qint64, prizes);
        QFETCH(qint64, wins);
        QFETCH(qint64, quota);
        QFETCH(QString, text);
        QCOMPARE(ResultOperations::progressText(prizes, wins, quota), text);
    }
};

QTEST_GUILESS_MAIN(TestResultOperations)
#include "tst_resultoperations.moc"
