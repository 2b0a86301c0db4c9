/*
 * Exercises DrawEngine through a DrawInProgress object rebuilt for every test. The tests cover
 * prize loading, batch sizing, candidate choice under range, repeat-win, forfeit and check-in
 * rules, recording on Stop, a refused save, cancel, clear, prize navigation, scrolling and name
 * masking. Each test drives the engine with start, stop, clear, cancel, navigation and Stage
 * commands. It then checks the commands the stage received, the engine's state and signals, the
 * dialogs shown and the database. The usual order is start to choose a batch, "blocksetok" to
 * begin scrolling, stop to record, and "stoplucksub" to end the reveal.
 */
#include "DrawInProgress.h"
#include "IniFile.h"
#include "ResultOperations.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

class TestDrawEngine final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadSendsPrizeAndWinnersLine();
    void batchesFollowTheWinnersRecorded();
    void shortBatchAndForfeitRecomputeTheNextSize();
    void rangeRulesPreferTheRangeAndTopUp_data();
    void rangeRulesPreferTheRangeAndTopUp();
    void onlyInsideTheRangeNeverTopsUp_data();
    void onlyInsideTheRangeNeverTopsUp();
    void isReLuckAndForfeitsLimitTheCandidates_data();
    void isReLuckAndForfeitsLimitTheCandidates();
    void checkedInOnlyFollowsTheWizardUnlessThePrizeSaysOtherwise_data();
    void checkedInOnlyFollowsTheWizardUnlessThePrizeSaysOtherwise();
    void noCandidateSendsEmptyResult();
    void recordingWritesTheChosenBatchDurably();
    void strayStopReportRecordsNothing();
    void clearAfterStopKeepsTheRecordedBatch();
    void refusedBatchStaysOnScreenUnsaved();
    void unsavedBatchIsSavedAgainOrAbandonedBeforeTheNextStart_data();
    void unsavedBatchIsSavedAgainOrAbandonedBeforeTheNextStart();
    void cancelRemovesOnlyThisPrize();
    void cancelAsksOnlyWhileABatchIsRecorded();
    void cancelAfterMovingOnDoesNothing();
    void clearWritesNothing();
    void startOnFullPrizeMovesOn();
    void startOnLastFullPrizeLoadsFirstUnfinished();
    void allPrizesFullSignalsTheEnd();
    void startPrizeFromSettings();
    void missingPrizeAndNoPrizes();
    void nextAndPreviousByOrder();
    void scrollingPushesOnlyWhileBlocksRun();
    void scrollingPushesAtMostAPageOfNames();
    void separatorsInNamesReachTheStageReplaced();
    void maskingHidesTheMiddle();
    void maskedNamesAreTheSameEverywhere();
    void blockLayoutUsesTheTemplateStyle();
    void blocksAreSizedForTypicalNames();

private:
    // Created in init and released in cleanup, so no participants, prizes, settings, dialogs or
    // stage commands carry over from one test to the next.
    std::unique_ptr<DrawInProgress> f;
};

void TestDrawEngine::init()
{
    // init must succeed before the test body runs; a failure ends the test here.
    f = std::make_unique<DrawInProgress>();
    QVERIFY(f->init());
}

void TestDrawEngine::cleanup()
{
    f.reset();
}

void TestDrawEngine::loadSendsPrizeAndWinnersLine()
{
    const qint64 prize = f->addPrize({.name = QStringLiteral("三等奖"), .winners = 10, .batches = 3,
                                      .item = QStringLiteral("保温杯"), .photo = QStringLiteral("Photos/JP1.jpg"),
                                      .order = 1});
    // Loading sends the prize line as name|winners|batches|places left|item|photo, with the photo
    // path prefixed by the home path. While nobody has won, it also sends a placeholder winners
    // line.
    QVERIFY(f->engine->loadJx(prize, true));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbLoadJx")),
             QStringLiteral("三等奖|10|3|10|保温杯|") + f->home.path() + QStringLiteral("Photos/JP1.jpg"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("updateLuckLst")), QStringLiteral("当前奖项暂无获奖名单..."));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("defulte"));
    QCOMPARE(f->engine->drawState(), DrawEngine::Idle);
    // 10 places over 3 batches gives 10 / 3 = 3 for a batch.
    QCOMPARE(f->engine->batchSize(), 3);

    // Winners newest first, ties by ID, each followed by three spaces.
    const qint64 a = f->addParticipant(QStringLiteral("甲"));
    const qint64 b = f->addParticipant(QStringLiteral("乙"));
    const qint64 c = f->addParticipant(QStringLiteral("丙"));
    QVERIFY(ResultOperations::recordWinners(f->db, {b, c}, prize, f->now));
    // a is recorded 60 seconds after b and c, so it leads the line; b and c share a time and
    // follow by ID.
    QVERIFY(ResultOperations::recordWinners(f->db, {a}, prize, f->now.addSecs(60)));
    f->stage.clear();
    // Reloading with false after three wins shows 10 − 3 = 7 places left and leaves the engine in
    // ResultShown.
    QVERIFY(f->engine->loadJx(prize, false));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbLoadJx")).section(QLatin1Char('|'), 0, 4),
             QStringLiteral("三等奖|10|3|7|保温杯"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("updateLuckLst")),
             QStringLiteral("恭喜∶甲   乙   丙   获得三等奖"));
    // The same prize again: result shown, blocks not hidden.
    QCOMPARE(f->engine->drawState(), DrawEngine::ResultShown);
    QVERIFY(!f->stage.names().contains(QStringLiteral("vbShowBlock")));
}

void TestDrawEngine::batchesFollowTheWinnersRecorded()
{
    f->addParticipants(30);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 10, 4);
    QVERIFY(f->engine->loadJx(prize, true));
    QList<int> sizes;
    // guard caps the loop at ten batches, so a batch size that never reaches 0 fails the
    // comparison instead of looping for ever.
    for (int guard = 0; guard < 10 && f->engine->batchSize() > 0; ++guard) {
        sizes << f->engine->batchSize();
        f->drawBatch();
        QCOMPARE(f->engine->drawState(), DrawEngine::ResultShown);
    }
    // The expected sizes fit 10 / 4 = 2 for each of the first three batches and 10 − 3 × 2 = 4 for
    // the last, which fills the 10 places exactly.
    QCOMPARE(sizes, (QList<int>{2, 2, 2, 4}));
    QCOMPARE(f->winnerCount(prize), 10);
}

