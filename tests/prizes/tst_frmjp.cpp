/*
 * Drives the prize settings window through its widgets and actions, then checks the JPList and
 * UserList rows, the list the window shows, and the settings and preview it touched. Each test
 * seeds prizes and participants, and open() then builds the window on the fixture's database,
 * settings, home folder, dialogs and preview, so what loads reflects that seed. Save, delete and
 * move share one pattern: a failed check, a question answered No or a locked database leaves the
 * rows unchanged. An accepted edit or delete also clears wins for the prizes concerned. Pictures
 * are copied into Photos under JP plus the prize id.
 */
#include "DatabaseLock.h"
#include "IniFile.h"
#include "PrizeWindowFixture.h"
#include "frmJP.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// The prize settings window on a recording preview Stage: listing, range rules, the edit checks, clearing
// wins on edit and delete, renumbering, moving, pictures and the camera.
class TestFrmJP final : public QObject
{
    Q_OBJECT
private slots:
    // Only the fixture is built here; prizes differ per test, so none are added.
    void init();
    void cleanup();
    void listShowsEveryColumn();
    void rangeRuleSavedAndListed_data();
    void rangeRuleSavedAndListed();
    void refusedEditStoresNothing();
    void editWithWinnersClearsExactlyThoseWins();
    void refusingTheQuestionKeepsTheWins();
    void deleteClearsWinsAndRenumbers();
    void deleteNeedsATickedPrize();
    void movingAtTheEndsDoesNothing();
    void lockedDatabaseIsSaidInChinese_data();
    void lockedDatabaseIsSaidInChinese();
    void picturesFromFileAndClear();
    void cameraPicture();
    void namesRoundTripVerbatim();
    void emptyListDisablesThePanel();
    void controlsCarryTheirNames();
    void picture();

private:
    // Returns the window rather than storing it, so callers assign m_window. picture() builds its
    // own window without the preview argument.
    std::unique_ptr<frmJP> open();
    QTreeWidget* list() { return child<QTreeWidget>(*m_window, "lstJX"); }
    // Making a row current loads that prize into the edit panel, so later setText and save calls
    // act on it.
    void select(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }
    void setText(const char* box, const QString& text) { child<QLineEdit>(*m_window, box)->setText(text); }
    void save() { child<QPushButton>(*m_window, "cmdSave")->click(); }
    // Delete, up and down are QActions found by name, so they are triggered instead of clicked.
    void trigger(const char* action) { child<QAction>(*m_window, action)->trigger(); }
    // Returns the texts of one column in row order. Column 1 is the displayed order number and
    // column 2 the prize name.
    QStringList column(int column);

    std::unique_ptr<PrizeWindowFixture> f;
    std::unique_ptr<frmJP> m_window;
};

void TestFrmJP::init()
{
    f = std::make_unique<PrizeWindowFixture>();
    QVERIFY(f->init());
}

void TestFrmJP::cleanup()
{
    // The window goes first, because it was built on the fixture's members.
    m_window.reset();
    f.reset();
}

std::unique_ptr<frmJP> TestFrmJP::open()
{
    auto window = std::make_unique<frmJP>(f->db, f->settings, f->home.path(), f->dialogs, &f->preview);
    window->show();
    return window;
}

QStringList TestFrmJP::column(int column)
{
    QStringList texts;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        texts << list()->topLevelItem(i)->text(column);
    return texts;
}

