/*
 * Runs WinnersPrint::printWinners end to end against a scripted dialog service and a recording
 * printer service. Before every test, init draws the shared prize fixture into the database again
 * and resets both services. Each test then changes the printer (installed, outcome, afterPage) or
 * the tables, calls printWinners, and checks three things: the returned flag, the jobs the printer
 * recorded and the one dialog shown, if any. progressAndCancel also finds the progress window
 * among the top-level widgets by object name, and works its cancel button from the printer's
 * per-page callback.
 */
#include "MainDatabase.h"
#include "RecordingPrinterService.h"
#include "ResultsFixture.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "WinnersPrint.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The winner names printed on each page of the last job (fourth column), in order.
QStringList printedWinners(const RecordingPrinterService& printer)
{
    // Keeps texts whose box starts at the fourth column's edge plus the text indent, which is
    // where row cells sit. The centred heading 中奖名单 starts at the edge itself, so it is not picked
    // up. qFuzzyCompare can be used directly because this position is not zero.
    QStringList names;
    for (const PrintPage& page : printer.jobs.last()) {
        for (const PrintText& text : page.texts) {
            if (qFuzzyCompare(text.box.x(), WinnersPrintLayout::columnEdges[3] + WinnersPrintLayout::textIndent))
                names << text.text;
        }
    }
    return names;
}

} // namespace

