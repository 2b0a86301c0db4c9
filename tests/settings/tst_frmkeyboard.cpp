/*
 * Drives the hotkey dialog (frmKeyBoard) on a freshly opened EventHome and checks the KeyBoard
 * table and the ini file it writes. Row r of the dialog edits the table row with ID r + 1, which
 * keyAsc reads straight from the database. A key pressed into a row's box stays pending until
 * save. Save writes all rows together, or none of them on a clash or a failure. The dialog also
 * saves the stop protection switch and its time to the ini file, and the draw test builds
 * DrawControls on a running draw to check that a saved key takes effect.
 */
#include "DrawControls.h"
#include "DrawInProgress.h"
#include "HotkeyTable.h"
#include "SettingsFixture.h"
#include "StopProtection.h"
#include "frmKeyBoard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSqlQuery>

namespace {
// Key codes as stored in KeyAsc. The letters use their character codes, for example 'E' is 69.
constexpr int space = 32;
constexpr int keyE = 69;   // export in the shipped hotkeys
constexpr int keyP = 80;   // print
constexpr int keyL = 76;   // playback
constexpr int keyS = 83;   // free
}

class TestFrmKeyBoard final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keyNames_data();
    void keyNames();
    void loadShowsTheStoredKeys();
    void controlsHaveAccessibleNames();
    void pressingAKeyShowsAndStoresIt();
    void focusClearsAndRestoresThePlaceholder();
    void startAndStopMayShareAKey();
    void anyOtherSharedKeyIsRefused_data();
    void anyOtherSharedKeyIsRefused();
    void swappingTwoKeysInOneSave();
    void rowsWithoutAKeyDoNotClash();
    void stopProtectionIsSaved();
    void databaseFailureIsReported();
    void drawScreenUsesTheChangedKey();
    void looksFinished();

private:
    frmKeyBoard& open();
    // Returns the KeyAsc of a table ID, or −99 when the query fails or finds no row with that ID.
    int keyAsc(int id);
    // The box turns the pressed key into a code and a name, and shows the name rather than a typed
    // character.
    void press(int row, Qt::Key key) { QTest::keyClick(m_dialog->keyBox(row), key); }
    void save() { QTest::mouseClick(m_dialog->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton); }

    std::unique_ptr<EventHome> f;
    std::unique_ptr<frmKeyBoard> m_dialog;
};

void TestFrmKeyBoard::init()
{
    f = std::make_unique<EventHome>();
    QVERIFY(f->open());
}

void TestFrmKeyBoard::cleanup()
{
    m_dialog.reset();
    f.reset();
}

frmKeyBoard& TestFrmKeyBoard::open()
{
    m_dialog = std::make_unique<frmKeyBoard>(f->db, f->settings, f->iniPath(), f->dialogs);
    m_dialog->show();
    return *m_dialog;
}

int TestFrmKeyBoard::keyAsc(int id)
{
    QSqlQuery query(f->db.db());
    query.prepare(QStringLiteral("SELECT KeyAsc FROM KeyBoard WHERE ID = ?"));
    query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0).toInt() : -99;
}

void TestFrmKeyBoard::keyNames_data()
{
    // Supported codes get a name, with 48–57 and 96–105 named by digit. Others, such as left arrow
    // 37, F5 116 or −1 for no key, get the unsupported text.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("backspace") << 8 << "BackSpace键";
    QTest::newRow("enter") << 13 << "回车键(Enter)";
    QTest::newRow("space") << 32 << "空格键(Space)";
    QTest::newRow("page up") << 33 << "PageUp键";
    QTest::newRow("page down") << 34 << "PageDown键";
    QTest::newRow("up") << 38 << "↑键";
    QTest::newRow("down") << 40 << "↓键";
    QTest::newRow("delete") << 46 << "Delete键";
    QTest::newRow("digit 0") << 48 << "数字0";
    QTest::newRow("digit 9") << 57 << "数字9";
    QTest::newRow("A") << 65 << "A键";
    QTest::newRow("Z") << 90 << "Z键";
    QTest::newRow("keypad 0") << 96 << "小键盘数字0";
    QTest::newRow("keypad 9") << 105 << "小键盘数字9";
    QTest::newRow("left arrow") << 37 << "不支持该键";
    QTest::newRow("F5") << 116 << "不支持该键";
    QTest::newRow("none") << -1 << "不支持该键";
}

