#include "DrawConsole.h"
#include "DrawControls.h"
#include "DrawInProgress.h"
#include "DrawProtocol.h"
#include "IniFile.h"
#include "ManualAnimationClock.h"
#include "QtDialogService.h"
#include "ScreenChoice.h"
#include "ScreenKey.h"
#include "QuickStage.h"
#include "frmGuide.h"
#include "SealPanel.h"
#include "frmStart.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QQuickItem>
#include <QQuickWidget>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <qpa/qplatformnativeinterface.h>

// The draw on two screens: the show on the projector, the operator console on the laptop, one engine
// driven from both. Runs on the offscreen platform with two virtual screens (two-screens.json).
class TestDrawConsole final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void projectorIsChosenByRule_data();
    void projectorIsChosenByRule();
    void showOnProjectorConsoleOnLaptop();
    void consoleButtonsDriveTheEngineAsTheBar_data();
    void consoleButtonsDriveTheEngineAsTheBar();
    void barKeptActionsAskTheMovieAsTheirHotkeys();
    void buttonsEnabledAsOnTheBar();
    void winnersListedUnmaskedWithRemark();
    void hotkeysWorkInTheConsole();
    void dialogsOpenOnTheConsoleScreen();
    void forfeitFromTheConsole();
    void screenRemovedWhileDrawingMovesTheShow();
    void clockAndLivePicture();
    void escThatClosedADialogDoesNotAskToQuit();
    void operatorNoticesGoToTheConsole();
    void projectorShowsNoBar();
    void screensOfOneNameStayApart();
    void sealControlsOnTheConsole();

private:
    struct Twin {
        std::unique_ptr<DrawInProgress> f;
        QPointer<frmStart> window;
        Twin() = default;
        Twin(Twin&&) = default;
        Twin& operator=(Twin&& other)
        {
            delete window.data();
            f = std::move(other.f);
            window = other.window;
            other.window = nullptr;
            return *this;
        }
        // The window goes before the fixture it uses, also when a check failed halfway.
        ~Twin() { delete window.data(); }
    };
    // publicNumber: the seal's question left open (else answered "不使用公开随机数").
    Twin openTwin(bool maskNames = false, bool publicNumber = false);
    static void setScreens(const QStringList& names);
    static void setScreenConfig(const QJsonObject& config);
    static void run(Twin& twin, const QStringList& steps, bool fromConsole);

    Twin t;
    ManualAnimationClock m_clock;   // the real movie's time, where a test opens it
};

namespace {

QString configPath()
{
    return QStringLiteral(TWO_SCREENS_CONFIG);
}

QJsonObject screensConfig(const QStringList& names)
{
    QFile file(configPath());
    file.open(QIODevice::ReadOnly);
    QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray kept;
    for (const QJsonValue screen : config[QStringLiteral("screens")].toArray()) {
        if (names.contains(screen[QStringLiteral("name")].toString()))
            kept.append(screen);
    }
    config[QStringLiteral("screens")] = kept;
    return config;
}

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// Every recorded variable, with the values chosen at random (the winners' order, the scrolling names)
// left out.
QStringList comparable(const RecordingStage& stage, const QString& home)
{
    QStringList out;
    for (const auto& [name, valueAt] : stage.variables) {
        const QString value = QString(valueAt).replace(home, QStringLiteral("HOME/"));
        const bool random = name == QLatin1String("vbndluck") || name == QLatin1String("vbPushLst")
            || name == QLatin1String("updateLuckLst") || name == QLatin1String("vbLuckPlay");
        out << (random ? name : name + QLatin1Char('=') + value);
    }
    return out;
}

QStringList results(DrawInProgress& f)
{
    QStringList out;
    QSqlQuery query(f.db.db());
    query.exec(QStringLiteral("SELECT ID, JxID, UserStatus FROM UserList ORDER BY ID"));
    while (query.next())
        out << query.value(0).toString() + QLatin1Char(':') + query.value(1).toString() + QLatin1Char(':')
                + query.value(2).toString();
    query.exec(QStringLiteral("SELECT ID, JXNum FROM JPList ORDER BY ID"));
    while (query.next())
        out << QStringLiteral("prize ") + query.value(0).toString() + QLatin1Char(':') + query.value(1).toString();
    return out;
}

} // namespace

void TestDrawConsole::setScreens(const QStringList& names)
{
    setScreenConfig(screensConfig(names));
}

