/*
 * Checks that UserWins, the table that triggers on UserList keep, holds exactly the prizes written
 * in each participant's JxID list after direct SQL from any connection, the result operations, a
 * rolled-back transaction, opening a damaged or older home, and a writer process killed
 * mid-change. Every test starts from the thirteen participants that init writes. verifyAgreement
 * holds the table to two checks at once, winsDisagreement and WinsIndex::agrees. m_db stays open
 * between tests; a test that needs a connection of its own closes it first and opens it again
 * before it ends, so the next test finds it open.
 */
#include "MainDatabase.h"
#include "ResultOperations.h"
#include "TestHome.h"
#include "TestSql.h"
#include "WinsIndex.h"
#include "WinsOracle.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// A fixed moment for recordWinners, so the recorded time of a win is the same on every run.
const QDateTime someTime(QDate(2027, 1, 15), QTime(20, 30, 5));

// A connection of its own to a home's main database, without what MainDatabase::open does to it.
class RawConnection final
{
public:
    // The connection is always named "raw", so only one RawConnection may live at a time. Whether
    // the file opened is not checked here: a failed open shows up later as exec returning false or
    // as a failing comparison.
    explicit RawConnection(const QString& home)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(home + QLatin1String(MainDatabase::fileName));
        db.open();
    }
    // The handle fetched for close() is a temporary that is gone before removeDatabase, so Qt
    // finds no copy of the connection still in use when it is removed.
    ~RawConnection()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // A copy would close and remove the same named connection a second time.
    Q_DISABLE_COPY_MOVE(RawConnection)
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    // Returns whether the statement ran, so the damage rows can be handed straight to QVERIFY2
    // with the SQL as its message.
    bool exec(const QString& sql)
    {
        QSqlQuery query(db());
        return query.exec(sql);
    }

private:
    const QString name = QStringLiteral("raw");
};

} // namespace

// UserWins must hold exactly the wins written in JxID after every kind of change, whoever makes it.
class TestWinsIndex final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;

    // when names the step in the failure message. winsDisagreement gives empty text when table and
    // lists agree and a description otherwise; WinsIndex::agrees must give the same answer.
    void verifyAgreement(const char* when)
    {
        const QString difference = winsDisagreement(m_db.db());
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(when), difference)));
        QVERIFY(WinsIndex::agrees(m_db.db()));
    }

