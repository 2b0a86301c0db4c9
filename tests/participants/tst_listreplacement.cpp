/*
 * Exercises ListReplacement, which swaps the whole participant list through a ParticipantImport.
 * confirm asks before a non-empty list is replaced, begin writes a winners backup and prepares a
 * restorable copy, the import adds the new rows and photos, and only finish makes the change
 * final. The tests need calls in this order: begin, then the import's start, add and commit, then
 * finish. Leaving scope before finish must undo everything. restore brings a copy back and keeps
 * the list it replaces as a further copy. Each test compares the UserList rows and the Photos
 * folder before and after.
 */
#include "ImportFixture.h"
#include "ListReplacement.h"
#include "MainDatabase.h"
#include "ParticipantImport.h"
#include "ResultOperations.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Replacing the whole list: the question, the winners backup, the restorable copy with the photos, a
// replacement that either completes or leaves everything as it was, and the restore.
class tst_ListReplacement final : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Opened once in initTestCase on the temporary home and shared by every test. init empties its
    // event lists instead of reopening it.
    MainDatabase m_db;

    // Creates or truncates path and succeeds only when every byte was written, so a short write
    // fails the QVERIFY that wraps the call.
    static bool touch(const QString& path, const QByteArray& bytes = "x")
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // Sorted so that comparisons with literal lists do not depend on the order of the directory
    // listing.
    QStringList photos() const
    {
        QStringList names = QDir(m_home.file("Photos")).entryList(QDir::Files);
        names.sort();
        return names;
    }
    // Flattens each UserList row to "ID name JxID status", ordered by ID and joined by ';'. A
    // single string comparison then shows whether winners and statuses came back exactly as they
    // were.
    QString status() const
    {
        QSqlQuery query(m_db.db());
        query.exec("SELECT ID, UserName, JxID, UserStatus FROM UserList ORDER BY ID");
        QStringList rows;
        while (query.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(query.value(0).toString(), query.value(1).toString(),
                                                     query.value(2).toString(), query.value(3).toString());
        return rows.join(';');
    }
    // Two participants, the first a winner with a photo, and a prize picture.
    void oldEvent()
    {
        exec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES (1, '一等奖', 1, 1, '电脑', 1)");
        // Participant 1 points at Photos/U1.jpg, which is written below with distinct content so a
        // restored file can be told apart from the new U1.png.
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart, UserPhoto) VALUES (1, '中奖者', '研发', 'Photos/U1.jpg'), (2, '路人', '', '')");
        QVERIFY(ResultOperations::recordWinners(m_db, {1}, 1, QDateTime::currentDateTime()));
        QVERIFY(QDir().mkpath(m_home.file("Photos")));
        QVERIFY(touch(m_home.file("Photos/U1.jpg"), "old photo"));
        QVERIFY(touch(m_home.file("Photos/JP1.jpg")));
    }
    // Replaces the list by names, with a new photo for the first.
    bool replaceWith(ListReplacement& replacement, const QStringList& names)
    {
        // Giving the import the replacement ties the two together. New photos go into
        // replacement.newPhotoFolder() and not into Photos, so the old files stay in place until
        // finish, as the check after this call in finishedReplacementKeepsARestorableCopy expects.
        ParticipantImport import(m_db, m_home.path(), &replacement);
        if (!import.start(nullptr))
            return false;
        for (const QString& name : names) {
            // Compared by value, so every occurrence of the first name counts as first.
            const bool first = name == names.first();
            // The file is named after nextId() before add uses that ID. On an emptied list the
            // first new participant gets U1.png, matching the stored path built on the next line.
            if (first && !touch(replacement.newPhotoFolder() + QStringLiteral("U%1.png").arg(import.nextId()), "new photo"))
                return false;
            const QString photo = first ? QStringLiteral("Photos/U%1.png").arg(import.nextId()) : QString();
            if (import.add(name, QString(), photo) != ParticipantImport::Outcome::Imported)
                return false;
        }
        // The import's commit result. The replacement still decides, through finish or its
        // absence, whether the new rows last.
        return import.commit();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QString error;
        QVERIFY2(m_db.open(m_home.path(), &error), qPrintable(error));
    }
    // Photos is removed and not recreated, so tests that need it create it themselves. History is
    // recreated because begin writes its backup there.
    void init()
    {
        QVERIFY(emptyEventLists(m_db));
        QDir(m_home.file("History")).removeRecursively();
        QDir(m_home.file("Photos")).removeRecursively();
        QVERIFY(QDir().mkpath(m_home.file("History")));
    }

    // An empty list is confirmed without any dialog. With two rows the question states the count
    // and says the list can be restored, and answering no makes confirm return false.
    void questionOnlyForAList()
    {
        ScriptedDialogService dialogs;
        QVERIFY(ListReplacement::confirm(dialogs, m_db));
        QVERIFY(dialogs.shown.isEmpty());
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', ''), (2, '乙', '')");
        dialogs.answerQuestion(false);
        QVERIFY(!ListReplacement::confirm(dialogs, m_db));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().title, QStringLiteral("提示"));
        QVERIFY(dialogs.shown.first().text.startsWith(QStringLiteral("导入将完全替换原有的2条名单，确认要继续么？")));
        QVERIFY(dialogs.shown.first().text.contains(QStringLiteral("可以恢复")));
    }

    void finishedReplacementKeepsARestorableCopy()
    {
        oldEvent();
        const QString before = status();
        // A fixed time, so the names can be compared. The .tmp backup joins year, month, day, hour
        // and minute unpadded, while the copy folder uses zero-padded fields with seconds.
        const QDateTime when(QDate(2027, 1, 22), QTime(9, 5));
        QString error;
        QString copy;
        {
            ListReplacement replacement(m_db, m_home.path());
            QVERIFY2(replacement.begin(&error, when), qPrintable(error));
            QCOMPARE(replacement.backupPath(), m_home.file("History/202712295.tmp"));
            QFile backup(replacement.backupPath());
            QVERIFY(backup.open(QIODevice::ReadOnly));
            // The backup is expected to hold the winner as one comma-separated line: prize level,
            // prize name, prize, participant name and remark.
            QVERIFY(QString::fromUtf8(backup.readAll()).contains(QStringLiteral("1,一等奖,电脑,中奖者,研发")));
            QVERIFY(replaceWith(replacement, {"新甲", "新乙", "新丙"}));
            // Nothing of the old list is gone before the end.
            QCOMPARE(photos(), (QStringList{"JP1.jpg", "U1.jpg"}));
            QVERIFY2(replacement.finish(&error), qPrintable(error));
            copy = replacement.copyFolder();
            QCOMPARE(copy, m_home.file("History/名单备份-20270122-090500/"));
            // Counts the old list, which has two participants, not the three new names.
            QCOMPARE(replacement.replacedCount(), qint64(2));
            QVERIFY(replacement.reportLines().join('\n').contains(copy));
        }
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"新甲|", "新乙|", "新丙|"}));
        // U1.jpg went with the old list and U1.png came with the new one.
        QCOMPARE(photos(), (QStringList{"JP1.jpg", "U1.png"}));   // the prize picture stays
        QVERIFY(QFile::exists(copy + "Photos/U1.jpg"));

        // copies lists each restorable copy with the old list's participant and photo counts and
        // the time passed to begin.
        const QList<ListReplacement::Copy> copies = ListReplacement::copies(m_home.path());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().participants, qint64(2));
        QCOMPARE(copies.first().photos, qint64(1));
        QCOMPARE(copies.first().made, when);

        // The restore brings back the list with its results and photos, and keeps the replaced one in turn.
        QString newCopy;
        // Restoring also copies the list being replaced and returns that copy in newCopy, which is
        // why two copies exist afterwards.
        QVERIFY2(ListReplacement::restore(m_db, m_home.path(), copy, &error, &newCopy), qPrintable(error));
        QCOMPARE(status(), before);
        QCOMPARE(photos(), (QStringList{"JP1.jpg", "U1.jpg"}));
        QFile restored(m_home.file("Photos/U1.jpg"));
        QVERIFY(restored.open(QIODevice::ReadOnly));
        QCOMPARE(restored.readAll(), QByteArray("old photo"));
        QVERIFY(QFile::exists(copy + "Photos/U1.jpg"));        // the copy stays restorable
        QVERIFY(QFile::exists(newCopy + "Photos/U1.png"));
        QCOMPARE(ListReplacement::copies(m_home.path()).size(), 2);
    }

    // Anything short of finish() (a failure, a stop, the process ending) leaves the event as it was.
    void unfinishedReplacementChangesNothing()
    {
        oldEvent();
        const QString before = status();
        QString error;
        {
            // Destroyed at the end of this block after a committed import but without finish,
            // which must still leave no trace.
            ListReplacement replacement(m_db, m_home.path());
            QVERIFY2(replacement.begin(&error), qPrintable(error));
            QVERIFY(replaceWith(replacement, {"新甲", "新乙"}));
        }
        QCOMPARE(status(), before);
        QCOMPARE(photos(), (QStringList{"JP1.jpg", "U1.jpg"}));
        QVERIFY(ListReplacement::copies(m_home.path()).isEmpty());
        // Neither a copy folder nor the hidden new-photo folder may be left in History.
        QVERIFY(QDir(m_home.file("History")).entryList({"名单备份-*", ".新照片-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    }

    void noBackupNoErase()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart, JxID, UserStatus) VALUES (1, '弃奖者', '', '无', 1)");
        QDir(m_home.file("History")).removeRecursively();
        // With History a plain file, the backup cannot be written, so begin must refuse, stay
        // inactive and keep the one participant.
        QVERIFY(touch(m_home.file("History")));   // a file where the folder belongs
        ListReplacement replacement(m_db, m_home.path());
        QString error;
        QVERIFY(!replacement.begin(&error));
        QVERIFY(error.contains(QStringLiteral("备份失败")));
        QVERIFY(!replacement.isActive());
        QCOMPARE(participantCount(m_db), qint64(1));
        // Removed so that the next init can recreate History as a folder.
        QFile::remove(m_home.file("History"));
    }

    // With no old participants, finish produces neither a copy nor a backup, and the new photo
    // still ends up in Photos, which init had removed.
    void emptyListNeedsNoCopy()
    {
        ListReplacement replacement(m_db, m_home.path());
        QString error;
        QVERIFY(replacement.begin(&error));
        QVERIFY(replaceWith(replacement, {"甲"}));
        QVERIFY(replacement.finish(&error));
        QVERIFY(replacement.copyFolder().isEmpty());
        QVERIFY(replacement.backupPath().isEmpty());
        QCOMPARE(ImportFixture::rows(m_db), QStringList{"甲|"});
        QCOMPARE(photos(), QStringList{"U1.png"});
    }

    // Photos/ made a link to a folder outside the home: nothing there is touched, names with "U" included.
    void photosLinkedOutsideAreLeftAlone()
    {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        for (const char* name : {"U1.jpg", "Unterlagen Vertrag.docx", "U2.png"})
            QVERIFY(touch(outside.filePath(QString::fromUtf8(name))));
        QDir(m_home.file("Photos")).removeRecursively();
        // Photos becomes a symbolic link to the temporary folder. After finish, all three files
        // there must still exist, including the two whose names start with U, and the report must
        // say the folder points outside the program directory.
        QVERIFY(QFile::link(outside.path(), m_home.file("Photos")));
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart, UserPhoto) VALUES (1, '甲', '', 'Photos/U1.jpg')");
        ListReplacement replacement(m_db, m_home.path());
        QString error;
        QVERIFY(replacement.begin(&error));
        QVERIFY(replaceWith(replacement, {"乙"}));
        QVERIFY(replacement.finish(&error));
        for (const char* name : {"U1.jpg", "Unterlagen Vertrag.docx", "U2.png"})
            QVERIFY2(QFile::exists(outside.filePath(QString::fromUtf8(name))), name);
        QVERIFY(replacement.reportLines().join('\n').contains(QStringLiteral("指向程序目录之外")));
        // Removes only the link, so the next init does not work through it.
        QFile::remove(m_home.file("Photos"));
    }
};

// Runs without a GUI application, because these tests use no widgets.
QTEST_GUILESS_MAIN(tst_ListReplacement)
#include "tst_listreplacement.moc"
