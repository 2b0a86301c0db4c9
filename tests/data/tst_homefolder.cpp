/*
 * Checks the home-folder helpers: choosing the home from the command line and program folder,
 * turning backslash paths into file-system paths, what writeDefaults installs, and that
 * ensureFilled adds only what is missing. writeDefaultsMakesAWorkingHome opens the installed
 * database and checks its prizes, demo participants, key table and password row. The last test
 * checks that shipped template databases use a rollback journal while the main database uses WAL.
 * Each test works in its own temporary folder or TestHome.
 */
#include "HomeFolder.h"
#include "IniFile.h"
#include "MainDatabase.h"
#include "TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

class TestHomeFolder final : public QObject
{
    Q_OBJECT

private slots:
    // An explicit --home wins in either form, a relative value is resolved against the current
    // directory, and results end with '/'. Without it, a program folder holding config.ini is
    // used, otherwise the per-user data location; a bare "--home" with no value falls back the
    // same way.
    void locate()
    {
        QTemporaryDir portable;
        QTemporaryDir bare;
        // An empty config.ini is enough to mark the program folder as portable.
        QFile ini(portable.filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + '/';

        QCOMPARE(HomeFolder::locate({"prog", "--home", "/srv/event"}, portable.path()), QStringLiteral("/srv/event/"));
        QCOMPARE(HomeFolder::locate({"prog", "--home=/srv/event/"}, portable.path()), QStringLiteral("/srv/event/"));
        QCOMPARE(HomeFolder::locate({"prog", "--home", "rel"}, bare.path()), QDir::currentPath() + "/rel/");
        QCOMPARE(HomeFolder::locate({"prog"}, portable.path()), portable.path() + '/');
        QCOMPARE(HomeFolder::locate({"prog"}, bare.path()), perUser);
        QCOMPARE(HomeFolder::locate({"prog", "--home"}, bare.path()), perUser);
    }

    void toFileSystemPath()
    {
        // Backslashes become forward slashes, and a path that already uses slashes is kept as it
        // is.
        QCOMPARE(HomeFolder::toFileSystemPath("Photos\\U12.jpg"), QStringLiteral("Photos/U12.jpg"));
        QCOMPARE(HomeFolder::toFileSystemPath("skin/a.jsk"), QStringLiteral("skin/a.jsk"));
    }

    void writeDefaultsMakesAWorkingHome()
    {
        TestHome home;
        QVERIFY(home.isValid());
        for (const char* folder : {"Photos", "Music", "record", "History", "skin", "skin/bak", "skin/sPhoto",
                                   "skin/src", "sys"})
            QVERIFY2(QFileInfo(home.file(folder)).isDir(), folder);
        // Files that only serve to build the home are not copied into it.
        QVERIFY(!QFile::exists(home.file("README.md")));
        QVERIFY(!QFile::exists(home.file("orvanta.db.sql")));
        QVERIFY(!QFile::exists(home.file("orvanta.db.demo")));
        // The template the shipped settings select is shipped too, with its factory copy.
        const QString skin = ReadIniValue("main", "selSkinName", home.file("config.ini"));
        QCOMPARE(skin, QStringLiteral("红色盛典"));
        QVERIFY(QFileInfo(home.file("skin/" + skin + ".jsk")).size() > 0);
        // The factory copy in skin/bak must be non-empty as well.
        QVERIFY(QFileInfo(home.file("skin/bak/" + skin + ".jsk")).size() > 0);

        MainDatabase db;
        QString error;
        QVERIFY2(db.open(home.path(), &error), qPrintable(error));
        QSqlQuery query(db.db());
        QVERIFY(query.exec("SELECT JXName, JXNum, JXGroup, JPName FROM JPList ORDER BY OrderNum"));
        QStringList prizes;
        while (query.next())
            prizes << QStringLiteral("%1 %2/%3 %4").arg(query.value(0).toString()).arg(query.value(1).toInt())
                          .arg(query.value(2).toInt()).arg(query.value(3).toString());
        // Each line reads "prize name count/group gift", in OrderNum order.
        QCOMPARE(prizes, (QStringList{"三等奖 10/2 精美保温杯", "二等奖 5/1 蓝牙耳机", "一等奖 2/1 平板电脑"}));

        // A single query checks 200 demo participants with distinct names, none with a UserStatus
        // set, and every UserPart starting with the demo marker.
        QVERIFY(query.exec("SELECT COUNT(*), COUNT(DISTINCT UserName), SUM(UserStatus), "
                           "SUM(UserPart LIKE '演示数据%') FROM UserList") && query.next());
        QCOMPARE(query.value(0).toInt(), 200);
        QCOMPARE(query.value(1).toInt(), 200);
        QCOMPARE(query.value(2).toInt(), 0);
        QCOMPARE(query.value(3).toInt(), 200);

        QVERIFY(query.exec("SELECT KeyName, KeyAsc FROM KeyBoard ORDER BY ID"));
        QStringList keys;
        while (query.next()) {
            keys << query.value(0).toString();
            const int code = query.value(1).toInt();
            // No default key may use code 27 or any code from 37 to 40.
            QVERIFY(code != 27 && (code < 37 || code > 40));
        }
        QCOMPARE(keys, (QStringList{"starKey", "stopKey", "clearKey", "cancelKey", "lstOutKey", "lstPrtKey",
                                    "playLuckKey", "soundKey", "screenKey"}));

        QVERIFY(query.exec("SELECT isPassWord, pwd FROM UPassWord WHERE ID = 1") && query.next());
        QCOMPARE(query.value(0).toInt(), 0);
        // The stored pwd is 16 hex characters taken from offset 8 of the MD5 hex digest of the
        // default password, and isPassWord 0 leaves it switched off.
        const QByteArray digest = QCryptographicHash::hash("580724", QCryptographicHash::Md5).toHex();
        QCOMPARE(query.value(1).toString(), QString::fromLatin1(digest.mid(8, 16)));
    }

    void ensureFilledLeavesAnExistingHomeAlone()
    {
        QTemporaryDir dir;
        const QString home = dir.path() + "/event/";
        QString error;
        // The first fill of a missing folder creates the folder and its database.
        QVERIFY2(HomeFolder::ensureFilled(home, &error), qPrintable(error));
        QVERIFY(QFile::exists(home + MainDatabase::fileName));

        QVERIFY(WriteIniValue("main", "BT1", "我的年会", home + "config.ini"));
        QVERIFY(QFile::remove(home + MainDatabase::fileName));
        // Once config.ini exists, the folder counts as filled: the edited title stays and the
        // deleted database is not recreated.
        QVERIFY(HomeFolder::ensureFilled(home, &error));
        QCOMPARE(ReadIniValue("main", "BT1", home + "config.ini"), QStringLiteral("我的年会"));
        QVERIFY(!QFile::exists(home + MainDatabase::fileName));
    }

    void fillingNeverOverwritesEventData()
    {
        // A folder that lost its config.ini keeps its database; only what is missing is written.
        QTemporaryDir dir;
        const QString home = dir.path() + '/';
        QVERIFY(HomeFolder::writeDefaults(home));
        {
            MainDatabase db;
            QVERIFY(db.open(home));
            QVERIFY(QSqlQuery(db.db()).exec("DELETE FROM UserList WHERE ID > 1"));
        }
        QVERIFY(QFile::remove(home + "config.ini"));
        QVERIFY(HomeFolder::ensureFilled(home));
        QVERIFY(QFile::exists(home + "config.ini"));
        MainDatabase db;
        QVERIFY(db.open(home));
        QSqlQuery query(db.db());
        QVERIFY(query.exec("SELECT COUNT(*) FROM UserList") && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }

    void templatesUseARollbackJournal()
    {
        // Every shipped database but the main one must be complete as a single file.
        TestHome home;
        QDirIterator it(home.path(), {"*.jsk"}, QDir::Files, QDirIterator::Subdirectories);
        int templates = 0;
        while (it.hasNext()) {
            ++templates;
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray header = file.read(20);
            // Read from the SQLite header, 1 means a rollback journal and 2 means WAL.
            QCOMPARE(int(header.at(18)), 1);   // write version 1: not WAL
            QVERIFY(!QFile::exists(path + "-wal") && !QFile::exists(path + "-journal"));
        }
        // At least one template must be found, or the loop would prove nothing.
        QVERIFY(templates > 0);
        QFile main(home.file(MainDatabase::fileName));
        QVERIFY(main.open(QIODevice::ReadOnly));
        // The main database, unlike the templates, is in WAL mode.
        QCOMPARE(int(main.read(20).at(18)), 2);
    }
};

QTEST_GUILESS_MAIN(TestHomeFolder)
#include "tst_homefolder.moc"
