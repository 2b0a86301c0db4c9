/*
 * Tests start-up: percent-encoding and addresses of load-error reports, the single-instance lock
 * on a home folder, folder error messages, and StartUp::load on a test home. The lock cases cover
 * a second copy, stale and empty lock files, a lock file deleted or replaced under a running copy,
 * and two processes racing on a folder that does not yet exist, the last ones through a separate
 * helper program that prints one outcome line. The load cases cover bad numeric keys, a missing or
 * empty database, a damaged settings file kept aside, and the index-rebuild notice. Every case
 * builds its own home and scripted dialog service and checks the messages it recorded.
 */
#include "IniFile.h"
#include "InstanceLock.h"
#include "LoadErrorReport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ScriptedDialogService.h"
#include "StartUp.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void encodesDescription_data();
    void encodesDescription();
    void reportUrlOnlyWhenAddressSet();
    void secondInstanceIsRefused();
    void staleLockOfAnEndedCopyIsTakenOver();
    void emptyStaleLockIsTakenOver();
    void twoCopiesAtOnceOnAnEmptyFolder();
    void deletedLockFileLetsNoSecondCopyIn_data();
    void deletedLockFileLetsNoSecondCopyIn();
    void readOnlyHomeIsReportedAsSuch();
    void folderErrorsAreDescribedInChinese_data();
    void folderErrorsAreDescribedInChinese();
    void loadsDefaultHome();
    void missingOrBadNumericKeyIsLoadError_data();
    void missingOrBadNumericKeyIsLoadError();
    void missingDatabaseIsLoadError();
    void damagedSettingsFileStartsWithDefaults_data();
    void damagedSettingsFileStartsWithDefaults();
    void zeroByteDatabaseIsLeftAsItWas();
    void indexNoticeOnlyForALargeRebuild_data();
    void indexNoticeOnlyForALargeRebuild();
};

// Each row pairs a description with its UTF-8 percent-encoding: ASCII letters, digits and the dot
// pass through, a two-byte character gives two escapes, a Chinese character three, and space, &, =
// and # are escaped so they cannot split the report's query.
void TestStartUp::encodesDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("ascii") << "Error42" << "Error42";
    QTest::newRow("chinese three bytes each") << "错误" << "%E9%94%99%E8%AF%AF";
    QTest::newRow("two-byte character") << "é" << "%C3%A9";
    QTest::newRow("query characters do not break the address") << "a&b=c d#e" << "a%26b%3Dc%20d%23e";
    QTest::newRow("mixed") << "文件 config.ini" << "%E6%96%87%E4%BB%B6%20config.ini";
}

void TestStartUp::encodesDescription()
{
    QFETCH(QString, description);
    QFETCH(QString, encoded);
    QCOMPARE(LoadErrorReport::encodeDescription(description), encoded);
}

void TestStartUp::reportUrlOnlyWhenAddressSet()
{
    // An empty report address gives an empty URL whatever the error number and description are.
    QVERIFY(LoadErrorReport::reportUrl(QString(), 13, QStringLiteral("x")).isEmpty());
    const QUrl url = LoadErrorReport::reportUrl(QStringLiteral("https://example.org/"), 13, QStringLiteral("类型不匹配"));
    // The address gets the probug path and a query of program name, error number and encoded
    // description, in that order.
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("https://example.org/probug/?proName=orv2016&errNum=13&Dsc=%E7%B1%BB%E5%9E%8B%E4%B8%8D%E5%8C%B9%E9%85%8D"));

    ScriptedDialogService dialogs;
    QList<QUrl> opened;
    // With no address show still displays one critical box with the load-error title but must
    // never call the opener.
    LoadErrorReport::show(dialogs, QString(), 13, QStringLiteral("坏了"), [&](const QUrl& u) { opened << u; });
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("加载错误"));
    QCOMPARE(dialogs.shown[0].icon, DialogService::Icon::Critical);
    QVERIFY(opened.isEmpty());
}

