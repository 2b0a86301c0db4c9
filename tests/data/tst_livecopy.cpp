/*
 * Tests LiveCopy, which writes a home folder's event as a package into a second folder and, when
 * given the database, appends later changes to a journal next to it. The helpers in the anonymous
 * namespace turn a home or a package into text rows so two events can be compared: resultRows
 * reads the three result tables of a home, packageRows and everyRow first import a package into a
 * scratch folder, and fullPackageRows exports the home at that moment as the reference.
 * ReadOnlyFolder and FullDisk make writes fail, and a helper process built as LIVECOPY_KILL_HELPER
 * is killed to check what the folder still holds. Refreshes run in the background, so the tests
 * wait on signals or isBusy with long timeouts.
 */
#include "DiskFaults.h"
#include "DrawRecord.h"
#include "EventPackage.h"
#include "LiveCopy.h"
#include "MainDatabase.h"
#include "ResultOperations.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

namespace {

// All rows of the tables that hold the results, as text.
QStringList resultRows(const QString& home)
{
    // Opens its own MainDatabase on the home; if that fails, it returns a one-item list that can
    // never match real rows, so the comparing test fails with the reason visible.
    MainDatabase db;
    if (!db.open(home))
        return {QStringLiteral("cannot open")};
    QStringList rows;
    // Rows are ordered by their first two columns, so two homes with the same rows give the same
    // list.
    for (const char* table : {"UserList", "JPList", "UserWins"}) {
        QSqlQuery query(db.db());
        query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table)));
        while (query.next()) {
            // Each row becomes "table|cell|cell…", so rows from different tables never compare
            // equal.
            QStringList cells{QLatin1String(table)};
            for (int i = 0; i < query.record().count(); ++i)
                cells.append(query.value(i).toString());
            rows.append(cells.join(QLatin1Char('|')));
        }
    }
    return rows;
}

// The event held by a package, opened in a fresh home.
QStringList packageRows(const QString& package, QTemporaryDir& scratch)
{
    const QString target = scratch.filePath(QStringLiteral("opened/"));
    // The target is emptied before each import, so an earlier opening in the same scratch folder
    // cannot leak into this one.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QString error;
    // On failure the import error becomes the only row, so the comparison fails and shows why.
    if (!EventPackage::importEvent(package, target, &error))
        return {error};
    return resultRows(target);
}

// Every row of every table of the event a package opens to (the live copy's base token aside), sorted.
QStringList everyRow(const QString& package, QTemporaryDir& scratch, const QString& name)
{
    // The trailing slash matters because the database file name is appended directly to this path.
    const QString target = scratch.filePath(name + QLatin1Char('/'));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QString error;
    if (!EventPackage::importEvent(package, target, &error))
        return {error};
    QStringList rows;
    {
        // The inner block destroys db and every query before removeDatabase, which Qt needs to
        // release the named connection cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("everyRow"));
        db.setDatabaseName(target + QLatin1String(MainDatabase::fileName));
        if (!db.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery tables(db);
        // Leaves out SQLite's own tables and LiveCopyBase, so a live-copy package and a fresh
        // export can be compared.
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                   "AND name <> 'LiveCopyBase'"));
        while (tables.next()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(tables.value(0).toString()));
            while (query.next()) {
                QStringList cells{tables.value(0).toString()};
                for (int i = 0; i < query.record().count(); ++i)
                    cells.append(query.value(i).toString());
                rows.append(cells.join(QLatin1Char('|')));
            }
        }
        // Sorting removes any dependence on the order of tables or rows.
        rows.sort();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("everyRow"));
    return rows;
}