void TestFrmJP::listShowsEveryColumn()
{
    f->addPrize({.id = 4, .name = QStringLiteral(" 二等奖 "), .winners = 5, .batches = 2,
                 .item = QStringLiteral("奖品 二等奖 "), .photo = QStringLiteral("Photos/JP4.png"), .order = 2,
                 .isReLuck = 0, .rangeType = 1, .rangeNum1 = 7, .have = 5});
    f->addPrize({.id = 9, .name = QStringLiteral("一等奖"), .item = QStringLiteral("奖品一等奖"), .order = 1, .isReLuck = 1,
                 .have = 5});
    m_window = open();
    QTreeWidget* lst = list();
    QCOMPARE(lst->headerItem()->text(8), QStringLiteral("区分编号范围"));
    // Rows follow OrderNum, so prize 9 (order 1) comes first even though its id is larger.
    QCOMPARE(lst->topLevelItemCount(), 2);
    const QTreeWidgetItem* first = lst->topLevelItem(0);
    const QTreeWidgetItem* second = lst->topLevelItem(1);
    // Prize keys are K plus the id, here K9.
    QCOMPARE(first->data(0, Qt::UserRole).toString(), QStringLiteral("K9"));
    QCOMPARE(first->text(2), QStringLiteral("一等奖"));
    // IsReLuck 1 shows 否 in green and 0 shows 是 in red, so the column reads opposite to the stored
    // flag.
    QCOMPARE(first->text(7), QStringLiteral("否"));
    QCOMPARE(first->foreground(7).color(), QColor(18, 118, 0));
    QCOMPARE(first->text(8), QStringLiteral("不限制"));
    QCOMPARE(first->foreground(8).color(), QColor(18, 118, 0));
    // The name loses its padding in column 2, while the item in column 5 keeps its spaces. Columns
    // 3 and 4 are winners and batches, and range type 1 with bound 7 reads 大于(>) 7.
    QCOMPARE((QStringList{second->text(1), second->text(2), second->text(3), second->text(4), second->text(5),
                          second->text(6), second->text(7), second->text(8)}),
             (QStringList{"2", "二等奖", "5", "2", "奖品 二等奖 ", "Photos/JP4.png", "是", "大于(>) 7"}));
    QCOMPARE(second->foreground(7).color(), QColor(255, 0, 0));
    // Opening selects the last prize and loads it into the panel.
    QCOMPARE(m_window->selectedKey(), QStringLiteral("K4"));
    QCOMPARE(child<QLineEdit>(*m_window, "txtJxName")->text(), QStringLiteral("二等奖"));
    // The range combo's index equals the stored range type.
    QCOMPARE(child<QComboBox>(*m_window, "comboRange")->currentIndex(), 1);
    QVERIFY(!child<QCheckBox>(*m_window, "chkIsReLuck")->isChecked());
    // The preview receives the photo resolved against the home folder, not the relative path
    // stored.
    QCOMPARE(f->preview.lastValueOf("vbAddImg"), f->home.file("Photos/JP4.png"));
}

void TestFrmJP::rangeRuleSavedAndListed_data()
{
    // Each row gives a range type, the two bound texts, the expected list label, whether the
    // second bound shows and the only-inside choice.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("bound1");
    QTest::addColumn<QString>("bound2");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<bool>("secondVisible");
    QTest::addColumn<int>("rangeOnly");
    // Type 0 still gets bounds typed, to show they are stored even though unused.
    QTest::newRow("none") << 0 << "3" << "4" << "不限制" << false << 0;
    QTest::newRow("greater") << 1 << "5" << "0" << "大于(>) 5" << false << 0;
    QTest::newRow("equal") << 2 << "3" << "0" << "等于(=) 3" << false << 0;
    QTest::newRow("less") << 3 << "8" << "0" << "小于(<) 8" << false << 0;
    // Bounds 5 and 6 are accepted here, while 5 and 5 are refused in refusedEditStoresNothing.
    QTest::newRow("between") << 4 << "5" << "6" << "大于 5 且小于 6" << true << 0;
    // Choosing only-inside appends ，只抽范围内 to the label.
    QTest::newRow("between, only inside") << 4 << "1" << "5" << "大于 1 且小于 5，只抽范围内" << true << 1;
    QTest::newRow("less, only inside") << 3 << "8" << "0" << "小于(<) 8，只抽范围内" << false << 1;
}

