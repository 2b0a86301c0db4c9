/*
 * Tests the main window of the draw program, with one fresh home, database and settings per test
 * through MainWindowFixture. The fixture builds the window only on first use, so a test can change
 * prizes, winners or settings before the window reads them. ScriptedDialogService records every
 * message, question and file prompt in its shown list, and hands out the answers queued with
 * answerQuestion and answerFile. RecordingPrinterService records print routes. Real modal dialogs
 * are driven by handleModals, which must be armed before the call that opens them, because that
 * call blocks inside the dialog's event loop.
 */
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
#include "LinkLabel.h"
#include "frmMain.h"
#include "frmStart.h"
#include "DrawEngine.h"
#include "EventPackage.h"
#include "LiveCopy.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

#include <QDir>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <QTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A main window on a fresh default home.
class MainWindowFixture
{
public:
    // Any failed setup check returns from the constructor early, leaving a fixture whose later
    // checks then fail too.
    MainWindowFixture()
    {
        // The home directory must exist before the database and the settings can be read from it.
        QVERIFY(home.isValid());
        QVERIFY(db.open(home.path()));
        // The null last argument is passed where a parent or reporter would go, so load problems
        // surface only through the returned flag.
        QVERIFY(MainSettings::load(home.file(QStringLiteral("config.ini")), settings, nullptr));
    }
    // The window is built on first call and reused after that, so everything written to db or
    // settings before the first call is what its constructor sees.
    frmMain& window()
    {
        if (!m_window) {
            // The empty last member is the URL opener; videoLinkOpensOnlyWebAddresses builds its
            // own context with a recording opener.
            context = std::make_unique<AppContext>(AppContext{home.path(), home.file(QStringLiteral("config.ini")), db,
                                                              settings, dialogs, printer, {}});
            m_window = std::make_unique<frmMain>(*context);
        }
        return *m_window;
    }
    // The named label must exist; the result is its current text as the window last set it.
    QString label(const QString& name) { return window().findChild<QLabel*>(name)->text(); }

    // Declared first because members are built in declaration order, and the constructor body
    // needs home before it opens db and loads settings.
    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    RecordingPrinterService printer;
    // Held by pointer so a test can swap in another context before building a window of its own.
    std::unique_ptr<AppContext> context;

private:
    // Declared after context, so it is destroyed first and never outlives the context it refers
    // to.
    std::unique_ptr<frmMain> m_window;
};

// QTEST_MAIN runs each private slot as a separate test; a slot with a _data partner runs once per
// row that partner adds.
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
    void resetAsksForThePasswordWhenOn();
    void noLinkIsLeftUnavailable();
    void winnersListOpensFromToolStrip();
    void switchedTemplateIsShownOnTheInterfaceTab();
    void participantLinkOpensListManager();
    void prizeLinkOpensPrizeSettingsAndRefreshesStatistics();
    void toolIconsOpenTheirDialogs_data();
    void toolIconsOpenTheirDialogs();
    void settingsButtonAsksForThePasswordWhenOn();
    void passwordIconLeadsToPasswordSettings();
    void startButtonShowsTheWizardFirst();
    void passwordTurnedOnGuardsAfterRestart();
    void importLinksAskForTheFileFirst();
    void numberLinkOpensTheGenerator();
    void everyControlHasAnAccessibleName();
    void linksAreLinksThatAssistiveToolsCanPress();
    void fullProgressNeverRunsUnderTheResetButton();
    void disabledControlsLookDisabled();
    void videoLinkOpensOnlyWebAddresses_data();
    void videoLinkOpensOnlyWebAddresses();
    void drawScreenPrintsWithoutPreview();
    void liveCopyFollowsTheDrawScreen();
    void liveCopyFollowsEveryChange_data();
    void liveCopyFollowsEveryChange();
    void totalsFollowPrizeChangesOfTheDrawScreen();
    void damagedTemplateKeepsTheDrawScreenClosed();
};

namespace {
using ModalStep = std::function<void(QDialog*)>;

// Overwrites a template file with bytes SQLite cannot read.
bool damageTemplate(const QString& path)
{
    // Truncate drops the old contents, so the file ends up holding only this text, which is not a
    // database image.
    QFile damaged(path);
    // Success needs both the open and a non-empty write.
    return damaged.open(QIODevice::WriteOnly | QIODevice::Truncate) && damaged.write("database disk image is malformed") > 0;
}

// Acts on the modal dialogs of the program as they open, one step per dialog, and records their classes.
void handleModals(QList<ModalStep> steps, QStringList* opened, QDialog* previous = nullptr, int attempts = 0)
{
    // A zero-delay timer fires once the caller has entered the dialog's exec loop, where
    // activeModalWidget reports the dialog.
    QTimer::singleShot(0, [steps, opened, previous, attempts]() mutable {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal yet, or still the one handled last while it closes: poll again.
        if (!modal || modal == previous) {
            // The cap of 200 polls ends the wait; opened then lacks the entry, and the test's
            // comparison of opened fails.
            if (attempts < 200)
                handleModals(steps, opened, previous, attempts + 1);
            return;
        }
        // Class names such as frmLogin or frmPass are what the tests compare against.
        opened->append(QString::fromLatin1(modal->metaObject()->className()));
        const ModalStep step = steps.takeFirst();
        // The next handler is armed before this step runs, because a step may click a button that
        // opens the next dialog in a nested loop and blocks until it closes. Passing this modal as
        // previous keeps it from being handled twice.
        if (!steps.isEmpty())
            handleModals(steps, opened, modal);
        step(modal);
    });
}

// A missing button fails the test, with the button's name as the message.
void clickButton(QDialog* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Returns a step that types into the login dialog's password field and presses its OK button,
// whatever the password turns out to be.
ModalStep enterPassword(const QString& password)
{
    return [password](QDialog* login) {
        login->findChild<QLineEdit*>(QStringLiteral("txtPwd"))->setText(password);
        clickButton(login, "cmdOK");
    };
}

// Reject acts like cancelling, so the code that opened the dialog sees it declined.
const ModalStep closeDialog = [](QDialog* dialog) { dialog->reject(); };
}

// Checks the window's frame as created: title, fixed size, no system frame, and the settings panel
// parked at its hidden top.
void TestFrmMain::windowFrame()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvanta抽奖(全能版) 2016"));
    // The 757 width is the same width the statistics line is centred in.
    QCOMPARE(w.size(), QSize(757, 448));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.panelTop(), frmMain::panelHiddenTop);
}

