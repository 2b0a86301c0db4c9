/*
 * Drives DrawControls through its two inputs, key codes given to SubKey and button names given to
 * btnclick, and checks what comes out: the engine's draw state and current prize, variables
 * written to the stage, dialogs recorded by the fixture, and Qt signals caught with QSignalSpy.
 * Each test gets a fresh fixture from init, with thirty participants and three prizes and the
 * middle prize loaded, and cleanup tears it down afterwards. enterState moves the engine into one
 * of four numbered states by the same engine calls and stage replies a real draw goes through. It
 * then empties the stage and dialog records, so only the effect of the key under test remains.
 * Stage replies such as blocksetok and stoplucksub are fed in by hand through handleStageCommand.
 */
#include "DrawControls.h"
#include "DrawInProgress.h"
#include "StopProtection.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {
// Space is both start and stop, so what it does depends on the draw state;
// separateStartKeyDoesNotStop moves stopKey elsewhere to split the two.
constexpr int space = 32;   // start and stop share it in the shipped hotkeys
constexpr int keyC = 67;    // clearKey
constexpr int keyZ = 90;    // cancelKey
constexpr int keyE = 69;    // lstOutKey
constexpr int keyP = 80;    // lstPrtKey
constexpr int keyL = 76;    // playLuckKey
constexpr int keyM = 77;    // soundKey
constexpr int keyF = 70;    // screenKey
}

// Each private slot is run by QTest between an init and a cleanup call, so no test sees state left
// behind by another.
class TestDrawControls final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keysActByDrawState_data();
    void keysActByDrawState();
    void sharedStartStopKey();
    void separateStartKeyDoesNotStop();
    void escLeftRightFollowTheState();
    void playbackScrollToggle();
    void soundAndScreenKeysFollowTheButtons();
    void stopRefusedDuringProtection();
    void stopWithoutProtection();
    void dispatcherButtons();
    void unknownButtonIsShown();
    void failingCommandsAreSaidInChinese();
    void cancelKeyWithNothingToUndoLeavesTheNextKeyAlone();

private:
    // Puts the engine into state 0, 1, 2 or 3.
    void enterState(int state);

    // The fixture owns the engine, stage recorder, database, settings and dialog recorder that
    // DrawControls is built on.
    std::unique_ptr<DrawInProgress> f;
    std::unique_ptr<StopProtection> protection;
    std::unique_ptr<DrawControls> controls;
    // Prize ids returned by addPrize, stored in display order 1, 2, 3; tests compare
    // currentPrizeId against them.
    qint64 m_prizes[3] = {};
};

void TestDrawControls::init()
{
    // Fresh for each test, so stage variables, dialogs and winners never carry over between tests.
    f = std::make_unique<DrawInProgress>();
    QVERIFY(f->init());
    f->addParticipants(30);
    // Ten winners in five batches gives two winners per batch, which is why a single Start/Stop
    // round leaves winnerCount at 2 in dispatcherButtons.
    m_prizes[0] = f->addPrize({.name = QStringLiteral("一"), .winners = 10, .batches = 5, .order = 1});
    m_prizes[1] = f->addPrize({.name = QStringLiteral("二"), .winners = 10, .batches = 5, .order = 2});
    m_prizes[2] = f->addPrize({.name = QStringLiteral("三"), .winners = 10, .batches = 5, .order = 3});
    protection = std::make_unique<StopProtection>();
    // Built after protection and the fixture, because its constructor takes the engine and
    // protection by dereference and both must already exist.
    controls = std::make_unique<DrawControls>(f->home.path(), *f->engine, *protection, f->stage, f->db, f->settings,
                                              f->dialogs);
    // Loading the middle prize gives Left/Pre and Right/Next a neighbour on each side, so both
    // directions can be seen to move.
    QVERIFY(f->engine->loadJx(m_prizes[1], true));
}

void TestDrawControls::cleanup()
{
    // Destroys in reverse order of construction, so controls is gone before the engine and
    // protection it was given.
    controls.reset();
    protection.reset();
    f.reset();
}

void TestDrawControls::enterState(int state)
{
    // State 1 needs the stage's blocksetok "ok" after start; state 2 reaches the result by
    // stopping and then replying stoplucksub as the stage would.
    if (state == 1 || state == 2) {
        f->engine->start();
        f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    }
    if (state == 2) {
        f->engine->stop();
        f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    }
    // Playback is entered straight from Idle, without any draw first.
    if (state == 3)
        f->engine->beginPlayback();
    // The numbers 0 to 3 must match the engine's state values: idle, drawing, result shown,
    // playback.
    QCOMPARE(int(f->engine->drawState()), state);
    // Clearing here drops whatever the state changes wrote, so the checks in each test count only
    // what its own key produced.
    f->stage.clear();
    f->dialogs.clear();
}