void TestFrmKeyBoard::keyNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(HotkeyTable::keyDisplayName(code), name);
}

void TestFrmKeyBoard::loadShowsTheStoredKeys()
{
    // Setting ID 9 to −1 makes row 8 show the unsupported text in red, while a supported key such
    // as the space on row 0 is shown in blue.
    QVERIFY(HotkeyTable::setKey(f->db, 9, -1, nullptr));
    frmKeyBoard& w = open();
    QCOMPARE(w.windowTitle(), QStringLiteral("快捷键设置"));
    QCOMPARE(w.keyBox(0)->text(), QStringLiteral("空格键(Space)"));
    QVERIFY(w.keyBox(0)->styleSheet().contains(QStringLiteral("#1040c0")));
    QCOMPARE(w.keyBox(4)->text(), QStringLiteral("E键"));
    QCOMPARE(w.storedCode(4), keyE);
    QCOMPARE(w.keyBox(8)->text(), QStringLiteral("不支持该键"));
    QVERIFY(w.keyBox(8)->styleSheet().contains(QStringLiteral("#d01010")));
    QCOMPARE(w.keyBox(0)->toolTip(), QStringLiteral("直接按下您需要设置的键"));
    // Nothing has been saved yet, so no row shows its saved mark.
    for (int row = 0; row < frmKeyBoard::rows; ++row)
        QVERIFY(!w.isSavedMarkShown(row));
}

void TestFrmKeyBoard::controlsHaveAccessibleNames()
{
    frmKeyBoard& w = open();
    QStringList names = {QStringLiteral("chkTimeProtect"), QStringLiteral("sldTime"), QStringLiteral("cmdSave"),
                         QStringLiteral("cmdExit")};
    for (int row = 0; row < frmKeyBoard::rows; ++row)
        names << QStringLiteral("txtKey%1").arg(row);
    verifyAccessibleNames(&w, names);
    QCOMPARE(w.keyBox(1)->accessibleName(), QStringLiteral("停止抽奖"));
}

void TestFrmKeyBoard::pressingAKeyShowsAndStoresIt()
{
    frmKeyBoard& w = open();
    // F5 has no name, but its code 116 is still kept and saved into ID 4 (row 3).
    press(3, Qt::Key_F5);
    QCOMPARE(w.keyBox(3)->text(), QStringLiteral("不支持该键"));
    QVERIFY(w.keyBox(3)->styleSheet().contains(QStringLiteral("#d01010")));
    QCOMPARE(w.storedCode(3), 116);
    save();
    QCOMPARE(keyAsc(4), 116);

    // Keypad 7 is 96 + 7 = 103, and the cursor is left after the name.
    QTest::keyClick(w.keyBox(6), Qt::Key_7, Qt::KeypadModifier);
    QCOMPARE(w.keyBox(6)->text(), QStringLiteral("小键盘数字7"));
    QCOMPARE(w.keyBox(6)->cursorPosition(), w.keyBox(6)->text().size());
    QCOMPARE(w.storedCode(6), 103);
}

void TestFrmKeyBoard::focusClearsAndRestoresThePlaceholder()
{
    frmKeyBoard& w = open();
    // Focus in empties the box and focus out puts its text back. Neither touches the stored code,
    // 67 here.
    w.keyBox(2)->setText(QStringLiteral("无"));
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(w.keyBox(2), &in);
    QVERIFY(w.keyBox(2)->text().isEmpty());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w.keyBox(2), &out);
    QCOMPARE(w.keyBox(2)->text(), QStringLiteral("无"));
    QCOMPARE(w.storedCode(2), 67);
}