// Traces the settings panel animation. Each tick moves the panel 30 px and clamps at the end
// position: from -247 the first tick gives -217, the eleventh gives -247 + 330 = 83, and the
// twelfth stops at 96 (13 px).
void TestFrmMain::panelSlidesIn30PixelSteps()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    // showSet only starts the motion; each panelTick advances it by one step.
    w.showSet();
    QList<int> tops;
    for (int tick = 0; tick < 12; ++tick) {
        QVERIFY(w.isPanelMoving());
        w.panelTick();
        tops << w.panelTop();
    }
    // First tick: -247 + 30.
    QCOMPARE(tops.first(), -217);
    QCOMPARE(tops.at(10), 83);
    // The last step is shortened to land exactly on 96, and the motion then stops.
    QCOMPARE(tops.last(), 96);
    QVERIFY(!w.isPanelMoving());

    // Hiding runs the same 12 steps back, from 96 to -247.
    w.hideSet();
    int ticks = 0;
    while (w.isPanelMoving() && ticks < 100) {
        w.panelTick();
        ++ticks;
    }
    // The 100-tick cap keeps a panel that never stops from hanging the test.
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
    // A press, not a full click, is enough for the strip to switch pages.
    QTest::mousePress(strip, Qt::LeftButton, {}, strip->tabRect(2).center());
    QCOMPARE(w.currentTab(), 2);
    // isVisibleTo(&w) checks visibility relative to the window, which works even though the window
    // is never shown here.
    QVERIFY(!w.findChild<QWidget*>(QStringLiteral("picTab0"))->isVisibleTo(&w));
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("picTab2"))->isVisibleTo(&w));
    QTest::mousePress(strip, Qt::LeftButton, {}, strip->tabRect(1).center());
    QCOMPARE(w.currentTab(), 1);

    // Through the accessibility interface: the tab's "toggle" switches the page, and the tab reports
    // itself checked.
    for (const int target : {2, 0}) {
        // The accessibility toggle action has to switch pages just as the mouse does.
        const QString action = QAccessibleActionInterface::toggleAction();
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(strip->tabButton(target));
        QVERIFY(tab && tab->actionInterface());
        QVERIFY(tab->actionInterface()->actionNames().contains(action));
        tab->actionInterface()->doAction(action);
        QCOMPARE(w.currentTab(), target);
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("picTab%1").arg(target))->isVisibleTo(&w));
        // Page 1 was current before the loop, so for both targets it must be hidden again.
        QVERIFY(!w.findChild<QWidget*>(QStringLiteral("picTab1"))->isVisibleTo(&w));
        // The tab pressed through accessibility also reports itself as checked.
        QVERIFY(tab->state().checked);
    }
}

// Fresh homes carry demo prizes. The statistics line shows the prize count, the sum of JXNum and
// the sum of JXGroup, and totalQuota equals the JXNum sum.
void TestFrmMain::statisticsOfDemoPrizes()
{
    MainWindowFixture f;
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), SUM(JXNum), SUM(JXGroup) FROM JPList")) && q.next());
    // Guards against an empty demo table, which would make the comparisons below trivial.
    QVERIFY(q.value(0).toInt() > 0);
    QCOMPARE(f.label(QStringLiteral("labTj2")), q.value(0).toString());
    QCOMPARE(f.label(QStringLiteral("labTj4")), q.value(1).toString());
    QCOMPARE(f.label(QStringLiteral("labTj6")), q.value(2).toString());
    QCOMPARE(f.window().totalQuota(), q.value(1).toLongLong());
    // No winners on a fresh home, so progress starts at 0%.
    QCOMPARE(f.label(QStringLiteral("labLuckPos")), QStringLiteral("0%"));
}

// The prizes are removed before the window exists, so its first statistics pass sees an empty
// table: all counts read 0, and progress reads 0% on both the main and the settings page.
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

// Checks that the seven statistics labels sit 5 px apart, with the whole line centred in the 757
// px window.
void TestFrmMain::statisticsLineIsCentredWith5PixelGaps()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    QList<QLabel*> labels;
    for (int i = 1; i <= 7; ++i)
        labels << w.findChild<QLabel*>(QStringLiteral("labTj%1").arg(i));
    // The 30 covers the six 5 px gaps between seven labels.
    int width = 30;
    for (int i = 0; i < labels.size(); ++i) {
        width += labels[i]->width();
        if (i > 0)
            QCOMPARE(labels[i]->x(), labels[i - 1]->x() + labels[i - 1]->width() + 5);
    }
    // Example: labels 400 px wide in total give width 430, so the first label's x is (757 - 430) /
    // 2 = 163 with integer division.
    QCOMPARE(labels.first()->x(), (757 - width) / 2);
}

// Progress counts winners against the total quota, leaving forfeits out. Quotas are 10 + 5 = 15
// places, people 1, 2 and 3 win, and person 4 wins and then forfeits, so the result is 3 / 15 =
// 20%.
void TestFrmMain::progressCountsWinsNotForfeits()
{
    MainWindowFixture f;
    exec(f.db, QStringLiteral("DELETE FROM JPList"));
    exec(f.db, QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES "
                              "(1, '一等奖', 10, 1, 'A', 1), (2, '二等奖', 5, 1, 'B', 2)"));
    // The second argument is the prize ID, so two places of prize 1 go here.
    QVERIFY(ResultOperations::recordWinners(f.db, {1, 2}, 1, QDateTime::currentDateTime()));
    QVERIFY(ResultOperations::recordWinners(f.db, {3}, 2, QDateTime::currentDateTime()));
    QVERIFY(ResultOperations::recordWinners(f.db, {4}, 2, QDateTime::currentDateTime()));
    // After the forfeit, person 4 no longer counts toward progress.
    QVERIFY(ResultOperations::forfeit(f.db, {4}));
    frmMain& w = f.window();
    QCOMPARE(w.progressText(), QStringLiteral("20%"));
    QCOMPARE(f.label(QStringLiteral("labLuckPos")), QStringLiteral("20%"));
}

