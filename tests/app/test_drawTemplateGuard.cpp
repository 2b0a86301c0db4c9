/*
 * Tests DrawTemplateGuard::ensureReadable, which checks the selected draw template "skin/NAME.jsk"
 * in the home before the draw screen opens, together with the error texts of
 * TemplateCheck::problemOf and TemplateDatabase::open. Each test starts from a fresh TestHome
 * whose settings select "红色盛典". damage() overwrites a template with bytes that are no database.
 * The scripted dialog service answers questions from a queue and records every dialog shown. With
 * a damaged template, the guard first offers the factory copy from skin/bak and then another
 * template. The tests read the outcome as Ready, Restored, Switched or Refused from the answers
 * given and from what is on disk.
 */
#include "DrawTemplateGuard.h"
#include "IniFile.h"
#include "MainSettings.h"
#include "ScriptedDialogService.h"
#include "TemplateCheck.h"
#include "TemplateDatabase.h"
#include "TestHome.h"

#include <QFile>
#include <QtTest>

class TestDrawTemplateGuard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readableTemplateOpensWithoutAQuestion();
    void damagedTemplateIsRefusedInChinese_data();
    void damagedTemplateIsRefusedInChinese();
    void templateThatIsNoDatabaseIsSaidSo();
    void factoryCopyReplacesADamagedTemplate();
    void anotherTemplateCanBeChosen();
    void nothingToOfferRefusesWithAnError();

private:
    // Truncates and rewrites the named template. A failed open only ends this helper, not the
    // calling test.
    void damage(const QString& name, const QByteArray& bytes = "这不是数据库 database disk image");
    QString templateFile(const QString& name) const { return m_home->file(QStringLiteral("skin/%1.jsk").arg(name)); }

    // Held by pointer so init() can give every test a new home; the previous home is destroyed
    // when it is replaced.
    std::unique_ptr<TestHome> m_home;
    MainSettings m_settings;
    ScriptedDialogService m_dialogs;
    QString m_ini;
};

void TestDrawTemplateGuard::init()
{
    m_home = std::make_unique<TestHome>();
    QVERIFY(m_home->isValid());
    m_ini = m_home->file(QStringLiteral("config.ini"));
    QVERIFY(MainSettings::load(m_ini, m_settings, nullptr));
    // Every test relies on "红色盛典" being the selected template in a fresh home.
    QCOMPARE(m_settings.selSkinName, QStringLiteral("红色盛典"));
    // The dialog service is a member and lives across tests, so its record and queued answers are
    // cleared here.
    m_dialogs.clear();
}