void TestDrawConsole::setScreenConfig(const QJsonObject& config)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    auto set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    QVERIFY(set);
    set(config, native);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TestDrawConsole::Twin TestDrawConsole::openTwin(bool maskNames, bool publicNumber)
{
    Twin twin;
    twin.f = std::make_unique<DrawInProgress>();
    DrawInProgress& f = *twin.f;
    if (!f.init())
        return twin;
    QFile::copy(f.home.file(QStringLiteral("draw-test.jsk")), f.home.file(QStringLiteral("skin/draw-test.jsk")));
    f.settings.selSkinName = QStringLiteral("draw-test");
    f.settings.isHideName = maskNames ? 1 : 0;
    f.settings.hideLeft = 1;
    f.settings.hideRight = 0;
    f.settings.hideReStr = QStringLiteral("*");
    // Four participants, two prizes of two drawn only inside their own number: every batch's winners are the
    // same in both twins (only their order is random).
    for (int i = 1; i <= 4; ++i) {
        f.addParticipant(QStringLiteral("张三%1").arg(i), i <= 2 ? 1 : 2);
        f.exec(QStringLiteral("UPDATE UserList SET UserPart = ? WHERE ID = ?"), {QStringLiteral("市场部%1").arg(i), i});
    }
    const qint64 first = f.addPrize({.name = QStringLiteral("一等奖"), .winners = 2, .batches = 1, .order = 1,
                                     .isReLuck = 1, .rangeType = 2, .rangeNum1 = 1});
    f.addPrize({.name = QStringLiteral("二等奖"), .winners = 2, .batches = 1, .order = 2, .isReLuck = 1, .rangeType = 2,
                .rangeNum1 = 2});
    f.exec(QStringLiteral("UPDATE JPList SET RangeOnly = 1"));
    WriteIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), QString::number(first), f.iniPath());
    twin.window = new frmStart(f.home.path(), f.db, f.settings, f.dialogs, f.stage);
    twin.window->show();
    if (!publicNumber)
        twin.window->engine().record().declinePublicNumber();
    f.stage.raise(QStringLiteral("asok"));
    f.stage.clear();
    return twin;
}

void TestDrawConsole::init()
{
    setScreens({QStringLiteral("laptop"), QStringLiteral("projector")});
    QCOMPARE(QGuiApplication::screens().size(), 2);
    t = openTwin();
    QVERIFY(t.window);
}

void TestDrawConsole::cleanup()
{
    delete t.window.data();
    t.f.reset();
    QCoreApplication::processEvents();
}

void TestDrawConsole::projectorIsChosenByRule_data()
{
    QTest::addColumn<QStringList>("screens");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("projector");
    QTest::addColumn<QString>("console");
    const QStringList both{QStringLiteral("laptop"), QStringLiteral("projector")};
    QTest::newRow("not the primary") << both << QString() << QStringLiteral("projector") << QStringLiteral("laptop");
    QTest::newRow("chosen in the wizard") << both << QStringLiteral("laptop") << QStringLiteral("laptop")
                                          << QStringLiteral("projector");
    QTest::newRow("chosen one unplugged") << both << QStringLiteral("HDMI-2") << QStringLiteral("projector")
                                          << QStringLiteral("laptop");
    QTest::newRow("one screen") << QStringList{QStringLiteral("laptop")} << QString() << QString() << QString();
}

void TestDrawConsole::projectorIsChosenByRule()
{
    QFETCH(QStringList, screens);
    QFETCH(QString, chosen);
    QFETCH(QString, projector);
    QFETCH(QString, console);
    setScreens(screens);
    const ScreenChoice choice(chosen);
    QCOMPARE(choice.projector() ? choice.projector()->name() : QString(), projector);
    QCOMPARE(choice.console() ? choice.console()->name() : QString(), console);
}

void TestDrawConsole::showOnProjectorConsoleOnLaptop()
{
    frmStart& window = *t.window;
    QCOMPARE(window.screen()->name(), QStringLiteral("projector"));
    QCOMPARE(window.geometry(), screenNamed(QStringLiteral("projector"))->geometry());
    QVERIFY(window.isFullScreenMode());
    DrawConsole* console = window.console();
    QVERIFY(console);
    QVERIFY(console->isVisible());
    QCOMPARE(console->windowTitle(), QStringLiteral("抽奖控制台"));
    QCOMPARE(console->screen()->name(), QStringLiteral("laptop"));
    QVERIFY(screenNamed(QStringLiteral("laptop"))->geometry().contains(console->geometry()));
    QCOMPARE(t.f->dialogs.dialogParent(), console);
    QVERIFY(console->prizeText().contains(QStringLiteral("一等奖（奖品）")));
    QVERIFY(console->prizeText().contains(QStringLiteral("第 1 批 / 共 1 批　下次开始抽取 2 人　剩余 2 个名额（共 2 个）")));

    // The projector chosen in the wizard is the laptop's screen: the two change places.
    delete t.window.data();
    t.f->settings.projectorScreen = QStringLiteral("laptop");
    t.window = new frmStart(t.f->home.path(), t.f->db, t.f->settings, t.f->dialogs, t.f->stage);
    t.window->show();
    QCOMPARE(t.window->screen()->name(), QStringLiteral("laptop"));
    QCOMPARE(t.window->console()->screen()->name(), QStringLiteral("projector"));

    // Closing the draw screen closes the console and gives the dialogs back to the main window.
    QPointer<DrawConsole> gone = t.window->console();
    t.f->dialogs.answerQuestion(true);
    t.window->close();
    QVERIFY(!gone || !gone->isVisible());
    QCOMPARE(t.f->dialogs.dialogParent(), nullptr);
}

