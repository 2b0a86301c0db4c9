#include "PrefetchCursor.h"

#include <QtTest>

#include <atomic>

namespace {

// Rows "r0", "r1", ... up to count, then an optional error; counts how far it was read.
class CountingCursor final : public SheetCursor
{
public:
    CountingCursor(int count, QString errorAtEnd, std::atomic<int>* read)
        : m_count(count), m_errorAtEnd(std::move(errorAtEnd)), m_read(read)
    {
    }

    bool next(QStringList& cells) override
    {
        if (m_next >= m_count) {
            m_error = m_errorAtEnd;
            return false;
        }
        cells = {QStringLiteral("r%1").arg(m_next), QString(), QStringLiteral("x")};
        ++m_next;
        ++*m_read;
        return true;
    }

private:
    const int m_count;
    const QString m_errorAtEnd;
    std::atomic<int>* m_read;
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
};

QTEST_GUILESS_MAIN(tst_PrefetchCursor)
#include "tst_prefetchcursor.moc"
