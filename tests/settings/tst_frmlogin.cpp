/*
 * Tests the password prompt frmLogin, with a fresh EventHome for each test. init opens the
 * fixture; open() builds the dialog on the fixture's database and dialog service with a purpose
 * string and shows it; cleanup destroys the dialog before the fixture. The checks first pin
 * PasswordTable::digest to the format databases already hold. They then drive the dialog with key
 * clicks and button clicks and read back its result, its visibility, the password box and the
 * messages recorded by the fixture's dialog service. The last check ties the line naming the
 * default password to whether row 1 still holds the default digest.
 */
#include "PasswordTable.h"
#include "SettingsFixture.h"
#include "frmLogin.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

class TestFrmLogin final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void digestKeepsTheStoredFormat();
    void digestOfChineseUsesTheChineseCodePage();
    void layoutAndAccessibleNames();
    void entries_data();
    void entries();
    void purposeIsKeptForTheOpener();
    void defaultLineOnlyWhileTheDefaultHolds();
    void looksFinished();

private:
    // Replaces any dialog already in m_login, so a reference returned by an earlier call points at
    // a destroyed window; tests that reopen use only the newest reference or box().
    frmLogin& open(const QString& purpose = QStringLiteral("setluck"));
    // Looks the box up by object name on every call, so it always belongs to the dialog opened
    // last, and is null before any open().
    QLineEdit* box() { return m_login->findChild<QLineEdit*>(QStringLiteral("txtPwd")); }

    std::unique_ptr<EventHome> f;
    std::unique_ptr<frmLogin> m_login;
};

void TestFrmLogin::init()
{
    f = std::make_unique<EventHome>();
    QVERIFY(f->open());
}

void TestFrmLogin::cleanup()
{
    // The dialog goes first because it was built on the fixture's database and dialog service.
    m_login.reset();
    f.reset();
}

frmLogin& TestFrmLogin::open(const QString& purpose)
{
    m_login = std::make_unique<frmLogin>(f->db, f->dialogs, purpose);
    m_login->show();
    return *m_login;
}

void TestFrmLogin::digestKeepsTheStoredFormat()
{
    // Characters 9 to 24 of the lowercase hexadecimal MD5: what databases already hold for 580724.
    const QString full = QString::fromLatin1(QCryptographicHash::hash("580724", QCryptographicHash::Md5).toHex());
    // full.mid(8, 16) takes the 16 characters starting at index 8 of the 32-character hex string.
    QCOMPARE(PasswordTable::digest(QStringLiteral("580724")), full.mid(8, 16));
    // The literal pins the stored value itself, so a change to the hashing that still slices
    // consistently is caught too.
    QCOMPARE(PasswordTable::digest(QStringLiteral("580724")), QStringLiteral("e840042d3db6b554"));
    // Blanks around the entry are dropped before hashing: the padded entry gives the same digest
    // as the bare one.
    QCOMPARE(PasswordTable::digest(QStringLiteral("  580724 ")), QStringLiteral("e840042d3db6b554"));
    QSqlQuery query(f->db.db());
    // A freshly opened fixture already holds the default password's digest in row ID 1, the row
    // the prompt checks against.
    QVERIFY(query.exec(QStringLiteral("SELECT pwd FROM UPassWord WHERE ID = 1")) && query.next());
    QCOMPARE(query.value(0).toString(), PasswordTable::digest(QStringLiteral("580724")));
}

void TestFrmLogin::digestOfChineseUsesTheChineseCodePage()
{
    // "年会" is C4EA BBE1 in the Chinese code page: two bytes per character, as the system hashed them.
    const QByteArray gb("\xC4\xEA\xBB\xE1", 4);
    const QString full = QString::fromLatin1(QCryptographicHash::hash(gb, QCryptographicHash::Md5).toHex());
    QCOMPARE(PasswordTable::digest(QStringLiteral("年会")), full.mid(8, 16));
}