// A reset where the only record is a forfeit must ask nothing, write no backup, and still clear
// every status and prize mark.
void TestFrmMain::resetWithoutWinsIsSilentAndClearsForfeits()
{
    MainWindowFixture f;
    QVERIFY(ResultOperations::recordWinners(f.db, {5}, 1, QDateTime::currentDateTime()));
    QVERIFY(ResultOperations::forfeit(f.db, {5}));
    // The prize selection is saved as 2, so the reset can be seen returning it to 0.
    QVERIFY(f.settings.set(f.home.file(QStringLiteral("config.ini")), QStringLiteral("selJxid"), QStringLiteral("2")));
    frmMain& w = f.window();
    w.resetAllResults();
    // No dialog at all: neither the confirmation question nor the completion message.
    QVERIFY(f.dialogs.shown.isEmpty());
    // A backup is only written when real wins are erased.
    QVERIFY(QDir(f.home.file(QStringLiteral("History"))).entryList(QDir::Files).isEmpty());
    QSqlQuery q(f.db.db());
    // Any row left with a status or a prize mark would count here.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE UserStatus <> 0 OR JxID <> ''")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The selection is reset both in memory and in config.ini.
    QCOMPARE(f.settings.selJxid, 0);
    QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), f.home.file(QStringLiteral("config.ini"))),
             QStringLiteral("0"));
}

// A reset with wins asks first and, once confirmed, keeps a backup of the erased records in
// History before clearing them.
void TestFrmMain::resetWithWinsAsksAndKeepsBackup()
{
    MainWindowFixture f;
    // A known name, so the backup's contents can be checked.
    exec(f.db, QStringLiteral("UPDATE UserList SET UserName = ? WHERE ID = 7"), {QStringLiteral("张三")});
    QVERIFY(ResultOperations::recordWinners(f.db, {7}, 1, QDateTime::currentDateTime()));
    frmMain& w = f.window();
    // Queues a yes for the confirmation question the reset asks.
    f.dialogs.answerQuestion(true);
    w.resetAllResults();

    // Two entries: the question, then the completion message.
    QCOMPARE(f.dialogs.shown.size(), 2);
    QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("question"));
    QCOMPARE(f.dialogs.shown[0].title, QStringLiteral("警告"));
    QCOMPARE(f.dialogs.shown[0].text, QStringLiteral("重要提示∶\n确认要清空所有中奖记录,复原至初始状态么?"));
    QCOMPARE(f.dialogs.shown[1].text, QStringLiteral("已恢复至初始抽奖状态!"));
    QCOMPARE(f.dialogs.shown[1].title, QStringLiteral("提示"));

    // The backup is the only .tmp file in History.
    const QStringList backups = QDir(f.home.file(QStringLiteral("History"))).entryList({QStringLiteral("*.tmp")});
    QCOMPARE(backups.size(), 1);
    QFile backup(f.home.file(QStringLiteral("History/")) + backups.first());
    QVERIFY(backup.open(QIODevice::ReadOnly));
    // The backup is read as UTF-8 and must contain the winner's name.
    QVERIFY(QString::fromUtf8(backup.readAll()).contains(QStringLiteral("张三")));
    // After the reset, progress is back to 0%.
    QCOMPARE(w.progressText(), QStringLiteral("0%"));
}

// Declining the reset question leaves every record as it was and writes no backup.
void TestFrmMain::resetDeclinedChangesNothing()
{
    MainWindowFixture f;
    QVERIFY(ResultOperations::recordWinners(f.db, {7}, 1, QDateTime::currentDateTime()));
    frmMain& w = f.window();
    // Queues a no for the confirmation.
    f.dialogs.answerQuestion(false);
    w.resetAllResults();
    // Only the question was shown; no completion message follows.
    QCOMPARE(f.dialogs.shown.size(), 1);
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("SELECT JxID, UserStatus FROM UserList WHERE ID = 7")) && q.next());
    // recordWinners stores the prize ID between bars ("|1|") and sets UserStatus to 3; both
    // survive the refusal.
    QCOMPARE(q.value(0).toString(), QStringLiteral("|1|"));
    QCOMPARE(q.value(1).toInt(), 3);
    QVERIFY(QDir(f.home.file(QStringLiteral("History"))).entryList(QDir::Files).isEmpty());
}

// Every listed control must be enabled and must not carry the placeholder tooltip text.
void TestFrmMain::noLinkIsLeftUnavailable()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    for (const char* name : {"cmdSet", "cmdStart", "toolLuckList", "labLuckList", "labAdminUser", "labAdminJp",
                             "labExcel", "labTxt", "labPhotos", "labNumbers", "toolKeys", "toolMusic", "toolGuide",
                             "toolPassword"}) {
        auto* widget = w.findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(widget, name);
        QVERIFY2(widget->isEnabled(), name);
        QVERIFY2(!widget->toolTip().contains(QStringLiteral("即将开放")), name);
    }
}

// The timer is armed before the click, because the click blocks inside the list dialog's exec
// until the lambda closes it.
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
    // The class name shows which dialog the link opened.
    QCOMPARE(opened, QStringLiteral("frmLuckList"));
}

namespace {
// Returns an empty string when Qt has no accessibility interface for the object.
QString accessibleName(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}
}