void TestFrmKeyBoard::startAndStopMayShareAKey()
{
    frmKeyBoard& w = open();
    // Start and stop are the one pair allowed to share a key: both rows save and get their saved
    // mark with no message.
    press(0, Qt::Key_S);
    press(1, Qt::Key_S);
    save();
    QCOMPARE(keyAsc(1), keyS);
    QCOMPARE(keyAsc(2), keyS);
    QVERIFY(w.isSavedMarkShown(0));
    QVERIFY(w.isSavedMarkShown(1));
    QVERIFY(f->dialogs.shown.isEmpty());
}

void TestFrmKeyBoard::anyOtherSharedKeyIsRefused_data()
{
    // Each row gives the row changed, the key pressed, the table ID that already holds that key
    // with its code, and the pair of names the warning must contain.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("holderId");
    QTest::addColumn<int>("holderKey");
    QTest::addColumn<QString>("named");
    QTest::newRow("export takes print's key") << 4 << int(Qt::Key_P) << 6 << keyP << "“导出中奖”与“打印中奖”都使用了P键";
    QTest::newRow("stop takes playback's key") << 1 << int(Qt::Key_L) << 7 << keyL << "“停止抽奖”与“中奖播放”都使用了L键";
    QTest::newRow("clear takes the start key")
        << 2 << int(Qt::Key_Space) << 1 << space << "“开始抽奖”与“取消滚动”都使用了空格键(Space)";
}

void TestFrmKeyBoard::anyOtherSharedKeyIsRefused()
{
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, holderId);
    QFETCH(int, holderKey);
    QFETCH(QString, named);
    frmKeyBoard& w = open();
    const int before = keyAsc(row + 1);
    press(row, Qt::Key(key));
    press(7, Qt::Key_N);   // an unrelated change waits with the rest
    save();
    // Nothing is stored: the row keeps its old key and so does the holder.
    QCOMPARE(keyAsc(row + 1), before);
    QCOMPARE(keyAsc(holderId), holderKey);
    // Row 7 (ID 8) held M. The pending N is not written either, because a clash cancels the whole
    // save.
    QCOMPARE(keyAsc(8), int('M'));
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
    QVERIFY2(f->dialogs.last()->text.contains(named), qPrintable(f->dialogs.last()->text));
    // Both rows are marked in red with the key still shown, so the operator sees what to change.
    for (int marked : {row, holderId - 1}) {
        QVERIFY(w.keyBox(marked)->styleSheet().contains(QStringLiteral("#d01010")));
        QVERIFY(!w.isSavedMarkShown(marked));
    }
    // The red row keeps showing the pressed key rather than a clash text.
    QVERIFY(w.keyBox(row)->text() != QStringLiteral("重复,保存失效"));

    // Resolving the clash saves everything.
    press(row, Qt::Key_Q);
    // The count stays 1: the second save shows nothing new and writes both the Q and the pending
    // N.
    save();
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(keyAsc(row + 1), int('Q'));
    QCOMPARE(keyAsc(8), int('N'));
    QVERIFY(w.isSavedMarkShown(row));
}

void TestFrmKeyBoard::swappingTwoKeysInOneSave()
{
    open();
    press(4, Qt::Key_P);   // export takes print's key while print takes another one
    press(5, Qt::Key_E);
    // The clash check runs on the pending keys of all rows. So export on P and print on E do not
    // clash, even though print held P in the table before.
    save();
    QVERIFY(f->dialogs.shown.isEmpty());
    QCOMPARE(keyAsc(5), keyP);
    QCOMPARE(keyAsc(6), keyE);
}

void TestFrmKeyBoard::rowsWithoutAKeyDoNotClash()
{
    // IDs 5 and 6 both hold −1; a missing key is not counted as shared.
    QVERIFY(HotkeyTable::setKey(f->db, 5, -1, nullptr));
    QVERIFY(HotkeyTable::setKey(f->db, 6, -1, nullptr));
    frmKeyBoard& w = open();
    QCOMPARE(w.keyBox(4)->text(), QStringLiteral("不支持该键"));
    save();
    QVERIFY(f->dialogs.shown.isEmpty());
    QCOMPARE(keyAsc(5), -1);
    QCOMPARE(keyAsc(6), -1);
    QVERIFY(w.isSavedMarkShown(0));
}

