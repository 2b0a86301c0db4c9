/*
 * Tests frmAddJX, whose tab widget SSTab1 holds two tabs that share one cmdSave button. Tab 0 tops
 * up an existing prize through ComboJX and txtNum, and tab 1 creates a new prize. Each case gets a
 * new fixture in init, and cleanup destroys the dialog before the fixture. Cases seed prizes with
 * addPrize, open the dialog, switch tabs by index, then check the scripted message, the focused
 * field and the JPList rows. newPrizeChecks is data-driven from newPrizeChecks_data, with one row
 * for each field that can be refused.
 */
#include "PrizeWindowFixture.h"
#include "frmAddJX.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

// The supplementary-prize dialog on its own: both tabs, their checks and what they store.
class TestFrmAddJX final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsThePrizesInOrder();
    void topUpNeedsAPositiveNumber();
    void topUpBeyondTheLimitIsRefused();
    void newPrizeChecks_data();
    void newPrizeChecks();
    void newPrizeGoesToTheEnd();
    void withoutPrizesOnlyTheSecondTabSaves();
    void controlsCarryTheirNames();
    void picture();

private:
    void open();
    void setText(const char* box, const QString& text) { child<QLineEdit>(*m_dialog, box)->setText(text); }
    void save() { child<QPushButton>(*m_dialog, "cmdSave")->click(); }
    // Index 0 is the top-up tab and index 1 the new-prize tab; the cases switch by these indices.
    QTabWidget* tabs() { return child<QTabWidget>(*m_dialog, "SSTab1"); }

    std::unique_ptr<PrizeWindowFixture> f;
    std::unique_ptr<frmAddJX> m_dialog;
};

void TestFrmAddJX::init()
{
    f = std::make_unique<PrizeWindowFixture>();
    QVERIFY(f->init());
}

void TestFrmAddJX::cleanup()
{
    m_dialog.reset();
    f.reset();
}

void TestFrmAddJX::open()
{
    m_dialog = std::make_unique<frmAddJX>(f->db, f->dialogs);
    m_dialog->show();
}

void TestFrmAddJX::listsThePrizesInOrder()
{
    // ID 3 is given order 2 and ID 8 order 1, so the combo must follow OrderNum and not ID.
    f->addPrize({.id = 3, .name = QStringLiteral(" 二等奖 "), .winners = 3, .item = QStringLiteral("奖品 二等奖 "),
                 .order = 2});
    f->addPrize({.id = 8, .name = QStringLiteral("一等奖"), .winners = 3, .item = QStringLiteral("奖品一等奖"), .order = 1});
    open();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("补奖"));
    QCOMPARE(tabs()->currentIndex(), 0);
    QCOMPARE(tabs()->tabText(0), QStringLiteral("追加现有奖项"));
    auto* combo = child<QComboBox>(*m_dialog, "ComboJX");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("一等奖(奖品一等奖)"));
    // Entries read name(item): the award name is trimmed, but the item keeps its spaces as stored.
    QCOMPARE(combo->itemText(1), QStringLiteral("二等奖(奖品 二等奖 )"));
    combo->setCurrentIndex(1);
    setText("txtNum", QStringLiteral("2"));
    save();
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // Combo index 1 is prize ID 3, the second in order, and that is the ID reported as saved.
    QCOMPARE(m_dialog->savedPrizeId(), 3);
    // 3 places + 2 added = 5, while prize 8 keeps its 3.
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 3").toInt(), 5);
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 8").toInt(), 3);
}

void TestFrmAddJX::topUpNeedsAPositiveNumber()
{
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 3, .item = QStringLiteral("奖品一"), .order = 1});
    open();
    // Saves with txtNum left empty.
    save();
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("至少追加一个名额!"));
    QCOMPARE(m_dialog->focusWidget(), child<QLineEdit>(*m_dialog, "txtNum"));
    QCOMPARE(m_dialog->result(), 0);
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 1").toInt(), 3);
    // The box takes five digits and nothing else.
    auto* places = child<QLineEdit>(*m_dialog, "txtNum");
    places->clear();
    // The minus sign and the x are dropped, and input stops after five digits: 1, 2, 3, 4, 5 give
    // "12345" and 6, 7 are lost.
    QTest::keyClicks(places, QStringLiteral("-12x34567"));
    QCOMPARE(places->text(), QStringLiteral("12345"));
}

void TestFrmAddJX::topUpBeyondTheLimitIsRefused()
{
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 950000, .item = QStringLiteral("奖品一"), .order = 1});
    open();
    setText("txtNum", QStringLiteral("99999"));
    save();
    // 950000 + 99999 = 1049999, above the 999999 limit, so the top-up is refused and the count is
    // unchanged.
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("追加后的名额超过999999个,请减少追加的名额!"));
    QCOMPARE(f->value("SELECT JXNum FROM JPList WHERE ID = 1").toInt(), 950000);
    QCOMPARE(m_dialog->result(), 0);
}

void TestFrmAddJX::newPrizeChecks_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Fields are name, places, batches and prize name, in that order; each row breaks one of them,
    // and focus must land on that field's box.
    QTest::newRow("award name") << QStringList{" ", "1", "1", "x"} << "请输入奖项名称!" << "txtJxName";
    QTest::newRow("places") << QStringList{"a", "0", "1", "x"} << "至少存在1个名额" << "txtJxNum";
    // An empty batches box is refused the same way as a zero would be.
    QTest::newRow("batches") << QStringList{"a", "1", "", "x"} << "至少存在1个抽奖批次" << "txtJxGroup";
    QTest::newRow("prize name") << QStringList{"a", "1", "1", " "} << "奖品名称不能为空" << "txtJpName";
}

