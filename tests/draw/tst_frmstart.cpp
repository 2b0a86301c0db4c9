#include "DrawControls.h"
#include "DrawInProgress.h"
#include "IniFile.h"
#include "ListSealer.h"
#include "DrawRecord.h"
#include "SealPanel.h"
#include "frmStart.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// The draw screen window on a recording Stage: its Stage handshake, keys, stop notice, screen modes and
// closing.
class TestFrmStart final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensFullScreenOnTheRememberedPrize();
    void keysReachTheControls();
    void stopNoticeShowsAndHides();
    void topUpFromOutsideTheRangeIsShown();
    void windowedModeScalesThePage();
    void closingAsksFirst();
    void movieHandshakeLoadsTheStartPrize();
    void sealPanelTakesThePublicNumberUntilTheFirstStart();
    void startBeforeTheSealFinishesWaits();
    void startAsksForThePublicNumber();

private:
    std::unique_ptr<DrawInProgress> f;
    QPointer<frmStart> window;
    qint64 m_prize = 0;
};

void TestFrmStart::init()
{
    f = std::make_unique<DrawInProgress>();
    QVERIFY(f->init());
    QVERIFY(QFile::copy(f->home.file(QStringLiteral("draw-test.jsk")), f->home.file(QStringLiteral("skin/draw-test.jsk"))));
    f->settings.selSkinName = QStringLiteral("draw-test");
    f->settings.BT1 = QStringLiteral("年会抽奖");
    f->addParticipants(20);
    f->addPrize({.name = QStringLiteral("一"), .winners = 4, .batches = 2, .order = 1});
    m_prize = f->addPrize({.name = QStringLiteral("二"), .winners = 4, .batches = 2, .order = 2});
    // The screen reads selJxid from the file when it opens.
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), QString::number(m_prize), f->iniPath()));
    window = new frmStart(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    window->show();
    // The public number's own tests give it; the others draw without one.
    if (!QByteArray(QTest::currentTestFunction()).contains("PublicNumber"))
        QVERIFY(window->engine().record().declinePublicNumber());
}

void TestFrmStart::cleanup()
{
    delete window.data();
    f.reset();
}

void TestFrmStart::opensFullScreenOnTheRememberedPrize()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("年会抽奖"));
    QVERIFY(window->isFullScreenMode());
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    f->stage.raise(QStringLiteral("loadok"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("gotoPlay2")), QStringLiteral("go"));
    f->stage.clear();
    f->stage.raise(QStringLiteral("asok"));
    QCOMPARE(window->engine().currentPrizeId(), m_prize);
    QVERIFY(f->stage.names().contains(QStringLiteral("vbLoadJx")));
    // Full screen: the page scaled evenly, as large as the window shows it whole.
    const QString even = StageCodec::percentText(100.0 * std::min(window->width() / 1024.0, window->height() / 768.0));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbSetScale")), even + QLatin1Char('|') + even);
}

