/*
 * Checks two things about scratch folders for database copies. First, the stale-folder sweep
 * removes only two kinds of folder: one named after a process that has ended that still holds a
 * database file, and one with no process id whose timestamp is old. Second, the export code names
 * its scratch folder template after the current process. The first test builds every kind of
 * folder inside one QTemporaryDir, so the sweep sees nothing else. Its count of removals is
 * expected to be exactly two.
 */
#include "EventPackage.h"
#include "LiveCopyScratch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/time.h>

// Scratch folders of database copies left in the temporary folder by a killed program go at the next start;
// those of a running program, and folders that are not such copies, stay.
class TestLiveCopyScratch final : public QObject
{
    Q_OBJECT

private:
    // Holds every folder the tests make and is deleted with the test object, so the sweep scans
    // only these entries.
    QTemporaryDir m_temp;

    // Creates the folder if needed and writes one file holding the text a SQLite file begins with.
    // Calling it again with the same name adds a second file to the same folder, as with the -wal
    // file below.
    QString folder(const QString& name, const QString& file = QStringLiteral("orvanta.db"))
    {
        const QString path = m_temp.filePath(name);
        QDir().mkpath(path);
        QFile out(path + QLatin1Char('/') + file);
        out.open(QIODevice::WriteOnly);
        out.write("SQLite format 3");
        return path;
    }
    // Sets both access and modification time to 7200 seconds, two hours, before now. It returns
    // false when utimes fails, so the test stops instead of testing a fresh folder.
    static bool makeOld(const QString& path)
    {
        const timeval twoHoursAgo{time(nullptr) - 7200, 0};
        const timeval times[2] = {twoHoursAgo, twoHoursAgo};
        return utimes(QFile::encodeName(path).constData(), times) == 0;
    }

private slots:
    void staleCopiesGoAndOthersStay()
    {
        QVERIFY(m_temp.isValid());
        // A process that has ended: its folders belong to nobody.
        QProcess gone;
        // Starting and then killing a sleep gives a real process id that is known to be finished
        // when the folders are named.
        gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        gone.kill();
        QVERIFY(gone.waitForFinished());
        const qint64 ownPid = QCoreApplication::applicationPid();

        const QString killed = folder(QStringLiteral("orvanta-draw-%1-a1B2c3").arg(deadPid));
        // Same name as the folder above, so this only adds a WAL file beside orvanta.db in that
        // folder.
        folder(QStringLiteral("orvanta-draw-%1-a1B2c3").arg(deadPid), QStringLiteral("orvanta.db-wal"));
        const QString running = folder(QStringLiteral("orvanta-draw-%1-x9Y8z7").arg(ownPid));
        // A dead process id alone is not enough: this folder holds only notes.txt, so it is
        // expected to stay.
        const QString notACopy = folder(QStringLiteral("orvanta-draw-%1-q1w2e3").arg(deadPid), QStringLiteral("notes.txt"));
        // Folders with no process id in the name are judged by age; this one is set two hours back
        // and should go, while the fresh one below should stay.
        const QString oldUnnamed = folder(QStringLiteral("orvanta-draw-Kq3ZpT"));
        QVERIFY(makeOld(oldUnnamed));
        const QString freshUnnamed = folder(QStringLiteral("orvanta-draw-Lm4NoP"));
        const QString other = folder(QStringLiteral("another-program-a1B2c3"));

        // The two removals are killed and oldUnnamed; running, notACopy, freshUnnamed and other
        // must all survive.
        QCOMPARE(LiveCopyScratch::removeStale(m_temp.path()), 2);
        QVERIFY(!QFileInfo::exists(killed));
        QVERIFY(!QFileInfo::exists(oldUnnamed));
        for (const QString& kept : {running, notACopy, freshUnnamed, other})
            QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    }

    void exportsNameTheirScratchFolderAfterTheProcess()
    {
        const QString pattern = EventPackage::scratchFolderTemplate();
        // Both sides go through QFileInfo so that separators and trailing slashes compare equally.
        QCOMPARE(QFileInfo(pattern).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QCOMPARE(QFileInfo(pattern).fileName(),
                 QStringLiteral("orvanta-draw-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
    }
};

QTEST_GUILESS_MAIN(TestLiveCopyScratch)
#include "tst_livecopyscratch.moc"
