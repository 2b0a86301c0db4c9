#include "DrawInProgress.h"

#include <QHash>
#include <QTest>

#include <cmath>

namespace {

// Upper tail probability of the chi-square distribution (Wilson-Hilferty normal approximation, good to
// well below the significance used here for tens of degrees of freedom).
double chiSquareUpperTail(double statistic, int degrees)
{
    const double k = degrees;
    const double z = (std::cbrt(statistic / k) - (1.0 - 2.0 / (9.0 * k))) / std::sqrt(2.0 / (9.0 * k));
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

constexpr double significance = 1e-6;

}

// Over many Starts every eligible participant must be chosen about equally often; a fault such as
// favouring low IDs or the table's order fails at once, while chance alone fails one run in a million.
class TestDrawFairness final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyEligibleParticipantEquallyLikely_data();
    void everyEligibleParticipantEquallyLikely();
    void topUpOutsideTheRangeEquallyLikely_data();
    void topUpOutsideTheRangeEquallyLikely();
    void narrowRangeEquallyLikely();
    void onlyInsideTheRangeEquallyLikely_data();
    void onlyInsideTheRangeEquallyLikely();
    void chiSquareDetectsABiasedChoice();

private:
    std::unique_ptr<DrawInProgress> f;
};

void TestDrawFairness::init()
{
    f = std::make_unique<DrawInProgress>();
    QVERIFY(f->init());
}

void TestDrawFairness::cleanup()
{
    f.reset();
}

void TestDrawFairness::everyEligibleParticipantEquallyLikely_data()
{
    QTest::addColumn<bool>("probe");
    QTest::addColumn<int>("rangeType");
    QTest::addColumn<bool>("checkedInOnly");
    QTest::newRow("whole-table ordering") << false << 0 << false;
    QTest::newRow("random ID probes") << true << 0 << false;
    QTest::newRow("whole-table ordering, range") << false << 1 << false;
    QTest::newRow("random ID probes, range") << true << 1 << false;
    QTest::newRow("whole-table ordering, checked in only") << false << 0 << true;
    QTest::newRow("random ID probes, checked in only") << true << 0 << true;
    QTest::newRow("random ID probes, range, checked in only") << true << 1 << true;
}