class TestWinnersPrint final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;
    ScriptedDialogService m_dialogs;
    RecordingPrinterService m_printer;

    // Needs exactly one dialog since init last cleared the log, so any extra message in a test
    // fails here too.
    void verifyOnlyMessage(DialogService::Icon icon, const QString& title, const QString& text)
    {
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.last()->icon, icon);
        QCOMPARE(m_dialogs.last()->title, title);
        QCOMPARE(m_dialogs.last()->text, text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
    }

    // The printer is reset by assigning a fresh object, so installed, outcome, afterPage and the
    // recorded jobs all go back to the object's defaults before each test.
    void init()
    {
        QVERIFY(ResultsFixture::drawSomePrizes(m_db));
        m_dialogs.clear();
        m_printer = RecordingPrinterService();
    }

    void printsEveryWinnerUnderEachPrize()
    {
        QVERIFY(WinnersPrint::printWinners(m_db, QStringLiteral("年会"), m_dialogs, m_printer, true));
        QCOMPARE(m_printer.jobs.size(), 1);
        // 甲 twice (two prizes), 乙 once; the forfeited 丙 and the prize without winners give no row.
        QCOMPARE(printedWinners(m_printer), (QStringList{" 甲 ", "乙", " 甲 "}));
        QCOMPARE(m_printer.jobs.last().first().texts.first().text, QStringLiteral("年会"));
        // With the flag after the printer set to true, a finished print ends with a single
        // information message.
        verifyOnlyMessage(DialogService::Icon::Information, QStringLiteral("提示"), QStringLiteral("打印完成!"));
    }

    void silentPrint()
    {
        // With the flag false and an empty title, a successful print shows no dialog at all.
        QVERIFY(WinnersPrint::printWinners(m_db, QString(), m_dialogs, m_printer, false));
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void noPrinter()
    {
        // With no printer installed, printWinners stops before any job is recorded and returns
        // false after its warning.
        m_printer.installed = false;
        QVERIFY(!WinnersPrint::printWinners(m_db, QString(), m_dialogs, m_printer, true));
        QVERIFY(m_printer.jobs.isEmpty());
        verifyOnlyMessage(DialogService::Icon::Warning, QStringLiteral("警告"), QStringLiteral("找不到打印机"));
    }

    void noPrize()
    {
        // Once the event lists are emptied there are no prizes, and this is caught before a job is
        // started.
        QVERIFY(emptyEventLists(m_db));
        QVERIFY(!WinnersPrint::printWinners(m_db, QString(), m_dialogs, m_printer, true));
        QVERIFY(m_printer.jobs.isEmpty());
        verifyOnlyMessage(DialogService::Icon::Warning, QStringLiteral("警告"), QStringLiteral("没有奖项无法打印!"));
    }

    void previewClosedWithoutPrinting()
    {
        // Closing the preview still counts as one job handed to the printer, but printWinners
        // returns false and shows nothing, since a cancel is not reported as an error.
        m_printer.outcome = PrinterService::Outcome::Cancelled;
        QVERIFY(!WinnersPrint::printWinners(m_db, QString(), m_dialogs, m_printer, true));
        QCOMPARE(m_printer.jobs.size(), 1);
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void printerFailure()
    {
        // The critical message carries the printer service's own failure text unchanged.
        m_printer.outcome = PrinterService::Outcome::Failed;
        QVERIFY(!WinnersPrint::printWinners(m_db, QString(), m_dialogs, m_printer, true));
        verifyOnlyMessage(DialogService::Icon::Critical, QStringLiteral("打印错误"), m_printer.failure);
    }

    // A printout of many pages counts them in a progress window whose "取消" stops the job cleanly: the
    // next page is refused, nothing is reported as printed and no error is shown.
    void progressAndCancel()
    {
        // Adds 400 users, IDs 5001 to 5400, each with JxID set to the smallest JPList ID between
        // bars and UserStatus 3. The checks below rely on these rows giving at least five pages.
        QVERIFY(tryExec(m_db, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO UserList (ID, UserName, UserPart, JxID, UserStatus) "
            "SELECT 5000 + i, '员工' || i, '', '|' || (SELECT MIN(ID) FROM JPList) || '|', 3 FROM n")));
        // The static_cast gives both returns the type QWidget*, so the lambda's return type can be
        // deduced. It yields null when no window named frmPrintProgress exists.
        const auto window = [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String("frmPrintProgress"))
                    return top;
            }
            return static_cast<QWidget*>(nullptr);
        };
        QStringList seen;
        int maximum = 0;
        // Runs after each page with its zero-based index. The bar's value must already be index +
        // 1, and after the third page (index 2) the cancel button is clicked.
        m_printer.afterPage = [&](int index) {
            QWidget* progress = window();
            QVERIFY(progress && progress->isVisible());
            maximum = progress->findChild<QProgressBar*>(QStringLiteral("barProgress"))->maximum();
            QCOMPARE(progress->findChild<QProgressBar*>(QStringLiteral("barProgress"))->value(), index + 1);
            seen << progress->findChild<QLabel*>(QStringLiteral("labProgress"))->text();
            if (index == 2)
                QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        };
        QVERIFY(!WinnersPrint::printWinners(m_db, QString(), m_dialogs, m_printer, true,
                                            PrinterService::Route::DefaultPrinter));
        QVERIFY(maximum >= 5);
        // The label shows the page being printed over the bar's maximum, so the maximum is the
        // total page count.
        QCOMPARE(seen.first(), QStringLiteral("正在打印中奖名单：第 1 / %1 页").arg(maximum));
        QCOMPARE(seen.size(), 3);
        QCOMPARE(m_printer.jobs.last().size(), 3);   // page 4 was never laid out
        QVERIFY(m_dialogs.shown.isEmpty());
        // After a cancel the progress window is either gone or hidden.
        QVERIFY(!window() || !window()->isVisible());

        // Uncancelled, every page is counted and the window goes when the last is done.
        seen.clear();
        m_printer.afterPage = [&](int index) {
            QCOMPARE(window()->findChild<QProgressBar*>(QStringLiteral("barProgress"))->value(), index + 1);
            seen << QString::number(index);
        };
        QVERIFY(WinnersPrint::printWinners(m_db, QString(), m_dialogs, m_printer, true,
                                           PrinterService::Route::DefaultPrinter));
        // Without a cancel the callback runs once per page, as many times as the bar's maximum.
        QCOMPARE(seen.size(), maximum);
        QCOMPARE(m_printer.jobs.last().size(), maximum);
        QVERIFY(!window() || !window()->isVisible());
        verifyOnlyMessage(DialogService::Icon::Information, QStringLiteral("提示"), QStringLiteral("打印完成!"));
    }
};

QTEST_MAIN(TestWinnersPrint)
#include "tst_winnersprint.moc"