// Checks the exact accessible name of each listed control, then checks that every pressable or
// editable widget of the window has some name.
void TestFrmMain::everyControlHasAnAccessibleName()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    // What the operator sees is what screen readers and automation hear.
    const struct {
        const char* object;
        const char* name;
    } expected[] = {
        {"cmdSet", "抽奖设置"},       {"cmdStart", "开始抽奖"},   {"tab0", "抽奖名单"},
        {"tab1", "奖项设置"},         {"tab2", "界面设置"},       {"toolLuckList", "查看中奖详情"},
        {"toolKeys", "快捷键设置"},   {"toolMusic", "音乐设置"},  {"toolGuide", "抽奖向导"},
        {"toolPassword", "权限密码设置"}, {"cmdReset", "一键复原重抽"}, {"cmdMin", "最小化"},
        {"cmdClose", "关闭"},         {"cmdBack", "返回"},        {"labVideo", "视频教程"},
        {"picVideo", "视频教程"},     {"labAdminUser", "管理名单"}, {"labAdminJp", "管理我的奖项"},
        {"labLuckList", "查看中奖详情"}, {"txtBT1", "主标题"},    {"txtBT2", "副标题"},
        {"ComboMB", "选择模板"},      {"txtW", "分辨率宽度"},     {"txtH", "分辨率高度"},
    };
    for (const auto& entry : expected) {
        // Names without the dialog prefix, such as tab0 or txtW, still have to resolve to objects
        // under the window.
        QObject* object = w.findChild<QObject*>(QLatin1String(entry.object));
        QVERIFY2(object, entry.object);
        QCOMPARE(accessibleName(object), QString::fromUtf8(entry.name));
    }
    // And nothing that can be pressed or filled is left nameless.
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        // Buttons, line edits, combo boxes and LinkLabel count as controls; plain labels and
        // containers do not.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
            || qobject_cast<QComboBox*>(widget) || widget->inherits("LinkLabel");
        // window() == &w leaves out widgets that belong to other top-level windows.
        if (control && widget->window() == &w)
            QVERIFY2(!accessibleName(widget).isEmpty(), qPrintable(widget->objectName()));
    }
}

// Checks that LinkLabel shows itself to assistive tools as a link that can be pressed, and that
// pressing it while disabled does nothing.
void TestFrmMain::linksAreLinksThatAssistiveToolsCanPress()
{
    LinkLabel link(QStringLiteral("▸ 我要生成编号作为名单"));
    QSignalSpy clicked(&link, &LinkLabel::clicked);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&link);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Link);
    // The accessible name is the caption without its leading arrow marker and space.
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("我要生成编号作为名单"));
    QVERIFY(face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);
    link.setEnabled(false);
    // A press through accessibility on a disabled link emits nothing, so the count stays at 1.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);

    // A name given by the program stays when the caption changes.
    link.setAccessibleName(QStringLiteral("生成编号"));
    // Changing the caption after an explicit accessible name leaves that name as it is.
    link.setLinkText(QStringLiteral("生成编号名单"));
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("生成编号"));
}

// With the program's style sheet applied and every prize place won, the 100% progress text must
// fit its label and must not overlap the reset button or its caption.
void TestFrmMain::fullProgressNeverRunsUnderTheResetButton()
{
    // The style file path comes from a build macro; the sheet is applied to the whole application.
    QFile style(QStringLiteral(ORVANTA_APP_STYLE));
    QVERIFY(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    MainWindowFixture f;
    // Every place of every prize is won.
    QSqlQuery prizes(f.db.db());
    // One pass per prize: each pass marks up to JXNum people who have no prize yet.
    QVERIFY(prizes.exec(QStringLiteral("SELECT ID, JXNum FROM JPList")));
    while (prizes.next()) {
        // The ID is wrapped in bars, as recordWinners stores it, and status 3 is set, so the
        // progress counts these people as winners.
        exec(f.db, QStringLiteral("UPDATE UserList SET JxID = '|' || ? || '|', UserStatus = 3 WHERE ID IN "
                                  "(SELECT ID FROM UserList WHERE JxID IS NULL OR JxID = '' LIMIT ?)"),
             {prizes.value(0), prizes.value(1)});
    }
    frmMain& w = f.window();
    // Showing the window makes the geometry and style final before it is measured.
    w.show();
    QCOMPARE(w.progressText(), QStringLiteral("100%"));
    auto* progress = w.findChild<QLabel*>(QStringLiteral("labLuckPos"));
    auto* reset = w.findChild<QWidget*>(QStringLiteral("cmdReset"));
    auto* caption = w.findChild<QLabel*>(QStringLiteral("labLuckCaption"));
    // Polishing applies the style sheet's font, so the text width below is measured in the font
    // actually drawn.
    progress->ensurePolished();
    QVERIFY(!progress->geometry().intersects(reset->geometry()));
    QVERIFY(!progress->geometry().intersects(caption->geometry()));
    // The text's advance must fit inside the label width, or it would be cut off or run under a
    // neighbour.
    QVERIFY(progress->fontMetrics().horizontalAdvance(progress->text()) <= progress->width());
    QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->width());
    // The application-wide style is cleared so later tests run unstyled.
    qApp->setStyleSheet(QString());
}

// Under the program's style a disabled box has no white field and disabled text is faded, for every
// kind of control the windows disable (wizard masking boxes, prize edit panel, designer buttons).
void TestFrmMain::disabledControlsLookDisabled()
{
    QFile style(QStringLiteral(ORVANTA_APP_STYLE));
    QVERIFY(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    QWidget host;
    // Each control gets its own 160 x 28 slot, 34 px apart, inside a shown host, so grab() renders
    // real pixels.
    host.resize(300, 200);
    auto* line = new QLineEdit(QStringLiteral("张三"), &host);
    auto* combo = new QComboBox(&host);
    combo->addItem(QStringLiteral("从范围外补足"));
    auto* check = new QCheckBox(QStringLiteral("隐藏名称"), &host);
    auto* label = new QLabel(QStringLiteral("左边保留"), &host);
    auto* button = new QPushButton(QStringLiteral("保存"), &host);
    const QList<QWidget*> controls{line, combo, check, label, button};
    int y = 0;
    for (QWidget* control : controls) {
        control->setGeometry(4, y, 160, 28);
        y += 34;
    }
    host.show();
    // Collects the set of distinct colours in a control's rendering; the enabled and disabled sets
    // are compared as wholes.
    const auto colours = [](QWidget* control) {
        const QImage image = control->grab().toImage();
        QSet<QRgb> found;
        for (int x = 0; x < image.width(); ++x)
            for (int y2 = 0; y2 < image.height(); ++y2)
                found << image.pixel(x, y2);
        return found;
    };
    for (QWidget* control : controls) {
        const QSet<QRgb> enabled = colours(control);
        control->setEnabled(false);
        const QSet<QRgb> disabled = colours(control);
        // The message names the control class whose look did not change.
        QVERIFY2(enabled != disabled, control->metaObject()->className());
        // Re-enabled, so each control is tested on its own.
        control->setEnabled(true);
    }
    line->setEnabled(false);
    const QImage field = line->grab().toImage();
    // A pixel 8 px in from the right edge, at mid-height, lies in the field's background past the
    // text; disabled, it must not be white.
    QVERIFY(field.pixelColor(field.width() - 8, field.height() / 2) != QColor(Qt::white));
    qApp->setStyleSheet(QString());
}

// Only the http and https rows expect the link to be enabled and to open.
void TestFrmMain::videoLinkOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://example.org/video" << true;
    QTest::newRow("http") << "http://example.org/v?id=1" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("program") << "/usr/bin/xterm" << false;
    QTest::newRow("other scheme") << "javascript:alert(1)" << false;
}