void TestFrmJP::rangeRuleSavedAndListed()
{
    QFETCH(int, type);
    QFETCH(QString, bound1);
    QFETCH(QString, bound2);
    QFETCH(QString, listed);
    QFETCH(bool, secondVisible);
    QFETCH(int, rangeOnly);
    f->addPrize({.id = 1, .name = QStringLiteral("三等奖"), .winners = 3, .item = QStringLiteral("奖品三等奖"), .order = 1,
                 .isReLuck = 1, .have = 5});
    m_window = open();
    // A prize written before the choice existed tops up from outside its range.
    QCOMPARE(child<QComboBox>(*m_window, "comboRangeOnly")->currentIndex(), 0);
    child<QComboBox>(*m_window, "comboRange")->setCurrentIndex(type);
    // Bound 1 shows for any type above 0, while bound 2 and its label show only for between.
    // Only-inside can be chosen only once a rule is set.
    QCOMPARE(child<QLineEdit>(*m_window, "txtRangeNum1")->isVisible(), type > 0);
    QCOMPARE(child<QLineEdit>(*m_window, "txtRangeNum2")->isVisible(), secondVisible);
    QCOMPARE(child<QLabel>(*m_window, "labRangeOpen")->isVisible(), secondVisible);
    QCOMPARE(child<QComboBox>(*m_window, "comboRangeOnly")->isEnabled(), type > 0);
    child<QComboBox>(*m_window, "comboRangeOnly")->setCurrentIndex(rangeOnly);
    setText("txtRangeNum1", bound1);
    setText("txtRangeNum2", bound2);
    save();
    // Exactly one dialog appears, the success message; with no winners there is no question.
    QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("奖项数据更新成功！")});
    QCOMPARE(f->value("SELECT RangeType FROM JPList WHERE ID = 1").toInt(), type);
    // The bounds are stored whatever the rule.
    QCOMPARE(f->value("SELECT RangeNum1 FROM JPList WHERE ID = 1").toString(), bound1);
    QCOMPARE(f->value("SELECT RangeNum2 FROM JPList WHERE ID = 1").toString(), bound2);
    // The list is refreshed from the saved row.
    QCOMPARE(list()->topLevelItem(0)->text(8), listed);
    QCOMPARE(f->value("SELECT RangeOnly FROM JPList WHERE ID = 1").toInt(), rangeOnly);
}

void TestFrmJP::refusedEditStoresNothing()
{
    f->addPrize({.id = 1, .name = QStringLiteral("三等奖"), .winners = 3, .item = QStringLiteral("奖品三等奖"), .order = 1,
                 .isReLuck = 1, .have = 5});
    m_window = open();
    // Between with equal bounds 5 and 5 is refused, even though the winners box holds the new
    // value 9.
    child<QComboBox>(*m_window, "comboRange")->setCurrentIndex(4);
    setText("txtRangeNum1", QStringLiteral("5"));
    setText("txtRangeNum2", QStringLiteral("5"));
    setText("txtJxNum", QStringLiteral("9"));
    save();
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("区分编号范围值错误"));
    // Focus moves to the second bound so the operator can correct it.
    QCOMPARE(m_window->focusWidget(), child<QLineEdit>(*m_window, "txtRangeNum2"));
    // JXNum stays 3, so no part of the refused edit was stored.
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 1").toInt(), 3);

    setText("txtRangeNum2", QStringLiteral("6"));
    // A valid range with 0 batches fails the next check and again stores nothing.
    setText("txtJxGroup", QStringLiteral("0"));
    save();
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("至少存在1个抽奖批次"));
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 1").toInt(), 3);
}