// A step is a slot of the bar (pressed on the console, or reported by the movie as "btnclick"), or one of
// the movie's own answers: "blocksetok", "stoplucksub", "luckplaystop". "yes:" answers the next question.
void TestDrawConsole::run(Twin& twin, const QStringList& steps, bool fromConsole)
{
    for (const QString& step : steps) {
        if (step == QLatin1String("blocksetok")) {
            twin.f->stage.raise(step, QStringLiteral("ok"));
        } else if (step == QLatin1String("stoplucksub") || step == QLatin1String("luckplaystop")) {
            twin.f->stage.raise(step);
        } else if (step == QLatin1String("yes:")) {
            twin.f->dialogs.answerQuestion(true);
        } else if (fromConsole) {
            QPushButton* button = twin.window->console()->button(step);
            QVERIFY2(button, qPrintable(step));
            QVERIFY2(button->isEnabled(), qPrintable(step));
            button->click();
        } else {
            twin.f->stage.raise(QStringLiteral("btnclick"), step);
        }
    }
}

void TestDrawConsole::consoleButtonsDriveTheEngineAsTheBar_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("state");
    const QString start = QStringLiteral("btnStart");
    const QString ok = QStringLiteral("blocksetok");
    const QString stop = QStringLiteral("btnStop");
    const QString shown = QStringLiteral("stoplucksub");
    QTest::newRow("开始抽奖") << QStringList{start, ok} << int(DrawEngine::Drawing);
    QTest::newRow("停 止") << QStringList{start, ok, stop, shown} << int(DrawEngine::ResultShown);
    QTest::newRow("取消滚动") << QStringList{start, ok, QStringLiteral("btnClear")} << int(DrawEngine::Idle);
    QTest::newRow("撤消中奖") << QStringList{start, ok, stop, shown, QStringLiteral("yes:"), QStringLiteral("btnCancel")}
                          << int(DrawEngine::ResultShown);
    QTest::newRow("下一奖项, 上一奖项") << QStringList{QStringLiteral("btnNext"), QStringLiteral("btnPre")}
                                << int(DrawEngine::Idle);
    QTest::newRow("whole prize, then the next") << QStringList{start, ok, stop, shown, QStringLiteral("btnNext"), start,
                                                               ok, stop, shown}
                                                << int(DrawEngine::ResultShown);
    QTest::newRow("中奖播放") << QStringList{start, ok, stop, shown, QStringLiteral("btnPlayLuck")}
                          << int(DrawEngine::Playback);
    QTest::newRow("导出名单") << QStringList{start, ok, stop, shown, QStringLiteral("btnLstOut")}
                          << int(DrawEngine::ResultShown);
}

// Each sequence once through the movie's bar ("btnclick") and once through the console's buttons, on two
// equal draws: the same Stage messages, the same results on disk, the same dialogs.
void TestDrawConsole::consoleButtonsDriveTheEngineAsTheBar()
{
    QFETCH(QStringList, steps);
    QFETCH(int, state);
    Twin bar = openTwin();
    QVERIFY(bar.window);
    run(bar, steps, false);
    run(t, steps, true);
    QCOMPARE(comparable(t.f->stage, t.f->home.path()), comparable(bar.f->stage, bar.f->home.path()));
    QCOMPARE(results(*t.f), results(*bar.f));
    QCOMPARE(t.f->dialogs.texts(), bar.f->dialogs.texts());
    QCOMPARE(int(t.window->engine().drawState()), state);
    QCOMPARE(int(bar.window->engine().drawState()), state);
}