void TestFrmMain::videoLinkOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    MainWindowFixture f;
    // The address is written to config.ini before the window exists, since the window reads it
    // when it is built.
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("videoTutorialUrl"), address,
                          f.home.file(QStringLiteral("config.ini"))));
    QList<QUrl> opened;
    // Replaces the fixture's context with one whose opener records URLs instead of opening them.
    f.context = std::make_unique<AppContext>(AppContext{f.home.path(), f.home.file(QStringLiteral("config.ini")), f.db,
                                                        f.settings, f.dialogs, f.printer,
                                                        [&](const QUrl& url) { opened << url; }});
    // Built directly rather than through window(), so it uses the new context; declared after f,
    // it is destroyed first.
    frmMain w(*f.context);
    auto* link = w.findChild<LinkLabel*>(QStringLiteral("labVideo"));
    QCOMPARE(link->isEnabled(), opens);
    // The click signal is emitted even when the link is disabled, so the handler itself must
    // refuse addresses that are not web addresses.
    emit link->clicked();
    QCOMPARE(opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(opened.first(), QUrl(address));
}

// 实时备份: a batch recorded on the draw screen reaches the folder; a failure there is held until the draw
// screen closes (never a box over the projector), then told once on the main window.
void TestFrmMain::liveCopyFollowsTheDrawScreen()
{
    // Runs the live copy alongside the draw screen. A recorded batch must reach the copy folder. A
    // copy failure must stay silent while the draw screen is open, and be reported exactly once on
    // the main window after it closes.
    MainWindowFixture f;
    QTemporaryDir stick, opened;
    QVERIFY(stick.isValid() && opened.isValid());
    // The folder is set before the window is built, so the window starts copying as soon as it
    // exists.
    f.settings.liveCopyFolder = stick.path();
    frmMain& w = f.window();
    LiveCopy& copy = w.liveCopy();
    // The first export runs in the background; the test waits up to 60 s for it to finish.
    QTRY_VERIFY_WITH_TIMEOUT(copy.exportsStarted() >= 1 && !copy.isBusy(), 60000);
    const QString package = copy.packagePath();
    QVERIFY(QFile::exists(package));

    w.openDrawScreen();
    QVERIFY(w.drawScreen());
    // The spy is created after the first export, so it counts only refreshes caused by what
    // follows.
    QSignalSpy refreshed(&copy, &LiveCopy::finished);
    QVERIFY(ResultOperations::recordWinners(f.db, {7}, 1, QDateTime::currentDateTime()));
    // The engine's signal is emitted by hand after the database write, as the draw screen would do
    // after a batch.
    emit w.drawScreen()->engine().winnersRecorded(1, {7});
    QTRY_VERIFY_WITH_TIMEOUT(!refreshed.isEmpty() && !copy.isBusy(), 60000);
    QString error;
    // The exported package is unpacked into a second folder and opened as a database of its own,
    // to prove the win is in the copy.
    QVERIFY2(EventPackage::importEvent(package, opened.path() + QLatin1Char('/'), &error), qPrintable(error));
    {
        MainDatabase copied;
        QVERIFY(copied.open(opened.path() + QLatin1Char('/')));
        QSqlQuery query(copied.db());
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM UserWins WHERE UserID = 7 AND PrizeID = 1")) && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }

    // Removing the copy folder makes the next refresh fail.
    QVERIFY(QDir(stick.path()).removeRecursively());
    QSignalSpy failed(&copy, &LiveCopy::failed);
    emit w.drawScreen()->resultsChanged();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 60000);
    // The failure shows no dialog while the draw screen is open.
    QVERIFY(f.dialogs.shown.isEmpty());
    // Queues a yes for the question asked when the draw screen closes.
    f.dialogs.answerQuestion(true);
    w.drawScreen()->close();
    // Only entries of kind message count; the close question is left out.
    const auto messages = [&f] {
        QStringList texts;
        for (const ScriptedDialogService::Shown& shown : f.dialogs.shown)
            if (shown.kind == QLatin1String("message"))
                texts << shown.title + QLatin1Char(':') + shown.text;
        return texts;
    };
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().startsWith(QStringLiteral("警告:实时备份文件夹")), qPrintable(messages().first()));
    // Closing the draw screen refreshed again and failed the same way: not told twice.
    QTRY_VERIFY_WITH_TIMEOUT(!copy.isBusy(), 60000);
    // The refresh triggered by closing fails too, yet no second message appears.
    QCOMPARE(messages().size(), 1);
}

// Every change that a backup laptop must not lose starts a refresh of the live copy.
void TestFrmMain::liveCopyFollowsEveryChange_data()
{
    QTest::addColumn<QString>("change");
    // One row per change: supplementary prize, cancelled batch, forfeit, and list import.
    for (const char* change : {"补奖", "撤消", "弃奖", "导入名单"})
        QTest::newRow(change) << QString::fromUtf8(change);
}