void TestDrawFairness::everyEligibleParticipantEquallyLikely()
{
    QFETCH(bool, probe);
    QFETCH(int, rangeType);
    QFETCH(bool, checkedInOnly);
    const qint64 other = f->addPrize(QStringLiteral("别的奖"), 5, 1);
    // 99 places in 33 batches: three winners per Start, never full during the test.
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = 99, .batches = 33,
                                      .rangeType = rangeType, .rangeNum1 = 4});

    // 60 eligible participants (DiffNum 5 to 9, inside the range "greater than 4") with uneven gaps
    // between their IDs, mixed with participants who may never win this prize.
    QSet<qint64> eligible;
    QSet<qint64> excluded;
    f->db.db().transaction();
    qint64 id = 1;
    for (int i = 0; i < 60; ++i) {
        id += 1 + (i % 4) * 3;
        eligible << f->addParticipant({.id = id, .name = QStringLiteral("E%1").arg(i), .diffNum = 5 + i % 5});
        switch (i % 6) {
        case 0: {
            const qint64 forfeited = f->addParticipant({.id = ++id, .name = QStringLiteral("F%1").arg(i),
                                                        .diffNum = 7, .jxId = QStringLiteral("无"), .status = 1});
            excluded << forfeited;
            if (checkedInOnly)   // checking in does not bring a forfeited participant back
                f->checkIn(forfeited);
            break;
        }
        case 1: excluded << f->addParticipant({.id = ++id, .name = QStringLiteral("W%1").arg(i), .diffNum = 7,
                                               .jxId = QStringLiteral("|%1|").arg(prize), .status = 3}); break;
        case 2:
            if (rangeType == 1)   // below the range: only a fallback, never needed here
                excluded << f->addParticipant({.id = ++id, .name = QStringLiteral("L%1").arg(i), .diffNum = 1});
            break;
        default: break;
        }
        // With "仅抽取已签到人员" on, the eligible check in, and people absent from the hall are left out.
        if (checkedInOnly)
            excluded << f->addParticipant({.id = ++id, .name = QStringLiteral("A%1").arg(i), .diffNum = 6});
    }
    // Winners of another prize stay eligible when the prize admits them.
    eligible << f->addParticipant({.id = ++id, .name = QStringLiteral("O"), .diffNum = 6,
                                   .jxId = QStringLiteral("|%1|").arg(other), .status = 3});
    if (checkedInOnly) {
        for (qint64 present : std::as_const(eligible))
            f->checkIn(present);
        f->settings.checkInOnly = 1;
    }
    f->db.db().commit();

    f->engine->queries().setProbeThreshold(probe ? 1 : 1 << 30);
    QVERIFY(f->engine->loadJx(prize, true));
    QCOMPARE(f->engine->batchSize(), 3);

    const int starts = 4000;
    QHash<qint64, int> counts;
    for (int i = 0; i < starts; ++i) {
        f->engine->start();
        const QList<qint64> ids = f->drawnIds();
        QCOMPARE(ids.size(), 3);
        QCOMPARE(f->engine->queries().lastChoiceProbed(), probe);
        for (qint64 chosen : ids) {
            QVERIFY2(!excluded.contains(chosen), qPrintable(QStringLiteral("ineligible %1 drawn").arg(chosen)));
            ++counts[chosen];
        }
        f->engine->clear();
        f->stage.clear();
    }
    const double expected = double(starts) * 3 / eligible.size();
    double statistic = 0;
    for (qint64 candidate : eligible) {
        const double difference = counts.value(candidate) - expected;
        statistic += difference * difference / expected;
    }
    const double p = chiSquareUpperTail(statistic, int(eligible.size()) - 1);
    QVERIFY2(p > significance, qPrintable(QStringLiteral("chi-square %1, p = %2").arg(statistic).arg(p)));
    QCOMPARE(f->winnerCount(prize), 10);   // the abandoned draws wrote nothing
}

void TestDrawFairness::topUpOutsideTheRangeEquallyLikely_data()
{
    QTest::addColumn<bool>("probe");
    QTest::newRow("whole-table ordering") << false;
    QTest::newRow("random ID probes") << true;
}

// Two participants inside the range "greater than 4" and a batch of three: both of them every time, the
// third place equally likely among everybody outside the range.
void TestDrawFairness::topUpOutsideTheRangeEquallyLikely()
{
    QFETCH(bool, probe);
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = 99, .batches = 33, .rangeType = 1,
                                      .rangeNum1 = 4});
    f->db.db().transaction();
    const QSet<qint64> inRange{f->addParticipant(QStringLiteral("R1"), 9), f->addParticipant(QStringLiteral("R2"), 5)};
    QSet<qint64> outside;
    for (int i = 0; i < 60; ++i) {
        outside << f->addParticipant({.id = 10 + i * 3, .name = QStringLiteral("O%1").arg(i), .diffNum = i % 5});
        if (i % 10 == 0)
            f->addParticipant({.name = QStringLiteral("F%1").arg(i), .diffNum = i % 5, .jxId = QStringLiteral("无"),
                               .status = 1});
    }
    f->db.db().commit();
    f->engine->queries().setProbeThreshold(probe ? 1 : 1 << 30);
    QVERIFY(f->engine->loadJx(prize, true));
    QCOMPARE(f->engine->batchSize(), 3);

    const int starts = 6000;
    QHash<qint64, int> counts;
    for (int i = 0; i < starts; ++i) {
        f->engine->start();
        const QList<qint64> ids = f->drawnIds();
        QCOMPARE(ids.size(), 3);
        QCOMPARE(QSet<qint64>(ids.begin(), ids.begin() + 2), inRange);
        QVERIFY(outside.contains(ids.at(2)));
        ++counts[ids.at(2)];
        f->engine->clear();
        f->stage.clear();
    }
    const double expected = double(starts) / outside.size();
    double statistic = 0;
    for (qint64 candidate : outside) {
        const double difference = counts.value(candidate) - expected;
        statistic += difference * difference / expected;
    }
    const double p = chiSquareUpperTail(statistic, int(outside.size()) - 1);
    QVERIFY2(p > significance, qPrintable(QStringLiteral("chi-square %1, p = %2").arg(statistic).arg(p)));
}