// Sound, screen mode and the playback's pause and end live in the movie's bar: the console asks the
// movie to press them, as their hotkeys do, so the bar shows the same state.
void TestDrawConsole::barKeptActionsAskTheMovieAsTheirHotkeys()
{
    DrawConsole& console = *t.window->console();
    console.button(QStringLiteral("sound"))->click();
    QCOMPARE(t.f->stage.lastValueOf(QStringLiteral("vbCallMusic")), QStringLiteral("yes"));
    t.f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnSoundOn"));   // the movie's press
    QVERIFY(t.window->controls().isMuted());
    QCOMPARE(console.button(QStringLiteral("sound"))->accessibleName(), QStringLiteral("开启声音"));
    console.button(QStringLiteral("sound"))->click();
    QCOMPARE(t.f->stage.lastValueOf(QStringLiteral("vbCallMusic")), QStringLiteral("no"));

    console.button(QStringLiteral("screen"))->click();
    QCOMPARE(t.f->stage.lastValueOf(QStringLiteral("vbCallScreen")), QStringLiteral("no"));

    run(t, {QStringLiteral("btnStart"), QStringLiteral("blocksetok"), QStringLiteral("btnStop"),
            QStringLiteral("stoplucksub"), QStringLiteral("btnPlayLuck")}, true);
    QVERIFY(console.button(QStringLiteral("scroll"))->isEnabled());
    console.button(QStringLiteral("scroll"))->click();
    QCOMPARE(t.f->stage.lastValueOf(QStringLiteral("vbStartScroll")), QStringLiteral("no"));
    QCOMPARE(console.button(QStringLiteral("scroll"))->accessibleName(), QStringLiteral("继续滚动"));
    console.button(QStringLiteral("playEnd"))->click();
    QCOMPARE(t.f->stage.lastValueOf(QStringLiteral("vbCallPlay")), QStringLiteral("no"));
    t.f->stage.raise(QStringLiteral("luckplaystop"));
    QCOMPARE(t.window->engine().drawState(), DrawEngine::Idle);
    QVERIFY(console.button(QStringLiteral("btnStart"))->isEnabled());
}

void TestDrawConsole::buttonsEnabledAsOnTheBar()
{
    DrawConsole& console = *t.window->console();
    auto enabled = [&console] {
        QStringList on;
        for (const DrawProtocol::Action& action : DrawProtocol::actions()) {
            if (console.button(action.slot)->isEnabled())
                on << action.slot;
        }
        return on.join(QLatin1Char(' '));
    };
    const QString idle = QStringLiteral("btnPre btnNext btnStart btnGiveUp btnAdd btnPlayLuck btnLstOut btnLstPrt "
                                        "sound screen btnExit");
    QCOMPARE(enabled(), idle);
    run(t, {QStringLiteral("btnStart")}, true);
    QCOMPARE(enabled(), QStringLiteral("btnStop btnClear sound screen"));
    run(t, {QStringLiteral("blocksetok"), QStringLiteral("btnStop")}, true);
    QCOMPARE(enabled(), QStringLiteral("sound screen"));
    // The movie reports the stop once the names have landed; then a batch can be undone.
    run(t, {QStringLiteral("stoplucksub")}, true);
    QCOMPARE(enabled(), QStringLiteral("btnPre btnNext btnStart btnCancel btnGiveUp btnAdd btnPlayLuck btnLstOut "
                                       "btnLstPrt sound screen btnExit"));
    QVERIFY(t.window->drawProtocol().isStopReported());
    run(t, {QStringLiteral("btnPlayLuck")}, true);
    QCOMPARE(enabled(), QStringLiteral("scroll playEnd sound screen"));
    run(t, {QStringLiteral("luckplaystop")}, true);
    QCOMPARE(t.window->drawProtocol().buttonSet(), QStringLiteral("defulte"));

    // Captions are the bar's, with the hotkey under them; the accessible name is the caption.
    QPushButton* start = console.button(QStringLiteral("btnStart"));
    QCOMPARE(start->accessibleName(), QStringLiteral("开始抽奖"));
    QVERIFY(start->text().startsWith(QStringLiteral("开始抽奖\n")));
    QCOMPARE(console.button(QStringLiteral("btnStop"))->accessibleName(), QStringLiteral("停 止"));
    QCOMPARE(console.button(QStringLiteral("btnPre"))->text(), QStringLiteral("上一奖项\n←键"));
    for (const DrawProtocol::Action& action : DrawProtocol::actions())
        QVERIFY(action.captions.contains(console.button(action.slot)->accessibleName()));
}

