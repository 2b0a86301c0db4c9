/*
 * Drives the winners list window against a real database in a test home, checking its columns, row
 * texts, status colours, count labels, export and print actions, tick-to-select behaviour,
 * resizing, and block-by-block reading of a large list. Every test opens a new window through
 * openWindow, which also points the WatchingDialogs wrapper at that window's export action. The
 * wrapper's saveFileName can then record whether export was enabled while the save dialog was
 * open. Before each test, init refills the tables through ResultsFixture::drawSomePrizes and
 * clears the scripted answers, the recorded samples and the printer. The last test renders a
 * picture, which is saved only when an environment variable names a folder.
 */
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingPrinterService.h"
#include "ResultsFixture.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "WinnersListModel.h"
#include "frmLuckList.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

// Forwards to the scripted service and notes whether the export button was enabled while the save
// dialog was open.
class WatchingDialogs final : public DialogService
{
public:
    // Every override forwards to this scripted service; tests queue answers and read the shown
    // dialogs through it.
    ScriptedDialogService script;
    // Set by openWindow after each window is built; while it is null, every sample taken in
    // saveFileName is false.
    QAction* watched = nullptr;
    // One entry per saveFileName call, in call order; init clears it between tests.
    QList<bool> enabledDuringSave;

    void message(Icon icon, const QString& title, const QString& text) override { script.message(icon, title, text); }
    void fileSaved(const QString& text, const QString& path) override { script.fileSaved(text, path); }
    bool question(Icon icon, const QString& title, const QString& text, Answer defaultAnswer = Answer::Yes) override
    {
        return script.question(icon, title, text, defaultAnswer);
    }
    QString openFileName(const QString& title, const QString& filter, const QString& start) override
    {
        return script.openFileName(title, filter, start);
    }
    QString saveFileName(const QString& title, const QString& filter, const QString& proposed) override
    {
        // Sampled before forwarding, so the value is the action's state while the dialog is up
        // rather than after it answers.
        enabledDuringSave << (watched && watched->isEnabled());
        return script.saveFileName(title, filter, proposed);
    }
    QString existingFolder(const QString& title, const QString& start) override
    {
        return script.existingFolder(title, start);
    }
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) override
    {
        return script.inputText(title, prompt, initial);
    }
    QColor pickColor(const QColor& initial, bool fullOpen) override { return script.pickColor(initial, fullOpen); }
};

// Column 0 is skipped because it holds only the check box, so six columns yield the five visible
// texts from column 1 on.
QStringList rowTexts(const QAbstractItemModel* model, int row)
{
    QStringList texts;
    for (int column = 1; column < model->columnCount(); ++column)
        texts << model->index(row, column).data().toString();
    return texts;
}

// A cell that sets no foreground gives an invalid QColor, which compares unequal to any concrete
// colour.
QColor foreground(const QAbstractItemModel* model, int row, int column)
{
    return model->index(row, column).data(Qt::ForegroundRole).value<QColor>();
}