void TestDrawEngine::shortBatchAndForfeitRecomputeTheNextSize()
{
    // Only two candidates for a batch of three, so the first batch comes out short.
    f->addParticipants(2);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 10, 3);
    QVERIFY(f->engine->loadJx(prize, true));
    QCOMPARE(f->engine->batchSize(), 3);
    f->drawBatch();
    QCOMPARE(f->winnerCount(prize), 2);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbLoadJx")).section(QLatin1Char('|'), 3, 3), QStringLiteral("8"));
    // Two winners at 3 per batch leave the size at 3 rather than moving on to the last batch.
    QCOMPARE(f->engine->batchSize(), 3);

    // Ten more candidates, so the next batch of three is full and brings the count to 5.
    f->addParticipants(10);
    f->drawBatch();
    QCOMPARE(f->winnerCount(prize), 5);
    QCOMPARE(f->engine->batchSize(), 4);   // two batches counted as done: the last takes the rest

    // Forfeiting two winners frees their places.
    const QList<qint64> batch = f->engine->lastBatch();
    QVERIFY(ResultOperations::forfeit(f->db, batch.mid(0, 2)));
    // After two of the last batch forfeit, reFrashJx recounts: 3 winners at 3 per batch count as
    // one batch done, so the size returns to 3.
    f->engine->reFrashJx(true, true);
    QCOMPARE(f->winnerCount(prize), 3);
    QCOMPARE(f->engine->batchSize(), 3);
}

void TestDrawEngine::rangeRulesPreferTheRangeAndTopUp_data()
{
    // The row names give the meaning of rangeType: 0 any number, 1 greater than n1, 2 equal to n1,
    // 3 less than n1, 4 between n1 and n2 with both ends excluded; only 4 uses n2.
    QTest::addColumn<int>("rangeType");
    QTest::addColumn<int>("n1");
    QTest::addColumn<int>("n2");
    QTest::addColumn<QList<int>>("diffNums");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("primary");    // DiffNums inside the range
    QTest::addColumn<QList<int>>("fallback");   // DiffNums that may top up
    QTest::addColumn<bool>("probe");

    // Every row runs twice, once choosing by whole-table ordering and once by random ID probes.
    for (bool probe : {false, true}) {
        const char* path = probe ? " (probed)" : "";
        QTest::addRow("any number%s", path) << 0 << 0 << 0 << QList<int>{1, 2, 3, 4} << 2 << QList<int>{1, 2, 3, 4}
                                          << QList<int>{} << probe;
        // DiffNums 7, 8, 1, 2, 3, 5 and 4 places: 2 inside the range and 4 allowed to top up, so
        // min(4, 6) = 4 are drawn and 4 − 2 = 2 of them are top-ups.
        QTest::addRow("greater than 5%s", path) << 1 << 5 << 0 << QList<int>{7, 8, 1, 2, 3, 5} << 4
                                              << QList<int>{7, 8} << QList<int>{1, 2, 3, 5} << probe;
        QTest::addRow("greater than 5, range is enough%s", path) << 1 << 5 << 0 << QList<int>{7, 8, 9, 1, 2} << 2
                                                               << QList<int>{7, 8, 9} << QList<int>{} << probe;
        // Only DiffNum 0 may top up here and 7 never does: 1 inside plus 3 fallback gives min(3,
        // 4) = 3 drawn, 2 of them topped up.
        QTest::addRow("equal to 3%s", path) << 2 << 3 << 0 << QList<int>{3, 0, 0, 0, 7, 7} << 3 << QList<int>{3}
                                          << QList<int>{0} << probe;
        // Nobody inside: both places are filled from the two participants with DiffNum 0.
        QTest::addRow("equal to 3, nobody inside%s", path) << 2 << 3 << 0 << QList<int>{0, 0, 7} << 2 << QList<int>{}
                                                         << QList<int>{0} << probe;
        QTest::addRow("equal to 0%s", path) << 2 << 0 << 0 << QList<int>{0, 4, 5} << 3 << QList<int>{0}
                                          << QList<int>{4, 5} << probe;
        QTest::addRow("less than 5%s", path) << 3 << 5 << 0 << QList<int>{1, 6, 7, 5} << 2 << QList<int>{1}
                                           << QList<int>{5, 6, 7} << probe;
        // Both ends are excluded, so 2 and 6 fall to the fallback with 1 and 9, and only 3 and 4
        // count as inside.
        QTest::addRow("between 2 and 6%s", path) << 4 << 2 << 6 << QList<int>{3, 4, 1, 9, 2, 6} << 4
                                               << QList<int>{3, 4} << QList<int>{1, 9, 2, 6} << probe;
    }
}

// Winners come from inside the range first and are topped up from the fallback, on both ways of
// choosing (whole-table ordering and random ID probes).
void TestDrawEngine::rangeRulesPreferTheRangeAndTopUp()
{
    QFETCH(int, rangeType);
    QFETCH(int, n1);
    QFETCH(int, n2);
    QFETCH(QList<int>, diffNums);
    QFETCH(int, size);
    QFETCH(QList<int>, primary);
    QFETCH(QList<int>, fallback);
    QFETCH(bool, probe);

    QHash<qint64, int> diffOf;
    for (int d : diffNums)
        diffOf.insert(f->addParticipant(QStringLiteral("D%1").arg(d), d), d);
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = size, .batches = 1, .order = 1,
                                      .rangeType = rangeType, .rangeNum1 = n1, .rangeNum2 = n2});
    // A threshold of 1 lets the random probes answer; 1 << 30 keeps every choice on the
    // whole-table ordering.
    f->engine->queries().setProbeThreshold(probe ? 1 : 1 << 30);
    QVERIFY(f->engine->loadJx(prize, true));
    // inRange counts candidates inside the range; expected adds those allowed to top up and caps
    // the sum at the batch size.
    const int inRange = int(std::count_if(diffNums.begin(), diffNums.end(), [&](int d) { return primary.contains(d); }));
    const int expected = std::min<int>(size, inRange + int(std::count_if(diffNums.begin(), diffNums.end(),
                                                                       [&](int d) { return fallback.contains(d); })));
    // 25 rounds, each cleared afterwards, so a rule that holds only by chance in one random choice
    // is unlikely to pass them all.
    for (int round = 0; round < 25; ++round) {
        f->engine->start();
        const QList<qint64> ids = f->drawnIds();
        QCOMPARE(ids.size(), expected);
        // Probes answer whenever the range alone fills the batch; otherwise the whole ordering does.
        QCOMPARE(f->engine->queries().lastChoiceProbed(), probe && inRange >= size);
        // No ID may be drawn twice in one batch.
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
        QCOMPARE(f->engine->queries().lastToppedUp(), expected - std::min(size, inRange));
        // The first min(size, inRange) entries must come from the range and the rest from the
        // fallback, so the order of the batch is checked as well as its members.
        for (int i = 0; i < ids.size(); ++i) {
            const int d = diffOf.value(ids.at(i));
            if (i < std::min(size, inRange))
                QVERIFY2(primary.contains(d), qPrintable(QStringLiteral("entry %1 has DiffNum %2").arg(i).arg(d)));
            else
                QVERIFY2(fallback.contains(d), qPrintable(QStringLiteral("entry %1 has DiffNum %2").arg(i).arg(d)));
        }
        f->engine->clear();
    }
}