void TestDrawConsole::winnersListedUnmaskedWithRemark()
{
    t = openTwin(true);
    run(t, {QStringLiteral("btnStart"), QStringLiteral("blocksetok"), QStringLiteral("btnStop"),
            QStringLiteral("stoplucksub")}, true);
    // The audience sees masked names ...
    QVERIFY(t.f->stage.lastValueOf(QStringLiteral("vbndluck")).contains(QStringLiteral("张*")));
    // ... the operator reads them whole, with the remark.
    QTableWidget* list = t.window->console()->winnersTable();
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("抽奖名单"));
    QVERIFY(list->isColumnHidden(3));   // nobody has checked in at this event
    QStringList names;
    for (int row = 0; row < list->rowCount(); ++row) {
        const QString name = list->item(row, 1)->text();
        QVERIFY(name.startsWith(QStringLiteral("张三")));
        QCOMPARE(list->item(row, 2)->text(), QStringLiteral("市场部") + name.mid(2));
        names << name;
    }
    QCOMPARE(t.f->winnerCount(1), 2);
    QVERIFY(t.window->console()->prizeText().contains(QStringLiteral("共 1 批，已全部抽完")));

    t.f->dialogs.answerQuestion(true);
    t.window->console()->button(QStringLiteral("btnCancel"))->click();
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(t.f->winnerCount(1), 0);

    // With check-in in use the host also sees who is in the hall.
    t.f->checkIn(1);
    run(t, {QStringLiteral("btnStart"), QStringLiteral("blocksetok"), QStringLiteral("btnStop"),
            QStringLiteral("stoplucksub")}, true);
    QVERIFY(!list->isColumnHidden(3));
    QCOMPARE(list->horizontalHeaderItem(3)->text(), QStringLiteral("签到"));
    QCOMPARE(list->rowCount(), 2);   // 张三1 and 张三2 again, the prize's number
    for (int row = 0; row < list->rowCount(); ++row) {
        QVERIFY(list->item(row, 1) && list->item(row, 3));
        QCOMPARE(list->item(row, 3)->text(), list->item(row, 1)->text() == QStringLiteral("张三1")
                                                 ? QStringLiteral("已签到 08:00") : QStringLiteral("未签到"));
    }
}

void TestDrawConsole::hotkeysWorkInTheConsole()
{
    DrawConsole* console = t.window->console();
    QTest::keyClick(console, Qt::Key_Space);
    QCOMPARE(t.window->engine().drawState(), DrawEngine::Drawing);
    t.f->stage.raise(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    // Start and stop share the space bar: it stops through the movie, as on the draw screen.
    QTest::keyClick(console->winnersTable(), Qt::Key_Space);
    QCOMPARE(t.f->stage.lastValueOf(QStringLiteral("vbCallAsStop")), QStringLiteral("yes"));
    QTest::keyClick(console, Qt::Key_Escape);   // refused while drawing
    QVERIFY(t.window->isVisible());
}

void TestDrawConsole::dialogsOpenOnTheConsoleScreen()
{
    const QRect laptop = screenNamed(QStringLiteral("laptop"))->geometry();
    QStringList seen;
    auto inspectModal = [&seen] {
        QTimer::singleShot(0, [&seen] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                seen << QStringLiteral("none");
                return;
            }
            seen << modal->windowTitle() + QLatin1Char('@') + modal->screen()->name() + QLatin1Char('@')
                    + (screenNamed(QStringLiteral("laptop"))->geometry().contains(modal->geometry().center())
                           ? QStringLiteral("inside")
                           : QStringLiteral("outside"));
            modal->close();
        });
    };
    inspectModal();
    t.window->console()->button(QStringLiteral("btnGiveUp"))->click();
    inspectModal();
    t.window->console()->button(QStringLiteral("btnAdd"))->click();
    QCOMPARE(seen, QStringList({QStringLiteral("弃奖@laptop@inside"), QStringLiteral("补奖@laptop@inside")}));

    // The program's message boxes: over the console, which the dialog service was given.
    QtDialogService real(nullptr);
    real.setDialogParent(t.window->console());
    seen.clear();
    inspectModal();
    real.message(DialogService::Icon::Information, QStringLiteral("提示"), QStringLiteral("测试"));
    QCOMPARE(seen, QStringList{QStringLiteral("提示@laptop@inside")});
    QVERIFY(laptop.isValid());

    // The console's close button asks on the console and leaves both open on No.
    t.f->dialogs.answerQuestion(false);
    t.window->console()->close();
    QCOMPARE(t.f->dialogs.last()->text, QStringLiteral("确认要退出当前抽奖界面么?"));
    QVERIFY(t.window->console()->isVisible());
    QVERIFY(t.window->isVisible());
}

