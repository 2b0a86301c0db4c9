#include "DrawProtocol.h"
#include "RecordingStage.h"

#include <QtTest>

// The draw's protocol state on the host side, without a movie: what each message does to it, which
// actions it offers, and which stop report is the first.
class TestDrawProtocol final : public QObject
{
    Q_OBJECT

private:
    // A step is a variable "name=value" sent to the movie, or a command "!name" raised by the movie.
    static void run(RecordingStage& stage, DrawProtocol& protocol, const QStringList& steps)
    {
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1Char('!')))
                stage.raise(step.mid(1));
            else
                protocol.setVariable(step.section(QLatin1Char('='), 0, 0), step.section(QLatin1Char('='), 1));
        }
    }

private slots:
    void stateFollowsTheConversation_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("buttonSet");
        QTest::addColumn<bool>("awaitingStop");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("firstReport");   // what the movie's claim of the stop report gets now
        const QString idle = QStringLiteral("btnPre btnNext btnStart btnGiveUp btnAdd btnPlayLuck btnLstOut btnLstPrt "
                                            "sound screen btnExit");
        QTest::newRow("opened") << QStringList{} << "defulte" << false << idle << false;
        QTest::newRow("started") << QStringList{"changBtn=start"} << "start" << true
                                 << "btnStop btnClear sound screen" << true;
        QTest::newRow("stopped, landing") << QStringList{"changBtn=start", "changBtn=stop"} << "stop" << true
                                          << "sound screen" << true;
        QTest::newRow("reported") << QStringList{"changBtn=start", "changBtn=stop", "!stoplucksub"} << "defulte"
                                  << false << idle << false;
        QTest::newRow("cleared") << QStringList{"changBtn=start", "changBtn=clear"} << "defulte" << false << idle
                                 << false;
        QTest::newRow("a batch to undo") << QStringList{"vbCanCancel=yes"} << "defulte" << false
                                         << "btnPre btnNext btnStart btnCancel btnGiveUp btnAdd btnPlayLuck "
                                            "btnLstOut btnLstPrt sound screen btnExit"
                                         << false;
        QTest::newRow("playback") << QStringList{"vbCanCancel=yes", "changBtn=luckplay"} << "luckplay" << false
                                  << "scroll playEnd sound screen" << false;
        QTest::newRow("playback ended by the movie")
            << QStringList{"changBtn=luckplay", "!luckplaystop"} << "defulte" << false << idle << false;
        QTest::newRow("an unknown set is idle") << QStringList{"changBtn=start", "changBtn=other"} << "defulte"
                                                << true << idle << true;
    }
    void stateFollowsTheConversation()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, buttonSet);
        QFETCH(bool, awaitingStop);
        QFETCH(QString, enabled);
        QFETCH(bool, firstReport);
        RecordingStage stage;
        DrawProtocol protocol(stage);
        QSignalSpy passedOn(&protocol, &Stage::fsCommand);
        run(stage, protocol, steps);
        QCOMPARE(protocol.buttonSet(), buttonSet);
        QCOMPARE(protocol.isAwaitingStop(), awaitingStop);
        QCOMPARE(protocol.enabledActions().join(QLatin1Char(' ')), enabled);
        for (const DrawProtocol::Action& action : DrawProtocol::actions())
            QCOMPARE(protocol.isEnabled(action.slot), protocol.enabledActions().contains(action.slot));
        // Every variable reaches the movie unchanged, every command the draw screen.
        QCOMPARE(stage.variables.size(), steps.size() - passedOn.size());
        QCOMPARE(protocol.claimStopReport(), firstReport);
        // Only one claim wins, and it leaves the state as the report does.
        QVERIFY(!protocol.claimStopReport());
        if (firstReport) {
            QVERIFY(protocol.isStopReported());
            QCOMPARE(protocol.buttonSet(), QStringLiteral("defulte"));
            QVERIFY(!protocol.isAwaitingStop());
        }
    }

    // A new Start waits for its own report.
    void eachStartIsReportedOnce()
    {
        RecordingStage stage;
        DrawProtocol protocol(stage);
        QSignalSpy changed(&protocol, &DrawProtocol::changed);
        run(stage, protocol, {"changBtn=start", "changBtn=stop"});
        QVERIFY(protocol.claimStopReport());
        stage.raise(QStringLiteral("stoplucksub"));   // the movie's report, after its claim
        QVERIFY(!protocol.claimStopReport());
        run(stage, protocol, {"changBtn=start"});
        QVERIFY(!protocol.isStopReported());
        QVERIFY(protocol.claimStopReport());
        QVERIFY(changed.size() >= 5);
    }
};

QTEST_MAIN(TestDrawProtocol)
#include "tst_drawprotocol.moc"
