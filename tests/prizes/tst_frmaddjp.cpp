/*
 * Tests frmAddJP on a fresh event home for every case. init builds a new PrizeWindowFixture, and
 * cleanup destroys the dialog before the fixture. open() builds the dialog on the fixture's
 * database, home path, scripted dialogs and recording preview. Each case fills line edits by
 * object name and presses cmdAdd. It then reads the stored JPList row back through SQL, or reads
 * addedId from the dialog.
 */
#include "PrizeWindowFixture.h"
#include "frmAddJP.h"

#include <QSqlQuery>
#include <QFile>
#include <QImage>
#include <QPushButton>

// The add-prize dialog: its checks, the new ID and order, the picture and the stored fields.
class TestFrmAddJP final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlyAnAwardNameIsRefused();
    void firstPrizeGetsIdAndOrderOne();
    void addsAfterTheLargestIdAndOrder();
    void pictureIsCopiedUnderTheNewId();
    void cameraPictureMissingAddsWithoutPicture();
    void controlsCarryTheirNames();

private:
    void open();
    void setText(const char* box, const QString& text) { child<QLineEdit>(*m_dialog, box)->setText(text); }
    void add() { child<QPushButton>(*m_dialog, "cmdAdd")->click(); }

    std::unique_ptr<PrizeWindowFixture> f;
    std::unique_ptr<frmAddJP> m_dialog;
};

void TestFrmAddJP::init()
{
    f = std::make_unique<PrizeWindowFixture>();
    QVERIFY(f->init());
}

void TestFrmAddJP::cleanup()
{
    // The dialog goes first because it was built on the fixture's database, dialogs and preview.
    m_dialog.reset();
    f.reset();
}

void TestFrmAddJP::open()
{
    m_dialog = std::make_unique<frmAddJP>(f->db, f->home.path(), f->dialogs, &f->preview);
    m_dialog->show();
}

void TestFrmAddJP::onlyAnAwardNameIsRefused()
{
    open();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("增加奖项"));
    setText("txtJxName", QStringLiteral("特等奖"));
    add();
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("至少存在1个名额"));
    // After the refusal, focus is on the places box, the field the message is about.
    QCOMPARE(m_dialog->focusWidget(), child<QLineEdit>(*m_dialog, "txtJxNum"));
    QCOMPARE(m_dialog->result(), 0);
    // The refused add stores nothing.
    QCOMPARE(f->value("SELECT COUNT(*) FROM JPList").toInt(), 0);
}

void TestFrmAddJP::firstPrizeGetsIdAndOrderOne()
{
    open();
    setText("txtJxName", QStringLiteral(" 幸运奖 "));
    setText("txtJxNum", QStringLiteral("3"));
    setText("txtJxGroup", QStringLiteral("5"));   // more batches than winners is accepted
    setText("txtJpName", QStringLiteral("红包"));
    // Combo index 2 together with txtRangeNum1 = 3 should come back as RangeType 2 and RangeNum1 3
    // in the stored row.
    child<QComboBox>(*m_dialog, "comboRange")->setCurrentIndex(2);
    setText("txtRangeNum1", QStringLiteral("3"));
    add();
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->addedId(), 1);
    QSqlQuery query(f->db.db());
    QVERIFY(query.exec("SELECT ID, OrderNum, JXName, JXNum, JXGroup, JPName, JPPhoto, isReLuck, RangeType, RangeNum1, "
                       "RangeNum2 FROM JPList"));
    QVERIFY(query.next());
    QStringList row;
    for (int i = 0; i < 11; ++i)
        row << query.value(i).toString();
    // Expected row: the award name with its spaces trimmed, no photo, isReLuck 1 although no box
    // was touched, and RangeNum2 0 because it was never filled.
    QCOMPARE(row, (QStringList{"1", "1", "幸运奖", "3", "5", "红包", "", "1", "2", "3", "0"}));
}

void TestFrmAddJP::addsAfterTheLargestIdAndOrder()
{
    f->addPrize({.id = 1, .name = QStringLiteral("一"), .winners = 3, .order = 1});
    f->addPrize({.id = 2, .name = QStringLiteral("二"), .winners = 3, .order = 2});
    f->addPrize({.id = 9, .name = QStringLiteral("九"), .winners = 3, .order = 3});
    open();
    // The name mixes quotes, percent, underscore and backslash; the read-back below must match it
    // character for character.
    setText("txtJxName", QStringLiteral("O'Neil 's \"100%\" _\\"));
    setText("txtJxNum", QStringLiteral("2"));
    setText("txtJxGroup", QStringLiteral("1"));
    setText("txtJpName", QStringLiteral("手机"));
    add();
    // 10 is the largest ID (9) plus 1, not the row count plus 1 (which would be 4); OrderNum 4 is
    // likewise the largest order (3) plus 1.
    QCOMPARE(m_dialog->addedId(), 10);
    QCOMPARE(f->value("SELECT OrderNum FROM JPList WHERE ID = 10").toInt(), 4);
    QCOMPARE(f->value("SELECT JXName FROM JPList WHERE ID = 10").toString(), QStringLiteral("O'Neil 's \"100%\" _\\"));
}

void TestFrmAddJP::pictureIsCopiedUnderTheNewId()
{
    const QString source = f->home.file("prize.png");
    QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(source));
    open();
    setText("txtJxName", QStringLiteral("一等奖"));
    setText("txtJxNum", QStringLiteral("1"));
    setText("txtJxGroup", QStringLiteral("1"));
    f->dialogs.answerFile(source);
    child<QAbstractButton>(*m_dialog, "toolPick")->click();
    // Picking a file sends its path to the preview under vbAddImg before anything is added.
    QCOMPARE(f->preview.lastValueOf("vbAddImg"), source);
    add();   // no prize name: the picture stands for it
    // The copy is named after the new ID with the source's extension, and it is stored as a path
    // under the home folder.
    QCOMPARE(f->value("SELECT JPPhoto FROM JPList WHERE ID = 1").toString(), QStringLiteral("Photos/JP1.png"));
    QVERIFY(QFile::exists(f->home.file("Photos/JP1.png")));
    // The source picture is still there, so it was copied, not moved.
    QVERIFY(QFile::exists(source));
}

void TestFrmAddJP::cameraPictureMissingAddsWithoutPicture()
{
    open();
    // The camera stub returns a path that was never written, which is how this case presents a
    // failed shot.
    m_dialog->setCamera([this](QWidget*) { return f->home.file("Photos/gone.jpg"); });
    setText("txtJxName", QStringLiteral("一等奖"));
    setText("txtJxNum", QStringLiteral("1"));
    setText("txtJxGroup", QStringLiteral("1"));
    child<QAbstractButton>(*m_dialog, "toolCamera")->click();
    add();
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("因拍摄照片失败,照片保存未成功!"));
    // After the warning the prize is still added, with an empty JPPhoto.
    QCOMPARE(f->value("SELECT JPPhoto FROM JPList WHERE ID = 1").toString(), QString());
}

void TestFrmAddJP::controlsCarryTheirNames()
{
    open();
    verifyAccessibleNames(*m_dialog);
    QCOMPARE(child<QWidget>(*m_dialog, "toolCamera")->accessibleName(), QStringLiteral("拍照"));
    // The range-number box is hidden with the range choice the dialog opens with.
    QVERIFY(!child<QWidget>(*m_dialog, "txtRangeNum1")->isVisible());
}

QTEST_MAIN(TestFrmAddJP)
#include "tst_frmaddjp.moc"