// A winner forfeited from the console: the dialog on the laptop, the show told only to reload its prize.
void TestDrawConsole::forfeitFromTheConsole()
{
    run(t, {QStringLiteral("btnStart"), QStringLiteral("blocksetok"), QStringLiteral("btnStop"),
            QStringLiteral("stoplucksub")}, true);
    QCOMPARE(t.f->winnerCount(1), 2);
    t.f->stage.clear();
    QString dialogScreen;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        dialogScreen = dialog->screen()->name();
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstUser"));
        QVERIFY(list && list->topLevelItemCount() == 2);
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        t.f->dialogs.answerQuestion(true);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdDelLuck"))->click();
        dialog->close();
    });
    t.window->console()->button(QStringLiteral("btnGiveUp"))->click();
    QCOMPARE(dialogScreen, QStringLiteral("laptop"));
    QCOMPARE(t.f->dialogs.last()->text, QStringLiteral("确认要将选择的中奖名单做弃奖么?"));
    QCOMPARE(t.f->winnerCount(1), 1);
    QCOMPARE(t.f->value(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE UserStatus = 1")).toInt(), 1);
    // The projector only hears that its prize reloads, with the result blocks hidden.
    QVERIFY(t.f->stage.names().contains(QStringLiteral("vbLoadJx")));
    QCOMPARE(t.f->stage.lastValueOf(QStringLiteral("vbShowBlock")), QStringLiteral("false"));
    QVERIFY(t.window->console()->prizeText().contains(QStringLiteral("剩余 1 个名额")));
    // The console shows what the projector shows: no forfeited name left in its list, and the place given
    // back is drawn in the prize's last batch, never a batch beyond the total.
    QCOMPARE(t.window->console()->winnersTable()->rowCount(), 0);
    QVERIFY2(t.window->console()->prizeText().contains(QStringLiteral("第 1 批 / 共 1 批　下次开始抽取 1 人")),
             qPrintable(t.window->console()->prizeText()));
}

void TestDrawConsole::screenRemovedWhileDrawingMovesTheShow()
{
    run(t, {QStringLiteral("btnStart"), QStringLiteral("blocksetok")}, true);
    const QString drawn = t.f->stage.lastValueOf(QStringLiteral("vbndluck"));
    t.f->stage.clear();

    setScreens({QStringLiteral("laptop")});
    QTRY_COMPARE(t.window->screen()->name(), QStringLiteral("laptop"));
    QTRY_COMPARE(t.window->geometry(), screenNamed(QStringLiteral("laptop"))->geometry());
    QVERIFY(!t.window->console()->isVisible());
    QCOMPARE(t.f->dialogs.dialogParent(), nullptr);
    // Nothing of the draw was redone or lost: the same batch runs and is recorded at Stop.
    QCOMPARE(t.window->engine().drawState(), DrawEngine::Drawing);
    QVERIFY(!t.f->stage.names().contains(QStringLiteral("vbndluck")));
    QVERIFY(!t.f->stage.names().contains(QStringLiteral("changBtn")));
    t.window->tmASTick();
    QVERIFY(t.f->stage.names().contains(QStringLiteral("vbPushLst")));
    QTest::keyClick(t.window.data(), Qt::Key_Space);
    t.f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    t.f->stage.raise(QStringLiteral("stoplucksub"));
    QCOMPARE(t.f->winnerCount(1), 2);
    QVERIFY(!drawn.isEmpty());

    // The projector comes back: the show returns to it and the console to the laptop.
    setScreens({QStringLiteral("laptop"), QStringLiteral("projector")});
    QTRY_COMPARE(t.window->screen()->name(), QStringLiteral("projector"));
    QTRY_COMPARE(t.window->geometry(), screenNamed(QStringLiteral("projector"))->geometry());
    QVERIFY(t.window->console()->isVisible());
    QCOMPARE(t.window->console()->screen()->name(), QStringLiteral("laptop"));
    QCOMPARE(t.f->dialogs.dialogParent(), t.window->console());
    QCOMPARE(t.window->console()->winnersTable()->rowCount(), 2);
}

void TestDrawConsole::clockAndLivePicture()
{
    DrawConsole* console = t.window->console();
    console->setElapsedStart(QDateTime::currentMSecsSinceEpoch() - (3600 + 2 * 60 + 3) * 1000);
    console->clockTick();
    QVERIFY2(console->clockText().contains(QStringLiteral("抽奖已进行 01:02:0")), qPrintable(console->clockText()));

    // With the real movie: a small picture of what the projector shows.
    delete t.window.data();
    QPointer<frmStart> real = new frmStart(t.f->home.path(), t.f->db, t.f->settings, t.f->dialogs);
    real->show();
    QWidget* stage = real->findChild<QWidget*>(QStringLiteral("MainP"));
    QTRY_VERIFY_WITH_TIMEOUT(stage && stage->isVisible(), 20000);
    QVERIFY(real->console());
    m_clock.advance(50);
    real->console()->thumbnailTick();
    const QImage picture = real->console()->thumbnail();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.width(), DrawConsole::thumbnailWidth);
    QCOMPARE(picture.height(), DrawConsole::thumbnailWidth * 1080 / 1920);
    delete real.data();
}