private slots:
    // One temporary home and one open main database serve every test; init resets the
    // participants, not the file.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
    }

    // Twelve participants whose lists hold well-formed entries, odd texts and nothing.
    void init()
    {
        // Emptied first, so each test starts from the same rows even after an earlier test
        // deleted, renumbered or added participants.
        exec(m_db, "DELETE FROM UserList");
        // Well-formed lists ("|3|", "|3||5|"), a repeated prize ("|5||5|"), a leading zero, a
        // negative number, text before or between the bars, a stray quote and backslash, the
        // forfeit mark and the empty string.
        const QStringList lists{"|3|", "|3||5|", "|5||5|", "", "无", "abc|3|", "|03||7|", "|3|5|", "||",
                                "|-2||12|", "\"|4|\\", "|11||21||1|"};
        for (int i = 0; i < lists.size(); ++i) {
            // Status 3 for any list holding a bar, 0 otherwise; the minute of UpdateTime is the
            // row index, so i = 4 gives "2027-01-15 20:04:00".
            exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart, JxID, UserStatus, UpdateTime) VALUES (?, ?, '', ?, ?, ?)",
                 {i + 1, QString::number(i + 1), lists.at(i), lists.at(i).contains('|') ? 3 : 0,
                  QStringLiteral("2027-01-15 20:%1:00").arg(i, 2, 10, QLatin1Char('0'))});
        }
        // A NULL list with no status or time; participant 13 is also among the winners recorded
        // later.
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart, JxID) VALUES (13, 'n', '', NULL)");
        verifyAgreement("after the inserts");
    }

    // Each row is a series of statements another window could run: rewriting lists, forfeiting,
    // changing only the time or only the status, changing the ID, deleting, INSERT OR REPLACE and
    // an upsert. ID 0 in the forfeit row matches nobody.
    void followsStatementsOfAnyWindow_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("lists rewritten") << QStringList{
            "UPDATE UserList SET JxID = '|8|' || JxID WHERE ID % 2 = 0",
            "UPDATE UserList SET JxID = replace(JxID, '|5|', '') WHERE instr(JxID, '|5|') > 0"};
        QTest::newRow("forfeit and reset") << QStringList{
            "UPDATE UserList SET JxID = '无', UserStatus = 1 WHERE ID IN (1, 2, 0)",
            "UPDATE UserList SET JxID = '', UserStatus = 0"};
        QTest::newRow("time of the win") << QStringList{"UPDATE UserList SET UpdateTime = '2030-01-01 00:00:00' WHERE ID < 4",
                                                        "UPDATE UserList SET UpdateTime = NULL WHERE ID = 12"};
        QTest::newRow("status only") << QStringList{"UPDATE UserList SET UserStatus = 2 WHERE ID = 1"};
        QTest::newRow("renumbered") << QStringList{"UPDATE UserList SET ID = ID + 100 WHERE ID < 5"};
        QTest::newRow("deleted") << QStringList{"DELETE FROM UserList WHERE ID IN (2, 12)", "DELETE FROM UserList"};
        QTest::newRow("replaced row") << QStringList{
            "INSERT OR REPLACE INTO UserList (ID, UserName, JxID) VALUES (2, 'x', '')",
            "INSERT OR REPLACE INTO UserList (ID, UserName, JxID) VALUES (4, 'y', '|9|')"};
        QTest::newRow("upsert") << QStringList{
            "INSERT INTO UserList (ID, UserName, JxID) VALUES (1, 'z', '|7|') "
            "ON CONFLICT(ID) DO UPDATE SET JxID = excluded.JxID"};
        QTest::newRow("new participants") << QStringList{
            "INSERT INTO UserList (ID, UserName, JxID, UpdateTime) VALUES (50, 'a', '|4||9|', '2027-02-01 10:00:00'), "
            "(51, 'b', '|4|', NULL), (52, 'c', NULL, NULL)"};
    }

    // Agreement is checked after every statement, not only at the end of a row, so each
    // intermediate state counts.
    void followsStatementsOfAnyWindow()
    {
        QFETCH(QStringList, statements);
        for (const QString& sql : statements) {
            exec(m_db, sql);
            verifyAgreement(qPrintable(sql));
        }
    }

    // Covers removePrize both with a list of participants and without one, then forfeit and reset,
    // each followed by a check.
    void followsTheResultOperations()
    {
        QVERIFY(ResultOperations::recordWinners(m_db, {4, 5, 13, 1}, 7, someTime));
        verifyAgreement("record");
        QVERIFY(ResultOperations::removePrize(m_db, 7, {4}));
        verifyAgreement("cancel");
        QVERIFY(ResultOperations::removePrize(m_db, 3));
        verifyAgreement("prize deleted");
        QVERIFY(ResultOperations::forfeit(m_db, {12, 2}));
        verifyAgreement("forfeit");
        QVERIFY(ResultOperations::resetAll(m_db));
        verifyAgreement("reset");
        QSqlQuery query(m_db.db());
        // After resetAll no win may remain in the table, the odd lists included.
        QVERIFY(query.exec("SELECT COUNT(*) FROM UserWins") && query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }

    // The triggers' writes belong to the same transaction, so the rollback has to undo them along
    // with the list change.
    void rolledBackChangeLeavesNoTrace()
    {
        QVERIFY(m_db.db().transaction());
        exec(m_db, "UPDATE UserList SET JxID = '|9|' WHERE ID < 6");
        QVERIFY(m_db.db().rollback());
        verifyAgreement("rollback");
    }

    // A home written before the index existed, or whose triggers or tables were changed, is indexed when it is
    // opened. Rows of an index whose definitions are intact are trusted (the triggers in the file keep them):
    // opening does not read the participants.
    void homeIsIndexedWhenOpened_data()
    {
        // outcome is what WinsIndex::ensure must report for each kind of damage.
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<int>("outcome");
        // Dropping every trigger, table and index mimics a home written before the index existed.
        const QStringList dropAll{"DROP TRIGGER UserWins_Insert", "DROP TRIGGER UserWins_Delete",
                                  "DROP TRIGGER UserWins_Update", "DROP TABLE UserWins", "DROP INDEX UserList_Winners",
                                  "DROP INDEX UserList_DiffNum", "DROP INDEX UserList_NameLength",
                                  "DROP INDEX UserList_Photos"};
        // The list change after the drop has no trigger to record it, so only indexing from the
        // lists makes the table agree.
        QTest::newRow("earlier version") << (dropAll + QStringList{"UPDATE UserList SET JxID = '|2|' WHERE ID = 4"})
                                         << int(WinsIndex::Outcome::Created);
        QTest::newRow("trigger missing") << QStringList{"DROP TRIGGER UserWins_Update",
                                                        "UPDATE UserList SET JxID = '|2|' WHERE ID < 5"}
                                         << int(WinsIndex::Outcome::Created);
        // The name is right but the body differs, so ensure must compare definitions, not just
        // whether a trigger exists.
        QTest::newRow("trigger of another form")
            << QStringList{"DROP TRIGGER UserWins_Insert",
                           "CREATE TRIGGER UserWins_Insert AFTER INSERT ON UserList BEGIN SELECT 1; END",
                           "INSERT INTO UserList (ID, UserName, JxID) VALUES (60, 'n', '|6|')"}
            << int(WinsIndex::Outcome::Created);
        // Damage to the rows alone, with definitions intact, is expected to leave the outcome
        // Unchanged.
        QTest::newRow("rows lost") << QStringList{"DELETE FROM UserWins WHERE UserID = 2"}
                                   << int(WinsIndex::Outcome::Unchanged);
        QTest::newRow("row of an odd list lost") << QStringList{"DELETE FROM UserWins WHERE UserID = 8 AND PrizeID = 5"}
                                                 << int(WinsIndex::Outcome::Unchanged);
        QTest::newRow("row of a repeated prize lost") << QStringList{"DELETE FROM UserWins WHERE UserID = 3"}
                                                      << int(WinsIndex::Outcome::Unchanged);
        // A row for participant 99, who does not exist.
        QTest::newRow("row too many") << QStringList{"INSERT INTO UserWins VALUES (99, 4, NULL)"}
                                      << int(WinsIndex::Outcome::Unchanged);
        QTest::newRow("time differs") << QStringList{"UPDATE UserWins SET UpdateTime = NULL WHERE UserID = 1"}
                                      << int(WinsIndex::Outcome::Unchanged);
        QTest::newRow("intact") << QStringList{} << int(WinsIndex::Outcome::Unchanged);
    }

    // m_db is closed so the raw connection is the only one working on the file.
    void homeIsIndexedWhenOpened()
    {
        QFETCH(QStringList, damage);
        QFETCH(int, outcome);
        m_db.close();
        {
            RawConnection raw(m_home.path());
            for (const QString& sql : damage)
                QVERIFY2(raw.exec(sql), qPrintable(sql));
            WinsIndex::Outcome found = WinsIndex::Outcome::Unchanged;
            QString error;
            QVERIFY2(WinsIndex::ensure(raw.db(), &found, &error), qPrintable(error));
            QCOMPARE(int(found), outcome);
            // Damage to the rows alone stays: it is left to an explicit check (agrees) and rebuild.
            const bool rowsDamaged = found == WinsIndex::Outcome::Unchanged && !damage.isEmpty();
            // Disagreement is expected exactly when only rows were damaged, since ensure leaves
            // those rows alone.
            QCOMPARE(winsDisagreement(raw.db()).isEmpty(), !rowsDamaged);
            QCOMPARE(WinsIndex::agrees(raw.db()), !rowsDamaged);
            if (rowsDamaged) {
                QVERIFY2(WinsIndex::rebuild(raw.db(), &error), qPrintable(error));
                QVERIFY(winsDisagreement(raw.db()).isEmpty());
            }
            // Drops the table once more, so the reopening below starts from a home without it and
            // has to index it again.
            QVERIFY(raw.exec("DROP TABLE UserWins"));
        }
        // The program's own opening does the same.
        QVERIFY(m_db.open(m_home.path()));
        verifyAgreement("reopened");
    }

    // A process killed in the middle of changing results, participants or prizes leaves the index agreeing.
    void killedProcessLeavesIndexAgreeing_data()
    {
        // How many completed changes the helper must report before it is killed.
        QTest::addColumn<int>("operations");
        QTest::newRow("early") << 3;
        QTest::newRow("later") << 25;
        QTest::newRow("late") << 70;
    }

    void killedProcessLeavesIndexAgreeing()
    {
        QFETCH(int, operations);
        m_db.close();
        QProcess helper;
        // WINS_KILL_HELPER is a path defined at build time; the helper gets the home folder as its
        // only argument.
        helper.start(QStringLiteral(WINS_KILL_HELPER), {m_home.path()});
        QVERIFY(helper.waitForStarted());
        int done = 0;
        while (done < operations) {
            // Waits up to 60 s for output; on a timeout the helper's stderr becomes the failure
            // message.
            QVERIFY2(helper.waitForReadyRead(60000), qPrintable(helper.readAllStandardError()));
            // Lines may arrive in batches, so done can pass operations; the kill comes after at
            // least that many changes.
            while (helper.canReadLine()) {
                helper.readLine();
                ++done;
            }
        }
        helper.kill();   // SIGKILL, wherever the helper is
        QVERIFY(helper.waitForFinished());
        {
            // Checked through a raw connection before MainDatabase::open, so what is tested is the
            // file as the kill left it.
            RawConnection raw(m_home.path());
            const QString difference = winsDisagreement(raw.db());
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
        // Reopened so the following tests find m_db open.
        QVERIFY(m_db.open(m_home.path()));
    }
};

// No widgets are used, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestWinsIndex)
#include "tst_winsindex.moc"