// A rule met by one participant in a thousand: random ID probes almost never hit it, so the choice and
// the scrolling names come from the DiffNum index; both stay uniform over the eligible participants.
void TestDrawFairness::narrowRangeEquallyLikely()
{
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = 999, .batches = 333, .rangeType = 2,
                                      .rangeNum1 = 777});
    QSet<qint64> eligible;
    QSet<qint64> excluded;
    f->db.db().transaction();
    for (qint64 id = 1; id <= 24000; ++id) {
        if (id % 1000 != 7) {
            f->addParticipant({.id = id, .name = QStringLiteral("P%1").arg(id), .diffNum = 1 + int(id % 9)});
        } else if (id % 8000 == 7) {
            excluded << f->addParticipant({.id = id, .name = QStringLiteral("W%1").arg(id), .diffNum = 777,
                                           .jxId = QStringLiteral("|%1|").arg(prize), .status = 3});
        } else if (id % 8000 == 1007) {
            excluded << f->addParticipant({.id = id, .name = QStringLiteral("F%1").arg(id), .diffNum = 777,
                                           .jxId = QStringLiteral("无"), .status = 1});
        } else {
            eligible << f->addParticipant({.id = id, .name = QStringLiteral("E%1").arg(id), .diffNum = 777});
        }
    }
    f->db.db().commit();
    QCOMPARE(eligible.size(), 18);
    QVERIFY(f->engine->loadJx(prize, true));
    QCOMPARE(f->engine->batchSize(), 3);

    const auto uniform = [&](const QHash<qint64, int>& counts, int picks) {
        const double expected = double(picks) / eligible.size();
        double statistic = 0;
        for (qint64 candidate : eligible) {
            const double difference = counts.value(candidate) - expected;
            statistic += difference * difference / expected;
        }
        return chiSquareUpperTail(statistic, int(eligible.size()) - 1);
    };

    const int starts = 3000;
    QHash<qint64, int> chosen;
    for (int i = 0; i < starts; ++i) {
        f->engine->start();
        const QList<qint64> ids = f->drawnIds();
        QCOMPARE(ids.size(), 3);
        for (qint64 id : ids) {
            QVERIFY2(eligible.contains(id), qPrintable(QStringLiteral("%1 drawn").arg(id)));
            ++chosen[id];
        }
        f->engine->clear();
        f->stage.clear();
    }
    const double pChosen = uniform(chosen, starts * 3);
    QVERIFY2(pChosen > significance, qPrintable(QStringLiteral("choice p = %1").arg(pChosen)));

    // A push may hold fewer names than blocks when a random ID probe found some.
    QHash<qint64, int> scrolled;
    int pushed = 0;
    const DrawRule rule = DrawRule::of(f->engine->currentPrize());
    for (int i = 0; i < starts; ++i) {
        QList<Candidate> names;
        QVERIFY(f->engine->queries().scrollNames(rule, 3, names));
        QVERIFY(!names.isEmpty() && names.size() <= 3);
        for (const Candidate& name : names) {
            QVERIFY2(eligible.contains(name.id), qPrintable(QStringLiteral("%1 scrolled").arg(name.id)));
            ++scrolled[name.id];
        }
        pushed += int(names.size());
    }
    const double pScrolled = uniform(scrolled, pushed);
    QVERIFY2(pScrolled > significance, qPrintable(QStringLiteral("scrolling p = %1").arg(pScrolled)));
}

void TestDrawFairness::onlyInsideTheRangeEquallyLikely_data()
{
    QTest::addColumn<bool>("probe");
    QTest::newRow("whole-table ordering") << false;
    QTest::newRow("random ID probes") << true;
}