// Esc closes the 补奖 dialog on its press; its release then reaches the console behind, which must not
// take it for an Esc of its own and ask to quit. A whole Esc on the console asks, "否" being the default
// and the space bar (the start key) unable to answer.
void TestDrawConsole::escThatClosedADialogDoesNotAskToQuit()
{
    DrawConsole* console = t.window->console();
    bool closedOnPress = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QTest::keyPress(dialog, Qt::Key_Escape);
        closedOnPress = !dialog->isVisible();
    });
    console->button(QStringLiteral("btnAdd"))->click();
    QVERIFY(closedOnPress);
    QTest::keyRelease(console, Qt::Key_Escape);
    auto questions = [this] {
        QStringList texts;
        for (const ScriptedDialogService::Shown& shown : t.f->dialogs.shown) {
            if (shown.kind == QLatin1String("question"))
                texts << shown.text;
        }
        return texts;
    };
    QCOMPARE(questions(), QStringList());
    QVERIFY(t.window->isVisible());

    QTest::keyClick(console, Qt::Key_Escape);
    QCOMPARE(questions(), QStringList{QStringLiteral("确认要退出当前抽奖界面么?")});
    QCOMPARE(t.f->dialogs.last()->defaultAnswer, DialogService::Answer::No);
    QVERIFY(!t.f->dialogs.last()->spaceAnswers);
    QVERIFY(t.window->isVisible());
}

// A batch topped up from outside the range and a Stop pressed too soon: the operator reads both on the
// console; the projector shows neither, and no dialog comes up over the show.
void TestDrawConsole::operatorNoticesGoToTheConsole()
{
    // Numbers above 1 (two people), topped up from the rest.
    t.f->exec(QStringLiteral("UPDATE JPList SET JXNum = 3, RangeOnly = 0, RangeType = 1, RangeNum1 = 1 WHERE OrderNum = 1"));
    t.f->settings.isTimeProtect = 1;
    t.f->settings.timeProtectNum = 2;
    QVERIFY(t.window->engine().loadJx(t.window->engine().currentPrizeId(), true));
    DrawConsole& console = *t.window->console();
    run(t, {QStringLiteral("btnStart")}, true);
    QVERIFY2(console.noticeText().contains(QStringLiteral("区分编号范围内仅剩 2 人，本批另有 1 人从范围外补足")),
             qPrintable(console.noticeText()));
    run(t, {QStringLiteral("blocksetok"), QStringLiteral("btnStop")}, true);
    QVERIFY2(console.noticeText().contains(QStringLiteral("您按键太快了")), qPrintable(console.noticeText()));
    QVERIFY(!t.window->isNoticeVisible());
    for (const ScriptedDialogService::Shown& shown : t.f->dialogs.shown)
        QVERIFY2(shown.kind != QLatin1String("notice") && shown.kind != QLatin1String("message"), qPrintable(shown.text));
    for (QLabel* label : t.window->findChildren<QLabel*>()) {
        if (label->window() == t.window)   // the console is a window of its own
            QVERIFY2(!label->isVisibleTo(t.window) || !label->text().contains(QStringLiteral("区分编号")), "a notice on the show");
    }
}

// With the console running the draw, the projector is the audience's: its movie shows no bar, also when the
// pointer wanders onto it or a hotkey presses a button.
void TestDrawConsole::projectorShowsNoBar()
{
    delete t.window.data();
    QPointer<frmStart> real = new frmStart(t.f->home.path(), t.f->db, t.f->settings, t.f->dialogs);
    real->show();
    auto* stage = real->findChild<QuickStage*>();
    QVERIFY(stage);
    QTRY_VERIFY_WITH_TIMEOUT(stage->widget()->isVisible(), 20000);
    QQuickItem* bar = stage->rootItem()->findChild<QQuickItem*>(QStringLiteral("controlBar"));
    QVERIFY(bar);
    QVERIFY(real->drawProtocol().isConsoleOpen());
    QWidget* view = stage->widget();
    QTest::mouseMove(view, QPoint(view->width() / 2, view->height() - 10));
    QTRY_COMPARE(stage->rootItem()->property("pointerY").toInt(), view->height() - 10);
    real->console()->button(QStringLiteral("sound"))->click();
    m_clock.advance(500);
    QVERIFY(!bar->property("shown").toBool());
    QVERIFY(!bar->isVisible());
    delete real.data();
}