void TestFrmMain::liveCopyFollowsEveryChange()
{
    QFETCH(QString, change);
    MainWindowFixture f;
    QTemporaryDir stick;
    QVERIFY(stick.isValid());
    f.settings.liveCopyFolder = stick.path();
    frmMain& w = f.window();
    LiveCopy& copy = w.liveCopy();
    // Waits for the first export, so that refreshed counts only the refresh caused by the change.
    QTRY_VERIFY_WITH_TIMEOUT(copy.exportsStarted() >= 1 && !copy.isBusy(), 60000);
    QSignalSpy refreshed(&copy, &LiveCopy::finished);
    if (change == QStringLiteral("导入名单")) {
        const QString path = f.home.file(QStringLiteral("名单.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One participant line with CRLF, in UTF-8.
        file.write(QStringLiteral("新人甲,一组\r\n").toUtf8());
        file.close();
        // Queues the file the import's file prompt will return.
        f.dialogs.answerFile(path);
        QStringList opened;
        // The first step accepts the import tool through its slot; the second closes the list
        // manager that opens after it.
        handleModals({[](QDialog* tool) { QMetaObject::invokeMethod(tool, "accept"); }, closeDialog}, &opened);
        w.importFromTxt();
        QCOMPARE(opened, (QStringList{QStringLiteral("frmTxtToUser"), QStringLiteral("frmAdminUser")}));
    } else {
        // Each of the other rows emits, by hand, the draw screen signal for its change.
        w.openDrawScreen();
        QVERIFY(w.drawScreen());
        if (change == QStringLiteral("补奖"))
            emit w.drawScreen()->prizesChanged();
        else if (change == QStringLiteral("撤消"))
            emit w.drawScreen()->engine().batchCancelled();
        else
            emit w.drawScreen()->resultsChanged();
    }
    // Every change must finish at least one refresh, leaving the package file in place.
    QTRY_VERIFY_WITH_TIMEOUT(!refreshed.isEmpty() && !copy.isBusy(), 60000);
    QVERIFY(QFile::exists(copy.packagePath()));
    // Only the draw screen rows leave a screen open; closing it needs the confirmation queued just
    // before.
    if (w.drawScreen()) {
        f.dialogs.answerQuestion(true);
        w.drawScreen()->close();
    }
}

void TestFrmMain::drawScreenPrintsWithoutPreview()
{
    MainWindowFixture f;
    QVERIFY(ResultOperations::recordWinners(f.db, {7}, 1, QDateTime::currentDateTime()));
    frmMain& w = f.window();
    w.openDrawScreen();
    QVERIFY(w.drawScreen());
    // The draw screen's print request must go straight to the default printer.
    emit w.drawScreen()->printRequested();
    // The audience's screen never shows a print preview.
    QCOMPARE(f.printer.routes, QList<PrinterService::Route>{PrinterService::Route::DefaultPrinter});
    // Confirms the close question so the draw screen can close.
    f.dialogs.answerQuestion(true);
    w.drawScreen()->close();
}

// Places added on the draw screen ("补奖") raise the quota: the progress never reads over 100 %.
void TestFrmMain::totalsFollowPrizeChangesOfTheDrawScreen()
{
    // Prize changes made on the draw screen raise the quota at once. Quota 2 with 2 wins reads
    // 100%; adding 2 places gives 2 / 4 = 50%; then 4 wins out of 4 plus a second prize with 4
    // places and 4 wins gives 8 / 8 = 100%, with 2 prizes and a quota of 8.
    MainWindowFixture f;
    exec(f.db, QStringLiteral("DELETE FROM JPList"));
    exec(f.db, QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES (1, '一等奖', 2, 1, 'A', 1)"));
    QVERIFY(ResultOperations::recordWinners(f.db, {1, 2}, 1, QDateTime::currentDateTime()));
    frmMain& w = f.window();
    QCOMPARE(w.progressText(), QStringLiteral("100%"));
    w.openDrawScreen();
    QVERIFY(w.drawScreen());

    // A supplementary prize saved on the draw screen: the totals follow at once.
    exec(f.db, QStringLiteral("UPDATE JPList SET JXNum = JXNum + 2 WHERE ID = 1"));
    // The window refreshes its totals only when told, through this signal.
    emit w.drawScreen()->prizesChanged();
    QCOMPARE(f.label(QStringLiteral("labTj4")), QStringLiteral("4"));
    // 2 wins out of the 4 places now on offer.
    QCOMPARE(w.progressText(), QStringLiteral("50%"));

    // Winners of the added places and a new prize, then the screen closes: statistics and progress again.
    QVERIFY(ResultOperations::recordWinners(f.db, {3, 4}, 1, QDateTime::currentDateTime()));
    // The second prize is added without a signal; closing the draw screen has to pick it up.
    exec(f.db, QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES (2, '加奖', 4, 2, 'B', 2)"));
    QVERIFY(ResultOperations::recordWinners(f.db, {5, 6, 7, 8}, 2, QDateTime::currentDateTime()));
    f.dialogs.answerQuestion(true);
    w.drawScreen()->close();
    // Waits until the main window is shown again before reading its labels.
    QTRY_VERIFY(w.isVisible());
    QCOMPARE(f.label(QStringLiteral("labTj2")), QStringLiteral("2"));
    QCOMPARE(f.label(QStringLiteral("labTj4")), QStringLiteral("8"));
    QCOMPARE(w.progressText(), QStringLiteral("100%"));
}

void TestFrmMain::damagedTemplateKeepsTheDrawScreenClosed()
{
    MainWindowFixture f;
    // Damages the default template, so opening the draw screen cannot load it.
    QVERIFY(damageTemplate(f.home.file(QStringLiteral("skin/红色盛典.jsk"))));
    frmMain& w = f.window();
    w.show();
    w.openDrawScreen();   // both offers declined
    // No draw screen exists, and the main window stays visible.
    QVERIFY(!w.drawScreen());
    QVERIFY(w.isVisible());
    QVERIFY(!f.dialogs.shown.isEmpty());
    // The first message says the template cannot be used and the draw screen was not opened.
    QVERIFY(f.dialogs.shown.first().text.contains(QStringLiteral("无法使用，抽奖界面没有打开")));
}

// With the default template damaged, accepting the offer of the other template opens the draw
// screen with it, and the interface tab's combo box shows the change.
void TestFrmMain::switchedTemplateIsShownOnTheInterfaceTab()
{
    MainWindowFixture f;
    QVERIFY(damageTemplate(f.home.file(QStringLiteral("skin/红色盛典.jsk"))));
    frmMain& w = f.window();
    auto* templates = w.findChild<QComboBox*>(QStringLiteral("ComboMB"));
    QVERIFY(templates);
    f.dialogs.answerQuestion(false);   // not the factory copy
    f.dialogs.answerQuestion(true);    // the other template
    w.openDrawScreen();
    QVERIFY(w.drawScreen());
    // The chosen template is saved in the settings and shown in the combo box.
    QCOMPARE(f.settings.selSkinName, QStringLiteral("蓝色星空"));
    QCOMPARE(templates->currentText(), QStringLiteral("蓝色星空"));
    // Confirms the close question so the draw screen can close.
    f.dialogs.answerQuestion(true);
    w.drawScreen()->close();
}

void TestFrmMain::participantLinkOpensListManager()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    // The flag is set before the click, so clearing it can be observed.
    w.setFromMainWindow(true);
    QString opened;
    bool clearedOnOpen = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            // Read while the dialog is open, which shows the flag is cleared before the list
            // manager runs.
            clearedOnOpen = !w.fromMainWindow();
            modal->close();
        }
    });
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("labAdminUser")), Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("frmAdminUser"));
    QVERIFY(clearedOnOpen);
}

