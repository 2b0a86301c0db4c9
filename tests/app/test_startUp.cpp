#include "IniFile.h"
#include "InstanceLock.h"
#include "LoadErrorReport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ScriptedDialogService.h"
#include "StartUp.h"
#include "TestHome.h"

#include <QFile>
#include <QtTest>

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void encodesDescription_data();
    void encodesDescription();
    void reportUrlOnlyWhenAddressSet();
    void secondInstanceIsRefused();
    void staleLockOfAnEndedCopyIsTakenOver();
    void loadsDefaultHome();
    void missingOrBadNumericKeyIsLoadError_data();
    void missingOrBadNumericKeyIsLoadError();
    void missingDatabaseIsLoadError();
};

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
    QVERIFY(LoadErrorReport::reportUrl(QString(), 13, QStringLiteral("x")).isEmpty());
    const QUrl url = LoadErrorReport::reportUrl(QStringLiteral("https://example.org/"), 13, QStringLiteral("类型不匹配"));
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("https://example.org/probug/?proName=orv2016&errNum=13&Dsc=%E7%B1%BB%E5%9E%8B%E4%B8%8D%E5%8C%B9%E9%85%8D"));

    ScriptedDialogService dialogs;
    QList<QUrl> opened;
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
    stale.write("999999\norvanta-draw\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    ScriptedDialogService dialogs;
    InstanceLock lock(home.path());
    QVERIFY(lock.acquire(dialogs));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestStartUp::loadsDefaultHome()
{
    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    QVERIFY(StartUp::load(home.path(), db, settings, dialogs, {}));
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(!settings.BT1.isEmpty());
    QCOMPARE(settings.hideReStr, QStringLiteral("*"));
}

void TestStartUp::missingOrBadNumericKeyIsLoadError_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << QString();
    QTest::newRow("not a number") << QStringLiteral("快");
}

void TestStartUp::missingOrBadNumericKeyIsLoadError()
{
    QFETCH(QString, value);
    TestHome home;
    const QString ini = home.file(QStringLiteral("config.ini"));
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("luckDelay"), value, ini));
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("errorReportUrl"), QStringLiteral("http://report.test"), ini));

    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    QList<QUrl> opened;
    QVERIFY(!StartUp::load(home.path(), db, settings, dialogs, [&](const QUrl& u) { opened << u; }));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("加载错误"));
    QVERIFY(dialogs.shown[0].text.contains(QStringLiteral("luckDelay")));
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].toString().startsWith(QStringLiteral("http://report.test/probug/?proName=orv2016&errNum=")));
}

void TestStartUp::missingDatabaseIsLoadError()
{
    TestHome home;
    QVERIFY(QFile::remove(home.file(QString::fromLatin1(MainDatabase::fileName))));
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    QVERIFY(!StartUp::load(home.path(), db, settings, dialogs, {}));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("加载错误"));
}

QTEST_MAIN(TestStartUp)
#include "test_startUp.moc"
