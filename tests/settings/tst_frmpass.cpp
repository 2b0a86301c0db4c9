/*
 * Tests the password settings dialog frmPass. It has a checkbox that switches the password on and
 * two password boxes enabled with it, and it saves into row ID 1 of UPassWord as the isPassWord
 * flag and the pwd digest. Each test opens a fresh EventHome, builds the dialog, clicks through it
 * and reads the row back with row(). A fresh fixture holds the password off with the default
 * digest, which several comparisons below rely on.
 */
#include "PasswordTable.h"
#include "SettingsFixture.h"
#include "frmPass.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

class TestFrmPass final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadReflectsTheSwitch();
    void settingANewPassword();
    void emptyBoxesKeepTheOldPassword();
    void turningItOffKeepsThePassword();
    void differentEntriesAreRefused();
    void databaseFailureIsReported();
    void looksFinished();

private:
    frmPass& open();
    template<typename T> T* child(const char* name) { return m_pass->findChild<T*>(QLatin1String(name)); }
    void confirm() { QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton); }
    // Gives isPassWord and pwd of row ID 1, or -1 with an empty string when the query fails or the
    // row is missing.
    QPair<int, QString> row();

    std::unique_ptr<EventHome> f;
    std::unique_ptr<frmPass> m_pass;
};

void TestFrmPass::init()
{
    f = std::make_unique<EventHome>();
    QVERIFY(f->open());
}

void TestFrmPass::cleanup()
{
    m_pass.reset();
    f.reset();
}

frmPass& TestFrmPass::open()
{
    m_pass = std::make_unique<frmPass>(f->db, f->dialogs);
    m_pass->show();
    return *m_pass;
}

QPair<int, QString> TestFrmPass::row()
{
    QSqlQuery query(f->db.db());
    if (!query.exec(QStringLiteral("SELECT isPassWord, pwd FROM UPassWord WHERE ID = 1")) || !query.next())
        return {-1, {}};
    return {query.value(0).toInt(), query.value(1).toString()};
}

void TestFrmPass::loadReflectsTheSwitch()
{
    frmPass& w = open();
    QCOMPARE(w.windowTitle(), QStringLiteral("密码设置"));
    // A fresh fixture holds the password off, so the box starts unticked and the password boxes
    // disabled.
    QVERIFY(!child<QCheckBox>("chkPass")->isChecked());
    QVERIFY(!child<QLineEdit>("txtPwd1")->isEnabled());
    child<QCheckBox>("chkPass")->click();
    QVERIFY(child<QLineEdit>("txtPwd1")->isEnabled());
    QVERIFY(child<QLineEdit>("txtPwd2")->isEnabled());
    QCOMPARE(child<QLineEdit>("txtPwd1")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QLineEdit>("txtPwd1")->maxLength(), 16);
    verifyAccessibleNames(&w, {QStringLiteral("chkPass"), QStringLiteral("txtPwd1"), QStringLiteral("txtPwd2"),
                               QStringLiteral("cmdOK"), QStringLiteral("cmdExit")});
    QCOMPARE(child<QLineEdit>("txtPwd2")->accessibleName(), QStringLiteral("确认密码"));

    // PasswordTable::save leaves row 1 switched on; a dialog opened afterwards starts ticked.
    QVERIFY(PasswordTable::save(f->db, 1, {}, nullptr));
    open();
    QVERIFY(child<QCheckBox>("chkPass")->isChecked());
}

void TestFrmPass::settingANewPassword()
{
    frmPass& w = open();
    child<QCheckBox>("chkPass")->click();
    // Blanks sit on opposite sides of the two entries. Both are trimmed before they are compared
    // and hashed, so they match and the stored digest is that of the bare text.
    child<QLineEdit>("txtPwd1")->insert(QStringLiteral(" 年会2027"));
    child<QLineEdit>("txtPwd2")->insert(QStringLiteral("年会2027 "));
    confirm();
    QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("设置成功!")});
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(row(), qMakePair(1, PasswordTable::digest(QStringLiteral("年会2027"))));
}

void TestFrmPass::emptyBoxesKeepTheOldPassword()
{
    open();
    child<QCheckBox>("chkPass")->click();
    // Ticked with both boxes empty: the switch is saved as on and the stored digest, here the
    // default's, is kept.
    confirm();
    QCOMPARE(row(), qMakePair(1, QStringLiteral("e8b861afd3137c4e")));
}

void TestFrmPass::turningItOffKeepsThePassword()
{
    QVERIFY(PasswordTable::save(f->db, 1, PasswordTable::digest(QStringLiteral("abc")), nullptr));
    open();
    // Text typed into a box is ignored once the switch is turned off.
    child<QLineEdit>("txtPwd1")->setText(QStringLiteral("x"));
    child<QCheckBox>("chkPass")->click();
    QVERIFY(!child<QCheckBox>("chkPass")->isChecked());
    confirm();
    // Off is saved as 0 and the digest stays, so turning the switch on again needs no new
    // password.
    QCOMPARE(row(), qMakePair(0, PasswordTable::digest(QStringLiteral("abc"))));
    QVERIFY(!PasswordTable::isPasswordOn(f->db));

    // Turned on again with both boxes empty: the old password guards again.
    open();
    child<QCheckBox>("chkPass")->click();
    confirm();
    QCOMPARE(row(), qMakePair(1, PasswordTable::digest(QStringLiteral("abc"))));
}

void TestFrmPass::differentEntriesAreRefused()
{
    frmPass& w = open();
    child<QCheckBox>("chkPass")->click();
    QTest::keyClicks(child<QLineEdit>("txtPwd1"), QStringLiteral("1234"));
    QTest::keyClicks(child<QLineEdit>("txtPwd2"), QStringLiteral("1243"));
    // The cursor is moved away from the end, to show that the refusal puts it back at the end of
    // the entry.
    child<QLineEdit>("txtPwd2")->setCursorPosition(0);
    confirm();
    QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("两次输入的密码不一致")});
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
    QVERIFY(w.isVisible());
    // The second box keeps its four characters and the cursor is put after them for correcting.
    QCOMPARE(child<QLineEdit>("txtPwd2")->cursorPosition(), 4);
    // A refused entry writes nothing: the row still holds the fresh fixture's values.
    QCOMPARE(row(), qMakePair(0, QStringLiteral("e8b861afd3137c4e")));
}

void TestFrmPass::databaseFailureIsReported()
{
    frmPass& w = open();
    child<QCheckBox>("chkPass")->click();
    // From here on, writing the database fails.
    QVERIFY(f->blockDatabase());
    confirm();
    // Only the error is shown; no success message precedes it.
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    QVERIFY(w.isVisible());
    // The dialog keeps the operator's choice, so the save can be retried.
    QVERIFY(child<QCheckBox>("chkPass")->isChecked());

    // A database without the password row reports too, instead of "设置成功!".
    QSqlQuery(f->db.db()).exec(QStringLiteral("PRAGMA query_only = OFF"));
    QSqlQuery(f->db.db()).exec(QStringLiteral("DELETE FROM UPassWord"));
    f->dialogs.clear();
    // With UPassWord empty, the save updates no row, and that is reported as an error.
    confirm();
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    QVERIFY(w.isVisible());
}

void TestFrmPass::looksFinished()
{
    frmPass& w = open();
    child<QCheckBox>("chkPass")->click();
    child<QLineEdit>("txtPwd1")->setText(QStringLiteral("2027"));
    takeShot(&w, QStringLiteral("settings-password"));
}

QTEST_MAIN(TestFrmPass)
#include "tst_frmpass.moc"