void TestFrmJP::editWithWinnersClearsExactlyThoseWins()
{
    f->addPrize({.id = 7, .name = QStringLiteral("七"), .winners = 3, .item = QStringLiteral("奖品七"), .order = 1,
                 .isReLuck = 1, .have = 5});
    f->addPrize({.id = 9, .name = QStringLiteral("九"), .winners = 3, .item = QStringLiteral("奖品九"), .order = 2,
                 .isReLuck = 1, .have = 5});
    f->addParticipant({.id = 1, .name = QStringLiteral("甲"), .jxId = QStringLiteral("|7|"), .status = 3});
    // Participant 2 holds both prizes and loses only |7|; participant 3 holds only prize 9.
    f->addParticipant({.id = 2, .name = QStringLiteral("乙"), .jxId = QStringLiteral("|9||7|"), .status = 3});
    f->addParticipant({.id = 3, .name = QStringLiteral("丙"), .jxId = QStringLiteral("|9|"), .status = 3});
    // A forfeit (无, status 1) and a |17| token are left alone, because only the exact |7| token
    // counts, not any 7.
    f->addParticipant({.id = 4, .name = QStringLiteral("丁"), .jxId = QStringLiteral("无"), .status = 1});
    f->addParticipant({.id = 5, .name = QStringLiteral("戊"), .jxId = QStringLiteral("|17|"), .status = 3});
    // selJxid points at the prize about to be edited, so its reset can be checked.
    QVERIFY(f->settings.set(f->iniPath(), QStringLiteral("selJxid"), QStringLiteral("7")));
    m_window = open();
    select(0);
    // The edit asks first because prize 7 has winners, so Yes is scripted before saving.
    f->dialogs.answerQuestion(true);
    setText("txtJxNum", QStringLiteral("4"));
    save();
    QCOMPARE(f->dialogs.shown.first().title, QStringLiteral("警告"));
    QCOMPARE(f->dialogs.shown.first().text,
             QStringLiteral("注意：当前编辑奖项已经存在中奖记录\n本操作将清除所有与之对应的中奖记录!\n确认要编辑么?"));
    // Participant 1 loses its only prize and goes to an empty JxID with status 0. Participant 2
    // keeps |9| and status 3.
    QCOMPARE(f->jxIdOf(1), QString());
    QCOMPARE(f->statusOf(1), 0);
    QCOMPARE(f->jxIdOf(2), QStringLiteral("|9|"));
    QCOMPARE(f->statusOf(2), 3);
    QCOMPARE(f->jxIdOf(3), QStringLiteral("|9|"));
    QCOMPARE(f->jxIdOf(4), QStringLiteral("无"));
    QCOMPARE(f->statusOf(4), 1);
    QCOMPARE(f->jxIdOf(5), QStringLiteral("|17|"));
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 7").toInt(), 4);
    // JXHave drops from 5 to 0 as the wins are cleared.
    QCOMPARE(f->value("SELECT JXHave FROM JPList WHERE ID = 7").toInt(), 0);
    // selJxid is reset both in memory and in the ini file.
    QCOMPARE(f->settings.selJxid, 0);
    QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), f->iniPath()), QStringLiteral("0"));
    QCOMPARE(m_window->selectedKey(), QStringLiteral("K7"));
}

void TestFrmJP::refusingTheQuestionKeepsTheWins()
{
    f->addPrize({.id = 7, .name = QStringLiteral("七"), .winners = 3, .item = QStringLiteral("奖品七"), .order = 1,
                 .isReLuck = 1, .have = 5});
    f->addParticipant({.id = 1, .name = QStringLiteral("甲"), .jxId = QStringLiteral("|7|"), .status = 3});
    m_window = open();
    setText("txtJxNum", QStringLiteral("4"));
    save();   // unscripted question: No
    QCOMPARE(f->jxIdOf(1), QStringLiteral("|7|"));
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 7").toInt(), 3);
    // Only the question was shown; no success message followed.
    QCOMPARE(f->dialogs.shown.size(), 1);
}

