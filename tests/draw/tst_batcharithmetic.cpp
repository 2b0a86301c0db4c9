#include "BatchArithmetic.h"

#include <QList>
#include <QTest>

class TestBatchArithmetic final : public QObject
{
    Q_OBJECT
private slots:
    void fullBatches_data();
    void fullBatches();
    void recomputedAfterShortBatch_data();
    void recomputedAfterShortBatch();
    void roundsHalvesToEven();
    void invalidPrizeRows();
};

void TestBatchArithmetic::fullBatches_data()
{
    QTest::addColumn<int>("jxNum");
    QTest::addColumn<int>("jxGroup");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("10/3") << 10 << 3 << QList<int>{3, 3, 4};
    QTest::newRow("10/4") << 10 << 4 << QList<int>{2, 2, 2, 4};
    QTest::newRow("7/2") << 7 << 2 << QList<int>{4, 3};
    QTest::newRow("9/6 five batches") << 9 << 6 << QList<int>{2, 2, 2, 2, 1};
    QTest::newRow("3/5 lowered to 3") << 3 << 5 << QList<int>{1, 1, 1};
    QTest::newRow("1/1") << 1 << 1 << QList<int>{1};
    QTest::newRow("5/1") << 5 << 1 << QList<int>{5};
}

// Every batch drawn in full, one Start after the other, until the prize is full.
void TestBatchArithmetic::fullBatches()
{
    QFETCH(int, jxNum);
    QFETCH(int, jxGroup);
    QFETCH(QList<int>, sizes);
    QList<int> drawnSizes;
    int drawn = 0;
    for (int guard = 0; guard < 20; ++guard) {
        const int size = BatchArithmetic::plan(jxNum, jxGroup, drawn).size;
        if (size == 0)
            break;
        drawnSizes << size;
        drawn += size;
    }
    QCOMPARE(drawnSizes, sizes);
    QCOMPARE(BatchArithmetic::plan(jxNum, jxGroup, jxNum).remaining, 0);
}

void TestBatchArithmetic::recomputedAfterShortBatch_data()
{
    QTest::addColumn<int>("jxNum");
    QTest::addColumn<int>("jxGroup");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("batches");
    // 10/3 asked 3 and got 2: the second batch is still 3.
    QTest::newRow("short first batch") << 10 << 3 << 2 << 3 << 8 << 3;
    // Two batches counted as done (5 / 3 rounded up): the last batch takes the rest, bounded by what is left.
    QTest::newRow("short second batch") << 10 << 3 << 5 << 4 << 5 << 3;
    // Two of the first six forfeited: four won, two batches counted, the last batch is the rest of 10 - 3 * 2.
    QTest::newRow("after forfeit") << 10 << 3 << 4 << 4 << 6 << 3;
    QTest::newRow("one place left of the last batch") << 10 << 4 << 9 << 1 << 1 << 4;
    QTest::newRow("full") << 7 << 2 << 7 << 0 << 0 << 2;
    QTest::newRow("quota lowered below the winners") << 3 << 1 << 5 << 0 << -2 << 1;
}

void TestBatchArithmetic::recomputedAfterShortBatch()
{
    QFETCH(int, jxNum);
    QFETCH(int, jxGroup);
    QFETCH(int, drawn);
    const BatchArithmetic::Plan plan = BatchArithmetic::plan(jxNum, jxGroup, drawn);
    QTEST(plan.size, "size");
    QTEST(plan.remaining, "remaining");
    QTEST(plan.batches, "batches");
}

void TestBatchArithmetic::roundsHalvesToEven()
{
    QCOMPARE(BatchArithmetic::roundHalfEven(5, 2), 2);
    QCOMPARE(BatchArithmetic::roundHalfEven(7, 2), 4);
    QCOMPARE(BatchArithmetic::roundHalfEven(10, 3), 3);
    QCOMPARE(BatchArithmetic::roundHalfEven(11, 3), 4);
    QCOMPARE(BatchArithmetic::roundHalfEven(9, 6), 2);
}

void TestBatchArithmetic::invalidPrizeRows()
{
    QCOMPARE(BatchArithmetic::plan(0, 3, 0).size, 0);
    QCOMPARE(BatchArithmetic::plan(-2, 1, 0).size, 0);
    // No batch count: one batch of the whole quota.
    QCOMPARE(BatchArithmetic::plan(4, 0, 0).size, 4);
}

QTEST_APPLESS_MAIN(TestBatchArithmetic)
#include "tst_batcharithmetic.moc"
