/*
 * Tests TemplateWorkingCopy, which handles the files of one designer session. It makes
 * skin/sdb.tmp from a template, tells whether the copy's rows differ from the template, saves it
 * back over the template or discards it, restores from the skin/bak factory copy and manages
 * pictures added under skin/sPhoto. init builds a fresh TestHome for each test. The helpers read
 * and write raw bytes and run SQL on a file through TemplateDatabase. create must run before the
 * working copy is edited, and close settles the lists of added and removed files.
 */
#include "TemplateDatabase.h"
#include "TemplateWorkingCopy.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// The files of a designer run: working copy, change test, save, discard, factory copy, picture folder.
class TestTemplateWorkingCopy final : public QObject
{
    Q_OBJECT

private:
    // Replaced in each init. The previous home is destroyed then.
    std::unique_ptr<TestHome> m_home;

    QString templatePath() const { return m_home->file(QStringLiteral("skin/红色盛典.jsk")); }

    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs one statement on the given file. The connection closes when db leaves scope, before the
    // caller checks the file.
    static void execOn(const QString& path, const QString& sql)
    {
        TemplateDatabase db;
        QVERIFY(db.open(path));
        QSqlQuery q(db.db());
        QVERIFY(q.exec(sql));
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_home->isValid());
    }

    void createCopiesTheTemplate()
    {
        TemplateWorkingCopy copy(m_home->path(), templatePath());
        QString error;
        QVERIFY(copy.create(&error));
        // The working copy always lives at skin/sdb.tmp and starts as a byte-for-byte copy.
        QCOMPARE(copy.workingPath(), m_home->file(QStringLiteral("skin/sdb.tmp")));
        QCOMPARE(bytesOf(copy.workingPath()), bytesOf(templatePath()));
        QVERIFY(!copy.isChanged());
        QCOMPARE(copy.factoryPath(), m_home->file(QStringLiteral("skin/bak/红色盛典.jsk")));
    }

    void damagedTemplateIsNamed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        // An absent file, non-database bytes and a zero-length file must each make create fail
        // with the file's name in the error and leave no working copy.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray("garbage garbage garbage") << true;
        QTest::newRow("empty file") << QByteArray() << true;
    }
    void damagedTemplateIsNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        const QString path = m_home->file(QStringLiteral("skin/坏模板.jsk"));
        if (exists)
            write(path, content);
        TemplateWorkingCopy copy(m_home->path(), path);
        QString error;
        QVERIFY(!copy.create(&error));
        QVERIFY2(error.contains(QStringLiteral("坏模板.jsk")), qPrintable(error));
        QVERIFY(!copy.workingCopyExists());
    }

    void changeTestFollowsTheRowsNotTheBytes()
    {
        TemplateWorkingCopy copy(m_home->path(), templatePath());
        QString error;
        QVERIFY(copy.create(&error));
        // Moving txt_zbt by 5 and then back changes the file's bytes but not its rows, so the copy
        // counts as unchanged. Deleting the working copy counts as changed.
        execOn(copy.workingPath(), QStringLiteral("UPDATE LuckObj SET ObjX=ObjX+5 WHERE ObjName='txt_zbt'"));
        QVERIFY(copy.isChanged());
        execOn(copy.workingPath(), QStringLiteral("UPDATE LuckObj SET ObjX=ObjX-5 WHERE ObjName='txt_zbt'"));
        QVERIFY(bytesOf(copy.workingPath()) != bytesOf(templatePath()));
        QVERIFY(!copy.isChanged());
        QFile::remove(copy.workingPath());
        QVERIFY(copy.isChanged());
    }

    void saveReplacesTheTemplateWhole()
    {
        TemplateWorkingCopy copy(m_home->path(), templatePath());
        QString error;
        QVERIFY(copy.create(&error));
        execOn(copy.workingPath(), QStringLiteral("UPDATE LuckBg SET BgColor='0x010203'"));
        QVERIFY(copy.save(&error));
        QCOMPARE(bytesOf(templatePath()), bytesOf(copy.workingPath()));
        QVERIFY(!copy.isChanged());
        // Nothing is left beside it.
        const QStringList rest = QDir(m_home->file(QStringLiteral("skin"))).entryList({QStringLiteral("红色盛典*")}, QDir::Files);
        QCOMPARE(rest, QStringList{QStringLiteral("红色盛典.jsk")});
    }

    void failedSaveLeavesTheOldTemplate()
    {
        TemplateWorkingCopy copy(m_home->path(), templatePath());
        QString error;
        QVERIFY(copy.create(&error));
        execOn(copy.workingPath(), QStringLiteral("UPDATE LuckBg SET BgColor='0x010203'"));
        const QByteArray before = bytesOf(templatePath());
        // The folder refuses new files: the copy cannot be written beside the template.
        const QString skin = m_home->file(QStringLiteral("skin"));
        // Owner read and execute only, so no file can be created in skin. Write permission is
        // given back before the checks, so the home can later be deleted.
        QFile::setPermissions(skin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool saved = copy.save(&error);
        QFile::setPermissions(skin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Some users can write into read-only folders anyway; the test is skipped for them.
        if (saved)
            QSKIP("this user may write into read-only folders");
        QVERIFY(!error.isEmpty());
        QCOMPARE(bytesOf(templatePath()), before);
        // After a failed save the template keeps its bytes and the copy still counts as changed.
        QVERIFY(copy.isChanged());
    }

    void addedFilesStayInThePictureFolder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "logo.png" << ".png";
        QTest::newRow("no extension") << "logo" << "";
        // The odd extension ".p n%g" comes out as ".png", and a source without an extension gets
        // none.
        QTest::newRow("odd extension") << "a.p n%g" << ".png";
    }
    void addedFilesStayInThePictureFolder()
    {
        QFETCH(QString, source);
        QFETCH(QString, extension);
        const QString path = m_home->file(source);
        write(path, "picture");
        TemplateWorkingCopy copy(m_home->path(), templatePath());
        QString error;
        const QString relative = copy.addFile(path, QStringLiteral("img"), &error);
        QVERIFY2(!relative.isEmpty(), qPrintable(error));
        QVERIFY(relative.startsWith(QStringLiteral("skin/sPhoto/img")));
        // The name is the prefix plus 8 characters plus the extension. For "logo.png" that is 15 +
        // 8 + 4 = 27 characters.
        QCOMPARE(relative.size(), QStringLiteral("skin/sPhoto/img").size() + 8 + extension.size());
        QVERIFY(relative.endsWith(extension));
        QCOMPARE(bytesOf(m_home->file(relative)), QByteArray("picture"));
        // addedFiles lists absolute paths.
        QCOMPARE(copy.addedFiles(), QStringList{m_home->file(relative)});
    }

    void discardAndSaveSettleTheFileLists()
    {
        const QString pic = m_home->file(QStringLiteral("logo.png"));
        write(pic, "picture");
        TemplateWorkingCopy copy(m_home->path(), templatePath());
        QString error;
        QVERIFY(copy.create(&error));
        const QString added = m_home->file(copy.addFile(pic, QStringLiteral("img"), &error));
        const QString kept = m_home->file(QStringLiteral("skin/sPhoto/红色盛典.jpg"));
        // Removal paths may use backslashes.
        copy.removeFileOnSave(QStringLiteral("skin\\sPhoto\\红色盛典.jpg"));
        // A path that leaves the picture folder is never deleted.
        copy.removeFileOnSave(QStringLiteral("config.ini"));
        copy.removeFileOnSave(QStringLiteral("skin/sPhoto/../../config.ini"));
        // Discarding deletes the added picture, performs none of the listed removals and removes
        // the working copy.
        QVERIFY(copy.close(false, &error));
        QVERIFY(!QFileInfo::exists(added));
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY(!copy.workingCopyExists());

        QVERIFY(copy.create(&error));
        // After a save, the removal inside sPhoto happens while config.ini stays, and both file
        // lists end empty.
        copy.removeFileOnSave(QStringLiteral("skin/sPhoto/红色盛典.jpg"));
        copy.removeFileOnSave(QStringLiteral("config.ini"));
        QVERIFY(copy.close(true, &error));
        QVERIFY(!QFileInfo::exists(kept));
        QVERIFY(QFileInfo::exists(m_home->file(QStringLiteral("config.ini"))));
        QVERIFY(copy.addedFiles().isEmpty() && copy.removedFiles().isEmpty());
    }

    void factoryRestoreReplacesTemplateAndCopy()
    {
        // No create is needed: the factory copy exists in the test home, and both the template and
        // the working copy are rebuilt from it.
        TemplateWorkingCopy copy(m_home->path(), templatePath());
        QString error;
        write(templatePath(), "broken");
        QVERIFY(copy.factoryCopyExists());
        QVERIFY(copy.restoreTemplateFromFactory(&error));
        QVERIFY(copy.restoreWorkingCopyFromFactory(&error));
        QCOMPARE(bytesOf(templatePath()), bytesOf(copy.factoryPath()));
        QCOMPARE(bytesOf(copy.workingPath()), bytesOf(copy.factoryPath()));
        // checkTemplate confirms that the restored file opens as a valid template again.
        QVERIFY(TemplateWorkingCopy::checkTemplate(templatePath(), &error));
    }
};

QTEST_MAIN(TestTemplateWorkingCopy)
#include "tst_templateworkingcopy.moc"