void TestStartUp::secondInstanceIsRefused()
{
    TestHome home;
    QVERIFY(home.isValid());
    ScriptedDialogService dialogs;
    InstanceLock first(home.path());
    // The first lock is taken silently; the second on the same home fails with one warning and
    // leaves the first lock held.
    QVERIFY(first.acquire(dialogs));
    QVERIFY(dialogs.shown.isEmpty());

    InstanceLock second(home.path());
    QVERIFY(!second.acquire(dialogs));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("程序已经在运行!!"));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("提示"));
    QCOMPARE(dialogs.shown[0].icon, DialogService::Icon::Warning);
    QVERIFY(first.isLocked());
}

void TestStartUp::staleLockOfAnEndedCopyIsTakenOver()
{
    TestHome home;
    // A lock file left by a process that no longer exists.
    QFile stale(home.file(QStringLiteral("orvanta-draw.lock")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // The file holds a process id, the program name and this machine's host name; the test takes
    // pid 999999 as a process that no longer runs, so acquiring takes the lock over without any
    // message.
    stale.write("999999\norvanta-draw\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    ScriptedDialogService dialogs;
    InstanceLock lock(home.path());
    QVERIFY(lock.acquire(dialogs));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestStartUp::emptyStaleLockIsTakenOver()
{
    // A crash between creating the lock file and writing it leaves it empty.
    TestHome home;
    QFile stale(home.file(QStringLiteral("orvanta-draw.lock")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    ScriptedDialogService dialogs;
    InstanceLock lock(home.path());
    QVERIFY(lock.acquire(dialogs));
    QVERIFY(dialogs.shown.isEmpty());
    // After the takeover the lock is really held: a second lock on the same home gets HeldByOther
    // instead of also treating the file as stale.
    InstanceLock second(home.path());
    QCOMPARE(second.tryAcquire(), InstanceLock::Result::HeldByOther);
}

void TestStartUp::twoCopiesAtOnceOnAnEmptyFolder()
{
    QTemporaryDir dir;
    // The home folder does not exist yet, so both copies must create it while racing for the lock.
    const QString home = dir.filePath(QStringLiteral("新的活动")) + QLatin1Char('/');
    QProcess first;
    QProcess second;
    // Both helpers are started before either is waited on, so their start-ups overlap.
    for (QProcess* copy : {&first, &second})
        copy->start(QStringLiteral(STARTUP_RACE_HELPER), {home});
    QStringList outcomes;
    for (QProcess* copy : {&first, &second}) {
        QVERIFY(copy->waitForStarted(30000));
        // Reads until a full line arrives or 60 seconds pass without data; that line is the
        // helper's outcome.
        while (!copy->canReadLine() && copy->waitForReadyRead(60000)) {
        }
        outcomes << QString::fromUtf8(copy->readLine()).trimmed();
    }
    for (QProcess* copy : {&first, &second}) {
        // The helpers are expected to end once their input is closed.
        copy->closeWriteChannel();
        QVERIFY(copy->waitForFinished(30000));
    }
    // Sorted so the check does not depend on which copy won: one copy refused with the running
    // message and one running.
    outcomes.sort();
    QCOMPARE(outcomes, (QStringList{QStringLiteral("refused: 程序已经在运行!!"), QStringLiteral("running")}));

    // The copy that ran left a complete home that starts.
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    // The home the winner built must load, contain skin files, and have no *.building entries left
    // in it.
    QVERIFY(StartUp::load(home, db, settings, dialogs, {}));
    QVERIFY(!QDir(home + QStringLiteral("skin")).entryList({QStringLiteral("*.jsk")}).isEmpty());
    QVERIFY(QDir(home).entryList({QStringLiteral("*.building")}).isEmpty());
}

void TestStartUp::readOnlyHomeIsReportedAsSuch()
{
    QTemporaryDir dir;
    QString home = dir.path() + QStringLiteral("/只读/");
    QVERIFY(QDir().mkpath(home));
    QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    if (QFileInfo(home).isWritable()) {
        // The administrator may write anywhere; a system folder that refuses even them stands in.
        home = QStringLiteral("/sys/orvanta-home/");
        // The probe folder is removed again at once, so a skip leaves nothing behind.
        if (QDir(QStringLiteral("/sys")).mkdir(QStringLiteral("orvanta-home"))) {
            QDir(QStringLiteral("/sys")).rmdir(QStringLiteral("orvanta-home"));
            QSKIP("no folder here refuses to be written");
        }
    }
    ScriptedDialogService dialogs;
    InstanceLock lock(home);
    // openHome must fail with one load-error box that names the read-only reason and the cleaned
    // home path, not the already-running message.
    QVERIFY(!StartUp::openHome(home, lock, dialogs, {}));
    // Write permission is given back right away so the temporary folder can be removed.
    QFile::setPermissions(dir.path() + QStringLiteral("/只读/"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("加载错误"));
    QVERIFY(dialogs.shown[0].text.contains(QStringLiteral("只读")));
    QVERIFY(dialogs.shown[0].text.contains(QDir::cleanPath(home)));
    QVERIFY(!dialogs.shown[0].text.contains(QStringLiteral("程序已经在运行")));
}

void TestStartUp::folderErrorsAreDescribedInChinese_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // EROFS, EACCES and ENOSPC each have their own reason; any other value, EIO here, gets the
    // general message.
    QTest::newRow("read-only file system") << EROFS << QStringLiteral("只读");
    QTest::newRow("no permission") << EACCES << QStringLiteral("没有写入的权限");
    QTest::newRow("disk full") << ENOSPC << QStringLiteral("磁盘已满");
    QTest::newRow("other") << EIO << QStringLiteral("无法使用文件夹");
}

void TestStartUp::folderErrorsAreDescribedInChinese()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString text = InstanceLock::describeFolderError(QStringLiteral("/data/年会/"), error);
    QVERIFY(text.contains(reason));
    QVERIFY(text.contains(QStringLiteral("/data/年会/")));
    // The system's own words come after the description.
    QVERIFY(text.indexOf(QStringLiteral("详细信息")) > text.indexOf(reason));
}

void TestStartUp::loadsDefaultHome()
{
    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    // A fresh test home loads with no message, a non-empty BT1 and hideReStr set to an asterisk.
    QVERIFY(StartUp::load(home.path(), db, settings, dialogs, {}));
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(!settings.BT1.isEmpty());
    QCOMPARE(settings.hideReStr, QStringLiteral("*"));
}

void TestStartUp::deletedLockFileLetsNoSecondCopyIn_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("lock file deleted") << false;
    QTest::newRow("lock file replaced by another") << true;
}

// The first copy runs in a process of its own; its lock file is deleted (or replaced) under it, and a
// second process on the same home is still refused.
void TestStartUp::deletedLockFileLetsNoSecondCopyIn()
{
    QFETCH(bool, replaced);
    TestHome home;
    QVERIFY(home.isValid());
    // Starts the helper on the test home and returns its first output line, or an empty string if
    // it did not start within 30 seconds.
    const auto startCopy = [&](QProcess& copy) {
        copy.start(QStringLiteral(STARTUP_RACE_HELPER), {home.path()});
        if (!copy.waitForStarted(30000))
            return QString();
        while (!copy.canReadLine() && copy.waitForReadyRead(60000)) {
        }
        return QString::fromUtf8(copy.readLine()).trimmed();
    };
    QProcess first;
    QCOMPARE(startCopy(first), QStringLiteral("running"));
    const QString lockFile = home.file(QStringLiteral("orvanta-draw.lock"));
    // The lock file is removed while the first copy still runs; in the replaced row a new file
    // with another pid takes its place.
    QVERIFY(QFile::remove(lockFile));
    if (replaced) {
        QFile other(lockFile);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("12345\n");
    }

    QProcess second;
    // The second copy must still be refused and exit with code 1, so the refusal has to hold even
    // though the file is gone or foreign.
    QCOMPARE(startCopy(second), QStringLiteral("refused: 程序已经在运行!!"));
    second.closeWriteChannel();
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 1);

    // In this process too, while the first copy runs.
    InstanceLock third(home.path());
    QCOMPARE(third.tryAcquire(), InstanceLock::Result::HeldByOther);

    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(30000));
    // Once the first copy has ended, the same lock object acquires, so the earlier refusal came
    // from the running copy and not from the altered file.
    QCOMPARE(third.tryAcquire(), InstanceLock::Result::Acquired);
}

void TestStartUp::missingOrBadNumericKeyIsLoadError_data()
{
    QTest::addColumn<QString>("value");
    // An empty value and a non-numeric character both leave luckDelay unreadable as a number.
    QTest::newRow("empty") << QString();
    QTest::newRow("not a number") << QStringLiteral("快");
}

void TestStartUp::missingOrBadNumericKeyIsLoadError()
{
    QFETCH(QString, value);
    TestHome home;
    const QString ini = home.file(QStringLiteral("config.ini"));
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("luckDelay"), value, ini));
    // A report address is set so the failure must also open one report URL that starts with the
    // program name and an error number.
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("errorReportUrl"), QStringLiteral("http://report.test"), ini));

    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    QList<QUrl> opened;
    QVERIFY(!StartUp::load(home.path(), db, settings, dialogs, [&](const QUrl& u) { opened << u; }));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("加载错误"));
    // The box must name the bad key, so the operator can see which setting failed.
    QVERIFY(dialogs.shown[0].text.contains(QStringLiteral("luckDelay")));
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].toString().startsWith(QStringLiteral("http://report.test/probug/?proName=orv2016&errNum=")));
}