void TestDrawEngine::onlyInsideTheRangeNeverTopsUp_data()
{
    QTest::addColumn<int>("rangeType");
    QTest::addColumn<int>("n1");
    QTest::addColumn<int>("n2");
    QTest::addColumn<QList<int>>("diffNums");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("inside");
    QTest::addColumn<bool>("probe");
    for (bool probe : {false, true}) {
        const char* path = probe ? " (probed)" : "";
        // Tags 1 to 5 and "between 1 and 5": the ends are excluded, so only tag 3 (and 2, 4) qualify.
        QTest::addRow("between 1 and 5, 40 places%s", path) << 4 << 1 << 5 << QList<int>{1, 2, 3, 4, 5, 1, 5, 3} << 40
                                                          << QList<int>{2, 3, 4} << probe;
        // Only 7 is inside for 3 places: one winner, and none of 1, 2 or 5 tops up.
        QTest::addRow("greater than 5%s", path) << 1 << 5 << 0 << QList<int>{7, 1, 2, 5} << 3 << QList<int>{7} << probe;
        QTest::addRow("equal to 3%s", path) << 2 << 3 << 0 << QList<int>{3, 3, 0, 0} << 4 << QList<int>{3} << probe;
        // Three inside for two places: the range fills the prize, so no empty Start and no message
        // follow.
        QTest::addRow("less than 5, enough inside%s", path) << 3 << 5 << 0 << QList<int>{1, 2, 3, 9} << 2
                                                          << QList<int>{1, 2, 3} << probe;
    }
}

// A prize that draws only inside its range takes whoever is left there and nobody from outside; when
// nobody is left the operator is told that the range is used up.
void TestDrawEngine::onlyInsideTheRangeNeverTopsUp()
{
    QFETCH(int, rangeType);
    QFETCH(int, n1);
    QFETCH(int, n2);
    QFETCH(QList<int>, diffNums);
    QFETCH(int, size);
    QFETCH(QList<int>, inside);
    QFETCH(bool, probe);
    QHash<qint64, int> diffOf;
    for (int d : diffNums)
        diffOf.insert(f->addParticipant(QStringLiteral("D%1").arg(d), d), d);
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = size, .batches = 1, .order = 1,
                                      .rangeType = rangeType, .rangeNum1 = n1, .rangeNum2 = n2});
    // RangeOnly is set straight in JPList after the prize is added; loadJx must read it back, as
    // the next check shows.
    f->exec(QStringLiteral("UPDATE JPList SET RangeOnly = 1 WHERE ID = ?"), {prize});
    f->engine->queries().setProbeThreshold(probe ? 1 : 1 << 30);
    QVERIFY(f->engine->loadJx(prize, true));
    QVERIFY(f->engine->currentPrize().rangeOnly == 1);
    const int inRange = int(std::count_if(diffNums.begin(), diffNums.end(), [&](int d) { return inside.contains(d); }));
    // rangeTopUp is expected once for the batch drawn below, with 0 top-ups as its second
    // argument.
    QSignalSpy topUps(f->engine.get(), &DrawEngine::rangeTopUp);

    f->drawBatch();
    QList<qint64> ids = f->drawnIds();
    // For "between 1 and 5, 40 places" that is min(40, 4) = 4 IDs: tags 2, 3, 4 and the second 3.
    QCOMPARE(ids.size(), std::min(size, inRange));
    for (qint64 id : ids)
        QVERIFY2(inside.contains(diffOf.value(id)), qPrintable(QStringLiteral("DiffNum %1 drawn").arg(diffOf.value(id))));
    QCOMPARE(f->engine->queries().lastToppedUp(), 0);
    QCOMPARE(topUps.size(), 1);
    QCOMPARE(topUps.first().at(1).toInt(), 0);
    QCOMPARE(f->winnerCount(prize), ids.size());

    // Draw the range empty; the next Start finds nobody and says why.
    while (f->winnerCount(prize) < std::min(size, inRange))
        f->drawBatch();
    // No message may appear while candidates remain inside the range.
    QVERIFY(f->messageTexts().isEmpty());
    // Only rows whose range cannot fill the prize reach the empty Start; a filled prize has
    // nothing left to draw.
    if (f->winnerCount(prize) < size) {
        f->engine->start();
        QVERIFY(f->drawnIds().isEmpty());
        QCOMPARE(f->engine->drawState(), DrawEngine::Idle);
        QCOMPARE(f->messageTexts().size(), 1);
        QVERIFY2(f->messageTexts().first().startsWith(QStringLiteral("区分编号范围内已无符合条件的抽奖名单可抽取!")),
                 qPrintable(f->messageTexts().first()));
    }
}

void TestDrawEngine::isReLuckAndForfeitsLimitTheCandidates_data()
{
    // With isReLuck 1, only the participant who never won is eligible; with 0, the winner of the
    // other prize is also eligible. The winner of this prize and both forfeiters (status 1, with
    // or without a JxID) are never eligible.
    QTest::addColumn<int>("isReLuck");
    QTest::addColumn<bool>("probe");
    QTest::addColumn<QStringList>("eligible");
    QTest::newRow("excluding every winner") << 1 << false << QStringList{QStringLiteral("新人")};
    QTest::newRow("excluding every winner, probed") << 1 << true << QStringList{QStringLiteral("新人")};
    QTest::newRow("excluding this prize only") << 0 << false
                                               << QStringList{QStringLiteral("新人"), QStringLiteral("他奖得主")};
    QTest::newRow("excluding this prize only, probed") << 0 << true
                                                       << QStringList{QStringLiteral("新人"), QStringLiteral("他奖得主")};
}

void TestDrawEngine::isReLuckAndForfeitsLimitTheCandidates()
{
    QFETCH(int, isReLuck);
    QFETCH(bool, probe);
    QFETCH(QStringList, eligible);
    const qint64 other = f->addPrize(QStringLiteral("别的奖"), 5, 1);
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = 4, .batches = 1, .isReLuck = isReLuck});
    f->addParticipant(QStringLiteral("新人"));
    f->addParticipant({.name = QStringLiteral("他奖得主"), .jxId = QStringLiteral("|%1|").arg(other), .status = 3});
    f->addParticipant({.name = QStringLiteral("本奖得主"), .jxId = QStringLiteral("|%1|").arg(prize), .status = 3});
    f->addParticipant({.name = QStringLiteral("弃奖者"), .jxId = QStringLiteral("无"), .status = 1});
    f->addParticipant({.name = QStringLiteral("另一弃奖者"), .status = 1});
    f->engine->queries().setProbeThreshold(probe ? 1 : 1 << 30);
    QVERIFY(f->engine->loadJx(prize, true));
    // Four places but at most two eligible, so each of the 10 rounds must return exactly the
    // eligible set, sorted here for the comparison.
    for (int round = 0; round < 10; ++round) {
        f->engine->start();
        StageCodec::ResultList list;
        // vbndluck carries the batch chosen at Start; decoding it checks exactly what the Stage
        // received.
        QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbndluck")), list));
        QStringList names;
        for (const auto& entry : list.entries)
            names << entry.name;
        names.sort();
        QStringList expected = eligible;
        expected.sort();
        QCOMPARE(names, expected);
        f->engine->clear();
    }
}