void TestFrmStart::keysReachTheControls()
{
    f->stage.raise(QStringLiteral("asok"));
    QTest::keyClick(window.data(), Qt::Key_Space);
    QCOMPARE(window->engine().drawState(), DrawEngine::Drawing);
    // The Stage's block answer starts tmAS; each tick pushes names.
    f->stage.raise(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    window->tmASTick();
    QVERIFY(f->stage.names().contains(QStringLiteral("vbPushLst")));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    f->stage.raise(QStringLiteral("stoplucksub"));
    QCOMPARE(window->engine().drawState(), DrawEngine::ResultShown);
    QCOMPARE(f->winnerCount(m_prize), 2);
}

// One participant above 5 and a batch of two: the operator reads that one winner came from outside the
// range. With one screen that is a notice beside the show (the dialog service's corner notice), never a
// line on the audience's screen; it belongs to the result and goes with the prize.
void TestFrmStart::topUpFromOutsideTheRangeIsShown()
{
    f->addParticipant(QStringLiteral("范围内"), 9);
    f->exec(QStringLiteral("UPDATE JPList SET RangeType = 1, RangeNum1 = 5 WHERE ID = ?"), {m_prize});
    f->stage.raise(QStringLiteral("asok"));
    QCOMPARE(window->rangeNoticeText(), QString());
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    const QString line = QStringLiteral("区分编号范围内仅剩 1 人，本批另有 1 人从范围外补足");
    QCOMPARE(window->rangeNoticeText(), line);
    QVERIFY(f->dialogs.last());
    QCOMPARE(f->dialogs.last()->kind, QStringLiteral("notice"));
    QCOMPARE(f->dialogs.last()->text, line);
    for (QLabel* label : window->findChildren<QLabel*>())
        QVERIFY2(!label->isVisibleTo(window) || label->text() != line, "the notice is a label on the show");
    f->stage.raise(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    f->stage.raise(QStringLiteral("stoplucksub"));
    QCOMPARE(f->winnerCount(m_prize), 2);
    QVERIFY(!window->rangeNoticeText().isEmpty());
    QVERIFY(window->engine().loadJx(1, true));
    QCOMPARE(window->rangeNoticeText(), QString());

    // Drawing only inside the range: nobody is left there, so no batch and no top-up line.
    f->exec(QStringLiteral("UPDATE JPList SET RangeOnly = 1 WHERE ID = ?"), {m_prize});
    QVERIFY(window->engine().loadJx(m_prize, true));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    QCOMPARE(window->rangeNoticeText(), QString());
    QCOMPARE(f->winnerCount(m_prize), 2);
    QVERIFY(f->messageTexts().last().startsWith(QStringLiteral("区分编号范围内已无")));
}

void TestFrmStart::stopNoticeShowsAndHides()
{
    f->settings.isTimeProtect = 1;
    f->settings.timeProtectNum = 1;
    f->stage.raise(QStringLiteral("asok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    QVERIFY(window->isNoticeVisible());
    QCOMPARE(window->noticeText(), QStringLiteral("您按键太快了(2秒)!!"));
    window->tmDelayTick();
    QCOMPARE(window->noticeText(), QStringLiteral("您按键太快了(1秒)!!"));
    window->tmDelayTick();
    QVERIFY(!window->isNoticeVisible());
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("stop"));
}

void TestFrmStart::windowedModeScalesThePage()
{
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnScreenN"));
    QVERIFY(!window->isFullScreenMode());
    QVERIFY(!window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowTitleHint));
    // The page's size is the outer size; the title bar and border take 30 and 2 pixels of it. On a screen
    // smaller than the page the outer size shrinks to the screen with the page's proportions.
    QSize outer(1024, 768);
    const QSize room = window->screen()->availableGeometry().size();
    if (outer.width() > room.width() || outer.height() > room.height())
        outer.scale(room, Qt::KeepAspectRatio);
    QCOMPARE(window->size(), outer - QSize(2, 30));
    if (outer == QSize(1024, 768))
        QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbSetScale")), QStringLiteral("99.80469|96.09375"));
    const QStringList scale = f->stage.lastValueOf(QStringLiteral("vbSetScale")).split(QLatin1Char('|'));
    QCOMPARE(scale.size(), 2);
    QVERIFY(qAbs(scale[0].toDouble() - 100.0 * window->width() / 1024) < 0.01);
    QVERIFY(qAbs(scale[1].toDouble() - 100.0 * window->height() / 768) < 0.01);
    QTest::keyClick(window.data(), Qt::Key_F);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCallScreen")), QStringLiteral("yes"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnScreenF"));
    QVERIFY(window->isFullScreenMode());
}

void TestFrmStart::closingAsksFirst()
{
    QSignalSpy closed(window.data(), &frmStart::closed);
    f->dialogs.answerQuestion(false);
    QTest::keyClick(window.data(), Qt::Key_Escape);
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("确认要退出当前抽奖界面么?"));
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
    // "否" is the default, and the space bar, the start key, cannot answer it.
    QCOMPARE(f->dialogs.last()->defaultAnswer, DialogService::Answer::No);
    QVERIFY(!f->dialogs.last()->spaceAnswers);
    QVERIFY(window->isVisible());
    QCOMPARE(closed.count(), 0);

    f->dialogs.answerQuestion(true);
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnExit"));
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(window.isNull());   // deleted once closed
}

// With the real draw movie: "loadok", "gotoPlay2", "asok", then the Stage is shown on the start prize.
void TestFrmStart::movieHandshakeLoadsTheStartPrize()
{
    delete window.data();
    QPointer<frmStart> real = new frmStart(f->home.path(), f->db, f->settings, f->dialogs);
    real->show();
    QWidget* stage = real->findChild<QWidget*>(QStringLiteral("MainP"));
    QVERIFY(stage);
    QVERIFY(!stage->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(stage->isVisible(), 20000);
    QCOMPARE(real->engine().currentPrizeId(), m_prize);
    QCOMPARE(stage->size(), real->size());
    delete real.data();
}

// The seal is shown when the screen opens; digits typed for the public number are not hotkeys; the panel
// goes with the first Start and the number stays in the record.
void TestFrmStart::sealPanelTakesThePublicNumberUntilTheFirstStart()
{
    QVERIFY(window->isSealPanelVisible());
    SealPanel* panel = window->sealPanel();
    auto* code = panel->findChild<QLabel*>(QStringLiteral("labSealCode"));
    QVERIFY(code->text().startsWith(QStringLiteral("封存码 ")));
    QCOMPARE(code->text().mid(4), panel->sealCode());
    QVERIFY(!panel->findChild<QLabel*>(QStringLiteral("picSealQr"))->pixmap().isNull());
    auto* number = panel->findChild<QLineEdit*>(QStringLiteral("txtPublic"));
    QCOMPARE(number->accessibleName(), QStringLiteral("公开随机数"));
    number->setFocus();
    const int setsBefore = int(f->stage.variables.size());
    QTest::keyClicks(number, QStringLiteral("9x12"));   // the letter is refused by the box
    QTest::keyClick(number, Qt::Key_Return);
    DrawRecord record(f->db);
    QCOMPARE(record.publicNumber().value_or(QString()), QStringLiteral("912"));
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("labPublic"))->text(), QStringLiteral("912"));
    QVERIFY(!number->isVisibleTo(panel));
    QCOMPARE(int(f->stage.variables.size()), setsBefore);   // no Start from the digit keys

    QImage certificate = panel->certificate();
    QVERIFY(!certificate.isNull());

    QVERIFY(window->loadJx(m_prize, true));
    window->engine().start();
    QVERIFY(!window->isSealPanelVisible());
}

