/*
 * Runs the DrawEngine on a home where every demo prize is already full, and connects its
 * allPrizesDrawn signal to open a frmAskEnd the way the draw screen does. The dialog's
 * resultsReset signal is connected back to defulteJx(true). The slots share one database, settings
 * file, stage and dialog, so each case depends on what the one before it left behind: first the
 * dialog that Start opened, then the cancel, then the confirmed restart. m_opened counts how often
 * the handler has built a dialog.
 */
#include "AskEndButton.h"
#include "DrawEngine.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingPrinterService.h"
#include "RecordingStage.h"
#include "ResultOperations.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "frmAskEnd.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The end of a draw as the draw screen runs it: Start on a full prize with every prize full opens the
// end-of-draw dialog; starting again there brings the first prize back. The cases run in order, as one
// evening would.
class TestEndOfDraw final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;
    MainSettings m_settings;
    ScriptedDialogService m_dialogs;
    RecordingPrinterService m_printer;
    RecordingStage m_stage;
    std::unique_ptr<DrawEngine> m_engine;
    std::unique_ptr<frmAskEnd> m_askEnd;
    // Incremented only by the allPrizesDrawn handler, so it shows how many times Start found every
    // prize full.
    int m_opened = 0;

    // The demo prizes (三等奖 10, 二等奖 5, 一等奖 2 places, in that order) all drawn.
    void drawEveryPrize()
    {
        const QDateTime when(QDate(2027, 1, 22), QTime(21, 0));
        QVERIFY(ResultOperations::recordWinners(m_db, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, when));
        QVERIFY(ResultOperations::recordWinners(m_db, {11, 12, 13, 14, 15}, 2, when));
        QVERIFY(ResultOperations::recordWinners(m_db, {16, 17}, 3, when));
        // Stores selJxid 3, the last prize, which initTestCase then expects defulteJx(true) to
        // keep as the current prize.
        QVERIFY(m_settings.set(m_home.file("config.ini"), QStringLiteral("selJxid"), QStringLiteral("3")));
    }

    qint64 wins()
    {
        // Starts at -1, so a failed count can never pass as 17 or 0.
        qint64 count = -1;
        ResultOperations::countWins(m_db, count);
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
        QVERIFY(MainSettings::load(m_home.file("config.ini"), m_settings, nullptr));
        drawEveryPrize();

        m_engine = std::make_unique<DrawEngine>(m_home.path(), m_db, m_settings, m_dialogs, m_stage);
        // What the draw screen does with the engine's report.
        connect(m_engine.get(), &DrawEngine::allPrizesDrawn, this, [this] {
            ++m_opened;
            m_askEnd = std::make_unique<frmAskEnd>(m_db, m_settings, m_home.path(), m_dialogs, m_printer);
            // Connected again for each new dialog, because every allPrizesDrawn replaces m_askEnd
            // and the unique_ptr assignment destroys the previous frmAskEnd.
            connect(m_askEnd.get(), &frmAskEnd::resultsReset, m_engine.get(), [this] { m_engine->defulteJx(true); });
            m_askEnd->show();
        });
        m_engine->defulteJx(true);
        QCOMPARE(m_engine->currentPrizeId(), 3);
        // Prize 3 already has all its places filled by drawEveryPrize, and the expected batch size
        // is 0.
        QCOMPARE(m_engine->batchSize(), 0);
    }

    void startOnFullPrizesOpensTheDialog()
    {
        m_engine->start();
        QCOMPARE(m_opened, 1);
        QVERIFY(m_askEnd && m_askEnd->isVisible());
    }

    void cancelKeepsEveryPrizeFullAndTheNextStartAsksAgain()
    {
        QTest::mouseClick(m_askEnd->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        QVERIFY(!m_askEnd->isVisible());
        // 17 = 10 + 5 + 2 winners recorded by drawEveryPrize; cancelling erased none of them.
        QCOMPARE(wins(), 17);
        m_engine->start();
        QCOMPARE(m_opened, 2);
        QVERIFY(m_askEnd->isVisible());
    }

    void startingAgainDrawsTheFirstPrize()
    {
        // Scripts Yes for the confirmation that the restart button asks before erasing.
        m_dialogs.answerQuestion(true);
        QTest::mouseClick(m_askEnd->findChild<AskEndButton*>(QStringLiteral("imgRestart")), Qt::LeftButton);
        QVERIFY(!m_askEnd->isVisible());
        QCOMPARE(wins(), 0);
        // Exactly one backup file in History, written by the restart before the results were
        // emptied.
        QCOMPARE(QDir(m_home.file("History")).entryList({QStringLiteral("*.tmp")}).size(), 1);
        QCOMPARE(m_engine->currentPrizeId(), 1);
        QCOMPARE(m_stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("defulte"));

        m_engine->start();
        QCOMPARE(m_engine->drawState(), DrawEngine::Drawing);
        QCOMPARE(m_engine->lastBatch().size(), m_engine->batchSize());
        // Start now draws a batch on prize 1 instead of reporting that all prizes are drawn, so no
        // third dialog opens.
        QCOMPARE(m_opened, 2);
    }
};

QTEST_MAIN(TestEndOfDraw)
#include "tst_endofdraw.moc"
