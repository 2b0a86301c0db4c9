/*
 * Tests the winners CSV export, the backup copy made before results are reset, and paging over the
 * winners walk, all against a real database in a test home. init empties UserList and JPList and
 * clears the scripted dialogs. drawSomePrizes then records wins through ResultOperations, so rows
 * come out in prize OrderNum order and 特等奖 lists nobody. The tests cover file naming, reading any
 * range through WinnersWalk::Window, the exact bytes and CSV quoting, silent exports, empty and
 * prize-less cases, and failures from a full disk or a blocked folder, which must leave every
 * result in place.
 */
#include "DiskFaults.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ResultOperations.h"
#include "ResultsReset.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "TestSql.h"
#include "WinnersCsv.h"
#include "WinnersExport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {


// An empty array stands for a file that cannot be opened, so comparisons against a missing file
// fail plainly.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString resultsOf(MainDatabase& db)
{
    QSqlQuery query(db.db());
    // Produces one "ID:JxID:UserStatus" entry per user, in ID order and separated by spaces, with
    // a null JxID shown as empty. Two snapshots match only if no user's wins or status changed.
    query.exec(QStringLiteral("SELECT group_concat(ID || ':' || ifnull(JxID, '') || ':' || UserStatus, ' ') FROM "
                              "(SELECT * FROM UserList ORDER BY ID)"));
    return query.next() ? query.value(0).toString() : QString();
}

const QDateTime exportTime(QDate(2016, 1, 5), QTime(9, 3));

} // namespace

