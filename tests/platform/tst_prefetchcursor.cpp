#include "PrefetchCursor.h"

#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Rows "r0", "r1", ... up to count, then an optional error; counts how far it was read.
class CountingCursor final : public SheetCursor
{
public:
    CountingCursor(int count, QString errorAtEnd, std::atomic<int>* read, QString last = QStringLiteral("x"))
        : m_count(count), m_errorAtEnd(std::move(errorAtEnd)), m_read(read), m_last(std::move(last))
    {
    }

    bool next(QStringList& cells) override
    {
        if (m_next >= m_count) {
            m_error = m_errorAtEnd;
            return false;
        }
        cells = {QStringLiteral("r%1").arg(m_next), QString(), m_last};
        ++m_next;
        ++*m_read;
        return true;
    }

private:
    const int m_count;
    const QString m_errorAtEnd;
    std::atomic<int>* m_read;
    const QString m_last;
    int m_next = 0;
};

}

class tst_PrefetchCursor : public QObject
{
    Q_OBJECT

private slots:
    void givesEveryRowInOrderThenTheEnd_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowsPerChunk");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty sheet") << 0 << 4 << QString();
        QTest::newRow("one short chunk") << 3 << 4 << QString();
        QTest::newRow("whole chunks") << 40 << 4 << QString();
        QTest::newRow("many chunks and a tail") << 5003 << 64 << QString();
        QTest::newRow("error after the rows") << 10 << 4 << QStringLiteral("工作表不完整，文件可能已被截断。");
        QTest::newRow("error at once") << 0 << 4 << QStringLiteral("damaged");
    }

    void givesEveryRowInOrderThenTheEnd()
    {
        QFETCH(int, rows);
        QFETCH(int, rowsPerChunk);
        QFETCH(QString, error);
        std::atomic<int> read = 0;
        PrefetchCursor cursor(std::make_unique<CountingCursor>(rows, error, &read), rowsPerChunk, 2);
        QStringList cells;
        for (int row = 0; row < rows; ++row) {
            QVERIFY2(cursor.next(cells), qPrintable(QStringLiteral("row %1").arg(row)));
            QCOMPARE(cells, QStringList({QStringLiteral("r%1").arg(row), QString(), QStringLiteral("x")}));
        }
        QVERIFY(!cursor.next(cells));
        QVERIFY(!cursor.next(cells));
        QCOMPARE(cursor.error(), error);
    }

    // Stopping early (a closed import window) must neither hang nor read the whole sheet.
    void stopsEarlyWithinItsBound()
    {
        std::atomic<int> read = 0;
        {
            PrefetchCursor cursor(std::make_unique<CountingCursor>(1000000, QString(), &read), 16, 3);
            QStringList cells;
            for (int row = 0; row < 20; ++row)
                QVERIFY(cursor.next(cells));
        }
        QVERIFY2(read <= 20 + 16 * 5, qPrintable(QString::number(read)));
    }

    // A shared string of a megabyte used in every row: the read-ahead is bounded by bytes, not only by rows
    // (1,024-row chunks of such rows took gigabytes).
    void hugeCellsBoundedByBytes()
    {
        std::atomic<int> read = 0;
        const QString huge(512 * 1024, QLatin1Char('x'));   // 1 MB of text
        PrefetchCursor cursor(std::make_unique<CountingCursor>(200, QString(), &read, huge), 1024, 8, qsizetype(4) << 20);
        QStringList cells;
        QVERIFY(cursor.next(cells));
        QCOMPARE(cells.last(), huge);
        // The worker fills its bound and waits; give it the time to go past it if it could.
        for (int i = 0; i < 50 && read < 12; ++i)
            QThread::msleep(2);
        QVERIFY2(read <= 7, qPrintable(QString::number(read)));
        int rows = 1;
        while (cursor.next(cells))
            ++rows;
        QCOMPARE(rows, 200);
    }
};

QTEST_GUILESS_MAIN(tst_PrefetchCursor)
#include "tst_prefetchcursor.moc"