void TestStartUp::missingDatabaseIsLoadError()
{
    TestHome home;
    // Only the database file is removed while the settings stay valid, so the failure comes from
    // the database alone.
    QVERIFY(QFile::remove(home.file(QString::fromLatin1(MainDatabase::fileName))));
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    QVERIFY(!StartUp::load(home.path(), db, settings, dialogs, {}));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("加载错误"));
}

void TestStartUp::damagedSettingsFileStartsWithDefaults_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("said");
    // Three kinds of damage, each paired with the phrase the notice must use for it: NUL bytes,
    // binary bytes that include control characters, and a line not in key=value form.
    QTest::newRow("NUL bytes") << QByteArray(300, '\0') << QStringLiteral("空字符（NUL）");
    QTest::newRow("binary junk") << QByteArray("\x1a\x89PNG\r\n", 7) + QByteArray(3, '\0') + QByteArray("IHDR\x01\x02")
                                 << QStringLiteral("控制字符");
    QTest::newRow("a line of no INI form") << QByteArray("这一行被别的程序写乱了") << QStringLiteral("不是“键=值”");
}

// A settings file that holds what no settings file holds starts the event with the defaults for what
// cannot be read and the operator's values for what can; the damaged file is kept beside and the operator
// told once.
void TestStartUp::damagedSettingsFileStartsWithDefaults()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, said);
    TestHome home;
    const QString ini = home.file(QStringLiteral("config.ini"));
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("BT1"), QStringLiteral("2027 星光年会"), ini));
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("luckDelay"), QStringLiteral("17"), ini));
    QVERIFY(WriteIniValue(QStringLiteral("music"), QStringLiteral("BgMusicFile"), QStringLiteral("开场.mp3"), ini));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The damage replaces the lines of two numeric keys, so they cannot be read.
    bytes.replace("luckType=0", damage);
    bytes.replace("timeProtectNum=3", "timeProtectNum=3" + damage.left(2) + "9");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    // Loading still succeeds, with one notice under the prompt title instead of the load-error
    // title, naming the kind of damage and the config.ini.damaged copy.
    QVERIFY(StartUp::load(home.path(), db, settings, dialogs, {}));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("提示"));
    QVERIFY2(dialogs.shown[0].text.contains(said) && dialogs.shown[0].text.contains(QStringLiteral("config.ini.damaged")),
             qPrintable(dialogs.shown[0].text));
    // Readable values survive, including a key in another section, while the two damaged keys come
    // back as 0 and 3.
    QCOMPARE(settings.BT1, QStringLiteral("2027 星光年会"));
    QCOMPARE(settings.luckDelay, 17);
    QCOMPARE(settings.luckType, 0);
    QCOMPARE(settings.timeProtectNum, 3);
    QCOMPARE(ReadIniValue(QStringLiteral("music"), QStringLiteral("BgMusicFile"), ini), QStringLiteral("开场.mp3"));
    QFile kept(ini + QStringLiteral(".damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The kept copy holds exactly the damaged bytes, and it is the only config.ini.* file in the
    // home, hidden ones included.
    QCOMPARE(kept.readAll(), bytes);
    QVERIFY(QDir(home.path()).entryList({QStringLiteral("config.ini.*")}, QDir::Files | QDir::Hidden)
            == QStringList{QStringLiteral("config.ini.damaged")});

    // Said once: the next start finds a sound file.
    db.close();
    ScriptedDialogService again;
    QVERIFY(StartUp::load(home.path(), db, settings, again, {}));
    QVERIFY(again.shown.isEmpty());
}

// An empty database file is refused at start-up and left as it was (no empty database written into it).
void TestStartUp::zeroByteDatabaseIsLeftAsItWas()
{
    TestHome home;
    const QString path = home.file(QLatin1String(MainDatabase::fileName));
    // The -wal and -shm side files are removed too, so only the empty main file is left.
    for (const QString& side : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(side);
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    QVERIFY(!StartUp::load(home.path(), db, settings, dialogs, {}));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("加载错误"));
    // The message must give the size as 0 bytes, and afterwards the file is still empty and no
    // -wal file exists, so the load wrote nothing.
    QVERIFY2(dialogs.shown[0].text.contains(QStringLiteral("0 字节")), qPrintable(dialogs.shown[0].text));
    QCOMPARE(QFileInfo(path).size(), 0);
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
}

void TestStartUp::indexNoticeOnlyForALargeRebuild_data()
{
    QTest::addColumn<bool>("indexLost");
    QTest::addColumn<qint64>("extraRows");     // minimumRows above the home's number of participants
    QTest::addColumn<QStringList>("told");
    // The notice's row threshold is the participant count plus extraRows: at 0 the count reaches
    // it and show then hide are called; at 1 the count falls one short and neither is called, and
    // an intact index never calls them.
    QTest::newRow("rebuilt, large enough") << true << qint64(0) << QStringList{"show", "hide"};
    QTest::newRow("rebuilt, too small to tell") << true << qint64(1) << QStringList{};
    QTest::newRow("index in order") << false << qint64(0) << QStringList{};
}

void TestStartUp::indexNoticeOnlyForALargeRebuild()
{
    QFETCH(bool, indexLost);
    QFETCH(qint64, extraRows);
    QFETCH(QStringList, told);
    TestHome home;
    qint64 participants = 0;
    {
        MainDatabase db;
        QVERIFY(db.open(home.path()));
        QSqlQuery query(db.db());
        // One participant with JxID '|1|' is added, and after loading UserWins must hold exactly
        // one row in every case.
        QVERIFY(query.exec(QStringLiteral("INSERT INTO UserList (UserName, UserPart, JxID, UpdateTime) "
                                          "VALUES ('甲', '', '|1|', '2027-01-22 20:00:00')")));
        if (indexLost)   // as a tool that dropped the table would leave it
            QVERIFY(query.exec(QStringLiteral("DROP TABLE UserWins")));
        // The count is taken after the insert, so the threshold includes the added participant.
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM UserList")) && query.next());
        participants = query.value(0).toLongLong();
    }

    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    QStringList events;
    const StartUp::IndexNotice notice{[&] { events << QStringLiteral("show"); },
                                      [&] { events << QStringLiteral("hide"); }, participants + extraRows};
    // The notice carries the show and hide callbacks and the threshold; both callbacks record into
    // events in call order.
    QVERIFY(StartUp::load(home.path(), db, settings, dialogs, {}, notice));
    QCOMPARE(events, told);
    QSqlQuery count(db.db());
    // Whether rebuilt or left in order, UserWins ends with one row.
    QVERIFY(count.exec(QStringLiteral("SELECT count(*) FROM UserWins")) && count.next());
    QCOMPARE(count.value(0).toLongLong(), 1);
}

QTEST_MAIN(TestStartUp)
#include "test_startUp.moc"