class TestWinnersExport final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;
    ScriptedDialogService m_dialogs;

    // Prizes in OrderNum order 二等奖 (ID 2), 特等奖 (ID 7, nobody drawn), 一等奖 (ID 1).
    // 甲 won 2, then 乙 won 2, then 甲 and 丙 won 1 (so 甲's latest win is the newest); 丙 forfeited.
    void drawSomePrizes()
    {
        // The quotas 1 + 2 + 1 give the totalQuota of 4 checked below.
        exec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES "
                   "(1, '一等奖', 1, 1, '电脑', 3), (2, '二等奖', 2, 1, '耳机', 1), (7, '特等奖', 1, 1, '汽车', 2)");
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '研发部'), (2, '乙', ''), (3, '丙', '')");
        QVERIFY(ResultOperations::recordWinners(m_db, {1}, 2, QDateTime(QDate(2027, 1, 1), QTime(20, 0))));
        QVERIFY(ResultOperations::recordWinners(m_db, {2}, 2, QDateTime(QDate(2027, 1, 1), QTime(20, 5))));
        QVERIFY(ResultOperations::recordWinners(m_db, {1, 3}, 1, QDateTime(QDate(2027, 1, 1), QTime(21, 0))));
        // 丙's forfeit after winning 一等奖 leaves only 甲 listed under that prize.
        QVERIFY(ResultOperations::forfeit(m_db, {3}));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
    }

    void init()
    {
        // Both tables are emptied before every test, while the database itself is opened once in
        // initTestCase.
        exec(m_db, "DELETE FROM UserList");
        exec(m_db, "DELETE FROM JPList");
        m_dialogs.clear();
    }

    void paths()
    {
        // The fields of exportTime are run together unpadded as 20161593; the backup name of the
        // later time needs no padding and gives 202712312359.
        QCOMPARE(WinnersExport::defaultExportPath("/h/", exportTime), QStringLiteral("/h/record/中奖记录20161593.csv"));
        QCOMPARE(WinnersExport::backupPath("/h/", QDateTime(QDate(2027, 12, 31), QTime(23, 59))),
                 QStringLiteral("/h/History/202712312359.tmp"));
    }

    void windowReadsAnyRangeOfTheWalk_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("rows");
        // Row numbers run across prizes. A range past the end is clipped, and a start equal to
        // rowCount reads nothing but still succeeds.
        QTest::newRow("all") << qint64(0) << qint64(3) << QStringList{"1 二等奖 甲", "2 二等奖 乙", "3 一等奖 甲"};
        QTest::newRow("across two prizes") << qint64(1) << qint64(2) << QStringList{"2 二等奖 乙", "3 一等奖 甲"};
        QTest::newRow("past the end") << qint64(2) << qint64(60) << QStringList{"3 一等奖 甲"};
        QTest::newRow("after the end") << qint64(3) << qint64(1) << QStringList{};
    }

    void windowReadsAnyRangeOfTheWalk()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, count);
        QFETCH(QStringList, rows);
        drawSomePrizes();
        // reload must run before reading; prizes() also holds 特等奖 even though it has no rows.
        WinnersWalk::Window window(m_db);
        QVERIFY(window.reload());
        QCOMPARE(window.prizes().size(), 3);
        QCOMPARE(window.totalQuota(), 4);
        QCOMPARE(window.rowCount(), 3);
        QList<WinnersWalk::Row> read;
        QVERIFY(window.read(first, count, read));
        QStringList lines;
        for (const auto& row : read)
            lines << QStringLiteral("%1 %2 %3").arg(row.number).arg(row.jxName, row.userName);
        QCOMPARE(lines, rows);
    }

    void exportWritesTheFile()
    {
        drawSomePrizes();
        // A remark with a comma and quotes forces CSV quoting.
        exec(m_db, "UPDATE UserList SET UserPart = ? WHERE ID = 2", {QStringLiteral("市场部,\"华东\"区")});
        QDir(m_home.file("record")).removeRecursively();

        // With an empty path and the flag set, the file goes to the default record path and the
        // done message is shown.
        QVERIFY(WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), QString(), true, exportTime));
        const QByteArray bytes = readAll(m_home.file("record/中奖记录20161593.csv"));
        // The file starts with the UTF-8 byte order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The field with a comma is quoted and its inner quotes are doubled; every line ends in
        // CRLF, the heading included.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)),
                 QStringLiteral("序号,奖项名称,奖品成名,中奖名单,备注\r\n"
                                "1,二等奖,耳机,甲,研发部\r\n"
                                "2,二等奖,耳机,乙,\"市场部,\"\"华东\"\"区\"\r\n"
                                "3,一等奖,电脑,甲,研发部\r\n"));
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("提示"));
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("导出名单完毕"));
    }

    // The export and the backup made before results are erased write the same bytes; a second backup in
    // the same minute keeps the first.
    void backupIsTheExportedFile()
    {
        drawSomePrizes();
        exec(m_db, "UPDATE UserList SET UserPart = ? WHERE ID = 2", {QStringLiteral("市场部,\"华东\"区")});
        QDir(m_home.file("History")).removeRecursively();
        const QString exported = m_home.file("record/same.csv");
        QVERIFY(WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), exported, false));

        QString first;
        QString second;
        QString error;
        QVERIFY2(WinnersCsv::writeBackup(m_db, m_home.path(), exportTime, &error, &first), qPrintable(error));
        // A second backup in the same minute gets a "-2" suffix instead of overwriting the first.
        QVERIFY2(WinnersCsv::writeBackup(m_db, m_home.path(), exportTime, &error, &second), qPrintable(error));
        QCOMPARE(first, m_home.file("History/20161593.tmp"));
        QCOMPARE(second, m_home.file("History/20161593-2.tmp"));
        // The size check keeps the byte comparisons from passing on two empty reads.
        QVERIFY(readAll(exported).size() > 100);
        QCOMPARE(readAll(first), readAll(exported));
        QCOMPARE(readAll(second), readAll(exported));
    }

    void silentExportToAGivenPath()
    {
        drawSomePrizes();
        // A backup-style path is used as the target to show that an export with the flag off
        // writes there without any dialog.
        const QString path = WinnersExport::backupPath(m_home.path(), exportTime);
        QVERIFY(WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), path, false));
        QVERIFY(readAll(path).contains("3,一等奖,电脑,甲,研发部\r\n"));
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void noWinnersGivesOnlyTheHeading()
    {
        exec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES (1, 'a', 1, 1, 'b', 1)");
        const QString path = m_home.file("record/empty.csv");
        QVERIFY(WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), path, false));
        // With prizes but no winners, the file holds only the byte order mark and the heading.
        QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("序号,奖项名称,奖品成名,中奖名单,备注\r\n").toUtf8());
    }

    void noPrizeWarnsAndWritesNothing()
    {
        const QString path = m_home.file("record/none.csv");
        // With no prize, the export returns false, writes no file and shows a single warning.
        QVERIFY(!WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), path, true));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.last()->icon, DialogService::Icon::Warning);
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("警告"));
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("没有奖项导出失败!"));
    }

    // A disk that takes no more bytes (a real full tmpfs where mounting is allowed, else a file-size limit
    // that fails the same writes): the backup before a reset is not taken for written, nothing is erased and
    // the message says so, naming the file; the export on that disk is not reported as done.
    void fullDiskKeepsEveryResult_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("file size limit") << false;
        QTest::newRow("full tmpfs") << true;
    }
    void fullDiskKeepsEveryResult()
    {
        QFETCH(bool, fullDisk);
        drawSomePrizes();
        const QString before = resultsOf(m_db);
        QDir(m_home.file("History")).removeRecursively();
        std::unique_ptr<FullDisk> disk;
        std::unique_ptr<FileSizeLimit> limit;
        if (fullDisk) {
            disk = std::make_unique<FullDisk>(m_home.file("History"));
            // Mounting a tmpfs needs permissions the host may not grant; the other row still runs.
            if (!disk->mounted())
                QSKIP("mounting a tmpfs is not permitted here; the file-size-limit row covers the same path");
        } else {
            // Writes beyond this limit fail, so neither the backup nor the export can complete.
            limit = std::make_unique<FileSizeLimit>(64);
        }
        MainSettings settings;
        // The reset writes its backup first and must stop, keeping every result, when that write
        // fails.
        const bool reset = ResultsReset::resetAllResults(m_db, settings, m_home.path(), m_dialogs, true, exportTime);
        const bool exported = WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(),
                                                           m_home.file("History/中奖名单.csv"), true);
        // The limit is lifted before the checks, so the reads below and later tests are not bound
        // by it.
        limit.reset();
        QVERIFY(!reset);
        QVERIFY(!exported);
        // An unchanged snapshot shows that nothing was erased.
        QCOMPARE(resultsOf(m_db), before);
        QCOMPARE(m_dialogs.shown.size(), 2);
        for (const auto& shown : m_dialogs.shown) {
            QCOMPARE(shown.icon, DialogService::Icon::Critical);
            QCOMPARE(shown.title, QStringLiteral("错误"));
        }
        const QString resetText = m_dialogs.shown.at(0).text;
        // The reset message must say nothing was cleared and name the backup file it could not
        // write.
        QVERIFY2(resetText.contains(QStringLiteral("没有清除")) && resetText.contains(QStringLiteral("History/20161593.tmp")),
                 qPrintable(resetText));
        QVERIFY2(m_dialogs.shown.at(1).text.contains(QStringLiteral("中奖名单.csv")), qPrintable(m_dialogs.shown.at(1).text));
        // No partial .tmp or .csv file is left in the folder.
        QVERIFY(QDir(m_home.file("History")).entryList({QStringLiteral("*.tmp"), QStringLiteral("*.csv")}).isEmpty());
    }

    // The backup is read back before the results go: a written backup holds the heading and every row.
    void backupIsReadBackBeforeTheReset()
    {
        drawSomePrizes();
        QDir(m_home.file("History")).removeRecursively();
        MainSettings settings;
        // On a working disk, the reset succeeds without showing any dialog.
        QVERIFY(ResultsReset::resetAllResults(m_db, settings, m_home.path(), m_dialogs, true, exportTime));
        QVERIFY(m_dialogs.shown.isEmpty());
        const QByteArray backup = readAll(m_home.file("History/20161593.tmp"));
        QCOMPARE(backup.count("\r\n"), 4);   // heading, 甲 and 乙 for 二等奖, 甲 for 一等奖
        QString error;
        // verifyFile compares both the byte size and the line count; a mismatch in either fails,
        // and the error names the file.
        QVERIFY(WinnersCsv::verifyFile(m_home.file("History/20161593.tmp"), backup.size(), 4, &error));
        QVERIFY(!WinnersCsv::verifyFile(m_home.file("History/20161593.tmp"), backup.size() + 1, 4, &error));
        QVERIFY2(error.contains(QStringLiteral("20161593.tmp")), qPrintable(error));
        QVERIFY(!WinnersCsv::verifyFile(m_home.file("History/20161593.tmp"), backup.size(), 5, &error));
    }

    void writeErrorIsReported()
    {
        drawSomePrizes();
        // The target folder cannot be made: a file stands where it should be.
        QFile blocker(m_home.file("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The failed write returns false and shows one critical error.
        QVERIFY(!WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), m_home.file("blocker/out.csv"), true));
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.last()->icon, DialogService::Icon::Critical);
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("错误"));
    }
};

QTEST_MAIN(TestWinnersExport)
#include "tst_winnersexport.moc"
