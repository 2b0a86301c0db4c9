#include "MainDatabase.h"
#include "RecordingPrinterService.h"
#include "ResultOperations.h"
#include "ResultsFixture.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "WinnersPageSource.h"
#include "WinnersPrint.h"

#include <QTest>

namespace {

const QString title = QStringLiteral("年会抽奖");

// A page as comparable text: every text with its box and every line.
QStringList flatten(const PrintPage& page)
{
    QStringList items;
    for (const PrintText& text : page.texts) {
        items << QStringLiteral("T %1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(text.box.x())
                     .arg(text.box.y())
                     .arg(text.box.width())
                     .arg(text.box.height())
                     .arg(text.text)
                     .arg(text.pointSize)
                     .arg(text.bold)
                     .arg(text.centred);
    }
    for (const PrintLine& line : page.lines)
        items << QStringLiteral("L %1 %2 %3 %4").arg(line.from.x()).arg(line.from.y()).arg(line.to.x()).arg(line.to.y());
    return items;
}

// The texts of one column on a page, in order.
QStringList column(const PrintPage& page, int index)
{
    QStringList texts;
    for (const PrintText& text : page.texts) {
        if (!text.bold && qFuzzyCompare(text.box.x() + 1, WinnersPrintLayout::columnEdges[index] + WinnersPrintLayout::textIndent + 1))
            texts << text.text;
    }
    return texts;
}

} // namespace

// The printout read from the database a page at a time: 205 winners, 100 of 一等奖 then 105 of 三等奖 (the
// prize between them has none), on pages of 60, 71, 71 and 3 rows. Winners are drawn 15 at a time, so pages
// break between winners of the same time; three of 三等奖's winners have no time and come last, right after
// the break before the last page. Pages read in order go on by key, pages read in any other order by offset.
class TestWinnersPageSource final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;

    // Every page as the printout of all rows at once lays it out.
    QList<PrintPage> pagesOfAllRows()
    {
        QList<WinnersWalk::Prize> prizes;
        QList<WinnersWalk::Row> rows;
        if (!WinnersWalk::prizes(m_db, prizes)
            || !WinnersWalk::forEachRow(m_db, prizes, [&](const WinnersWalk::Row& row) { rows << row; }))
            return {};
        QList<PrintPage> pages;
        using namespace WinnersPrintLayout;
        for (int i = 0; i < pageCount(rows.size()); ++i)
            pages << page(i, rows.mid(firstRowOf(i), rowsOn(i, rows.size())), title);
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
        QVERIFY(emptyEventLists(m_db));
        QVERIFY(tryExec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES "
                              "(1, '一等奖', 100, 10, '电脑', 1), (2, '二等奖', 5, 1, '耳机', 2), "
                              "(3, '三等奖', 105, 15, '水杯', 3)"));
        QList<qint64> ids;
        for (qint64 id = 1; id <= 210; ++id) {
            QVERIFY(tryExec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (?, ?, '')",
                            {id, QStringLiteral("员工%1").arg(id)}));
        }
        // Drawn in batches of 15 a minute apart: a batch is listed after the one drawn after it.
        const QDateTime start(QDate(2027, 1, 22), QTime(20, 0));
        for (qint64 first = 1; first <= 205; first += 15) {
            QList<qint64> batch;
            for (qint64 id = first; id < std::min<qint64>(first + 15, 206); ++id)
                batch << id;
            const qint64 prize = first <= 100 ? 1 : 3;
            if (first <= 100 && first + 15 > 101) {
                QVERIFY(ResultOperations::recordWinners(m_db, batch.mid(0, 100 - first + 1), 1, start.addSecs(first * 60)));
                QVERIFY(ResultOperations::recordWinners(m_db, batch.mid(100 - first + 1), 3, start.addSecs(first * 60)));
                continue;
            }
            QVERIFY(ResultOperations::recordWinners(m_db, batch, prize, start.addSecs(first * 60)));
        }
        QVERIFY(tryExec(m_db, "UPDATE UserList SET UpdateTime = NULL WHERE ID BETWEEN 101 AND 103"));
    }

    void pagesAndTheirRows()
    {
        WinnersPageSource source(m_db, title);
        QString error;
        QVERIFY2(source.open(&error), qPrintable(error));
        QVERIFY(source.hasPrize());
        QCOMPARE(source.pageCount(), 4);

        PrintPage first;
        QVERIFY(source.page(0, first, &error));
        QCOMPARE(first.texts.first().text, title);
        QCOMPARE(column(first, 0).size(), 60);
        QCOMPARE(column(first, 0).first(), QStringLiteral("1"));
        // Newest first: 一等奖's last batch (IDs 91..100) heads the list.
        QCOMPARE(column(first, 3).first(), QStringLiteral("员工91"));
        QCOMPARE(column(first, 1).first(), QStringLiteral("一等奖"));

        PrintPage last;
        QVERIFY(source.page(3, last, &error));
        QCOMPARE(column(last, 0), (QStringList{"203", "204", "205"}));
        // 三等奖's winners without a time close it.
        QCOMPARE(column(last, 3), (QStringList{"员工101", "员工102", "员工103"}));
        QCOMPARE(column(last, 2), (QStringList{"水杯", "水杯", "水杯"}));
        QVERIFY(column(last, 1).contains(QStringLiteral("三等奖")));
        QCOMPARE(last.texts.last().text, QStringLiteral("当前第4页"));
    }

    // Each page read on its own, in any order, is the page the printout of all rows at once has there
    // (page 2 holds the change from 一等奖 to 三等奖).
    void everyPageEqualsTheLayoutOfAllRows()
    {
        const QList<PrintPage> expected = pagesOfAllRows();
        QCOMPARE(expected.size(), 4);
        WinnersPageSource source(m_db, title);
        QVERIFY(source.open());
        for (int i : {2, 0, 3, 1}) {
            PrintPage page;
            QString error;
            QVERIFY2(source.page(i, page, &error), qPrintable(error));
            QCOMPARE(flatten(page), flatten(expected.at(i)));
        }
    }

    void printerIsHandedEveryPage()
    {
        ScriptedDialogService dialogs;
        RecordingPrinterService printer;
        QVERIFY(WinnersPrint::printWinners(m_db, title, dialogs, printer, false));
        const QList<PrintPage> expected = pagesOfAllRows();
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.last().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(flatten(printer.jobs.last().at(i)), flatten(expected.at(i)));
    }

    // Rows that cannot be read while printing stop the job with the database's error.
    void unreadablePageFailsThePrint()
    {
        ScriptedDialogService dialogs;
        RecordingPrinterService printer;
        WinnersPageSource source(m_db, title);
        QVERIFY(source.open());
        QVERIFY(tryExec(m_db, "ALTER TABLE UserWins RENAME TO UserWinsAway"));
        PrintPage page;
        QString error;
        const bool read = source.page(1, page, &error);
        QString printError;
        const PrinterService::Outcome outcome = printer.print(source, PrinterService::Route::Preview, &printError);
        QVERIFY(tryExec(m_db, "ALTER TABLE UserWinsAway RENAME TO UserWins"));
        QVERIFY(!read);
        QVERIFY2(error.contains(QStringLiteral("UserWins")), qPrintable(error));
        QCOMPARE(outcome, PrinterService::Outcome::Failed);
        QCOMPARE(printError, error);
        QVERIFY(source.page(1, page, &error));
    }
};

QTEST_MAIN(TestWinnersPageSource)
#include "tst_winnerspagesource.moc"