void TestDrawEngine::checkedInOnlyFollowsTheWizardUnlessThePrizeSaysOtherwise_data()
{
    // A prizeOverride of -1 leaves JPList.CheckInOnly to follow the wizard setting; 0 or 1
    // overrides the wizard either way.
    QTest::addColumn<int>("wizard");
    QTest::addColumn<int>("prizeOverride");   // JPList.CheckInOnly
    QTest::addColumn<bool>("probe");
    QTest::addColumn<bool>("onlyPresent");
    QTest::newRow("wizard on") << 1 << -1 << false << true;
    QTest::newRow("wizard on, probes") << 1 << -1 << true << true;
    QTest::newRow("wizard off") << 0 << -1 << false << false;
    QTest::newRow("prize on, wizard off") << 0 << 1 << true << true;
    QTest::newRow("prize off, wizard on") << 1 << 0 << false << false;
}

void TestDrawEngine::checkedInOnlyFollowsTheWizardUnlessThePrizeSaysOtherwise()
{
    QFETCH(int, wizard);
    QFETCH(int, prizeOverride);
    QFETCH(bool, probe);
    QFETCH(bool, onlyPresent);
    const qint64 other = f->addPrize(QStringLiteral("别的奖"), 5, 1);
    // Six places for at most five eligible people, so every eligible candidate is drawn and the
    // list of names is complete.
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = 6, .batches = 1, .rangeType = 1,
                                      .rangeNum1 = 5});
    QVERIFY(f->exec(QStringLiteral("UPDATE JPList SET CheckInOnly = ? WHERE ID = ?"), {prizeOverride, prize}));
    f->settings.checkInOnly = wizard;
    // Inside the range "greater than 5" and below it; present and absent; a winner of another prize.
    f->checkIn(f->addParticipant(QStringLiteral("到场甲"), 9));
    f->checkIn(f->addParticipant(QStringLiteral("到场乙"), 1));
    f->checkIn(f->addParticipant({.name = QStringLiteral("到场他奖得主"), .diffNum = 9,
                                  .jxId = QStringLiteral("|%1|").arg(other), .status = 3}));
    f->checkIn(f->addParticipant({.name = QStringLiteral("到场弃奖者"), .diffNum = 9, .jxId = QStringLiteral("无"),
                                  .status = 1}));
    f->addParticipant(QStringLiteral("缺席甲"), 9);
    f->addParticipant(QStringLiteral("缺席乙"), 1);
    // A check-in left behind by a deleted participant changes nothing.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO CheckIn (UserID, CheckTime) VALUES (9999, '2016-01-05 08:00:00')")));
    f->engine->queries().setProbeThreshold(probe ? 1 : 1 << 30);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    QStringList names;
    for (qint64 id : f->drawnIds())
        names << f->value(QStringLiteral("SELECT UserName FROM UserList WHERE ID = ?"), {id}).toString();
    names.sort();
    // The present forfeiter is never drawn; the present winner of the other prize is.
    QStringList expected{QStringLiteral("到场甲"), QStringLiteral("到场乙"), QStringLiteral("到场他奖得主")};
    if (!onlyPresent)
        expected << QStringLiteral("缺席甲") << QStringLiteral("缺席乙");
    expected.sort();
    QCOMPARE(names, expected);
    // The range still comes first: everybody inside it before anybody below it.
    QCOMPARE(f->engine->queries().lastToppedUp(), onlyPresent ? 1 : 2);
    // The scrolling show never shows somebody who cannot win.
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    for (int tick = 0; tick < 20; ++tick) {
        f->stage.clear();
        f->engine->scrollTick();
        StageCodec::ResultList pushed;
        QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbPushLst")), pushed));
        for (const auto& entry : pushed.entries)
            QVERIFY2(!onlyPresent || !entry.name.startsWith(QStringLiteral("缺席")), qPrintable(entry.name));
    }
}

void TestDrawEngine::noCandidateSendsEmptyResult()
{
    // luckType 2 shows up as the first field of the empty result "2|".
    f->settings.luckType = 2;
    // The only participant is a forfeiter, so Start finds no candidate.
    f->addParticipant({.name = QStringLiteral("弃奖者"), .jxId = QStringLiteral("无"), .status = 1});
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 3, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    QSignalSpy noCandidate(f->engine.get(), &DrawEngine::noCandidate);
    f->stage.clear();
    f->engine->start();
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbndluck")), QStringLiteral("2|"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("defulte"));
    // No block layout is sent, the button returns to its default and a warning dialog gives the
    // reason.
    QVERIFY(!f->stage.names().contains(QStringLiteral("vbLoadBlock")));
    QCOMPARE(f->engine->drawState(), DrawEngine::Idle);
    QCOMPARE(noCandidate.count(), 1);
    QVERIFY(f->dialogs.last());
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("已无符合条件的抽奖名单可抽取!"));
    QCOMPARE(f->winnerCount(prize), 0);
}

void TestDrawEngine::recordingWritesTheChosenBatchDurably()
{
    f->addParticipants(40);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 5, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    // Start chooses the batch at once and sends it; the scrolling that follows does not change
    // lastBatch.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("start"));
    QCOMPARE(f->engine->drawState(), DrawEngine::Drawing);
    const QList<qint64> chosen = f->drawnIds();
    QCOMPARE(chosen.size(), 5);
    QCOMPARE(f->engine->lastBatch(), chosen);

    // Many names scroll in between; the recorded winners are still the ones chosen at Start.
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    for (int i = 0; i < 20; ++i)
        f->engine->scrollTick();
    // Stop records the batch at once, before the reveal; the screen's texts change only when the reveal ends.
    QSignalSpy recorded(f->engine.get(), &DrawEngine::winnersRecorded);
    QSignalSpy shown(f->engine.get(), &DrawEngine::resultShown);
    const QString lineBefore = f->stage.lastValueOf(QStringLiteral("updateLuckLst"));
    f->engine->stop();
    // After stop, the button shows stop and the state stays Drawing until the Stage reports the
    // end of the reveal with stoplucksub.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("stop"));
    QCOMPARE(f->engine->drawState(), DrawEngine::Drawing);
    QCOMPARE(recorded.count(), 1);
    // winnersRecorded carries the batch as its second argument, in the order chosen at Start.
    QCOMPARE(recorded.first().at(1).value<QList<qint64>>(), chosen);
    QCOMPARE(f->winnerCount(prize), 5);
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM UserWins WHERE PrizeID = ?"), {prize}).toInt(), 5);
    // The database already holds the 5 wins, while the winners line and resultShown wait for the
    // reveal to end.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("updateLuckLst")), lineBefore);
    QCOMPARE(shown.count(), 0);
    QVERIFY(!f->engine->canCancel());   // not while the reveal runs
    // stoplucksub ends the reveal: resultShown fires, the recording is not repeated, and cancel
    // becomes possible.
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});

    QCOMPARE(recorded.count(), 1);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(f->engine->drawState(), DrawEngine::ResultShown);
    QVERIFY(f->engine->isResultRecorded());
    QVERIFY(f->engine->canCancel());
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCanCancel")), QStringLiteral("yes"));
    // Each winner gets JxID "|prize|", status 3 and the same expected UpdateTime.
    for (qint64 id : chosen) {
        QCOMPARE(f->jxIdOf(id), QStringLiteral("|%1|").arg(prize));
        QCOMPARE(f->statusOf(id), 3);
        QCOMPARE(f->value(QStringLiteral("SELECT UpdateTime FROM UserList WHERE ID = ?"), {id}).toString(),
                 QStringLiteral("2016-01-05 09:03:07"));
    }
    QCOMPARE(f->winnerCount(prize), 5);
    // The prize is remembered both in settings and under main in the ini file, and the prize line
    // shows 5 − 5 = 0 places left.
    QCOMPARE(f->settings.selJxid, int(prize));
    QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), f->iniPath()), QString::number(prize));
    QVERIFY(f->stage.lastValueOf(QStringLiteral("updateLuckLst")).startsWith(QStringLiteral("恭喜∶")));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbLoadJx")).section(QLatin1Char('|'), 3, 3), QStringLiteral("0"));
}