// Prizes deleted while the prize dialog is open must show in the statistics after it closes, which
// proves the window refreshes after the dialog.
void TestFrmMain::prizeLinkOpensPrizeSettingsAndRefreshesStatistics()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            QSqlQuery q(f.db.db());
            // Leaves only prize 1, so the prize count drops to 1.
            q.exec(QStringLiteral("DELETE FROM JPList WHERE ID <> 1"));
            modal->close();
        }
    });
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("labAdminJp")), Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("frmJP"));
    QCOMPARE(f.label(QStringLiteral("labTj2")), QStringLiteral("1"));
}

void TestFrmMain::toolIconsOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("dialog");
    // Each row pairs a tool icon's object name with the class of the dialog it opens; the password
    // row runs with protection off, so no login comes first.
    QTest::newRow("hotkeys") << "toolKeys" << "frmKeyBoard";
    QTest::newRow("music") << "toolMusic" << "frmMusic";
    QTest::newRow("wizard") << "toolGuide" << "frmGuide";
    QTest::newRow("password, protection off") << "toolPassword" << "frmPass";
}

void TestFrmMain::toolIconsOpenTheirDialogs()
{
    QFETCH(QString, icon);
    QFETCH(QString, dialog);
    MainWindowFixture f;
    frmMain& w = f.window();
    QStringList opened;
    // Only one handler is armed, so a second dialog would go unhandled.
    handleModals({closeDialog}, &opened);
    QTest::mouseClick(w.findChild<QWidget*>(icon), Qt::LeftButton);
    QCOMPARE(opened, QStringList{dialog});
    // No tool icon may open the draw screen.
    QVERIFY(!w.drawScreen());
}

// With the password on, erasing every result needs it too; a wrong password or leaving the prompt
// erases nothing and asks nothing more.
void TestFrmMain::resetAsksForThePasswordWhenOn()
{
    // With protection on, a reset asks for the password first. A wrong password shows one error
    // and erases nothing; the right one leads on to the normal question and reset.
    MainWindowFixture f;
    QVERIFY(ResultOperations::recordWinners(f.db, {7}, 1, QDateTime::currentDateTime()));
    // Protection is switched on in the database row the window reads when it is built.
    exec(f.db, QStringLiteral("UPDATE UPassWord SET isPassWord = 1 WHERE ID = 1"));
    frmMain& w = f.window();
    const auto winsLeft = [&f] {
        QSqlQuery q(f.db.db());
        // The count returns -1 when the query fails, so a failed query can't pass as 0.
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE JxID <> ''")) && q.next() ? q.value(0).toInt() : -1;
    };
    QStringList opened;
    // The wrong password is tried, then the prompt is left; the error message is the only dialog
    // output.
    handleModals({[](QDialog* login) {
                      enterPassword(QStringLiteral("111111"))(login);
                      login->reject();
                  }},
                 &opened);
    w.resetAllResults();
    QCOMPARE(opened, QStringList{QStringLiteral("frmLogin")});
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("密码错误")});
    // The win recorded at the start is still there.
    QCOMPARE(winsLeft(), 1);

    f.dialogs.clear();
    opened.clear();
    // Queued before the reset, for the confirmation question that follows a correct password.
    f.dialogs.answerQuestion(true);
    handleModals({enterPassword(QStringLiteral("580724"))}, &opened);
    w.resetAllResults();
    QCOMPARE(opened, QStringList{QStringLiteral("frmLogin")});
    QCOMPARE(f.dialogs.texts(), (QStringList{QStringLiteral("重要提示∶\n确认要清空所有中奖记录,复原至初始状态么?"),
                                             QStringLiteral("已恢复至初始抽奖状态!")}));
    QCOMPARE(winsLeft(), 0);
}

// Walks the settings button through four cases: protection off, a wrong password then leaving,
// closing the prompt, and the right password.
void TestFrmMain::settingsButtonAsksForThePasswordWhenOn()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    auto* settingsButton = w.findChild<QWidget*>(QStringLiteral("cmdSet"));
    QStringList opened;
    QTest::mouseClick(settingsButton, Qt::LeftButton);   // protection off: straight to the settings page
    QVERIFY(opened.isEmpty());
    QVERIFY(w.isPanelMoving());
    // The panel is run fully in and back out, so the next click starts again from the hidden
    // position.
    while (w.isPanelMoving())
        w.panelTick();
    w.hideSet();
    while (w.isPanelMoving())
        w.panelTick();

    exec(f.db, QStringLiteral("UPDATE UPassWord SET isPassWord = 1 WHERE ID = 1"));
    // A wrong password keeps the prompt open; the operator then leaves it.
    handleModals({[](QDialog* login) {
                      enterPassword(QStringLiteral("111111"))(login);
                      // A wrong password leaves the login prompt open, with only an error message
                      // shown.
                      QVERIFY(login->isVisible());
                      login->reject();
                  }},
                 &opened);
    QTest::mouseClick(settingsButton, Qt::LeftButton);
    QCOMPARE(opened, QStringList{QStringLiteral("frmLogin")});
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("密码错误")});
    // The panel did not start moving.
    QVERIFY(!w.isPanelMoving());

    opened.clear();
    f.dialogs.clear();
    handleModals({closeDialog}, &opened);
    QTest::mouseClick(settingsButton, Qt::LeftButton);
    // Closing the prompt also leaves the panel where it is.
    QVERIFY(!w.isPanelMoving());

    handleModals({enterPassword(QStringLiteral("580724"))}, &opened);
    QTest::mouseClick(settingsButton, Qt::LeftButton);
    QVERIFY(f.dialogs.shown.isEmpty());
    // With the right password, the panel starts sliding in and no message appears.
    QVERIFY(w.isPanelMoving());
}