// Two screens both called "screen" (Xvfb and some drivers name every output so): stored by name, place and
// size, the one chosen is the one the show goes to; an old setting holding the name alone still names the
// first of that name; a chosen screen not plugged in leaves the usual rule.
void TestDrawConsole::screensOfOneNameStayApart()
{
    const QList<ScreenChoice::Candidate> screens{{QStringLiteral("screen"), QRect(0, 0, 1920, 1080), true},
                                                 {QStringLiteral("screen"), QRect(1920, 0, 1280, 800), false}};
    for (int chosen = 0; chosen < 2; ++chosen) {
        const QString key = ScreenKey::of(screens.at(chosen).name, screens.at(chosen).geometry);
        QCOMPARE(ScreenChoice::projectorIndex(screens, key), chosen);
    }
    QCOMPARE(ScreenKey::describe(ScreenKey::of(screens.at(1).name, screens.at(1).geometry)),
             QStringLiteral("screen（1280×800，位置 1920,0）"));
    QCOMPARE(ScreenChoice::projectorIndex(screens, QStringLiteral("screen")), 0);
    // Two X screens of one size, each at 0,0: told apart by their place among the alike.
    const QList<ScreenChoice::Candidate> twins{{QStringLiteral("screen"), QRect(0, 0, 1920, 1080), true},
                                               {QStringLiteral("screen"), QRect(0, 0, 1920, 1080), false}};
    QCOMPARE(ScreenChoice::projectorIndex(twins, QStringLiteral("screen@0,0,1920x1080")), 0);
    QCOMPARE(ScreenChoice::projectorIndex(twins, QStringLiteral("screen@0,0,1920x1080#2")), 1);
    QCOMPARE(ScreenKey::describe(QStringLiteral("screen@0,0,1920x1080#2")), QStringLiteral("screen（1920×1080，位置 0,0，第 2 个）"));
    QCOMPARE(ScreenChoice::projectorIndex(screens, QStringLiteral("screen@0,0,800x600")), 1);
    // One screen of that name, moved or at another resolution: still that one.
    const QList<ScreenChoice::Candidate> moved{{QStringLiteral("eDP-1"), QRect(0, 0, 1920, 1080), true},
                                               {QStringLiteral("HDMI-1"), QRect(0, 1080, 1920, 1080), false}};
    QCOMPARE(ScreenChoice::projectorIndex(moved, QStringLiteral("HDMI-1@1920,0,1280x800")), 1);
    QCOMPARE(ScreenChoice::projectorIndex(moved, QStringLiteral("eDP-1@0,0,1366x768")), 0);

    // Through the wizard: the entry of a screen stores the key that brings the show there.
    for (int chosen = 1; chosen <= 2; ++chosen) {
        frmGuide guide(t.f->settings, t.f->iniPath(), t.f->dialogs, QStringLiteral("guidebtn"));
        auto* list = guide.findChild<QComboBox*>(QStringLiteral("cboScreen"));
        QVERIFY(list);
        QCOMPARE(list->count(), 3);
        list->setCurrentIndex(chosen);
        guide.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(ScreenChoice(t.f->settings.projectorScreen).projector(), QGuiApplication::screens().at(chosen - 1));
        frmGuide again(t.f->settings, t.f->iniPath(), t.f->dialogs, QStringLiteral("guidebtn"));
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("cboScreen"))->currentIndex(), chosen);
    }
}

// With a console the projector shows what the audience reads (the seal code, its QR code, the number
// large) and the operator types the number on the console; the digits are no hotkeys there.
void TestDrawConsole::sealControlsOnTheConsole()
{
    delete t.window.data();
    t = openTwin(false, true);
    frmStart& window = *t.window;
    SealPanel* panel = window.sealPanel();
    DrawConsole* console = window.console();
    QVERIFY(window.isSealPanelVisible());
    QVERIFY(panel->findChildren<QPushButton*>().isEmpty());
    QVERIFY(!panel->findChild<QLineEdit*>());
    QVERIFY(!panel->findChild<QLabel*>(QStringLiteral("picSealQr"))->pixmap().isNull());
    QVERIFY(console->sealControlsHost()->isVisible());
    auto* box = console->findChild<QLineEdit*>(QStringLiteral("txtPublic"));
    QVERIFY(box && box->isVisible());
    for (const char* name : {"cmdPublic", "cmdNoPublic", "cmdSealCert", "cmdSealHide"})
        QVERIFY2(console->findChild<QPushButton*>(QLatin1String(name)), name);

    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("2027"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(window.engine().drawState(), DrawEngine::Idle);
    auto* number = panel->findChild<QLabel*>(QStringLiteral("labPublic"));
    QVERIFY(number->isVisibleTo(panel));
    QCOMPARE(number->text(), QStringLiteral("2027"));
    QVERIFY(!box->isVisibleTo(console));

    // Start asks nothing more; the seal leaves both screens.
    const qsizetype shown = t.f->dialogs.texts().size();
    run(t, {QStringLiteral("btnStart")}, true);
    QCOMPARE(window.engine().drawState(), DrawEngine::Drawing);
    QCOMPARE(t.f->dialogs.texts().size(), shown);
    QVERIFY(!window.isSealPanelVisible());
    QVERIFY(!console->sealControlsHost()->isVisible());
}

int main(int argc, char** argv)
{
    // Two virtual screens unless the caller set up a display of its own.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray(TWO_SCREENS_CONFIG));
    QApplication app(argc, argv);
    TestDrawConsole test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_drawconsole.moc"