void TestDrawControls::keysActByDrawState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("key");
    // An empty effect means the key must change nothing at all: no state change, no stage
    // variable, no dialog, no print.
    QTest::addColumn<QString>("effect");   // "variable=value", "state=N", "question", "print", "export" or ""

    // From idle and from a shown result the shared key starts a new draw; in state 1 it would stop
    // instead, which sharedStartStopKey covers.
    QTest::newRow("start key, idle") << 0 << space << QStringLiteral("state=1");
    QTest::newRow("start key, result shown") << 2 << space << QStringLiteral("state=1");
    // Clear only acts while drawing, and does so by asking the stage to press its Clear button.
    QTest::newRow("clear key, drawing") << 1 << keyC << QStringLiteral("vbCallAsClear=yes");
    QTest::newRow("clear key, idle") << 0 << keyC << QString();
    QTest::newRow("clear key, result shown") << 2 << keyC << QString();
    // Cancel only asks its question once a result is shown; in the other states it is silent.
    QTest::newRow("cancel key, result shown") << 2 << keyZ << QStringLiteral("question");
    QTest::newRow("cancel key, idle") << 0 << keyZ << QString();
    QTest::newRow("cancel key, drawing") << 1 << keyZ << QString();
    // Export and print work only in idle or with a result shown, never while drawing or in
    // playback.
    QTest::newRow("export key, idle") << 0 << keyE << QStringLiteral("export");
    QTest::newRow("export key, result shown") << 2 << keyE << QStringLiteral("export");
    QTest::newRow("export key, drawing") << 1 << keyE << QString();
    QTest::newRow("export key, playback") << 3 << keyE << QString();
    QTest::newRow("print key, idle") << 0 << keyP << QStringLiteral("print");
    QTest::newRow("print key, result shown") << 2 << keyP << QStringLiteral("print");
    QTest::newRow("print key, drawing") << 1 << keyP << QString();
    // The playback key asks for "yes" to enter playback and "no" to leave it; while drawing it is
    // ignored.
    QTest::newRow("playback key, idle") << 0 << keyL << QStringLiteral("vbCallPlay=yes");
    QTest::newRow("playback key, result shown") << 2 << keyL << QStringLiteral("vbCallPlay=yes");
    QTest::newRow("playback key, playback") << 3 << keyL << QStringLiteral("vbCallPlay=no");
    QTest::newRow("playback key, drawing") << 1 << keyL << QString();
    QTest::newRow("sound key, drawing") << 1 << keyM << QStringLiteral("vbCallMusic=yes");
    QTest::newRow("screen key, playback") << 3 << keyF << QStringLiteral("vbCallScreen=no");
    // A code bound to no KeyBoard entry must fall through to the do-nothing case.
    QTest::newRow("unassigned key") << 0 << 81 << QString();
}