void TestDrawEngine::strayStopReportRecordsNothing()
{
    f->addParticipants(10);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 4, 2);
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    QCOMPARE(f->winnerCount(prize), 2);
    // A second report of the same Stop must not append the prize again.
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    QCOMPARE(f->winnerCount(prize), 2);
    // Each JxID stays "|prize|" rather than becoming "|prize||prize|".
    for (qint64 id : f->engine->lastBatch())
        QCOMPARE(f->jxIdOf(id), QStringLiteral("|%1|").arg(prize));
}

void TestDrawEngine::clearAfterStopKeepsTheRecordedBatch()
{
    f->addParticipants(10);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 3, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->engine->stop();
    // A late Clear (the hotkey during the reveal) no longer abandons a batch that is already recorded.
    QSignalSpy abandoned(f->engine.get(), &DrawEngine::drawAbandoned);
    f->engine->clear();
    QCOMPARE(abandoned.count(), 0);
    // The button keeps stop, so the reveal still ends normally with stoplucksub and the batch
    // stays recorded.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("stop"));
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    QCOMPARE(f->engine->drawState(), DrawEngine::ResultShown);
    QCOMPARE(f->winnerCount(prize), 3);
}

namespace {
// The database refuses every new win as a full disk would, until the trigger is dropped.
const QString diskFull = QStringLiteral(
    "CREATE TEMP TRIGGER diskFull BEFORE INSERT ON main.UserWins BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
const QString diskFreed = QStringLiteral("DROP TRIGGER temp.diskFull");
}

void TestDrawEngine::refusedBatchStaysOnScreenUnsaved()
{
    f->addParticipants(10);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 3, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    // The chosen batch is read before the disk fills so it can be compared after the failed save.
    const QList<qint64> chosen = f->engine->lastBatch();
    QVERIFY(f->exec(diskFull));
    QSignalSpy failed(f->engine.get(), &DrawEngine::recordingFailed);
    QSignalSpy recorded(f->engine.get(), &DrawEngine::winnersRecorded);
    f->dialogs.clear();
    // Recording fails inside stop: one critical error dialog, recordingFailed instead of
    // winnersRecorded, and the Stage is told the batch is unsaved.
    f->engine->stop();

    QCOMPARE(failed.count(), 1);
    QCOMPARE(recorded.count(), 0);
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->dialogs.last()->icon, DialogService::Icon::Critical);
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    const QString text = f->dialogs.last()->text;
    QVERIFY2(text.startsWith(QStringLiteral("本轮中奖结果未能保存（磁盘空间已满）")), qPrintable(text));
    // The dialog names the cause first and then carries the database's own message as detail.
    QVERIFY2(text.contains(QStringLiteral("详细信息：database or disk is full")), qPrintable(text));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbUnsaved")), QStringLiteral("yes"));
    QCOMPARE(f->winnerCount(prize), 0);
    QVERIFY(f->engine->hasUnsavedBatch());

    // The reveal goes on; the winners stay on screen, marked, and nothing claims they were recorded.
    const int blocksHidden = f->stage.valuesOf(QStringLiteral("vbShowBlock")).size();
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    QCOMPARE(f->engine->drawState(), DrawEngine::ResultShown);
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbShowBlock")).size(), blocksHidden);
    QVERIFY(!f->engine->isResultRecorded());
    QVERIFY(!f->engine->canCancel());
    QCOMPARE(f->engine->lastBatch(), chosen);
    // Nothing was recorded, so selJxid stays 0 and no second dialog appears.
    QCOMPARE(f->settings.selJxid, 0);
    QCOMPARE(f->dialogs.shown.size(), 1);
}

void TestDrawEngine::unsavedBatchIsSavedAgainOrAbandonedBeforeTheNextStart_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved again") << true;
    QTest::newRow("abandoned") << false;
}

void TestDrawEngine::unsavedBatchIsSavedAgainOrAbandonedBeforeTheNextStart()
{
    QFETCH(bool, save);
    f->addParticipants(10);
    // 6 places over 2 batches gives batches of 3.
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 6, 2);
    const qint64 other = f->addPrize(QStringLiteral("另一奖"), 2, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    QVERIFY(f->exec(diskFull));
    f->drawBatch();
    const QList<qint64> unsaved = f->engine->lastBatch();
    QCOMPARE(unsaved.size(), 3);
    // The operator looks at another prize meanwhile; the batch still belongs to the first.
    QVERIFY(f->engine->nextJx());
    QVERIFY(f->engine->previousJx());
    // starts counts vbndluck commands; an unchanged count means no new draw began.
    const int starts = f->stage.valuesOf(QStringLiteral("vbndluck")).size();

    // Saving again while the disk is still full: said again, and no new draw begins.
    f->dialogs.clear();
    // The reply is set before start asks: Yes to saving the batch again.
    f->dialogs.answerQuestion(true);
    f->engine->start();
    // First the question, then the same save error as at Stop.
    QCOMPARE(f->dialogs.shown.size(), 2);
    QCOMPARE(f->dialogs.shown.at(0).kind, QStringLiteral("question"));
    QVERIFY(f->dialogs.shown.at(1).text.startsWith(QStringLiteral("本轮中奖结果未能保存")));
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbndluck")).size(), starts);
    QVERIFY(f->engine->hasUnsavedBatch());
    // Neither saved nor abandoned (No, then No to abandoning): still no new draw.
    f->dialogs.answerQuestion(false);
    f->dialogs.answerQuestion(false);
    f->engine->start();
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbndluck")).size(), starts);
    QVERIFY(f->engine->hasUnsavedBatch());

    QVERIFY(f->exec(diskFreed));
    // To save, Yes to the first question; to abandon, No to saving and then Yes to abandoning.
    if (save) {
        f->dialogs.answerQuestion(true);
    } else {
        f->dialogs.answerQuestion(false);
        f->dialogs.answerQuestion(true);
    }
    QSignalSpy recorded(f->engine.get(), &DrawEngine::winnersRecorded);
    f->engine->start();
    QVERIFY(!f->engine->hasUnsavedBatch());
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbUnsaved")), QStringLiteral("no"));
    // Only a save records the batch; abandoning leaves its JxIDs empty.
    QCOMPARE(recorded.count(), save ? 1 : 0);
    for (qint64 id : unsaved)
        QCOMPARE(f->jxIdOf(id), save ? QStringLiteral("|%1|").arg(prize) : QString());
    // The unsaved batch is never written to the other prize visited in between.
    QCOMPARE(f->winnerCount(other), 0);
    // The Start that settled it goes on: the next batch of the prize, from those left.
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbndluck")).size(), starts + 1);
    QCOMPARE(f->engine->drawState(), DrawEngine::Drawing);
    // When saved, 3 of the 10 participants have won, so the new batch of 3 comes from the 7 left
    // and cannot repeat them.
    QCOMPARE(f->engine->lastBatch().size(), 3);
    if (save) {
        for (qint64 id : f->engine->lastBatch())
            QVERIFY(!unsaved.contains(id));
    }
}