void TestFrmJP::deleteClearsWinsAndRenumbers()
{
    // Ids run from 10 to 50 with orders 1 to 5. Only prize 20 has a picture, written as a real
    // file below.
    for (int i = 1; i <= 5; ++i)
        f->addPrize({.id = i * 10, .name = QStringLiteral("奖%1").arg(i), .winners = 3,
                     .item = QStringLiteral("奖品") + QStringLiteral("奖%1").arg(i),
                     .photo = i == 2 ? QStringLiteral("Photos/JP20.png") : QString(), .order = i, .isReLuck = 1,
                     .have = 5});
    QImage(4, 4, QImage::Format_RGB32).save(f->home.file("Photos/JP20.png"));
    f->addParticipant({.id = 1, .name = QStringLiteral("甲"), .jxId = QStringLiteral("|20||30|"), .status = 3});
    f->addParticipant({.id = 2, .name = QStringLiteral("乙"), .jxId = QStringLiteral("|40|"), .status = 3});
    QVERIFY(f->settings.set(f->iniPath(), QStringLiteral("selJxid"), QStringLiteral("40")));
    m_window = open();
    // Rows 1 and 3 are prizes 20 and 40.
    list()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    list()->topLevelItem(3)->setCheckState(0, Qt::Checked);
    f->dialogs.answerQuestion(true);
    trigger("cmdDelete");
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("“删除奖项”将清除与之对应的中奖记录\n确认要删除么?"));
    // The remaining prizes are renumbered 1, 2, 3 in both the list and OrderNum.
    QCOMPARE(column(2), (QStringList{"奖1", "奖3", "奖5"}));
    QCOMPARE(column(1), (QStringList{"1", "2", "3"}));
    QCOMPARE(f->value("SELECT group_concat(OrderNum) FROM (SELECT OrderNum FROM JPList ORDER BY ID)").toString(),
             QStringLiteral("1,2,3"));
    // Participant 1 keeps |30| and status 3. Participant 2 had only prize 40 and goes to an empty
    // JxID with status 0.
    QCOMPARE(f->jxIdOf(1), QStringLiteral("|30|"));
    QCOMPARE(f->statusOf(1), 3);
    QCOMPARE(f->jxIdOf(2), QString());
    QCOMPARE(f->statusOf(2), 0);
    // The deleted prize's picture file is removed as well.
    QVERIFY(!QFile::exists(f->home.file("Photos/JP20.png")));
    // selJxid named deleted prize 40, so it becomes 0.
    QCOMPARE(f->settings.selJxid, 0);
    // The last remaining prize, K50, ends up selected.
    QCOMPARE(m_window->selectedKey(), QStringLiteral("K50"));
}

void TestFrmJP::deleteNeedsATickedPrize()
{
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 3, .item = QStringLiteral("奖品一"), .order = 1,
                 .isReLuck = 1, .have = 5});
    m_window = open();
    // Having a current prize is not enough; deleting needs a tick.
    trigger("cmdDelete");
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("删除失败"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("请选择需要删除的奖项!"));
    list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    trigger("cmdDelete");   // answered No
    // With No answered, the prize remains.
    QCOMPARE(f->value("SELECT COUNT(*) FROM JPList").toInt(), 1);
}

void TestFrmJP::movingAtTheEndsDoesNothing()
{
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 3, .item = QStringLiteral("奖品一"), .order = 1,
                 .isReLuck = 1, .have = 5});
    f->addPrize({.id = 2, .name = QStringLiteral("二"), .winners = 3, .item = QStringLiteral("奖品二"), .order = 2,
                 .isReLuck = 1, .have = 5});
    f->addPrize({.id = 3, .name = QStringLiteral("三"), .winners = 3, .item = QStringLiteral("奖品三"), .order = 3,
                 .isReLuck = 1, .have = 5});
    m_window = open();
    select(0);
    // Up on the first row and down on the last leave both the order and the selection unchanged.
    trigger("cmdUp");
    QCOMPARE(column(2), (QStringList{"一", "二", "三"}));
    QCOMPARE(m_window->selectedKey(), QStringLiteral("K1"));
    select(2);
    trigger("cmdDown");
    QCOMPARE(column(2), (QStringList{"一", "二", "三"}));
    trigger("cmdUp");
    // Moving prize 3 up swaps it with prize 2, and the order numbers in column 1 follow position.
    QCOMPARE(column(2), (QStringList{"一", "三", "二"}));
    QCOMPARE(column(1), (QStringList{"1", "2", "3"}));
    // The selection follows the moved prize.
    QCOMPARE(m_window->selectedKey(), QStringLiteral("K3"));
    trigger("cmdDown");
    QCOMPARE(column(2), (QStringList{"一", "二", "三"}));
}

