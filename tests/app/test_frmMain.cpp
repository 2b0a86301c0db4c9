#include "AppContext.h"
#include "IniFile.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ResultOperations.h"
#include "RecordingPrinterService.h"
#include "ScriptedDialogService.h"
#include "TabStrip.h"
#include "TestHome.h"
#include "TestSql.h"
#include "frmMain.h"

#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

// A main window on a fresh default home.
class MainWindowFixture
{
public:
    MainWindowFixture()
    {
        QVERIFY(home.isValid());
        QVERIFY(db.open(home.path()));
        QVERIFY(MainSettings::load(home.file(QStringLiteral("config.ini")), settings, nullptr));
    }
    frmMain& window()
    {
        if (!m_window) {
            context = std::make_unique<AppContext>(AppContext{home.path(), home.file(QStringLiteral("config.ini")), db,
                                                              settings, dialogs, printer, {}});
            m_window = std::make_unique<frmMain>(*context);
        }
        return *m_window;
    }
    QString label(const QString& name) { return window().findChild<QLabel*>(name)->text(); }

    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    RecordingPrinterService printer;
    std::unique_ptr<AppContext> context;

private:
    std::unique_ptr<frmMain> m_window;
};

class TestFrmMain : public QObject
{
    Q_OBJECT
private slots:
    void windowFrame();
    void panelSlidesIn30PixelSteps();
    void tabsSwitchPages();
    void statisticsOfDemoPrizes();
    void statisticsWithoutPrizes();
    void statisticsLineIsCentredWith5PixelGaps();
    void progressCountsWinsNotForfeits();
    void resetWithoutWinsIsSilentAndClearsForfeits();
    void resetWithWinsAsksAndKeepsBackup();
    void resetDeclinedChangesNothing();
    void laterWindowsAreVisiblyUnavailable();
    void importLinksAskForTheFileFirst();
    void numberLinkOpensTheGenerator();
    void winnersListOpensFromToolStrip();
};

void TestFrmMain::windowFrame()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvanta抽奖(全能版) 2016"));
    QCOMPARE(w.size(), QSize(757, 448));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.panelTop(), frmMain::panelHiddenTop);
}

void TestFrmMain::panelSlidesIn30PixelSteps()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    w.showSet();
    QList<int> tops;
    for (int tick = 0; tick < 12; ++tick) {
        QVERIFY(w.isPanelMoving());
        w.panelTick();
        tops << w.panelTop();
    }
    QCOMPARE(tops.first(), -217);
    QCOMPARE(tops.at(10), 83);
    QCOMPARE(tops.last(), 96);
    QVERIFY(!w.isPanelMoving());

    w.hideSet();
    int ticks = 0;
    while (w.isPanelMoving() && ticks < 100) {
        w.panelTick();
        ++ticks;
    }
    QCOMPARE(ticks, 12);
    QCOMPARE(w.panelTop(), -247);
}

void TestFrmMain::tabsSwitchPages()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    auto* strip = w.findChild<TabStrip*>(QStringLiteral("tabSet"));
    QVERIFY(strip);
    QCOMPARE(w.currentTab(), 0);
    QTest::mousePress(strip, Qt::LeftButton, {}, strip->tabRect(2).center());
    QCOMPARE(w.currentTab(), 2);
    QVERIFY(!w.findChild<QWidget*>(QStringLiteral("picTab0"))->isVisibleTo(&w));
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("picTab2"))->isVisibleTo(&w));
    QTest::mousePress(strip, Qt::LeftButton, {}, strip->tabRect(1).center());
    QCOMPARE(w.currentTab(), 1);
}