void TestFrmKeyBoard::stopProtectionIsSaved()
{
    f->settings.isTimeProtect = 0;
    f->settings.timeProtectNum = 250;   // edited by hand: shown within the slider's range
    frmKeyBoard& w = open();
    auto* check = w.findChild<QCheckBox*>(QStringLiteral("chkTimeProtect"));
    auto* slider = w.findChild<QSlider*>(QStringLiteral("sldTime"));
    // 250 shows as 100, the slider's top. With protection off, the slider stays disabled until the
    // box is ticked.
    QCOMPARE(slider->value(), 100);
    QVERIFY(!slider->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(slider->isEnabled());
    slider->setValue(8);
    save();
    // Saving leaves the dialog open.
    QVERIFY(w.isVisible());
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("isTimeProtect")), QStringLiteral("1"));
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("timeProtectNum")), QStringLiteral("8"));
    QCOMPARE(f->settings.isTimeProtect, 1);
    QCOMPARE(f->settings.timeProtectNum, 8);
}

void TestFrmKeyBoard::databaseFailureIsReported()
{
    frmKeyBoard& w = open();
    press(1, Qt::Key_S);
    // With the database blocked, the save shows one error and keeps the window open. Row 1 gets no
    // saved mark, though its box still shows the pending S.
    QVERIFY(f->blockDatabase());
    save();
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    QVERIFY(w.isVisible());
    QVERIFY(!w.isSavedMarkShown(1));
    QCOMPARE(w.keyBox(1)->text(), QStringLiteral("S键"));

    // The settings file too: reported, nothing taken for saved.
    QSqlQuery(f->db.db()).exec(QStringLiteral("PRAGMA query_only = OFF"));
    // Query_only was switched off just above, so the database accepts writes again and only the
    // settings file fails now. The error names config.ini, and f->settings keeps its old time.
    QVERIFY(f->blockSettingsFile());
    f->dialogs.clear();
    w.findChild<QSlider*>(QStringLiteral("sldTime"))->setValue(9);
    save();
    QCOMPARE(f->dialogs.shown.size(), 1);
    QVERIFY(f->dialogs.last()->text.contains(QStringLiteral("config.ini")));
    QVERIFY(f->settings.timeProtectNum != 9);
}

void TestFrmKeyBoard::drawScreenUsesTheChangedKey()
{
    DrawInProgress draw;
    QVERIFY(draw.init());
    draw.addParticipants(20);
    const qint64 prize = draw.addPrize(QStringLiteral("一等奖"), 4, 2);
    {
        // The scoped dialog is destroyed after its save, before the draw controls are built;
        // save() is called directly instead of through the button.
        frmKeyBoard keys(draw.db, draw.settings, draw.iniPath(), draw.dialogs);
        QTest::keyClick(keys.keyBox(1), Qt::Key_S);
        keys.save();
    }
    StopProtection protection;
    DrawControls controls(draw.home.path(), *draw.engine, protection, draw.stage, draw.db, draw.settings, draw.dialogs);
    QVERIFY(draw.engine->loadJx(prize, true));
    // Space still starts the draw.
    controls.SubKey(space);
    QCOMPARE(draw.engine->drawState(), DrawEngine::Drawing);
    // The stage's blocksetok answer is fed to the engine before any stop is tried. The recorded
    // stage output is then cleared, so the checks below see only what the following keys send.
    draw.engine->handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    draw.stage.clear();
    controls.SubKey(space);   // no longer the stop key
    QVERIFY(draw.stage.variables.isEmpty());
    // S now stops: the stage receives vbCallAsStop set to yes.
    controls.SubKey(keyS);
    QCOMPARE(draw.stage.lastValueOf(QStringLiteral("vbCallAsStop")), QStringLiteral("yes"));
}

void TestFrmKeyBoard::looksFinished()
{
    // Saved marks on rows 1 and 4 and the unsupported F5 on row 7 all appear in the picture.
    frmKeyBoard& w = open();
    press(1, Qt::Key_S);
    press(4, Qt::Key_P);
    press(7, Qt::Key_F5);
    save();
    takeShot(&w, QStringLiteral("settings-hotkeys"));
}

QTEST_MAIN(TestFrmKeyBoard)
#include "tst_frmkeyboard.moc"