void TestDrawTemplateGuard::damage(const QString& name, const QByteArray& bytes)
{
    QFile file(templateFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestDrawTemplateGuard::readableTemplateOpensWithoutAQuestion()
{
    QCOMPARE(DrawTemplateGuard::ensureReadable(m_home->path(), m_ini, m_settings, m_dialogs),
             DrawTemplateGuard::Outcome::Ready);
    QVERIFY(m_dialogs.shown.isEmpty());
}

void TestDrawTemplateGuard::damagedTemplateIsRefusedInChinese_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("what");
    QTest::newRow("not a database") << QByteArray("garbage garbage garbage") << QStringLiteral("已损坏");
    // An empty file counts as damaged too, with the same wording.
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("已损坏");
}

void TestDrawTemplateGuard::damagedTemplateIsRefusedInChinese()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, what);
    damage(QStringLiteral("红色盛典"), bytes);
    const QString problem = TemplateCheck::problemOf(templateFile(QStringLiteral("红色盛典")));
    QVERIFY2(problem.contains(what), qPrintable(problem));
    QVERIFY(problem.contains(templateFile(QStringLiteral("红色盛典"))));
    // Chinese first; the database's own (English) words only after it, once.
    QVERIFY(problem.startsWith(QStringLiteral("模板文件")));
    // The detail marker must appear exactly once, and the raw statement failure text must not
    // appear at all.
    QVERIFY2(problem.count(QStringLiteral("详细信息：")) == 1 && !problem.contains(QStringLiteral("无法执行语句")),
             qPrintable(problem));

    // Declining both offers keeps the draw screen closed and changes nothing.
    QCOMPARE(DrawTemplateGuard::ensureReadable(m_home->path(), m_ini, m_settings, m_dialogs),
             DrawTemplateGuard::Outcome::Refused);
    QVERIFY(!m_dialogs.shown.isEmpty());
    QVERIFY(m_dialogs.shown.first().text.startsWith(QStringLiteral("模板“红色盛典”无法使用，抽奖界面没有打开。")));
    QCOMPARE(m_settings.selSkinName, QStringLiteral("红色盛典"));
    QFile file(templateFile(QStringLiteral("红色盛典")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The damaged file is left byte for byte as it was written.
    QCOMPARE(file.readAll(), bytes);
}

void TestDrawTemplateGuard::templateThatIsNoDatabaseIsSaidSo()
{
    // A zip-style header repeated 30 times; the expected message ends with the database's own
    // wording, "file is not a database".
    damage(QStringLiteral("红色盛典"), QByteArray("PK\x03\x04 a zip file, not a template at all").repeated(30));
    TemplateDatabase db;
    QString error;
    QVERIFY(!db.open(templateFile(QStringLiteral("红色盛典")), &error));
    QVERIFY2(error.startsWith(QStringLiteral("无法打开模板：该文件不是本程序可以读取的数据库文件"))
                 && error.contains(templateFile(QStringLiteral("红色盛典")))
                 && error.endsWith(QStringLiteral("详细信息：file is not a database")),
             qPrintable(error));
}

void TestDrawTemplateGuard::factoryCopyReplacesADamagedTemplate()
{
    damage(QStringLiteral("红色盛典"));
    // One yes accepts the factory copy, so the second offer is never asked and only one dialog is
    // shown.
    m_dialogs.answerQuestion(true);
    QCOMPARE(DrawTemplateGuard::ensureReadable(m_home->path(), m_ini, m_settings, m_dialogs),
             DrawTemplateGuard::Outcome::Restored);
    QCOMPARE(m_dialogs.shown.size(), 1);
    QVERIFY(m_dialogs.shown[0].text.contains(QStringLiteral("出厂模板")));
    // An empty problem text means the restored template is readable again.
    QVERIFY(TemplateCheck::problemOf(templateFile(QStringLiteral("红色盛典"))).isEmpty());
    // The damaged file is kept, not lost.
    QFile kept(templateFile(QStringLiteral("红色盛典")) + QStringLiteral(".damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("这不是数据库 database disk image"));
}

void TestDrawTemplateGuard::anotherTemplateCanBeChosen()
{
    damage(QStringLiteral("红色盛典"));
    m_dialogs.answerQuestion(false);   // not the factory copy
    m_dialogs.answerQuestion(true);    // the other template
    QCOMPARE(DrawTemplateGuard::ensureReadable(m_home->path(), m_ini, m_settings, m_dialogs),
             DrawTemplateGuard::Outcome::Switched);
    QCOMPARE(m_dialogs.shown.size(), 2);
    // The second question names the other template, and the switch is stored both in the settings
    // object and under [main] selSkinName in config.ini.
    QVERIFY(m_dialogs.shown[1].text.contains(QStringLiteral("蓝色星空")));
    QCOMPARE(m_settings.selSkinName, QStringLiteral("蓝色星空"));
    QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("selSkinName"), m_ini), QStringLiteral("蓝色星空"));
}

void TestDrawTemplateGuard::nothingToOfferRefusesWithAnError()
{
    damage(QStringLiteral("红色盛典"));
    damage(QStringLiteral("蓝色星空"));
    // With both templates damaged and the factory backup removed, nothing can be offered: a single
    // critical error, with no question.
    QVERIFY(QFile::remove(m_home->file(QStringLiteral("skin/bak/红色盛典.jsk"))));
    QCOMPARE(DrawTemplateGuard::ensureReadable(m_home->path(), m_ini, m_settings, m_dialogs),
             DrawTemplateGuard::Outcome::Refused);
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].title, QStringLiteral("错误"));
    QCOMPARE(m_dialogs.shown[0].icon, DialogService::Icon::Critical);
    QVERIFY(m_dialogs.shown[0].text.contains(QStringLiteral("没有其他可以使用的模板")));
}

QTEST_MAIN(TestDrawTemplateGuard)
#include "test_drawTemplateGuard.moc"