void TestFrmMain::statisticsOfDemoPrizes()
{
    MainWindowFixture f;
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), SUM(JXNum), SUM(JXGroup) FROM JPList")) && q.next());
    QVERIFY(q.value(0).toInt() > 0);
    QCOMPARE(f.label(QStringLiteral("labTj2")), q.value(0).toString());
    QCOMPARE(f.label(QStringLiteral("labTj4")), q.value(1).toString());
    QCOMPARE(f.label(QStringLiteral("labTj6")), q.value(2).toString());
    QCOMPARE(f.window().totalQuota(), q.value(1).toLongLong());
    QCOMPARE(f.label(QStringLiteral("labLuckPos")), QStringLiteral("0%"));
}

void TestFrmMain::statisticsWithoutPrizes()
{
    MainWindowFixture f;
    exec(f.db, QStringLiteral("DELETE FROM JPList"));
    frmMain& w = f.window();
    for (const char* name : {"labTj2", "labTj4", "labTj6"})
        QCOMPARE(f.label(QString::fromLatin1(name)), QStringLiteral("0"));
    QCOMPARE(w.progressText(), QStringLiteral("0%"));
    QCOMPARE(f.label(QStringLiteral("labSetLuckPos")), QStringLiteral("0%"));
}

void TestFrmMain::statisticsLineIsCentredWith5PixelGaps()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    QList<QLabel*> labels;
    for (int i = 1; i <= 7; ++i)
        labels << w.findChild<QLabel*>(QStringLiteral("labTj%1").arg(i));
    int width = 30;
    for (int i = 0; i < labels.size(); ++i) {
        width += labels[i]->width();
        if (i > 0)
            QCOMPARE(labels[i]->x(), labels[i - 1]->x() + labels[i - 1]->width() + 5);
    }
    QCOMPARE(labels.first()->x(), (757 - width) / 2);
}

void TestFrmMain::progressCountsWinsNotForfeits()
{
    MainWindowFixture f;
    exec(f.db, QStringLiteral("DELETE FROM JPList"));
    exec(f.db, QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES "
                              "(1, '一等奖', 10, 1, 'A', 1), (2, '二等奖', 5, 1, 'B', 2)"));
    QVERIFY(ResultOperations::recordWinners(f.db, {1, 2}, 1, QDateTime::currentDateTime()));
    QVERIFY(ResultOperations::recordWinners(f.db, {3}, 2, QDateTime::currentDateTime()));
    QVERIFY(ResultOperations::recordWinners(f.db, {4}, 2, QDateTime::currentDateTime()));
    QVERIFY(ResultOperations::forfeit(f.db, {4}));
    frmMain& w = f.window();
    QCOMPARE(w.progressText(), QStringLiteral("20%"));
    QCOMPARE(f.label(QStringLiteral("labLuckPos")), QStringLiteral("20%"));
}

void TestFrmMain::resetWithoutWinsIsSilentAndClearsForfeits()
{
    MainWindowFixture f;
    QVERIFY(ResultOperations::recordWinners(f.db, {5}, 1, QDateTime::currentDateTime()));
    QVERIFY(ResultOperations::forfeit(f.db, {5}));
    QVERIFY(f.settings.set(f.home.file(QStringLiteral("config.ini")), QStringLiteral("selJxid"), QStringLiteral("2")));
    frmMain& w = f.window();
    w.resetAllResults();
    QVERIFY(f.dialogs.shown.isEmpty());
    QVERIFY(QDir(f.home.file(QStringLiteral("History"))).entryList(QDir::Files).isEmpty());
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE UserStatus <> 0 OR JxID <> ''")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(f.settings.selJxid, 0);
    QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), f.home.file(QStringLiteral("config.ini"))),
             QStringLiteral("0"));
}

