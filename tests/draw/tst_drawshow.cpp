#include "DrawControls.h"
#include "DrawInProgress.h"
#include "DrawPresentation.h"
#include "ManualAnimationClock.h"
#include "QuickStage.h"
#include "frmStart.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>

// A whole draw on the real draw-screen movie, offscreen, on the shipped 1920 x 1080 template: open,
// Start and Stop by hotkey, the result recorded when the movie reports it, Cancel, Start again, and the
// playback across three prizes, held on the last until it is ended. The movie's time is the test's clock.
class TestDrawShow final : public QObject
{
    Q_OBJECT
private slots:
    void drawRunsEndToEnd();
};

void TestDrawShow::drawRunsEndToEnd()
{
    ManualAnimationClock clock;   // before the movie loads
    DrawInProgress f;
    QVERIFY(f.init());
    f.settings.selSkinName = QStringLiteral("红色盛典");
    f.settings.luckDelay = 0;
    f.addParticipants(30);
    const qint64 first = f.addPrize({.name = QStringLiteral("三等奖"), .winners = 4, .batches = 2, .order = 1});
    const qint64 second = f.addPrize({.name = QStringLiteral("二等奖"), .winners = 2, .batches = 1, .order = 2});
    f.addPrize({.name = QStringLiteral("一等奖"), .winners = 1, .batches = 1, .order = 3});

    QPointer<frmStart> window = new frmStart(f.home.path(), f.db, f.settings, f.dialogs);
    window->resize(1920, 1080);
    window->show();
    QVERIFY(window->engine().record().declinePublicNumber());   // drawn without a public number
    QuickStage* stage = window->findChild<QuickStage*>();
    QVERIFY(stage);
    QSignalSpy commands(stage, &Stage::fsCommand);
    auto count = [&](const QString& command) {
        int n = 0;
        for (const QList<QVariant>& call : commands)
            n += call.at(0).toString() == command;
        return n;
    };
    QWidget* movie = window->findChild<QWidget*>(QStringLiteral("MainP"));
    QTRY_VERIFY_WITH_TIMEOUT(movie->isVisible(), 20000);
    QTRY_COMPARE(count(QStringLiteral("loaduserok")), 1);
    QCOMPARE(window->engine().currentPrizeId(), first);
    QVERIFY(stage->element(QStringLiteral("ssm_Tovras")));
    QVERIFY(stage->element(QStringLiteral("img_jpimgs")));

    // Start by hotkey: the blocks are laid out and the names scroll.
    QTest::keyClick(window.data(), Qt::Key_Space);
    QCOMPARE(window->engine().drawState(), DrawEngine::Drawing);
    QTRY_VERIFY(window->engine().isScrolling());
    const QList<qint64> chosen = window->engine().lastBatch();
    QCOMPARE(chosen.size(), 2);
    for (int i = 0; i < 4; ++i) {
        window->tmASTick();
        clock.advance(50);
    }
    QCOMPARE(f.winnerCount(first), 0);

    // Stop by the same key: the movie presses its Stop button, lands on the result, and reports it once.
    QTest::keyClick(window.data(), Qt::Key_Space);
    QVERIFY(clock.advanceUntil([&] { return count(QStringLiteral("btnclick")) == 1; }, 1000));
    QVERIFY(!window->engine().isScrolling());
    QVERIFY(clock.advanceUntil([&] { return count(QStringLiteral("stoplucksub")) == 1; }, 10000));
    QCOMPARE(window->engine().drawState(), DrawEngine::ResultShown);
    QCOMPARE(f.winnerCount(first), 2);
    for (qint64 id : chosen)
        QCOMPARE(f.jxIdOf(id), QStringLiteral("|%1|").arg(first));

    // Cancel, then Start again on the same prize.
    f.dialogs.answerQuestion(true);
    window->controls().btnclick(QStringLiteral("btnCancel"));
    QCOMPARE(f.winnerCount(first), 0);
    QTest::keyClick(window.data(), Qt::Key_Space);
    QTRY_VERIFY(window->engine().isScrolling());
    window->tmASTick();
    QTest::keyClick(window.data(), Qt::Key_Space);
    QVERIFY(clock.advanceUntil([&] { return count(QStringLiteral("stoplucksub")) == 2; }, 10000));
    QCOMPARE(f.winnerCount(first), 2);

    // Winners of the second prize, then the playback of all three.
    QVERIFY(window->engine().loadJx(second, true));
    QTest::keyClick(window.data(), Qt::Key_Space);
    QTRY_VERIFY(window->engine().isScrolling());
    window->controls().btnclick(QStringLiteral("btnStop"));
    QVERIFY(clock.advanceUntil([&] { return count(QStringLiteral("stoplucksub")) == 3; }, 10000));
    QCOMPARE(f.winnerCount(second), 2);

    window->controls().btnclick(QStringLiteral("btnPlayLuck"));
    QCOMPARE(window->engine().drawState(), DrawEngine::Playback);
    QQuickItem* roll = stage->rootItem()->findChild<QQuickItem*>(QStringLiteral("winnerPlayback"));
    QVERIFY(roll);
    QVERIFY(roll->property("open").toBool());
    for (int i = 0; i < 3000 && !roll->property("holding").toBool(); ++i)
        QMetaObject::invokeMethod(roll, "step", Q_ARG(QVariant, 0.1));
    QCOMPARE(count(QStringLiteral("callLoadPlay")), 3);
    // It holds on the last prize until the operator ends it.
    QVERIFY(roll->property("holding").toBool());
    QCOMPARE(count(QStringLiteral("luckplaystop")), 0);
    window->vbCallPlay(QStringLiteral("no"));
    QCOMPARE(count(QStringLiteral("luckplaystop")), 1);
    // The movie's bar shows the protocol's state, as the engine left it.
    QCOMPARE(stage->drawProtocol(), &window->drawProtocol());
    QQuickItem* bar = stage->rootItem()->findChild<QQuickItem*>(QStringLiteral("controlBar"));
    QCOMPARE(bar->property("set").toString(), QStringLiteral("defulte"));
    clock.advance(1000);
    QCOMPARE(count(QStringLiteral("stoplucksub")), 3);
    QCOMPARE(window->engine().drawState(), DrawEngine::Idle);
    QCOMPARE(window->presentation().runningNumber(), 4);

    f.dialogs.answerQuestion(true);
    window->close();
    QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(TestDrawShow)
#include "tst_drawshow.moc"