void TestDrawEngine::cancelRemovesOnlyThisPrize()
{
    const qint64 earlier = f->addPrize(QStringLiteral("早奖"), 5, 1);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 2, 1);
    const qint64 veteran = f->addParticipant({.name = QStringLiteral("老得主"),
                                              .jxId = QStringLiteral("|%1|").arg(earlier), .status = 3});
    const qint64 newcomer = f->addParticipant(QStringLiteral("新人"));
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    // JxID lists each prize as its own "|id|" segment, so the veteran holds both.
    QCOMPARE(f->jxIdOf(veteran), QStringLiteral("|%1||%2|").arg(earlier).arg(prize));
    QCOMPARE(f->jxIdOf(newcomer), QStringLiteral("|%1|").arg(prize));

    f->dialogs.answerQuestion(true);
    QSignalSpy cancelled(f->engine.get(), &DrawEngine::batchCancelled);
    // Cancel asks with a question dialog, then removes only this prize's segment: the veteran
    // keeps the earlier prize and status 3, and the newcomer returns to an empty JxID and status
    // 0.
    f->engine->cancel();
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("确定要撤消此次产生的中奖结果么?"));
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(f->jxIdOf(veteran), QStringLiteral("|%1|").arg(earlier));
    QCOMPARE(f->statusOf(veteran), 3);
    QCOMPARE(f->jxIdOf(newcomer), QString());
    QCOMPARE(f->statusOf(newcomer), 0);
    QCOMPARE(f->engine->drawState(), DrawEngine::ResultShown);
    QVERIFY(!f->engine->isResultRecorded());
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbShowBlock")), QStringLiteral("false"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("defulte"));
    // With the batch undone its 2 places are free again, so the batch size returns to 2.
    QCOMPARE(f->engine->batchSize(), 2);
}

void TestDrawEngine::cancelAsksOnlyWhileABatchIsRecorded()
{
    f->addParticipants(5);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 4, 2);
    QVERIFY(f->engine->loadJx(prize, true));
    f->dialogs.clear();
    // Nothing recorded yet: the Stage's button stays disabled and a cancel (by hotkey) does nothing, without
    // a box that would take the operator's next key press.
    QVERIFY(!f->engine->canCancel());
    QVERIFY(f->stage.valuesOf(QStringLiteral("vbCanCancel")).isEmpty());
    f->engine->cancel();
    QVERIFY(f->dialogs.shown.isEmpty());

    f->drawBatch();
    // vbCanCancel is first sent, as yes, once a batch has been recorded.
    QCOMPARE(f->stage.valuesOf(QStringLiteral("vbCanCancel")), QStringList{QStringLiteral("yes")});
    f->dialogs.clear();
    f->dialogs.answerQuestion(false);
    f->engine->cancel();   // No keeps the batch
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->winnerCount(prize), 2);

    f->dialogs.answerQuestion(true);
    // Yes removes both wins and turns the cancel button off.
    f->engine->cancel();
    QCOMPARE(f->winnerCount(prize), 0);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCanCancel")), QStringLiteral("no"));
    f->dialogs.clear();
    f->engine->cancel();   // a second cancel
    QVERIFY(f->dialogs.shown.isEmpty());

    // Every Start ends the chance to cancel the batch before it.
    f->drawBatch();
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCanCancel")), QStringLiteral("yes"));
    // Start alone, before any stop, already sends no for the batch before it.
    f->engine->start();
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCanCancel")), QStringLiteral("no"));
    f->engine->clear();
    f->dialogs.clear();
    f->engine->cancel();
    QVERIFY(f->dialogs.shown.isEmpty());
    // The earlier batch of 2 survives the silent cancel.
    QCOMPARE(f->winnerCount(prize), 2);
}

void TestDrawEngine::cancelAfterMovingOnDoesNothing()
{
    f->addParticipants(6);
    const qint64 first = f->addPrize(QStringLiteral("一等奖"), 2, 1);
    const qint64 second = f->addPrize(QStringLiteral("二等奖"), 2, 1);
    QVERIFY(f->engine->loadJx(first, true));
    f->drawBatch();
    QVERIFY(f->engine->nextJx());
    QCOMPARE(f->engine->currentPrizeId(), second);
    // Moving to another prize turns the cancel button off.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCanCancel")), QStringLiteral("no"));
    f->dialogs.clear();
    f->dialogs.answerQuestion(true);
    f->engine->cancel();
    // Nothing asked, nothing said: the batch of the first prize stays recorded.
    QVERIFY(f->dialogs.shown.isEmpty());
    QCOMPARE(f->winnerCount(first), 2);

    // Back on the first prize, its batch can still be undone.
    QVERIFY(f->engine->previousJx());
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbCanCancel")), QStringLiteral("yes"));
    f->dialogs.clear();
    f->engine->cancel();
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("确定要撤消此次产生的中奖结果么?"));
    QCOMPARE(f->winnerCount(first), 0);
}