// everyRow() of a full package of home made now.
QStringList fullPackageRows(const QString& home, QTemporaryDir& scratch)
{
    // Removes any earlier full.zip first; the export opens under "full", apart from the "copy"
    // folder the tests use for the live package.
    const QString package = scratch.filePath(QStringLiteral("full.zip"));
    QFile::remove(package);
    QString error;
    if (!EventPackage::exportEvent(home, package, &error))
        return {error};
    return everyRow(package, scratch, QStringLiteral("full"));
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

QStringList filesIn(const QString& folder)
{
    return sorted(QDir(folder).entryList(QDir::Files));
}

// Returns the ID of the prize with the lowest OrderNum, or 0 if the table is empty or the query
// fails.
qint64 firstPrize(MainDatabase& db)
{
    QSqlQuery query(db.db());
    return query.exec(QStringLiteral("SELECT ID FROM JPList ORDER BY OrderNum LIMIT 1")) && query.next()
               ? query.value(0).toLongLong() : 0;
}

// A read-only file system mounted on folder while it lives (root only; mounted() false elsewhere).
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        // A read-only 64k tmpfs; mounting needs root, and on failure m_mounted stays false and the
        // destructor does nothing.
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

// The live copy in a second folder: what a refresh writes opens to the same event, requests coalesce,
// failures are told once, and a process killed right after a refresh has left the batch in the folder.
class TestLiveCopy final : public QObject
{
    Q_OBJECT
private slots:
    void refreshAfterABatchOpensToTheSameEvent()
    {
        TestHome home;
        QTemporaryDir stick, scratch;
        QVERIFY(home.isValid() && stick.isValid() && scratch.isValid());
        MainDatabase db;
        QVERIFY(db.open(home.path()));
        exec(db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (9001, '张三', '1')");
        exec(db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (9002, '李四', '2')");
        const qint64 prize = firstPrize(db);
        QVERIFY(ResultOperations::recordWinners(db, {9001}, prize, QDateTime(QDate(2027, 1, 1), QTime(20, 0))));

        LiveCopy copy(home.path());
        copy.setFolder(stick.path());
        // The package name depends only on the home path, through the static fileName.
        QCOMPARE(QFileInfo(copy.packagePath()).fileName(), LiveCopy::fileName(home.path()));
        QSignalSpy refreshed(&copy, &LiveCopy::refreshed);
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 1, 60000);
        // The package, opened in scratch, must hold the same result rows as the home.
        QCOMPARE(packageRows(copy.packagePath(), scratch), resultRows(home.path()));

        // The next batch replaces the package in place: one file, no ".part" left.
        QVERIFY(ResultOperations::recordWinners(db, {9002}, prize, QDateTime(QDate(2027, 1, 1), QTime(20, 5))));
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 2, 60000);
        // After the second refresh the folder holds only the package.
        QCOMPARE(QDir(stick.path()).entryList(QDir::Files), QStringList{LiveCopy::fileName(home.path())});
        QCOMPARE(packageRows(copy.packagePath(), scratch), resultRows(home.path()));
    }

    // Requests during a refresh are kept as one more: two exports in all, the last one seeing every change.
    void manyRequestsGiveAtMostTwoExports()
    {
        TestHome home;
        QTemporaryDir stick, scratch;
        QVERIFY(home.isValid() && stick.isValid() && scratch.isValid());
        MainDatabase db;
        QVERIFY(db.open(home.path()));
        exec(db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (9001, '张三', '1')");
        LiveCopy copy(home.path());
        copy.setFolder(stick.path());
        QSignalSpy finished(&copy, &LiveCopy::finished);
        copy.refresh();
        // isBusy right after refresh shows the export runs in the background, so the winner and
        // the 20 requests below all arrive while it is running.
        QVERIFY(copy.isBusy());
        QVERIFY(ResultOperations::recordWinners(db, {9001}, firstPrize(db), QDateTime(QDate(2027, 1, 1), QTime(20, 0))));
        for (int i = 0; i < 20; ++i)
            copy.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!copy.isBusy(), 60000);
        // One export already running plus one more for all 20 requests: two exports, and the
        // second sees the winner.
        QCOMPARE(copy.exportsStarted(), 2);
        QCOMPARE(finished.size(), 2);
        QCOMPARE(packageRows(copy.packagePath(), scratch), resultRows(home.path()));

        // Off: nothing is written.
        copy.setFolder({});
        copy.refresh();
        QVERIFY(!copy.isBusy());
        QCOMPARE(copy.exportsStarted(), 2);
    }

    void failureIsToldOncePerKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // message is a fragment expected in the text of the failed signal for that kind.
        QTest::newRow("missing folder") << "missing" << "找不到";
        QTest::newRow("read-only folder") << "readonly" << "不能写入";
        QTest::newRow("full disk") << "full" << "已满";
    }
    void failureIsToldOncePerKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestHome home;
        QTemporaryDir root;
        QVERIFY(home.isValid() && root.isValid());
        // For "missing" nothing creates this folder, so the copy's target does not exist.
        const QString folder = root.filePath(QStringLiteral("U盘"));
        // Both guards stay empty unless the kind needs them; resetting them later unmounts and
        // makes the folder writable again.
        std::unique_ptr<ReadOnlyFolder> readOnly;
        std::unique_ptr<FullDisk> full;
        if (kind == QLatin1String("readonly")) {
            readOnly = std::make_unique<ReadOnlyFolder>(folder);
            if (!readOnly->mounted())
                QSKIP("needs the right to mount a file system");
        } else if (kind == QLatin1String("full")) {
            full = std::make_unique<FullDisk>(folder);
            if (!full->mounted())
                QSKIP("needs the right to mount a file system");
        }
        LiveCopy copy(home.path());
        copy.setFolder(folder);
        QSignalSpy failed(&copy, &LiveCopy::failed);
        QSignalSpy finished(&copy, &LiveCopy::finished);
        // Three failing refreshes each emit finished(false), but failed is emitted only once.
        for (int i = 1; i <= 3; ++i) {
            copy.refresh();
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), i, 60000);
            QCOMPARE(finished.last().at(0).toBool(), false);
        }
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.first().at(0).toString().contains(message), qPrintable(failed.first().at(0).toString()));
        // A failed write must not leave a ".part" file behind.
        QVERIFY(!QFile::exists(copy.packagePath() + QStringLiteral(".part")));

        // A success resets it: the same failure afterwards is told again.
        readOnly.reset();
        full.reset();
        // After unmounting, or for the missing kind, mkpath gives a plain writable folder, so the
        // fourth refresh succeeds.
        QDir().mkpath(folder);
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 4, 60000);
        QCOMPARE(finished.last().at(0).toBool(), true);
        // Removing the folder makes the fifth refresh fail; the success in between means failed is
        // emitted a second time.
        QVERIFY(QDir(folder).removeRecursively());
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 5, 60000);
        QCOMPARE(failed.size(), 2);
    }

    // A process that records a batch and is killed with SIGKILL once the live copy has refreshed: the
    // package in the folder holds that batch.
    void killedAfterARefreshTheFolderHoldsTheBatch()
    {
        TestHome home;
        QTemporaryDir stick, scratch;
        QVERIFY(home.isValid() && stick.isValid() && scratch.isValid());
        QProcess helper;
        // The helper gets the home and folder paths, prints "refreshed", and dies by a signal,
        // which QProcess reports as CrashExit.
        helper.start(QStringLiteral(LIVECOPY_KILL_HELPER), {home.path(), stick.path()});
        QVERIFY(helper.waitForFinished(120000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        const QString printed = QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed();
        QVERIFY2(printed.startsWith(QStringLiteral("refreshed")), qPrintable(helper.readAllStandardError()));

        const QStringList rows = packageRows(QDir(stick.path()).filePath(LiveCopy::fileName(home.path())), scratch);
        QCOMPARE(rows, resultRows(home.path()));
        // The regex matches "UserWins|<number>|9001|", so winner 9001 appears in exactly one row.
        QVERIFY(rows.filter(QRegularExpression(QStringLiteral("^UserWins\\|\\d+\\|9001\\|"))).size() == 1);
    }

    // Given the database, the live copy writes one package and then appends each change to its journal:
    // the package with its journal opens to the same event, table for table, as a full package made now.
    // A journal past its limit starts a new package; the old journal goes once the new package is in place.
    void journalCarriesEachChangeAfterTheFirstPackage()
    {
        TestHome home;
        QTemporaryDir stick, scratch;
        QVERIFY(home.isValid() && stick.isValid() && scratch.isValid());
        MainDatabase db;
        QVERIFY(db.open(home.path()));
        for (int id : {9001, 9002, 9003})
            exec(db, QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart) VALUES (%1, '来宾%1', '1')").arg(id));
        const qint64 prize = firstPrize(db);
        LiveCopy copy(home.path());
        // Giving the copy the database is what lets later refreshes append to a journal;
        // exportsStarted staying at 1 below shows it.
        copy.setDatabase(&db);
        copy.setFolder(stick.path());
        QSignalSpy finished(&copy, &LiveCopy::finished);
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QVERIFY(finished.last().at(0).toBool());

        DrawRecord record(db);
        QVERIFY(record.ensureSealed());
        QVERIFY(ResultOperations::recordWinners(db, {9001}, prize, QDateTime(QDate(2027, 1, 1), QTime(20, 0))));
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 60000);
        // An update, a delete and a winner in one refresh, so the journal must carry updates and
        // deletes as well as inserts.
        exec(db, "UPDATE JPList SET JXName = '特等奖'");
        exec(db, "DELETE FROM UserList WHERE ID = 9003");
        QVERIFY(ResultOperations::recordWinners(db, {9002}, prize, QDateTime(QDate(2027, 1, 1), QTime(20, 5))));
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 60000);
        QVERIFY(finished.last().at(0).toBool());
        // Three refreshes, one export: the second and third only appended to the journal.
        QCOMPARE(copy.exportsStarted(), 1);
        const QString journal = QFileInfo(copy.journalPath()).fileName();
        // The folder holds exactly the package and its journal.
        QCOMPARE(filesIn(stick.path()), sorted({LiveCopy::fileName(home.path()), journal}));
        QCOMPARE(everyRow(copy.packagePath(), scratch, QStringLiteral("copy")), fullPackageRows(home.path(), scratch));

        // A limit of 1 makes the next append exceed it, which forces a new package and a journal
        // with a new name.
        copy.setJournalLimit(1);
        exec(db, "UPDATE UserList SET UserPart = '2' WHERE ID = 9001");
        copy.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(copy.exportsStarted() == 2 && !copy.isBusy(), 60000);
        QVERIFY(QFileInfo(copy.journalPath()).fileName() != journal);
        // Once the new package is in place the old journal is gone, leaving two files.
        QCOMPARE(filesIn(stick.path()), sorted({LiveCopy::fileName(home.path()), QFileInfo(copy.journalPath()).fileName()}));
        exec(db, "UPDATE UserList SET UserPart = '3' WHERE ID = 9002");
        // With the limit restored, the next change goes to the new journal, and the result must
        // match a fresh export.
        copy.setJournalLimit(LiveCopy::defaultJournalLimit);
        copy.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!copy.isBusy(), 60000);
        QCOMPARE(everyRow(copy.packagePath(), scratch, QStringLiteral("copy")), fullPackageRows(home.path(), scratch));
    }

    // The stick pulled: the change cannot be appended and this is told; with the stick back, the journal
    // missing that change is not continued: a whole package is written and opens to the event of now.
    void journalLineLostStartsAWholePackage()
    {
        TestHome home;
        QTemporaryDir root, scratch;
        QVERIFY(home.isValid() && root.isValid() && scratch.isValid());
        // A subfolder of root, so deleting it acts like pulling the stick while root remains.
        const QString stick = root.filePath(QStringLiteral("U盘"));
        QVERIFY(QDir().mkpath(stick));
        MainDatabase db;
        QVERIFY(db.open(home.path()));
        exec(db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (9001, '张三', '1')");
        LiveCopy copy(home.path());
        copy.setDatabase(&db);
        copy.setFolder(stick);
        QSignalSpy finished(&copy, &LiveCopy::finished);
        QSignalSpy failed(&copy, &LiveCopy::failed);
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);

        // Deleted after the first package, so the next change has nowhere to be appended.
        QVERIFY(QDir(stick).removeRecursively());
        QVERIFY(ResultOperations::recordWinners(db, {9001}, firstPrize(db), QDateTime(QDate(2027, 1, 1), QTime(20, 0))));
        copy.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 60000);
        QCOMPARE(finished.last().at(0).toBool(), false);
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().at(0).toString().contains(QStringLiteral("找不到")));

        QVERIFY(QDir().mkpath(stick));
        copy.refresh();
        // exportsStarted reaching 2 shows the journal was not continued; a whole package was
        // written instead.
        QTRY_VERIFY_WITH_TIMEOUT(copy.exportsStarted() == 2 && !copy.isBusy(), 60000);
        QCOMPARE(everyRow(copy.packagePath(), scratch, QStringLiteral("copy")), fullPackageRows(home.path(), scratch));
    }

    // A change committed on another connection (the check-in service's) is not in the journal: the next
    // refresh writes a whole package, which holds it.
    void changeOfAnotherConnectionGivesAWholePackage()
    {
        TestHome home;
        QTemporaryDir stick, scratch;
        QVERIFY(home.isValid() && stick.isValid() && scratch.isValid());
        MainDatabase db;
        QVERIFY(db.open(home.path()));
        LiveCopy copy(home.path());
        copy.setDatabase(&db);
        copy.setFolder(stick.path());
        copy.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(copy.exportsStarted() == 1 && !copy.isBusy(), 60000);
        {
            // This connection closes at the end of the block, before the next refresh.
            MainDatabase other;
            QVERIFY(other.open(home.path()));
            exec(other, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (9001, '张三', '1')");
        }
        copy.refresh();
        // The copy detects the change it did not journal and exports a whole package again.
        QTRY_VERIFY_WITH_TIMEOUT(copy.exportsStarted() == 2 && !copy.isBusy(), 60000);
        QCOMPARE(everyRow(copy.packagePath(), scratch, QStringLiteral("copy")), fullPackageRows(home.path(), scratch));
    }

    // A process recording winner after winner, its live copy appending each to the journal, killed with
    // SIGKILL at random moments: the package and journal open, and hold every winner recorded more than a
    // second before the kill, with no gap.
    void killedWhileTheJournalIsWrittenTheCopyHoldsEveryOlderBatch()
    {
        // Three rounds, each with a fresh home, folder and helper process and its own random kill
        // time.
        for (int round = 0; round < 3; ++round) {
            TestHome home;
            QTemporaryDir stick, scratch;
            QVERIFY(home.isValid() && stick.isValid() && scratch.isValid());
            QProcess helper;
            // With --journal, the helper prints "based" once its first package is written, then
            // "recorded N" for each winner N.
            helper.start(QStringLiteral(LIVECOPY_KILL_HELPER), {home.path(), stick.path(), QStringLiteral("--journal")});
            QByteArray pending;
            // The clock starts only after "based", so kill times are measured from the first
            // package.
            while (!pending.contains("based\n")) {
                QVERIFY2(helper.waitForReadyRead(60000), helper.readAllStandardError().constData());
                pending += helper.readAllStandardOutput();
            }
            QElapsedTimer clock;
            clock.start();
            QMap<int, qint64> recordedAt;
            // Splits the output received so far into whole lines, keeping any unfinished tail in
            // pending; each "recorded N" stores N with the time it was seen, and mid(9) skips
            // "recorded ".
            const auto readLines = [&] {
                pending += helper.readAllStandardOutput();
                qsizetype end = 0;
                while ((end = pending.indexOf('\n')) >= 0) {
                    const QByteArray line = pending.left(end);
                    pending.remove(0, end + 1);
                    if (line.startsWith("recorded "))
                        recordedAt.insert(line.mid(9).toInt(), clock.elapsed());
                }
            };
            // bounded(1500) gives 0 to 1499, so the kill comes 1200 to 2699 ms after "based"; a
            // draw of 300 means a kill at 1500 ms.
            const qint64 killAfter = 1200 + QRandomGenerator::global()->bounded(1500);
            while (clock.elapsed() < killAfter) {
                // Short waits keep the output read and check the time about every 20 ms.
                helper.waitForReadyRead(20);
                readLines();
            }
            const qint64 killedAt = clock.elapsed();
            // On Unix, QProcess::kill sends SIGKILL, so the helper cannot finish a write it has
            // started.
            helper.kill();
            QVERIFY(helper.waitForFinished(30000));
            QVERIFY(!recordedAt.isEmpty());

            const QString opened = scratch.filePath(QStringLiteral("opened/"));
            QDir().mkpath(opened);
            QString error;
            QVERIFY2(EventPackage::importEvent(QDir(stick.path()).filePath(LiveCopy::fileName(home.path())), opened, &error),
                     qPrintable(error));
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("killed"));
            copy.setDatabaseName(opened + QLatin1String(MainDatabase::fileName));
            QVERIFY(copy.open());
            QSqlQuery query(copy);
            // The imported database must pass SQLite's integrity check even if the kill came in
            // the middle of an append.
            QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
            // Subtracting 10000 from winner user IDs above it must give 1, 2, 3… with no gap, so
            // held ends as the number of winners held.
            QVERIFY(query.exec(QStringLiteral("SELECT UserID - 10000 FROM UserWins WHERE UserID > 10000 ORDER BY UserID")));
            int held = 0;
            while (query.next())
                QCOMPARE(query.value(0).toInt(), ++held);   // no gap
            // The query and connection are released before removeDatabase, because the name
            // "killed" is reused in the next round.
            query.finish();
            copy.close();
            copy = {};
            QSqlDatabase::removeDatabase(QStringLiteral("killed"));
            // Every winner seen at least 1000 ms before the kill must be held: with killedAt 2000,
            // a winner seen at 900 must satisfy key ≤ held, while winners seen later may be
            // missing.
            for (auto it = recordedAt.cbegin(); it != recordedAt.cend(); ++it) {
                if (it.value() <= killedAt - 1000)
                    QVERIFY2(it.key() <= held, qPrintable(QStringLiteral("winner %1 recorded %2 ms before the kill is missing (%3 held)")
                                                              .arg(it.key()).arg(killedAt - it.value()).arg(held)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLiveCopy)
#include "tst_livecopy.moc"