// A long list is sealed in the background while the screen is already up: the panel says so with its
// progress, a Start pressed meanwhile waits (nothing is drawn before the seal) and is made once the seal is done.
void TestFrmStart::startBeforeTheSealFinishesWaits()
{
    delete window.data();
    QVERIFY(f->addParticipants(int(ListSealer::defaultBackgroundFrom)));
    for (const char* table : {"DrawRecord", "DrawSecret", "DrawChanged", "DrawListPack"})
        QVERIFY(f->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    window = new frmStart(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    window->show();
    QVERIFY(window->sealer()->isRunning());
    QVERIFY(window->isSealPanelVisible());
    SealPanel* panel = window->sealPanel();
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("labSealCode"))->text(), QStringLiteral("正在封存名单…"));
    QVERIFY(panel->findChild<QProgressBar*>(QStringLiteral("barSealing"))->isVisibleTo(panel));

    QSignalSpy started(&window->engine(), &DrawEngine::drawStarted);
    QSignalSpy sealed(window->sealer(), &ListSealer::finished);
    QVERIFY(window->loadJx(m_prize, true));
    window->engine().start();
    QVERIFY(window->engine().isStartWaiting());
    QCOMPARE(started.count(), 0);
    QVERIFY(panel->findChild<QLabel*>(QStringLiteral("labSealChanged"))->text().contains(QStringLiteral("封存完成后")));
    DrawRecord record(f->db);
    std::optional<DrawRecord::Seal> seal;
    QVERIFY(record.seal(seal) && !seal);

    QVERIFY(sealed.wait(60000));
    QVERIFY(sealed.at(0).at(0).toBool());
    QCOMPARE(started.count(), 1);
    QVERIFY(record.seal(seal) && seal);
    QCOMPARE(seal->participants, ListSealer::defaultBackgroundFrom + 20);
    QVERIFY(!window->isSealPanelVisible());
}

// The first Start of a seal asks for the public number; going on without one takes an explicit Yes, which
// the record keeps. After "公布种子" a Start seals again first and asks again.
void TestFrmStart::startAsksForThePublicNumber()
{
    f->stage.raise(QStringLiteral("asok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));   // the question answered No
    QCOMPARE(window->engine().drawState(), DrawEngine::Idle);
    QVERIFY(f->messageTexts().last().endsWith(QStringLiteral("不使用公开随机数，直接开始抽奖么？")));
    QVERIFY(window->isSealPanelVisible());
    f->dialogs.answerQuestion(true);
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    QCOMPARE(window->engine().drawState(), DrawEngine::Drawing);
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM DrawRecord WHERE Kind = 'nopublic'")).toInt(), 1);
    QVERIFY(!window->isSealPanelVisible());
    f->stage.raise(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    f->stage.raise(QStringLiteral("stoplucksub"));
    QCOMPARE(f->winnerCount(m_prize), 2);

    const QString firstCode = window->sealPanel()->sealCode();
    QVERIFY(DrawRecord(f->db).reveal());
    const qsizetype asked = f->messageTexts().size();
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));   // sealed again, asked again: No
    QCOMPARE(window->engine().drawState(), DrawEngine::ResultShown);
    QCOMPARE(f->messageTexts().size(), asked + 1);
    QVERIFY(window->isSealPanelVisible());
    QVERIFY(window->sealPanel()->sealCode() != firstCode);
    auto* number = window->sealPanel()->findChild<QLineEdit*>(QStringLiteral("txtPublic"));
    QVERIFY(number->isVisibleTo(window->sealPanel()));
    QTest::keyClicks(number, QStringLiteral("77"));
    QTest::keyClick(number, Qt::Key_Return);
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    QCOMPARE(window->engine().drawState(), DrawEngine::Drawing);
    QCOMPARE(f->messageTexts().size(), asked + 1);
    QCOMPARE(DrawRecord(f->db).publicNumber().value_or(QString()), QStringLiteral("77"));
}

QTEST_MAIN(TestFrmStart)
#include "tst_frmstart.moc"