void TestFrmMain::resetWithWinsAsksAndKeepsBackup()
{
    MainWindowFixture f;
    exec(f.db, QStringLiteral("UPDATE UserList SET UserName = ? WHERE ID = 7"), {QStringLiteral("张三")});
    QVERIFY(ResultOperations::recordWinners(f.db, {7}, 1, QDateTime::currentDateTime()));
    frmMain& w = f.window();
    f.dialogs.answerQuestion(true);
    w.resetAllResults();

    QCOMPARE(f.dialogs.shown.size(), 2);
    QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("question"));
    QCOMPARE(f.dialogs.shown[0].title, QStringLiteral("警告"));
    QCOMPARE(f.dialogs.shown[0].text, QStringLiteral("重要提示∶\n确认要清空所有中奖记录,复原至初始状态么?"));
    QCOMPARE(f.dialogs.shown[1].text, QStringLiteral("已恢复至初始抽奖状态!"));
    QCOMPARE(f.dialogs.shown[1].title, QStringLiteral("提示"));

    const QStringList backups = QDir(f.home.file(QStringLiteral("History"))).entryList({QStringLiteral("*.tmp")});
    QCOMPARE(backups.size(), 1);
    QFile backup(f.home.file(QStringLiteral("History/")) + backups.first());
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(backup.readAll()).contains(QStringLiteral("张三")));
    QCOMPARE(w.progressText(), QStringLiteral("0%"));
}

void TestFrmMain::resetDeclinedChangesNothing()
{
    MainWindowFixture f;
    QVERIFY(ResultOperations::recordWinners(f.db, {7}, 1, QDateTime::currentDateTime()));
    frmMain& w = f.window();
    f.dialogs.answerQuestion(false);
    w.resetAllResults();
    QCOMPARE(f.dialogs.shown.size(), 1);
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("SELECT JxID, UserStatus FROM UserList WHERE ID = 7")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("|1|"));
    QCOMPARE(q.value(1).toInt(), 3);
    QVERIFY(QDir(f.home.file(QStringLiteral("History"))).entryList(QDir::Files).isEmpty());
}

void TestFrmMain::laterWindowsAreVisiblyUnavailable()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    for (const char* name : {"labAdminUser", "labAdminJp", "toolKeys", "toolMusic", "toolGuide", "toolPassword"}) {
        auto* widget = w.findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(widget, name);
        QVERIFY2(!widget->isEnabled(), name);
    }
    for (const char* name : {"cmdSet", "toolLuckList", "labLuckList", "labExcel", "labTxt", "labPhotos", "labNumbers"})
        QVERIFY2(w.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled(), name);
}

void TestFrmMain::importLinksAskForTheFileFirst()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    w.importFromExcel();   // cancelled: no window opens
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("openFile"));
    QCOMPARE(f.dialogs.shown.first().title, QStringLiteral("导入Excel文件"));
    QVERIFY(f.dialogs.shown.first().text.startsWith(QStringLiteral("Excel文件|*.xls;*.xlsx")));
    w.importFromTxt();
    QCOMPARE(f.dialogs.shown.last().title, QStringLiteral("导入Txt文件"));
    QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("文本文件(*.txt)|*.txt;*.TXT"));

    // A chosen text file opens its import window, which imports into the list.
    const QString path = f.home.file(QStringLiteral("名单.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("新人甲,一组\r\n新人乙,二组\r\n").toUtf8());
    file.close();
    f.dialogs.answerFile(path);
    QTimer::singleShot(0, [] {
        QWidget* tool = QApplication::activeModalWidget();
        QVERIFY(tool && tool->objectName() == QStringLiteral("frmTxtToUser"));
        QMetaObject::invokeMethod(tool, "accept");
    });
    w.importFromTxt();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFrmMain::numberLinkOpensTheGenerator()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    QString opened;
    QTimer::singleShot(0, [&opened] {
        QWidget* tool = QApplication::activeModalWidget();
        opened = tool ? tool->objectName() : QString();
        if (tool)
            QMetaObject::invokeMethod(tool, "reject");
    });
    w.generateNumbers();
    QCOMPARE(opened, QStringLiteral("frmNumTools"));
}

void TestFrmMain::winnersListOpensFromToolStrip()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    auto* link = w.findChild<QWidget*>(QStringLiteral("labLuckList"));
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("frmLuckList"));
}

QTEST_MAIN(TestFrmMain)
#include "test_frmMain.moc"