void setChecked(QAbstractItemModel* model, int row, bool checked)
{
    // Goes through setData with the check-state role, as a user's tick would, so the model's
    // reaction to the tick runs.
    model->setData(model->index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace

class TestFrmLuckList final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;
    MainSettings m_settings;
    WatchingDialogs m_dialogs;
    RecordingPrinterService m_printer;

    // Each call builds a window on the shared database, settings, dialogs and printer. Reassigning
    // watched keeps the wrapper from sampling an action that belonged to an earlier, destroyed
    // window.
    std::unique_ptr<frmLuckList> openWindow()
    {
        auto window = std::make_unique<frmLuckList>(m_db, m_settings, m_home.path(), m_dialogs, m_printer);
        m_dialogs.watched = window->findChild<QAction*>(QStringLiteral("btnExport"));
        return window;
    }

    static QTableView* list(frmLuckList& window) { return window.findChild<QTableView*>(QStringLiteral("lstUser")); }
    // Takes the first WinnersListModel child, so the window is expected to own exactly the model
    // behind lstUser.
    static WinnersListModel* model(frmLuckList& window) { return window.findChild<WinnersListModel*>(); }
    static QAction* action(frmLuckList& window, const char* name)
    {
        return window.findChild<QAction*>(QLatin1String(name));
    }
    static QString label(frmLuckList& window, const char* name)
    {
        // The pointer is not checked, so the label must exist under that object name.
        return window.findChild<QLabel*>(QLatin1String(name))->text();
    }

private slots:
    // One home, database and settings file serve the whole run; a failed settings load reports its
    // error text.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
        QString error;
        QVERIFY2(MainSettings::load(m_home.file("config.ini"), m_settings, &error), qPrintable(error));
    }

    void init()
    {
        // Refilled before every test because several tests update or delete rows in these tables.
        QVERIFY(ResultsFixture::drawSomePrizes(m_db));
        m_dialogs.script.clear();
        m_dialogs.enabledDuringSave.clear();
        // A new RecordingPrinterService drops the jobs and routes recorded by the previous test.
        m_printer = RecordingPrinterService();
    }

    void listsEveryWinnerUnderEachPrize()
    {
        auto window = openWindow();
        QTableView* lstUser = list(*window);
        QVERIFY(lstUser);
        QCOMPARE(lstUser->accessibleName(), QStringLiteral("中奖名单"));
        const QAbstractItemModel* rows = lstUser->model();
        QStringList heads;
        for (int column = 0; column < rows->columnCount(); ++column)
            heads << rows->headerData(column, Qt::Horizontal).toString();
        // Column 0, "选择", is the tick column; the remaining five are the texts compared by
        // rowTexts.
        QCOMPARE(heads, (QStringList{"选择", "奖项", "奖品", "抽奖名单", "备注", "状态"}));

        // 甲 under both prizes, texts trimmed, a null remark empty; 丙 forfeited and 特等奖 without winners absent.
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rowTexts(rows, 0), (QStringList{"二等奖", "耳机", "甲", "研发部", "中奖"}));
        QCOMPARE(rowTexts(rows, 1), (QStringList{"二等奖", "耳机", "乙", "", "中奖"}));
        QCOMPARE(rowTexts(rows, 2), (QStringList{"一等奖", "电脑", "甲", "研发部", "中奖"}));
        // The whole remark is the tooltip of its cell; an empty one has none.
        QCOMPARE(rows->index(0, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("研发部"));
        QVERIFY(!rows->index(1, 4).data(Qt::ToolTipRole).isValid());
        for (int i = 0; i < 3; ++i) {
            const QModelIndex check = rows->index(i, 0);
            // UserRole holds the 1-based row number with a trailing K, so row 0 gives "1K" and row
            // 2 gives "3K".
            QCOMPARE(check.data(Qt::UserRole).toString(), QString::number(i + 1) + QLatin1Char('K'));
            QCOMPARE(check.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            // The check cell shows only its box and carries no display text.
            QVERIFY(check.data().toString().isEmpty());
            QVERIFY(check.flags() & Qt::ItemIsUserCheckable);
        }

        // labJPNum counts prize places (4), while labLuckNum counts listed winner rows (3).
        QCOMPARE(label(*window, "labJPNum"), QStringLiteral("奖品总数：4"));
        QCOMPARE(label(*window, "labLuckNum"), QStringLiteral("中奖人数：3"));
        QVERIFY(action(*window, "btnExport")->isEnabled());
        QVERIFY(action(*window, "btnPrint")->isEnabled());
    }

    void statusColumn_data()
    {
        // Only code 1 greys the other cells; codes 0 and 3 share the same green, and code 7 is
        // outside the listed codes and shows 未知 in grey.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("rowGrey");
        QTest::newRow("normal") << 0 << "正常" << QColor(18, 108, 6) << false;
        QTest::newRow("forfeited") << 1 << "弃奖" << QColor(Qt::red) << true;
        QTest::newRow("collected") << 2 << "已领奖" << QColor(Qt::blue) << false;
        QTest::newRow("won") << 3 << "中奖" << QColor(18, 108, 6) << false;
        QTest::newRow("unknown") << 7 << "未知" << QColor(98, 98, 98) << false;
    }

    void statusColumn()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(bool, rowGrey);
        // A code the draw never writes for a listed winner, set directly to see how the list shows it.
        QVERIFY(tryExec(m_db, "UPDATE UserList SET UserStatus = ? WHERE ID = 2", {status}));
        auto window = openWindow();
        const QAbstractItemModel* rows = list(*window)->model();
        // Row 1 must still be 乙, so the status under test is read from the right row and a
        // forfeited winner stays listed.
        QCOMPARE(rows->index(1, 3).data().toString(), QStringLiteral("乙"));
        QCOMPARE(rows->index(1, 5).data().toString(), text);
        QCOMPARE(foreground(rows, 1, 5), color);
        // Only columns 1 to 4 are checked for grey, because the status column keeps its own
        // colour.
        for (int column = 1; column < 5; ++column)
            QCOMPARE(foreground(rows, 1, column) == QColor(98, 98, 98), rowGrey);
    }

    void buttonsDisabledWithoutWinnersOrPrizes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("total");
        // "no winner" clears every JxID but keeps the prizes, so the total stays 4; "no prize"
        // removes the prizes, so the total drops to 0.
        QTest::newRow("no winner") << "UPDATE UserList SET JxID = '', UserStatus = 0" << "奖品总数：4";
        QTest::newRow("no prize") << "DELETE FROM JPList" << "奖品总数：0";
    }

    void buttonsDisabledWithoutWinnersOrPrizes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, total);
        QVERIFY(tryExec(m_db, sql));
        auto window = openWindow();
        QCOMPARE(list(*window)->model()->rowCount(), 0);
        QCOMPARE(label(*window, "labJPNum"), total);
        QCOMPARE(label(*window, "labLuckNum"), QStringLiteral("中奖人数：0"));
        // Both actions need at least one listed winner.
        QVERIFY(!action(*window, "btnExport")->isEnabled());
        QVERIFY(!action(*window, "btnPrint")->isEnabled());
    }

    void exportToTheChosenFile()
    {
        auto window = openWindow();
        // Removing the folder makes the export create it again.
        QDir(m_home.file("record")).removeRecursively();
        const QString path = m_home.file("record/年会.csv");
        // Queues the path that the next save dialog returns.
        m_dialogs.script.answerFile(path);
        action(*window, "btnExport")->trigger();

        // Exactly one save dialog opened, with export disabled while it was up; the next check
        // shows export enabled again afterwards.
        QCOMPARE(m_dialogs.enabledDuringSave, QList<bool>{false});
        QVERIFY(action(*window, "btnExport")->isEnabled());
        const auto& shown = m_dialogs.script.shown;
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).kind, QStringLiteral("saveFile"));
        QCOMPARE(shown.at(0).title, QStringLiteral("导出文件"));
        // The filter reaches the dialog service as one string, with "|" between the label and the
        // pattern.
        QCOMPARE(shown.at(0).text, QStringLiteral("CSV Files (*.csv)|*.csv"));
        QVERIFY(m_dialogs.script.lastProposedPath.endsWith(QStringLiteral("/中奖名单.csv")));
        QCOMPARE(shown.at(1).text, QStringLiteral("导出名单完毕"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // mid(3) skips the three-byte UTF-8 byte order mark at the start of the file.
        const QString text = QString::fromUtf8(file.readAll().mid(3));
        // Four line ends: the heading plus three winner rows.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 4);
        // The CSV keeps the spaces around 甲 that the list trims away; the leading CRLF shows this
        // is not the first line, and 3 is its row number.
        QVERIFY(text.contains(QStringLiteral("\r\n3,一等奖,电脑, 甲 ,研发部\r\n")));
    }

    void cancelledExportWritesNothing()
    {
        auto window = openWindow();
        // Nothing is queued, so the save dialog gives no path and the export stops after it.
        action(*window, "btnExport")->trigger();
        QCOMPARE(m_dialogs.script.shown.size(), 1);
        QCOMPARE(m_dialogs.script.last()->kind, QStringLiteral("saveFile"));
        QVERIFY(action(*window, "btnExport")->isEnabled());
        // No CSV whose name contains 中奖名单 was written to the record folder.
        QVERIFY(QDir(m_home.file("record")).entryList({QStringLiteral("*.csv")}).filter(QStringLiteral("中奖名单")).isEmpty());
    }

    void printWithMessage()
    {
        // Set before the window opens; it must come out as the first text on the first page of the
        // single print job.
        m_settings.BT1 = QStringLiteral("年会大抽奖");
        auto window = openWindow();
        action(*window, "btnPrint")->trigger();
        QCOMPARE(m_printer.jobs.size(), 1);
        // Printing goes through the preview route once.
        QCOMPARE(m_printer.routes, QList<PrinterService::Route>{PrinterService::Route::Preview});
        QCOMPARE(m_printer.jobs.first().first().texts.first().text, QStringLiteral("年会大抽奖"));
        // The only dialog shown is the completion message.
        QCOMPARE(m_dialogs.script.texts(), QStringList{QStringLiteral("打印完成!")});
    }

    void tickingARowSelectsIt()
    {
        auto window = openWindow();
        QTableView* lstUser = list(*window);
        // Ticking row 1 selects that row alone, and unticking it clears the selection again.
        setChecked(lstUser->model(), 1, true);
        QVERIFY(lstUser->selectionModel()->isRowSelected(1, {}));
        QVERIFY(!lstUser->selectionModel()->isRowSelected(0, {}));
        setChecked(lstUser->model(), 1, false);
        QVERIFY(!lstUser->selectionModel()->isRowSelected(1, {}));
    }

    void listFollowsTheWindowSize()
    {
        auto window = openWindow();
        QCOMPARE(window->minimumSize(), QSize(660, 420));
        window->show();
        window->resize(660, 420);
        QApplication::processEvents();
        const int narrow = list(*window)->width();
        window->resize(900, 600);
        QApplication::processEvents();
        // Widening the window by 240 widens the list by exactly 240, so the list's horizontal
        // margins stay fixed.
        QCOMPARE(list(*window)->width() - narrow, 240);
        // The remark takes the room the window gains.
        QCOMPARE(list(*window)->horizontalHeader()->sectionResizeMode(4), QHeaderView::Stretch);
        // QWidget::resize clamps to the minimum size at once, so no event processing is needed
        // before the check.
        window->resize(300, 200);
        QCOMPARE(window->size(), QSize(660, 420));
    }

    // Thousands of winners: the rows shown are read as they come into view, and every one of them agrees
    // with the won-prize lists read the plain way.
    void manyWinnersReadAsTheyScroll()
    {
        // The event lists are emptied first, so only the rows inserted below exist.
        QVERIFY(emptyEventLists(m_db));
        // One transaction wraps the 4000 inserts.
        QVERIFY(m_db.db().transaction());
        // Prize IDs run out of step with OrderNum: the list order is 三等奖, 二等奖, 空奖, 一等奖, and prize
        // 2 appears in no JxID.
        QVERIFY(tryExec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES "
                              "(4, '三等奖', 3000, 30, '杯子', 1), (9, '二等奖', 900, 9, '耳机', 2), "
                              "(2, '空奖', 5, 1, '无', 3), (6, '一等奖', 50, 1, '电脑', 4)"));
        for (int id = 1; id <= 4000; ++id) {
            QString list;
            // Ids that are not multiples of 4 win prize 4 (3000 rows), multiples of 5 win prize 9
            // (800), and multiples of 80 win prize 6 (50). For example, id 80 gets "|9||6|", id 5
            // gets "|4||9|", and the total is 3850 rows.
            if (id % 4 != 0)
                list += QStringLiteral("|4|");
            if (id % 5 == 0)
                list += QStringLiteral("|9|");
            if (id % 80 == 0)
                list += QStringLiteral("|6|");
            // Every 13th id gets status 2 and the rest get 3. The minute is id mod 60,
            // zero-padded, so UpdateTime ties are common and ID decides their order.
            QVERIFY(tryExec(m_db, "INSERT INTO UserList (ID, UserName, UserPart, JxID, UserStatus, UpdateTime) "
                                  "VALUES (?, ?, ?, ?, ?, ?)",
                            {id, QStringLiteral("人%1").arg(id), QStringLiteral("部%1").arg(id % 7), list,
                             id % 13 == 0 ? 2 : 3,
                             QStringLiteral("2027-01-01 20:%1:00").arg(id % 60, 2, 10, QLatin1Char('0'))}));
        }
        QVERIFY(m_db.db().commit());

        auto window = openWindow();
        window->resize(760, 480);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        WinnersListModel* rows = model(*window);
        // Showing the window may read at most one block, so the rows are not all loaded up front.
        QVERIFY(rows->blocksRead() <= 1);

        QStringList expected;
        QSqlQuery query(m_db.db());
        // Matching on "|ID|" with both bars keeps prize 4 from matching inside "|44|"; the
        // ordering mirrors the one the list must use.
        QVERIFY(query.exec("SELECT p.JXName, p.JPName, u.UserName, u.UserPart, u.UserStatus FROM JPList AS p "
                           "JOIN UserList AS u ON instr(u.JxID, '|' || p.ID || '|') > 0 "
                           "ORDER BY p.OrderNum, u.UpdateTime DESC, u.ID"));
        while (query.next()) {
            // The expected status text is built with the model's own statusText, so only the
            // reading and ordering are under test.
            expected << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                    query.value(3).toString(), WinnersListModel::statusText(query.value(4).toInt())}
                            .join('|');
        }
        // The full count is known before any block beyond the first is read.
        QCOMPARE(rows->rowCount(), int(expected.size()));
        QCOMPARE(label(*window, "labLuckNum"), QStringLiteral("中奖人数：%1").arg(expected.size()));
        // From the end backwards, so that blocks are read in an order a view would not use.
        for (int row = rows->rowCount() - 1; row >= 0; --row) {
            QCOMPARE(rowTexts(rows, row).join('|'), expected.at(row));
            // The numbering continues unbroken across block boundaries.
            QCOMPARE(rows->index(row, 0).data(Qt::UserRole).toString(), QStringLiteral("%1K").arg(row + 1));
        }

        // Scrolling to the end reads the last rows; a ticked row keeps its tick.
        setChecked(rows, 5, true);
        list(*window)->verticalScrollBar()->setValue(list(*window)->verticalScrollBar()->maximum());
        QApplication::processEvents();
        QCOMPARE(rows->index(5, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // rowAt gives -1 below the last row, which fails this check, so the bottom of the viewport
        // must hold one of the last 30 rows.
        QCOMPARE(list(*window)->rowAt(list(*window)->viewport()->height() - 2) >= rows->rowCount() - 30, true);
    }

    // The demo event with a few prizes drawn, as the organiser sees it.
    void demoEventPicture()
    {
        // A separate home and database keep the picture free of the shared fixture and of earlier
        // test changes.
        TestHome home;
        MainDatabase db;
        QVERIFY(db.open(home.path()));
        MainSettings settings;
        QVERIFY(MainSettings::load(home.file("config.ini"), settings, nullptr));
        const QDate day(2027, 1, 22);
        QVERIFY(ResultOperations::recordWinners(db, {12, 57, 103, 148, 9, 77, 181, 36, 120, 64}, 1,
                                                QDateTime(day, QTime(20, 10))));
        QVERIFY(ResultOperations::recordWinners(db, {45, 160, 88, 3, 199}, 2, QDateTime(day, QTime(20, 40))));
        // 57 wins again under prize 3, so the list holds 10 + 5 + 2 = 17 rows.
        QVERIFY(ResultOperations::recordWinners(db, {131, 57}, 3, QDateTime(day, QTime(21, 15))));
        // Two winners are marked with status 2, so the collected colour appears in the picture.
        QVERIFY(tryExec(db, "UPDATE UserList SET UserStatus = 2 WHERE ID IN (12, 45)"));

        frmLuckList window(db, settings, home.path(), m_dialogs, m_printer);
        QCOMPARE(list(window)->model()->rowCount(), 17);
        setChecked(list(window)->model(), 2, true);
        // The style file path comes from a build macro; if it cannot be opened, the window keeps
        // only its own style sheet.
        QFile style(QStringLiteral(ORVANTA_APP_STYLE));
        if (style.open(QIODevice::ReadOnly))
            window.setStyleSheet(QString::fromUtf8(style.readAll()) + window.styleSheet());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPixmap picture = window.grab();
        QVERIFY(!picture.isNull());
        // The picture is written only when the variable names a folder; otherwise the test checks
        // only that the grab worked.
        const QString shots = qEnvironmentVariable("ORVANTA_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(picture.save(shots + QStringLiteral("/frmLuckList.png")));
        }
    }
};

QTEST_MAIN(TestFrmLuckList)
#include "tst_frmlucklist.moc"