void TestDrawControls::keysActByDrawState()
{
    QFETCH(int, state);
    QFETCH(int, key);
    QFETCH(QString, effect);
    enterState(state);
    QSignalSpy print(controls.get(), &DrawControls::printRequested);
    const QString exported = f->home.file(QStringLiteral("record/年会中奖.xlsx"));
    // Pre-answers the save dialog, so the export writes to this path inside the fixture's home
    // directory.
    f->dialogs.answerFile(exported);
    controls->SubKey(key);

    if (effect.startsWith(QLatin1String("state="))) {
        // mid(6) skips the six characters of "state=", so "state=1" compares against 1.
        QCOMPARE(int(f->engine->drawState()), effect.mid(6).toInt());
    } else if (effect.contains(QLatin1Char('='))) {
        // Exactly one variable must be written; section splits "vbCallPlay=yes" into the name
        // "vbCallPlay" and the value "yes".
        QCOMPARE(f->stage.variables.size(), 1);
        QCOMPARE(f->stage.variables.first().first, effect.section(QLatin1Char('='), 0, 0));
        QCOMPARE(f->stage.variables.first().second, effect.section(QLatin1Char('='), 1));
    } else if (effect == QLatin1String("question")) {
        QCOMPARE(f->dialogs.shown.size(), 1);
        QCOMPARE(f->dialogs.shown.first().text, QStringLiteral("确定要撤消此次产生的中奖结果么?"));
    } else if (effect == QLatin1String("print")) {
        QCOMPARE(print.count(), 1);
    } else if (effect == QLatin1String("export")) {
        // Asked where, offered as a workbook first or as CSV, under the time-stamped name; the message
        // says where the file went.
        QCOMPARE(f->dialogs.shown.size(), 2);
        QCOMPARE(f->dialogs.shown.at(0).kind, QStringLiteral("saveFile"));
        // Filter pairs separated by "|", with the workbook entry first, so .xlsx is the default
        // choice.
        QCOMPARE(f->dialogs.shown.at(0).text, QStringLiteral("Excel 工作簿 (*.xlsx)|*.xlsx|CSV Files (*.csv)|*.csv"));
        const QString proposed = QFileInfo(f->dialogs.lastProposedPath).fileName();
        QVERIFY2(proposed.startsWith(QStringLiteral("中奖记录")) && proposed.endsWith(QStringLiteral(".xlsx")),
                 qPrintable(proposed));
        QCOMPARE(f->dialogs.shown.at(1).text, QStringLiteral("导出名单完毕"));
        QCOMPARE(f->dialogs.shown.at(1).path, exported);
        // The file must exist with content, not just have a message saying it was written.
        QVERIFY(QFileInfo(exported).size() > 0);
    } else {
        QCOMPARE(int(f->engine->drawState()), state);
        QVERIFY(f->stage.variables.isEmpty());
        QVERIFY(f->dialogs.shown.isEmpty());
        QCOMPARE(print.count(), 0);
    }
}