void TestFrmJP::lockedDatabaseIsSaidInChinese_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("what");
    // Each row names how to start the action and the phrase expected after 无法.
    QTest::newRow("save") << "save" << QStringLiteral("保存奖项");
    QTest::newRow("delete") << "cmdDelete" << QStringLiteral("删除奖项");
    QTest::newRow("move") << "cmdDown" << QStringLiteral("调整奖项顺序");
}

// Another program holding the database: the operator reads what failed, why and which file, the
// engine's own words only after "详细信息：", and nothing is changed.
void TestFrmJP::lockedDatabaseIsSaidInChinese()
{
    QFETCH(QString, action);
    QFETCH(QString, what);
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 3, .item = QStringLiteral("奖品一"), .order = 1,
                 .isReLuck = 1, .have = 5});
    f->addPrize({.id = 2, .name = QStringLiteral("二"), .winners = 3, .item = QStringLiteral("奖品二"), .order = 2,
                 .isReLuck = 1, .have = 5});
    m_window = open();
    select(0);
    // Row 0 is current and ticked, holds a new winners count of 9, and Yes is scripted. Each
    // action therefore passes its own checks and reaches the database.
    list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    setText("txtJxNum", QStringLiteral("9"));
    f->dialogs.answerQuestion(true);
    {
        // Dialogs are checked while the lock is held. The lock is released when the block ends,
        // before the final read.
        const DatabaseLock lock(f->db);
        QVERIFY(lock.isHeld());
        // Save is a push button, while the other two are actions.
        if (action == QLatin1String("save"))
            save();
        else
            trigger(qPrintable(action));
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
        QCOMPARE(f->dialogs.last()->text,
                 QStringLiteral("无法%1：数据库文件正被另一个程序使用（已锁定），请关闭正在使用它的程序后再试"
                                "（数据库文件“%2”）。\n\n详细信息：database is locked")
                     .arg(what, lock.shownFile()));
    }
    // The result concatenates name, JXNum and OrderNum per prize: 一 3 1 and 二 3 2. So neither the
    // count 9, the deletion nor the swap was stored.
    QCOMPARE(f->value("SELECT group_concat(JXName || JXNum || OrderNum) FROM (SELECT * FROM JPList ORDER BY ID)").toString(),
             QStringLiteral("一31,二32"));
}

void TestFrmJP::picturesFromFileAndClear()
{
    f->addPrize({.id = 5, .name = QStringLiteral("五"), .winners = 3, .item = QStringLiteral("奖品五"), .order = 1,
                 .isReLuck = 1, .have = 5});
    // The two dots in the file name test which suffix is kept.
    const QString source = f->home.file("gift.photo.png");
    QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(source));
    m_window = open();
    // The picked path comes back padded with spaces and must be trimmed.
    f->dialogs.answerFile(QStringLiteral("  ") + source + QStringLiteral(" "));
    child<QAbstractButton>(*m_window, "toolPick")->click();
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("添加奖品图片"));
    QCOMPARE(f->preview.lastValueOf("vbAddImg"), source);
    // An empty prize name is accepted while a picture is set.
    setText("txtJpName", QString());
    save();
    // gift.photo.png is stored as Photos/JP5.png, that is JP plus id 5 and only the last suffix.
    // The source file is copied and left in place.
    QCOMPARE(f->value("SELECT JPPhoto FROM JPList WHERE ID = 5").toString(), QStringLiteral("Photos/JP5.png"));
    QVERIFY(QFile::exists(f->home.file("Photos/JP5.png")));
    QVERIFY(QFile::exists(source));
    QCOMPARE(list()->topLevelItem(0)->text(6), QStringLiteral("Photos/JP5.png"));

    // Saved again unchanged, the picture is its own source and stays; a stored picture that went missing
    // does not block the edit.
    save();
    QVERIFY(QFile::exists(f->home.file("Photos/JP5.png")));
    // The stored copy is deleted before the next edit, and JXNum 6 is still saved.
    QVERIFY(QFile::remove(f->home.file("Photos/JP5.png")));
    setText("txtJxNum", QStringLiteral("6"));
    save();
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("奖项数据更新成功！"));
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 5").toInt(), 6);

    // Without a picture and without a prize name the prize is refused; with a name it is stored bare.
    child<QAbstractButton>(*m_window, "toolClear")->click();
    // Clearing sends the preview an empty path.
    QCOMPARE(f->preview.lastValueOf("vbAddImg"), QString());
    save();
    // Now both the prize name and the picture are empty, so saving is refused.
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("奖品名称和奖品图片不能同时为空"));
    setText("txtJpName", QStringLiteral("抱枕"));
    save();
    // With the name 抱枕 the prize is saved with an empty JPPhoto.
    QCOMPARE(f->value("SELECT JPPhoto FROM JPList WHERE ID = 5").toString(), QString());
}