void TestFrmLogin::layoutAndAccessibleNames()
{
    frmLogin& w = open();
    QCOMPARE(w.windowTitle(), QStringLiteral("密码验证"));
    QCOMPARE(box()->echoMode(), QLineEdit::Password);
    QCOMPARE(box()->maxLength(), 16);
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("labDefault"))->text(), QStringLiteral("系统默认密码为 580724 "));
    verifyAccessibleNames(&w, {QStringLiteral("txtPwd"), QStringLiteral("cmdOK"), QStringLiteral("cmdExit")});
}

void TestFrmLogin::entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxAfter");
    // boxAfter is what stays in the box: an accepted entry is left as typed, a wrong one is
    // cleared, and an empty or blank entry is left alone.
    QTest::newRow("default password") << "580724" << true << "" << "580724";
    QTest::newRow("with blanks around") << "  580724 " << true << "" << "  580724 ";
    QTest::newRow("wrong password") << "123456" << false << "密码错误" << "";
    QTest::newRow("empty entry") << "" << false << "请输入密码!" << "";
    // Blanks alone count as no entry at all, so they get the request for a password rather than
    // the wrong-password message, and the box is not cleared.
    QTest::newRow("blanks only") << "   " << false << "请输入密码!" << "   ";
}

void TestFrmLogin::entries()
{
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QString, boxAfter);
    frmLogin& w = open();
    QTest::keyClicks(box(), entry);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // An accepted dialog has closed; a refused one is still on screen for another try.
    QCOMPARE(w.result() == QDialog::Accepted, accepted);
    QCOMPARE(w.isVisible(), !accepted);
    QCOMPARE(box()->text(), boxAfter);
    if (message.isEmpty()) {
        QVERIFY(f->dialogs.shown.isEmpty());
    } else {
        QCOMPARE(f->dialogs.texts(), QStringList{message});
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
        // The wrong-password message carries the critical icon; the request for a password carries
        // the warning icon.
        QCOMPARE(f->dialogs.last()->icon,
                 message == QStringLiteral("密码错误") ? DialogService::Icon::Critical : DialogService::Icon::Warning);
    }
}

void TestFrmLogin::purposeIsKeptForTheOpener()
{
    frmLogin& w = open(QStringLiteral("setpass"));
    // The purpose given to the constructor comes back unchanged, so whoever opened the prompt can
    // tell what it was asked for.
    QCOMPARE(w.loginPurpose(), QStringLiteral("setpass"));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

// After the password was changed the default no longer opens anything, so the prompt stops naming it;
// going back to 580724 brings the line back.
void TestFrmLogin::defaultLineOnlyWhileTheDefaultHolds()
{
    // Each call builds a new dialog, so the label is read from a window made after the latest
    // save.
    const auto lineShown = [this] {
        frmLogin& w = open();
        return w.findChild<QLabel*>(QStringLiteral("labDefault"))->isVisible();
    };
    QVERIFY(lineShown());
    // Row 1 now holds the digest of another password.
    QVERIFY(PasswordTable::save(f->db, 1, PasswordTable::digest(QStringLiteral("年会2026")), nullptr));
    QVERIFY(!lineShown());
    // With the password changed, the default is refused like any wrong entry.
    QTest::keyClicks(box(), QStringLiteral("580724"));
    QTest::mouseClick(m_login->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("密码错误")});
    // Saving the default's digest again is enough to bring the line back on the next prompt.
    QVERIFY(PasswordTable::save(f->db, 1, PasswordTable::digest(QStringLiteral("580724")), nullptr));
    QVERIFY(lineShown());
}

void TestFrmLogin::looksFinished()
{
    frmLogin& w = open();
    // Filled in directly rather than typed, only so the picture shows a filled box.
    box()->setText(QStringLiteral("580724"));
    takeShot(&w, QStringLiteral("settings-login"));
}

QTEST_MAIN(TestFrmLogin)
#include "tst_frmlogin.moc"