void TestFrmMain::passwordIconLeadsToPasswordSettings()
{
    MainWindowFixture f;
    exec(f.db, QStringLiteral("UPDATE UPassWord SET isPassWord = 1 WHERE ID = 1"));
    frmMain& w = f.window();
    QStringList opened;
    // The login step has to succeed before the password settings dialog can open, and that dialog
    // is then closed.
    handleModals({enterPassword(QStringLiteral("580724")), closeDialog}, &opened);
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("toolPassword")), Qt::LeftButton);
    QCOMPARE(opened, (QStringList{QStringLiteral("frmLogin"), QStringLiteral("frmPass")}));
    // The password icon does not open the settings panel.
    QVERIFY(!w.isPanelMoving());
}

void TestFrmMain::startButtonShowsTheWizardFirst()
{
    MainWindowFixture f;
    // With the wizard not hidden, the start button shows the wizard before the draw screen.
    f.settings.guideHide = 0;
    frmMain& w = f.window();
    w.show();
    auto* startButton = w.findChild<QWidget*>(QStringLiteral("cmdStart"));
    QStringList opened;
    // Leaving the wizard with its exit button cancels the start.
    handleModals({[](QDialog* guide) { clickButton(guide, "cmdExit"); }}, &opened);
    QTest::mouseClick(startButton, Qt::LeftButton);
    QCOMPARE(opened, QStringList{QStringLiteral("frmGuide")});
    QVERIFY(!w.drawScreen());

    // Saved from the start button, the wizard hands over to the draw screen.
    handleModals({[](QDialog* guide) { clickButton(guide, "cmdOK"); }}, &opened);
    QTest::mouseClick(startButton, Qt::LeftButton);
    // opened now holds both wizard openings.
    QCOMPARE(opened.size(), 2);
    QVERIFY(f.dialogs.shown.isEmpty());
    QVERIFY(w.drawScreen());
    QVERIFY(w.drawScreen()->isVisible());
    // The main window hides while the draw screen is shown.
    QVERIFY(!w.isVisible());
    // Deleting the draw screen ends the test without its close question.
    delete w.drawScreen();
}

void TestFrmMain::passwordTurnedOnGuardsAfterRestart()
{
    MainWindowFixture f;
    QStringList opened;
    // The step ticks the protection box, enters the same new password twice and saves.
    handleModals({[](QDialog* pass) {
                     pass->findChild<QCheckBox*>(QStringLiteral("chkPass"))->click();
                     pass->findChild<QLineEdit*>(QStringLiteral("txtPwd1"))->setText(QStringLiteral("2027"));
                     pass->findChild<QLineEdit*>(QStringLiteral("txtPwd2"))->setText(QStringLiteral("2027"));
                     clickButton(pass, "cmdOK");
                 }},
                 &opened);
    QTest::mouseClick(f.window().findChild<QWidget*>(QStringLiteral("toolPassword")), Qt::LeftButton);
    QCOMPARE(opened, QStringList{QStringLiteral("frmPass")});
    // Saving gives exactly one success message.
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("设置成功!")});

    // The next start reads the switch from the database: the settings button asks for the new password.
    MainDatabase reopened;
    // A second database opened on the same home stands for the next program start.
    QVERIFY(reopened.open(f.home.path()));
    // The settings are shared, but the protection switch comes only from the reopened database.
    AppContext context{f.home.path(), f.home.file(QStringLiteral("config.ini")), reopened, f.settings, f.dialogs,
                       f.printer, {}};
    frmMain restarted(context);
    opened.clear();
    handleModals({enterPassword(QStringLiteral("2027"))}, &opened);
    QTest::mouseClick(restarted.findChild<QWidget*>(QStringLiteral("cmdSet")), Qt::LeftButton);
    QCOMPARE(opened, QStringList{QStringLiteral("frmLogin")});
    // The new password is accepted and the panel starts moving.
    QVERIFY(restarted.isPanelMoving());
}

void TestFrmMain::importLinksAskForTheFileFirst()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    w.importFromExcel();   // cancelled: no window opens
    // Only the file prompt was shown, and no import window followed.
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("openFile"));
    QCOMPARE(f.dialogs.shown.first().title, QStringLiteral("导入Excel文件"));
    // The filter is the label, a bar, then the patterns.
    QVERIFY(f.dialogs.shown.first().text.startsWith(QStringLiteral("Excel文件|*.xls;*.xlsx")));
    w.importFromTxt();
    QCOMPARE(f.dialogs.shown.last().title, QStringLiteral("导入Txt文件"));
    QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("文本文件(*.txt;*.csv)|*.txt;*.csv;*.TXT;*.CSV"));

    // A chosen text file opens its import window, which imports into the list.
    const QString path = f.home.file(QStringLiteral("名单.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two participants, one line each, in UTF-8 with CRLF.
    file.write(QStringLiteral("新人甲,一组\r\n新人乙,二组\r\n").toUtf8());
    file.close();
    f.dialogs.answerFile(path);
    // "确定" on the tool shows the participants in the list manager.
    QStringList opened;
    // The first step accepts the import tool; the second closes the list manager it hands over to.
    handleModals({[](QDialog* tool) { QMetaObject::invokeMethod(tool, "accept"); }, closeDialog}, &opened);
    w.importFromTxt();
    QCOMPARE(opened, (QStringList{QStringLiteral("frmTxtToUser"), QStringLiteral("frmAdminUser")}));
    // No modal dialog is left open once the import returns.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFrmMain::numberLinkOpensTheGenerator()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    QString opened;
    // This test matches the dialog's objectName, not its class name, and rejects it through its
    // slot so generateNumbers returns.
    QTimer::singleShot(0, [&opened] {
        QWidget* tool = QApplication::activeModalWidget();
        opened = tool ? tool->objectName() : QString();
        if (tool)
            QMetaObject::invokeMethod(tool, "reject");
    });
    w.generateNumbers();
    QCOMPARE(opened, QStringLiteral("frmNumTools"));
}

// QTEST_MAIN creates the QApplication that the widgets need and runs every slot as a test.
QTEST_MAIN(TestFrmMain)
#include "test_frmMain.moc"