void TestDrawControls::sharedStartStopKey()
{
    controls->SubKey(space);
    QCOMPARE(f->engine->drawState(), DrawEngine::Drawing);
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    // Cleared so the names check below sees only what the second Space wrote.
    f->stage.clear();
    // The second press does not stop the engine itself; it writes vbCallAsStop, and the test then
    // plays the stage's part by clicking btnStop.
    controls->SubKey(space);   // now it stops: the Stage presses its Stop button
    QCOMPARE(f->stage.names(), QStringList{QStringLiteral("vbCallAsStop")});
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCallAsStop")), QStringLiteral("yes"));
    controls->btnclick(QStringLiteral("btnStop"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("stop"));
}

void TestDrawControls::separateStartKeyDoesNotStop()
{
    // Changed after controls was built, and still honoured by the presses below.
    f->exec(QStringLiteral("UPDATE KeyBoard SET KeyAsc = 83 WHERE KeyName = 'stopKey'"));
    enterState(1);
    controls->SubKey(space);
    QVERIFY(f->stage.variables.isEmpty());
    controls->SubKey(83);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCallAsStop")), QStringLiteral("yes"));
}

void TestDrawControls::escLeftRightFollowTheState()
{
    QSignalSpy close(controls.get(), &DrawControls::closeRequested);
    enterState(1);
    // 27, 37 and 39 are the Esc, Left and Right codes the test name refers to; while drawing all
    // three are ignored.
    controls->SubKey(27);
    controls->SubKey(37);
    controls->SubKey(39);
    QCOMPARE(close.count(), 0);
    QCOMPARE(f->engine->currentPrizeId(), m_prizes[1]);

    // Clearing returns to Idle first, since playback is begun from there.
    f->engine->clear();
    f->engine->beginPlayback();
    controls->SubKey(37);
    controls->SubKey(39);
    QCOMPARE(f->engine->currentPrizeId(), m_prizes[1]);
    // During playback Left and Right still do nothing, but Esc asks to close.
    controls->SubKey(27);
    QCOMPARE(close.count(), 1);

    f->engine->handleStageCommand(QStringLiteral("luckplaystop"), {});
    QCOMPARE(f->engine->drawState(), DrawEngine::Idle);
    // Only back in Idle do Left and Right change the prize.
    controls->SubKey(37);
    QCOMPARE(f->engine->currentPrizeId(), m_prizes[0]);
    controls->SubKey(37);   // no earlier prize: nothing
    QCOMPARE(f->engine->currentPrizeId(), m_prizes[0]);
    controls->SubKey(39);
    QCOMPARE(f->engine->currentPrizeId(), m_prizes[1]);
}

void TestDrawControls::playbackScrollToggle()
{
    controls->btnclick(QStringLiteral("btnPlayLuck"));
    QCOMPARE(f->engine->drawState(), DrawEngine::Playback);
    controls->SubKey(space);
    controls->SubKey(space);
    // Each Space in playback flips vbStartScroll, the first press giving "no" and the second
    // "yes".
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbStartScroll")), (QStringList{QStringLiteral("no"), QStringLiteral("yes")}));
    // Not reset by a new playback.
    f->engine->handleStageCommand(QStringLiteral("luckplaystop"), {});
    controls->btnclick(QStringLiteral("btnPlayLuck"));
    controls->SubKey(space);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbStartScroll")), QStringLiteral("no"));
}

void TestDrawControls::soundAndScreenKeysFollowTheButtons()
{
    QSignalSpy volume(controls.get(), &DrawControls::volumeChanged);
    QSignalSpy screen(controls.get(), &DrawControls::screenModeRequested);
    // The keys only write stage variables; the volume and screen signals come from the button
    // clicks alone, which is why each spy counts 2 for four key presses.
    controls->SubKey(keyM);
    controls->SubKey(keyF);
    controls->btnclick(QStringLiteral("btnSoundOn"));
    controls->btnclick(QStringLiteral("btnScreenN"));
    controls->SubKey(keyM);
    controls->SubKey(keyF);
    controls->btnclick(QStringLiteral("btnSoundOff"));
    controls->btnclick(QStringLiteral("btnScreenF"));
    // Each key's value follows the last button clicked, not how often the key was pressed: "yes"
    // and "no" for sound before and after btnSoundOn.
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbCallMusic")), (QStringList{QStringLiteral("yes"), QStringLiteral("no")}));
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbCallScreen")), (QStringList{QStringLiteral("no"), QStringLiteral("yes")}));
    QCOMPARE(volume.count(), 2);
    // btnSoundOn emits -10000 and btnSoundOff emits 0, in click order.
    QCOMPARE(volume.at(0).at(0).toInt(), -10000);
    QCOMPARE(volume.at(1).at(0).toInt(), 0);
    QCOMPARE(screen.count(), 2);
    QCOMPARE(screen.at(0).at(0).toBool(), false);
    QCOMPARE(screen.at(1).at(0).toBool(), true);
    QVERIFY(controls->isFullScreen());
    QVERIFY(!controls->isMuted());
}

// With 3 seconds of protection a Stop is refused until the fourth tick has passed.
void TestDrawControls::stopRefusedDuringProtection()
{
    // Protection is switched on only through settings, read when Start is clicked.
    f->settings.isTimeProtect = 1;
    f->settings.timeProtectNum = 3;
    controls->btnclick(QStringLiteral("btnStart"));
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    QVERIFY(protection->isRunning());
    QVERIFY(!protection->isNoticeVisible());

    controls->btnclick(QStringLiteral("btnStop"));   // at once
    // A refused Stop shows the notice rather than a dialog; with three seconds of protection the
    // first wait shown is 4.
    QVERIFY(protection->isNoticeVisible());
    QCOMPARE(protection->noticeText(), QStringLiteral("您按键太快了(4秒)!!"));
    QStringList texts;
    for (int second = 1; second <= 3; ++second) {
        protection->tick();
        texts << protection->noticeText();
        controls->btnclick(QStringLiteral("btnStop"));
        // Refusal is checked both ways: no "stop" ever reaches the stage, and the engine keeps
        // scrolling.
        QVERIFY(!f->stage.valuesOf(QStringLiteral("changBtn")).contains(QStringLiteral("stop")));
        QVERIFY(f->engine->isScrolling());
    }
    // Whole seconds still to wait, rounded up: never 0 while a Stop is refused.
    QCOMPARE(texts, (QStringList{QStringLiteral("您按键太快了(3秒)!!"), QStringLiteral("您按键太快了(2秒)!!"),
                                 QStringLiteral("您按键太快了(1秒)!!")}));
    protection->tick();   // the fourth second ends the protection and hides the notice
    QVERIFY(!protection->isRunning());
    QVERIFY(!protection->isNoticeVisible());
    // The counter is back at 0 once protection ends, ready for the next draw.
    QCOMPARE(protection->counter(), 0);
    controls->btnclick(QStringLiteral("btnStop"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("stop"));
    QVERIFY(!f->engine->isScrolling());
}

void TestDrawControls::stopWithoutProtection()
{
    // With protection off, timeProtectNum is ignored and the protection never starts.
    f->settings.isTimeProtect = 0;
    f->settings.timeProtectNum = 3;
    controls->btnclick(QStringLiteral("btnStart"));
    QVERIFY(!protection->isRunning());
    controls->btnclick(QStringLiteral("btnStop"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("stop"));
}

void TestDrawControls::dispatcherButtons()
{
    // Give up, add and exit do no work here beyond emitting one signal each.
    QSignalSpy forfeit(controls.get(), &DrawControls::forfeitRequested);
    QSignalSpy supplement(controls.get(), &DrawControls::supplementRequested);
    QSignalSpy close(controls.get(), &DrawControls::closeRequested);
    controls->btnclick(QStringLiteral("btnGiveUp"));
    controls->btnclick(QStringLiteral("btnAdd"));
    controls->btnclick(QStringLiteral("btnExit"));
    QCOMPARE(forfeit.count(), 1);
    QCOMPARE(supplement.count(), 1);
    QCOMPARE(close.count(), 1);

    // Next from the middle prize reaches the third; Pre brings it back.
    controls->btnclick(QStringLiteral("btnNext"));
    QCOMPARE(f->engine->currentPrizeId(), m_prizes[2]);
    controls->btnclick(QStringLiteral("btnPre"));
    QCOMPARE(f->engine->currentPrizeId(), m_prizes[1]);

    controls->btnclick(QStringLiteral("btnStart"));
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    controls->btnclick(QStringLiteral("btnClear"));
    QCOMPARE(f->engine->drawState(), DrawEngine::Idle);
    QCOMPARE(f->winnerCount(m_prizes[1]), 0);

    controls->btnclick(QStringLiteral("btnStart"));
    // Stop is accepted here without a blocksetok reply, and stoplucksub records the batch of two.
    controls->btnclick(QStringLiteral("btnStop"));
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    QCOMPARE(f->winnerCount(m_prizes[1]), 2);
    // Pre-answers the confirmation with yes, so btnCancel goes on to remove the batch.
    f->dialogs.answerQuestion(true);
    controls->btnclick(QStringLiteral("btnCancel"));
    QCOMPARE(f->winnerCount(m_prizes[1]), 0);

    // An empty argument is taken as "yes"; an explicit "no" is passed through.
    controls->vbCallPlay(QString());
    controls->vbCallPlay(QStringLiteral("no"));
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbCallPlay")), (QStringList{QStringLiteral("yes"), QStringLiteral("no")}));
}

void TestDrawControls::unknownButtonIsShown()
{
    // An unrecognised button name is not dropped silently: it is shown as a plain message.
    controls->btnclick(QStringLiteral("btnSomething"));
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->dialogs.last()->kind, QStringLiteral("message"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("btnSomething"));
}

void TestDrawControls::failingCommandsAreSaidInChinese()
{
    enterState(2);
    // Closing the database after reaching state 2 makes every later statement fail, including
    // those behind Cancel and Clear.
    f->db.close();   // every statement fails from now on
    // Yes to every question, so Cancel gets past its confirmation and reaches the database.
    f->dialogs.answerQuestion(true);
    for (const char* button : {"btnStart", "btnNext", "btnPre", "btnCancel", "btnStop", "btnClear"})
        controls->btnclick(QLatin1String(button));
    controls->SubKey(keyC);
    controls->SubKey(space);
    // Nothing crashes; what is shown is a question or a failure said in Chinese with the engine's words after
    // "详细信息：", never the engine's text alone.
    for (const auto& shown : f->dialogs.shown)
        QVERIFY2(shown.kind == QLatin1String("question")
                     || (!shown.text.isEmpty() && shown.text.at(0).unicode() >= 0x3000
                         && shown.text.contains(QStringLiteral("详细信息："))),
                 qPrintable(shown.text));
}

// With no batch to undo the cancel key shows no box on the projector, so the next Space starts the draw.
void TestDrawControls::cancelKeyWithNothingToUndoLeavesTheNextKeyAlone()
{
    // The result from enterState holds one batch; the first cancel key removes it and vbCanCancel
    // turns "no".
    enterState(2);
    f->dialogs.answerQuestion(true);
    controls->SubKey(keyZ);
    QCOMPARE(f->winnerCount(m_prizes[1]), 0);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCanCancel")), QStringLiteral("no"));
    f->dialogs.clear();
    // With nothing left to undo, both the key and the button must show no dialog at all.
    controls->SubKey(keyZ);
    controls->btnclick(QStringLiteral("btnCancel"));
    QVERIFY(f->dialogs.shown.isEmpty());
    // No dialog is left open to take the key, so Space starts a new draw as usual.
    controls->SubKey(space);
    QCOMPARE(f->engine->drawState(), DrawEngine::Drawing);
}

QTEST_MAIN(TestDrawControls)
#include "tst_drawcontrols.moc"