void TestFrmJP::cameraPicture()
{
    f->addPrize({.id = 5, .name = QStringLiteral("五"), .winners = 3, .item = QStringLiteral("奖品五"), .order = 1,
                 .isReLuck = 1, .have = 5});
    m_window = open();
    child<QAbstractButton>(*m_window, "toolCamera")->click();
    // With no camera set, the tool only warns.
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("摄像头不可用,无法拍照!"));

    const QString taken = f->home.file("Photos/camertemp.jpg");
    QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(taken));
    // setCamera takes a callable that receives the parent widget and returns the path of the taken
    // picture.
    m_window->setCamera([taken](QWidget*) { return taken; });
    child<QAbstractButton>(*m_window, "toolCamera")->click();
    QCOMPARE(f->preview.lastValueOf("vbAddImg"), taken);
    save();
    // camertemp.jpg yields Photos/JP5.jpg, so the stored suffix follows the taken file.
    QCOMPARE(f->value("SELECT JPPhoto FROM JPList WHERE ID = 5").toString(), QStringLiteral("Photos/JP5.jpg"));
    QVERIFY(QFile::exists(f->home.file("Photos/JP5.jpg")));

    // A picture that never reached the disk: warned, the old copy removed, stored without a picture.
    m_window->setCamera([this](QWidget*) { return f->home.file("Photos/missing.jpg"); });
    child<QAbstractButton>(*m_window, "toolCamera")->click();
    save();
    // The warning is among the dialogs shown. The earlier JP5.jpg is deleted and JPPhoto emptied.
    QVERIFY(f->dialogs.texts().contains(QStringLiteral("因拍摄照片失败,照片保存未成功!")));
    QCOMPARE(f->value("SELECT JPPhoto FROM JPList WHERE ID = 5").toString(), QString());
    QVERIFY(!QFile::exists(f->home.file("Photos/JP5.jpg")));
}

void TestFrmJP::namesRoundTripVerbatim()
{
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 3, .item = QStringLiteral("奖品一"), .order = 1,
                 .isReLuck = 1, .have = 5});
    m_window = open();
    // Quotes, %, _ and backslashes all carry special meaning in SQL strings and LIKE patterns.
    const QString award = QStringLiteral("O'Brien \"特\" 100%_\\");
    const QString prize = QStringLiteral("it's 50% _off_ \\o/");
    setText("txtJxName", award);
    setText("txtJpName", prize);
    save();
    // Both texts are stored, listed and reloaded unchanged.
    QCOMPARE(f->value("SELECT JXName FROM JPList WHERE ID = 1").toString(), award);
    QCOMPARE(f->value("SELECT JPName FROM JPList WHERE ID = 1").toString(), prize);
    QCOMPARE(list()->topLevelItem(0)->text(2), award);
    QCOMPARE(child<QLineEdit>(*m_window, "txtJpName")->text(), prize);
}