void TestFrmAddJX::newPrizeChecks()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    open();
    tabs()->setCurrentIndex(1);
    setText("txtJxName", fields[0]);
    setText("txtJxNum", fields[1]);
    setText("txtJxGroup", fields[2]);
    setText("txtJpName", fields[3]);
    save();
    QCOMPARE(f->dialogs.last()->text, message);
    QCOMPARE(m_dialog->focusWidget()->objectName(), focus);
    // No row of data stores a prize.
    QCOMPARE(f->value("SELECT COUNT(*) FROM JPList").toInt(), 0);
}

void TestFrmAddJX::newPrizeGoesToTheEnd()
{
    // ID 4 with order 7 shows that a new prize takes the largest of each plus one: ID 5 and order
    // 8.
    f->addPrize({.id = 4, .name = QStringLiteral("一"), .winners = 3, .item = QStringLiteral("奖品一"), .order = 7});
    open();
    tabs()->setCurrentIndex(1);
    setText("txtJxName", QStringLiteral("老板特别奖 'A'"));
    setText("txtJxNum", QStringLiteral("2"));
    setText("txtJxGroup", QStringLiteral("1"));
    setText("txtJpName", QStringLiteral("现金%红包_"));
    child<QCheckBox>(*m_dialog, "chkIsReLuck")->setChecked(false);
    save();
    QCOMPARE(m_dialog->savedPrizeId(), 5);
    QSqlQuery query(f->db.db());
    QVERIFY(query.exec("SELECT OrderNum, JXName, JXNum, JXGroup, JPName, JPPhoto, isReLuck, RangeType, RangeNum1, "
                       "RangeNum2 FROM JPList WHERE ID = 5"));
    QVERIFY(query.next());
    QStringList row;
    for (int i = 0; i < 10; ++i)
        row << query.value(i).toString();
    // Expected: order 8, the name with its quotes kept, the prize name with % and _ kept, no
    // photo, isReLuck 0 from the unchecked box, and all range fields 0.
    QCOMPARE(row, (QStringList{"8", "老板特别奖 'A'", "2", "1", "现金%红包_", "", "0", "0", "0", "0"}));
}

void TestFrmAddJX::withoutPrizesOnlyTheSecondTabSaves()
{
    open();
    auto* combo = child<QComboBox>(*m_dialog, "ComboJX");
    // With no prizes the combo holds a single placeholder entry, and the top-up box and Save are
    // disabled.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("无任何奖项"));
    QVERIFY(!child<QLineEdit>(*m_dialog, "txtNum")->isEnabled());
    QVERIFY(!child<QPushButton>(*m_dialog, "cmdSave")->isEnabled());
    tabs()->setCurrentIndex(1);
    // Switching to the new-prize tab enables Save even though there are no prizes.
    QVERIFY(child<QPushButton>(*m_dialog, "cmdSave")->isEnabled());
    setText("txtJxName", QStringLiteral("一等奖"));
    setText("txtJxNum", QStringLiteral("1"));
    setText("txtJxGroup", QStringLiteral("1"));
    setText("txtJpName", QStringLiteral("电视"));
    save();
    QCOMPARE(m_dialog->savedPrizeId(), 1);
    // The first prize in an empty list gets order 1.
    QCOMPARE(f->value("SELECT OrderNum FROM JPList WHERE ID = 1").toInt(), 1);
}

void TestFrmAddJX::controlsCarryTheirNames()
{
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 3, .item = QStringLiteral("奖品一"), .order = 1});
    open();
    verifyAccessibleNames(*m_dialog);
    QCOMPARE(child<QWidget>(*m_dialog, "txtNum")->accessibleName(), QStringLiteral("追加"));
    QCOMPARE(child<QWidget>(*m_dialog, "txtJxGroup")->accessibleName(), QStringLiteral("分几次抽"));
}

void TestFrmAddJX::picture()
{
    // Skipped unless pictures are requested, because savePicture returns false without the
    // variable and the QVERIFY below would fail.
    if (qEnvironmentVariable("ORVANTA_PRIZE_SHOTS").isEmpty())
        QSKIP("pictures only on request");
    f->addPrize({.id = 1, .name = QStringLiteral("三等奖"), .winners = 10, .batches = 3, .item = QStringLiteral("奖品三等奖"),
                 .order = 1});
    f->addPrize({.id = 2, .name = QStringLiteral("一等奖"), .winners = 2, .item = QStringLiteral("奖品一等奖"), .order = 2});
    open();
    setText("txtNum", QStringLiteral("2"));
    // The top-up tab is captured with 2 entered; the new-prize tab is captured after it is filled.
    QVERIFY(savePicture(*m_dialog, QStringLiteral("supplementary-prize.png")));
    tabs()->setCurrentIndex(1);
    setText("txtJxName", QStringLiteral("老板加码奖"));
    setText("txtJxNum", QStringLiteral("5"));
    setText("txtJxGroup", QStringLiteral("1"));
    setText("txtJpName", QStringLiteral("现金红包"));
    QVERIFY(savePicture(*m_dialog, QStringLiteral("supplementary-prize-new.png")));
}

QTEST_MAIN(TestFrmAddJX)
#include "tst_frmaddjx.moc"