void TestDrawEngine::clearWritesNothing()
{
    f->addParticipants(6);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 3, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    // After blocksetok the engine is scrolling; clear must stop that and emit drawAbandoned once.
    QVERIFY(f->engine->isScrolling());
    QSignalSpy abandoned(f->engine.get(), &DrawEngine::drawAbandoned);
    f->engine->clear();
    QCOMPARE(abandoned.count(), 1);
    QVERIFY(!f->engine->isScrolling());
    QCOMPARE(f->engine->drawState(), DrawEngine::Idle);
    const QStringList names = f->stage.names();
    // clear ends with two Stage commands: the button set to clear, then the visibility of the
    // blocks.
    QCOMPARE(names.mid(names.size() - 2), (QStringList{QStringLiteral("changBtn"), QStringLiteral("vbShowBlock")}));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("clear"));
    // No stop report follows an abandoned draw; a stray one writes nothing either.
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    // Neither clear nor the stray stoplucksub writes any JxID or status, and selJxid stays 0.
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE JxID <> '' OR UserStatus <> 0")).toInt(), 0);
    QCOMPARE(f->settings.selJxid, 0);
}

void TestDrawEngine::startOnFullPrizeMovesOn()
{
    f->addParticipants(5);
    const qint64 first = f->addPrize({.name = QStringLiteral("一"), .winners = 1, .batches = 1, .order = 1});
    const qint64 second = f->addPrize({.name = QStringLiteral("二"), .winners = 1, .batches = 1, .order = 2});
    QVERIFY(f->engine->loadJx(first, true));
    f->drawBatch();
    // One winner for one place: batch size 0 marks the prize as full.
    QCOMPARE(f->engine->batchSize(), 0);
    f->stage.clear();
    // Start on a full prize only loads the next prize by order: nothing is drawn and the engine is
    // idle with no recorded result.
    f->engine->start();
    QCOMPARE(f->engine->currentPrizeId(), second);
    QCOMPARE(f->engine->drawState(), DrawEngine::Idle);
    QVERIFY(!f->stage.names().contains(QStringLiteral("vbndluck")));
    QCOMPARE(f->stage.valuesOf(QStringLiteral("changBtn")).first(), QStringLiteral("defulte"));
    QCOMPARE(f->winnerCount(first), 1);
    QVERIFY(!f->engine->isResultRecorded());
}

void TestDrawEngine::startOnLastFullPrizeLoadsFirstUnfinished()
{
    f->addParticipants(5);
    const qint64 first = f->addPrize({.name = QStringLiteral("一"), .winners = 2, .batches = 1, .order = 1});
    const qint64 last = f->addPrize({.name = QStringLiteral("二"), .winners = 1, .batches = 1, .order = 2});
    QVERIFY(f->engine->loadJx(last, true));
    f->drawBatch();
    f->engine->start();
    // From the last prize, Start wraps to the first unfinished prize in order, with its full batch
    // of 2.
    QCOMPARE(f->engine->currentPrizeId(), first);
    QCOMPARE(f->engine->batchSize(), 2);
}

void TestDrawEngine::allPrizesFullSignalsTheEnd()
{
    f->addParticipants(5);
    const qint64 first = f->addPrize({.name = QStringLiteral("一"), .winners = 1, .batches = 1, .order = 1});
    const qint64 last = f->addPrize({.name = QStringLiteral("二"), .winners = 1, .batches = 1, .order = 2});
    QVERIFY(f->engine->loadJx(first, true));
    f->drawBatch();
    f->engine->start();
    QCOMPARE(f->engine->currentPrizeId(), last);
    f->drawBatch();
    QSignalSpy end(f->engine.get(), &DrawEngine::allPrizesDrawn);
    // Start with every prize full emits allPrizesDrawn once and stays, idle, on the current prize.
    f->engine->start();
    QCOMPARE(end.count(), 1);
    QCOMPARE(f->engine->currentPrizeId(), last);
    QCOMPARE(f->engine->drawState(), DrawEngine::Idle);
}

void TestDrawEngine::startPrizeFromSettings()
{
    f->addParticipants(5);
    const qint64 first = f->addPrize({.name = QStringLiteral("一"), .winners = 5, .batches = 1, .order = 1});
    const qint64 full = f->addPrize({.name = QStringLiteral("二"), .winners = 1, .batches = 1, .order = 2});
    // ID 1 fills the one place of the second prize.
    QVERIFY(ResultOperations::recordWinners(f->db, {1}, full, f->now));
    f->settings.selJxid = int(full);
    // defulteJx loads the remembered prize even when it is full; the first Stage command hides the
    // blocks.
    f->engine->defulteJx(false);
    QCOMPARE(f->engine->currentPrizeId(), full);   // even when it is full
    QCOMPARE(f->stage.names().first(), QStringLiteral("vbShowBlock"));

    f->settings.selJxid = 99;                       // no longer exists: the first unfinished prize
    // A second engine over the same home, database, settings, dialogs and stage, so its start-up
    // choice runs anew with the changed selJxid.
    DrawEngine other(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    other.defulteJx(true);
    QCOMPARE(other.currentPrizeId(), first);
    // An unknown remembered prize falls back without any dialog.
    QVERIFY(f->dialogs.shown.isEmpty());
}

void TestDrawEngine::missingPrizeAndNoPrizes()
{
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 3, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    // An unknown ID fails with a warning and keeps the current prize.
    QVERIFY(!f->engine->loadJx(77, true));
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("找不到指定的奖项!"));
    QCOMPARE(f->engine->currentPrizeId(), prize);

    f->exec(QStringLiteral("DELETE FROM JPList"));
    f->settings.selJxid = 0;
    // With no prizes at all, defulteJx warns that prizes must be added first.
    f->engine->defulteJx(true);
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("当前未设置任何奖项,请先添加奖项!"));
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
}

void TestDrawEngine::nextAndPreviousByOrder()
{
    // IDs and order numbers differ, so navigation must follow the order field: B (1), then C (2),
    // then A (3).
    const qint64 a = f->addPrize({.name = QStringLiteral("A"), .winners = 1, .batches = 1, .order = 3});
    const qint64 b = f->addPrize({.name = QStringLiteral("B"), .winners = 1, .batches = 1, .order = 1});
    const qint64 c = f->addPrize({.name = QStringLiteral("C"), .winners = 1, .batches = 1, .order = 2});
    QVERIFY(f->engine->loadJx(b, true));
    QVERIFY(f->engine->nextJx());
    QCOMPARE(f->engine->currentPrizeId(), c);
    QVERIFY(f->engine->nextJx());
    QCOMPARE(f->engine->currentPrizeId(), a);
    // nextJx returns false at the last prize and stays there.
    QVERIFY(!f->engine->nextJx());
    QCOMPARE(f->engine->currentPrizeId(), a);
    QVERIFY(f->engine->previousJx());
    QCOMPARE(f->engine->currentPrizeId(), c);
    // Another prize hides the blocks and is idle; the buttons are not reset.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbShowBlock")), QStringLiteral("false"));
    // Only the initial load sent changBtn.
    QCOMPARE(f->stage.valuesOf(QStringLiteral("changBtn")).size(), 1);
}