void TestFrmJP::emptyListDisablesThePanel()
{
    m_window = open();
    QCOMPARE(list()->topLevelItemCount(), 0);
    // With no prizes, save, delete, move and picture picking are disabled, and the winners box
    // reads 0.
    QVERIFY(!child<QPushButton>(*m_window, "cmdSave")->isEnabled());
    QVERIFY(!child<QAction>(*m_window, "cmdDelete")->isEnabled());
    QVERIFY(!child<QAction>(*m_window, "cmdUp")->isEnabled());
    QVERIFY(!child<QAbstractButton>(*m_window, "toolPick")->isEnabled());
    QCOMPARE(child<QLineEdit>(*m_window, "txtJxNum")->text(), QStringLiteral("0"));
    // Clicking a disabled button does nothing, so no dialog appears.
    save();
    QVERIFY(f->dialogs.shown.isEmpty());
}

void TestFrmJP::controlsCarryTheirNames()
{
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 3, .item = QStringLiteral("奖品一"), .order = 1,
                 .isReLuck = 1, .have = 5});
    m_window = open();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("奖项设置"));
    verifyAccessibleNames(*m_window);
    QCOMPARE(child<QWidget>(*m_window, "cmdDelete")->accessibleName(), QStringLiteral("删除奖项"));
    QCOMPARE(child<QWidget>(*m_window, "txtJxGroup")->accessibleName(), QStringLiteral("抽奖批次"));
    // Digit boxes take digits only.
    auto* winners = child<QLineEdit>(*m_window, "txtJxNum");
    winners->clear();
    winners->setFocus();
    // Letters and the minus sign are dropped, so 1a2-3 leaves 123.
    QTest::keyClicks(winners, QStringLiteral("1a2-3"));
    QCOMPARE(winners->text(), QStringLiteral("123"));
    QTest::keyClicks(winners, QStringLiteral("4567"));
    // The box holds at most six digits: 123 followed by 4567 stops at 123456.
    QCOMPARE(winners->text(), QStringLiteral("123456"));
}

void TestFrmJP::picture()
{
    // Runs only when the screenshot environment variable is set.
    if (qEnvironmentVariable("ORVANTA_PRIZE_SHOTS").isEmpty())
        QSKIP("pictures only on request");
    const QStringList names = {"特等奖", "一等奖", "二等奖", "三等奖"};
    const QStringList prizes = {"新能源汽车", "笔记本电脑", "蓝牙耳机", "保温杯"};
    const QList<QColor> colours = {QColor(200, 30, 45), QColor(214, 120, 20), QColor(40, 110, 190), QColor(30, 140, 80)};
    for (int i = 0; i < 4; ++i) {
        const QString photo = QStringLiteral("Photos/JP%1.png").arg(i + 1);
        writeGiftPicture(f->home.file(photo), colours[i]);
        // Prize 2 gets range type 1 and prize 3 gets between 2 and 9, while the others have none.
        // Only prize 4 has IsReLuck 0.
        f->addPrize({.id = i + 1, .name = names[i], .winners = i * 3 + 1, .batches = i + 1,
                     .item = QStringLiteral("奖品") + names[i], .photo = photo, .order = i + 1,
                     .isReLuck = i == 3 ? 0 : 1, .rangeType = i == 2 ? 4 : (i == 1 ? 1 : 0), .rangeNum1 = 2,
                     .rangeNum2 = 9, .have = 5});
        // JPName is overwritten after insertion so each prize shows its own display name.
        QVERIFY(f->exec(QStringLiteral("UPDATE JPList SET JPName = ? WHERE ID = ?"), {prizes[i], i + 1}));
    }
    // This window is built without the preview argument, unlike open().
    m_window = std::make_unique<frmJP>(f->db, f->settings, f->home.path(), f->dialogs);
    m_window->show();
    select(1);
    QVERIFY(savePicture(*m_window, QStringLiteral("prize-settings.png")));
}

QTEST_MAIN(TestFrmJP)
#include "tst_frmjp.moc"