// "Between 1 and 5, only inside": 40 participants with the tags 2 to 4 among ten times as many with the
// tags 1, 5 (the excluded ends) and 9. Every winner and every scrolled name is inside, each of the 40
// equally likely.
void TestDrawFairness::onlyInsideTheRangeEquallyLikely()
{
    QFETCH(bool, probe);
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = 99, .batches = 33, .rangeType = 4,
                                      .rangeNum1 = 1, .rangeNum2 = 5});
    f->exec(QStringLiteral("UPDATE JPList SET RangeOnly = 1 WHERE ID = ?"), {prize});
    QSet<qint64> inside;
    f->db.db().transaction();
    qint64 id = 0;
    for (int i = 0; i < 440; ++i) {
        id += 1 + i % 3;
        if (i % 11 == 4)
            inside << f->addParticipant({.id = id, .name = QStringLiteral("I%1").arg(i), .diffNum = 2 + i % 3});
        else
            f->addParticipant({.id = id, .name = QStringLiteral("O%1").arg(i),
                               .diffNum = QList<int>{1, 5, 9}.at(i % 3)});
    }
    f->db.db().commit();
    QCOMPARE(inside.size(), 40);
    f->engine->queries().setProbeThreshold(probe ? 1 : 1 << 30);
    QVERIFY(f->engine->loadJx(prize, true));
    QCOMPARE(f->engine->batchSize(), 3);

    const int starts = 4000;
    QHash<qint64, int> counts;
    for (int i = 0; i < starts; ++i) {
        f->engine->start();
        const QList<qint64> ids = f->drawnIds();
        QCOMPARE(ids.size(), 3);
        for (qint64 chosen : ids) {
            QVERIFY2(inside.contains(chosen), qPrintable(QStringLiteral("%1 from outside drawn").arg(chosen)));
            ++counts[chosen];
        }
        f->engine->clear();
        f->stage.clear();
    }
    const double expected = double(starts) * 3 / inside.size();
    double statistic = 0;
    for (qint64 candidate : inside) {
        const double difference = counts.value(candidate) - expected;
        statistic += difference * difference / expected;
    }
    const double p = chiSquareUpperTail(statistic, int(inside.size()) - 1);
    QVERIFY2(p > significance, qPrintable(QStringLiteral("chi-square %1, p = %2").arg(statistic).arg(p)));

    const DrawRule rule = DrawRule::of(f->engine->currentPrize());
    for (int i = 0; i < 200; ++i) {
        QList<Candidate> names;
        QVERIFY(f->engine->queries().scrollNames(rule, 3, names));
        for (const Candidate& name : names)
            QVERIFY2(inside.contains(name.id), qPrintable(QStringLiteral("%1 from outside scrolled").arg(name.id)));
    }
}

// The same statistic at the same sample size on a choice that favours low IDs up to twice as often.
void TestDrawFairness::chiSquareDetectsABiasedChoice()
{
    const int candidates = 61;
    const int picks = 12000;
    QList<int> counts(candidates, 0);
    // Deterministic weights 1.0 .. 2.0 from the highest to the lowest ID.
    double total = 0;
    QList<double> weight(candidates);
    for (int i = 0; i < candidates; ++i) {
        weight[i] = 2.0 - 1.0 * i / (candidates - 1);
        total += weight[i];
    }
    for (int i = 0; i < candidates; ++i)
        counts[i] = int(std::lround(picks * weight[i] / total));
    const double expected = double(picks) / candidates;
    double statistic = 0;
    for (int count : counts)
        statistic += (count - expected) * (count - expected) / expected;
    QVERIFY(chiSquareUpperTail(statistic, candidates - 1) < significance);
    QVERIFY(chiSquareUpperTail(candidates - 1, candidates - 1) > 0.3);   // an unremarkable statistic passes
}

QTEST_GUILESS_MAIN(TestDrawFairness)
#include "tst_drawfairness.moc"