void TestDrawEngine::scrollingPushesOnlyWhileBlocksRun()
{
    f->addParticipants(50);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 4, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    // Before blocksetok, a tick pushes nothing.
    f->engine->scrollTick();
    QVERIFY(!f->stage.names().contains(QStringLiteral("vbPushLst")));
    QSignalSpy scrolling(f->engine.get(), &DrawEngine::scrollingChanged);
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    QCOMPARE(scrolling.count(), 1);
    f->engine->scrollTick();
    StageCodec::ResultList pushed;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbPushLst")), pushed));
    // Each push holds as many names as the batch: 4.
    QCOMPARE(pushed.entries.size(), 4);
    f->engine->stop();
    const int pushes = int(f->stage.valuesOf(QStringLiteral("vbPushLst")).size());
    // After stop, ticks push no more names.
    f->engine->scrollTick();
    QCOMPARE(int(f->stage.valuesOf(QStringLiteral("vbPushLst")).size()), pushes);
}

// A huge batch scrolls a screenful of names, not a random query of the whole batch every 200 ms.
void TestDrawEngine::scrollingPushesAtMostAPageOfNames()
{
    f->addParticipants(600);
    const qint64 prize = f->addPrize(QStringLiteral("参与奖"), 500, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    StageCodec::ResultList chosen;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbndluck")), chosen));
    QCOMPARE(chosen.entries.size(), 500);
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->engine->scrollTick();
    StageCodec::ResultList pushed;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbPushLst")), pushed));
    // 500 were chosen, yet one push carries only 200 names.
    QCOMPARE(pushed.entries.size(), 200);
}

void TestDrawEngine::separatorsInNamesReachTheStageReplaced()
{
    const qint64 id = f->addParticipant(QStringLiteral("A|B$C"));
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 1, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    // The Stage format is luckType|ID$name, so a | or $ inside a name becomes ‖ or ＄; the database
    // keeps the name as it was entered.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbndluck")), QStringLiteral("0|%1$A‖B＄C").arg(id));
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->engine->scrollTick();
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbPushLst")), QStringLiteral("0|%1$A‖B＄C").arg(id));
    f->engine->stop();
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    QCOMPARE(f->value(QStringLiteral("SELECT UserName FROM UserList WHERE ID = ?"), {id}).toString(),
             QStringLiteral("A|B$C"));
}

void TestDrawEngine::maskingHidesTheMiddle()
{
    f->settings.isHideName = 1;
    f->settings.hideLeft = 1;
    f->settings.hideRight = 1;
    f->settings.hideReStr = QString();   // empty means "*"
    const qint64 id = f->addParticipant(QStringLiteral("张三丰"));
    f->addParticipant({.name = QStringLiteral("长长长长长的名字"), .jxId = QStringLiteral("无"), .status = 1});
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 1, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    // hideLeft 1 and hideRight 1 on three characters keep the first and last and replace the
    // middle one with a single *.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbndluck")), QStringLiteral("0|%1$张*丰").arg(id));
    // The longest-name sample of the blocks is never masked.
    QVERIFY(f->stage.lastValueOf(QStringLiteral("vbLoadBlock")).startsWith(QStringLiteral("长长长长长的名字|")));
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->engine->scrollTick();
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbPushLst")), QStringLiteral("0|%1$张*丰").arg(id));
    f->engine->stop();
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    // The winners line after the reveal shows the same masked name.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("updateLuckLst")), QStringLiteral("恭喜∶张*丰   获得奖"));

    f->settings.hideLeft = 2;   // left + right reach the length: shown whole
    // reFrashJx(false, false) resends the winners line with the new setting, now unmasked.
    f->engine->reFrashJx(false, false);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("updateLuckLst")), QStringLiteral("恭喜∶张三丰   获得奖"));
}

void TestDrawEngine::maskedNamesAreTheSameEverywhere()
{
    // A long name keeps at most three stars, and the blocks, the scrolling names and the winners line
    // show one and the same text.
    f->settings.isHideName = 1;
    f->settings.hideLeft = 2;
    f->settings.hideRight = 1;
    f->settings.hideReStr = QString();
    const qint64 id = f->addParticipant(QStringLiteral("A|Bcdefghijklmnopqrstuvwxyz"));
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 1, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    // 27 characters: the left 2 are "A|", shown as "A‖" once the separator is replaced, the right
    // 1 is "z", and the 24 masked between them become three stars.
    const QString shown = QStringLiteral("A‖***z");
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbndluck")), QStringLiteral("0|%1$%2").arg(id).arg(shown));
    f->engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->engine->scrollTick();
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbPushLst")), QStringLiteral("0|%1$%2").arg(id).arg(shown));
    f->engine->stop();
    f->engine->handleStageCommand(QStringLiteral("stoplucksub"), {});
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("updateLuckLst")), QStringLiteral("恭喜∶%1   获得奖").arg(shown));
}

void TestDrawEngine::blocksAreSizedForTypicalNames()
{
    // One unusually long name among forty short ones does not size the blocks.
    for (int i = 0; i < 40; ++i)
        f->addParticipant(QStringLiteral("张%1").arg(QChar(0x4E00 + i)) + QStringLiteral("明"));
    // Eleven characters against forty names of three; the sample still has three characters.
    f->addParticipant(QStringLiteral("阿卜杜热合曼·买买提明"));
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 5, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();
    StageCodec::BlockLayout layout;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbLoadBlock")), layout));
    // sample is the text the blocks are sized for, expected at the typical length of 3.
    QCOMPARE(layout.sample.size(), 3);
}

void TestDrawEngine::blockLayoutUsesTheTemplateStyle()
{
    f->settings.luckType = 1;
    f->settings.maxImgWidth = 160;
    f->settings.maxImgHeight = 200;
    f->addParticipants(2);
    f->addParticipant(QStringLiteral("最长的名字"));
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 5, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->engine->start();   // 3 candidates for 5 places: still 5 blocks
    QCOMPARE(f->drawnIds().size(), 3);
    // The sample is followed by maxImgWidth and maxImgHeight and then the template style; the
    // block count follows the 5 places, not the 3 candidates.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbLoadBlock")),
             QStringLiteral("最长的名字|160|200|1|5|round|0xFFCC00|80|6|8|5|宋体|0x990000|30|90|true|false|false|center|1|s|"));
    const QStringList names = f->stage.names();
    // The layout is sent before the last button change.
    QVERIFY(names.indexOf(QStringLiteral("vbLoadBlock")) < names.lastIndexOf(QStringLiteral("changBtn")));
    QVERIFY(f->dialogs.shown.isEmpty());

    // Without the style row: the default font part and an error, and the draw goes on.
    f->engine->clear();
    // Without a template the style part is left out and a default font part follows the image
    // sizes.
    f->engine->setTemplate(nullptr);
    f->engine->start();
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbLoadBlock")),
             QStringLiteral("最长的名字|160|200||黑体|0xFF0000|26|100|true|false|false|center|1|s|"));
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("找不到抽奖滚动文字样式数据!"));
    QCOMPARE(f->engine->drawState(), DrawEngine::Drawing);
}

QTEST_GUILESS_MAIN(TestDrawEngine)
#include "tst_drawengine.moc"
