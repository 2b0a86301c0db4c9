/*
 * Checks KeyCodes, which maps Qt key values to numeric virtual-key codes and maps those codes to
 * display names. The data table sets the rules. Letters and digits keep their ASCII codes, and the
 * keypad modifier moves digits and operators into their own range. Punctuation that shares a
 * physical key shares a code, and keys without a mapping give -1. Names are printable text for
 * known codes, with keypad codes prefixed "Num ", and empty otherwise.
 */
#include "KeyCodes.h"

#include <QKeyEvent>
#include <QtTest>

class TestKeyCodes final : public QObject
{
    Q_OBJECT

private slots:
    void virtualKeyCode_data();
    void virtualKeyCode();
    void keyEvent();
    void keyName_data();
    void keyName();
};

void TestKeyCodes::virtualKeyCode_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("code");

    QTest::newRow("A") << int(Qt::Key_A) << false << 65;
    QTest::newRow("Z") << int(Qt::Key_Z) << false << 90;
    QTest::newRow("0") << int(Qt::Key_0) << false << 48;
    QTest::newRow("9") << int(Qt::Key_9) << false << 57;
    // With the keypad modifier, digits move from 48–57 to 96–105: keypad code = 96 + digit, so
    // keypad 0 gives 96.
    QTest::newRow("keypad 0") << int(Qt::Key_0) << true << 96;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << true << 105;
    QTest::newRow("F1") << int(Qt::Key_F1) << false << 112;
    QTest::newRow("F12") << int(Qt::Key_F12) << false << 123;
    QTest::newRow("Left") << int(Qt::Key_Left) << false << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << false << 38;
    QTest::newRow("Right") << int(Qt::Key_Right) << false << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << false << 40;
    QTest::newRow("Space") << int(Qt::Key_Space) << false << 32;
    QTest::newRow("Return") << int(Qt::Key_Return) << false << 13;
    // Return and keypad Enter both give 13; the keypad modifier does not split them.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << 27;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << 8;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << false << 9;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false << 46;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << false << 45;
    QTest::newRow("Home") << int(Qt::Key_Home) << false << 36;
    QTest::newRow("End") << int(Qt::Key_End) << false << 35;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << false << 33;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << false << 34;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << false << 16;
    QTest::newRow("Control") << int(Qt::Key_Control) << false << 17;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << false << 18;
    // Keypad operators take 106–111. The same Qt keys without the modifier map to main-block codes
    // instead: Plus 187, Minus 189, Period 190, Slash 191.
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << true << 106;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << true << 107;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << true << 109;
    QTest::newRow("keypad .") << int(Qt::Key_Period) << true << 110;
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << true << 111;
    // Shifted and unshifted characters on one key map to the same code; for example ';' and ':'
    // both give 186.
    QTest::newRow(";") << int(Qt::Key_Semicolon) << false << 186;
    QTest::newRow(":") << int(Qt::Key_Colon) << false << 186;
    QTest::newRow("=") << int(Qt::Key_Equal) << false << 187;
    QTest::newRow("+ main block") << int(Qt::Key_Plus) << false << 187;
    QTest::newRow(",") << int(Qt::Key_Comma) << false << 188;
    QTest::newRow("-") << int(Qt::Key_Minus) << false << 189;
    QTest::newRow("_") << int(Qt::Key_Underscore) << false << 189;
    QTest::newRow(".") << int(Qt::Key_Period) << false << 190;
    QTest::newRow("/") << int(Qt::Key_Slash) << false << 191;
    QTest::newRow("?") << int(Qt::Key_Question) << false << 191;
    QTest::newRow("`") << int(Qt::Key_QuoteLeft) << false << 192;
    QTest::newRow("~") << int(Qt::Key_AsciiTilde) << false << 192;
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << false << 219;
    QTest::newRow("\\") << int(Qt::Key_Backslash) << false << 220;
    QTest::newRow("|") << int(Qt::Key_Bar) << false << 220;
    QTest::newRow("]") << int(Qt::Key_BracketRight) << false << 221;
    QTest::newRow("'") << int(Qt::Key_Apostrophe) << false << 222;
    QTest::newRow("\"") << int(Qt::Key_QuoteDbl) << false << 222;
    // Shifted digit symbols map to their digit's code: '!' gives 49 like '1', and ')' gives 48
    // like '0'.
    QTest::newRow("! is shift+1") << int(Qt::Key_Exclam) << false << 49;
    QTest::newRow("@ is shift+2") << int(Qt::Key_At) << false << 50;
    QTest::newRow("* is shift+8") << int(Qt::Key_Asterisk) << false << 56;
    QTest::newRow(") is shift+0") << int(Qt::Key_ParenRight) << false << 48;
    // Media keys and accented Latin-1 letters have no mapping, so the result is -1.
    QTest::newRow("unknown media key") << int(Qt::Key_VolumeUp) << false << -1;
    QTest::newRow("unknown latin-1") << int(Qt::Key_Agrave) << false << -1;
}

void TestKeyCodes::virtualKeyCode()
{
    QFETCH(int, qtKey);
    QFETCH(bool, keypad);
    QFETCH(int, code);
    // The row's keypad flag chooses between KeypadModifier and NoModifier; no other modifier is
    // tested here.
    QCOMPARE(KeyCodes::virtualKeyCode(qtKey, keypad ? Qt::KeypadModifier : Qt::NoModifier), code);
}

void TestKeyCodes::keyEvent()
{
    const QKeyEvent shifted(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    // The event overload ignores Shift for letters, so shifted A still gives 65.
    QCOMPARE(KeyCodes::virtualKeyCode(shifted), 65);
    const QKeyEvent keypad(QEvent::KeyRelease, Qt::Key_3, Qt::KeypadModifier, QStringLiteral("3"));
    // The modifier carried by the event counts too: keypad 3 gives 96 + 3 = 99.
    QCOMPARE(KeyCodes::virtualKeyCode(keypad), 99);
}

void TestKeyCodes::keyName_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    // Letters and digits are named by their character, function and navigation keys by a word, and
    // keypad codes get a "Num " prefix.
    QTest::newRow("space") << 32 << "Space";
    QTest::newRow("enter") << 13 << "Enter";
    QTest::newRow("letter") << 65 << "A";
    QTest::newRow("digit") << 53 << "5";
    QTest::newRow("F5") << 116 << "F5";
    QTest::newRow("F12") << 123 << "F12";
    QTest::newRow("keypad 3") << 99 << "Num 3";
    QTest::newRow("left") << 37 << "Left";
    QTest::newRow("page down") << 34 << "PageDown";
    QTest::newRow("keypad *") << 106 << "Num *";
    // Both -1 and an unmapped code such as 250 give an empty name rather than a placeholder.
    QTest::newRow("no key") << -1 << "";
    QTest::newRow("unknown") << 250 << "";
}

void TestKeyCodes::keyName()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(KeyCodes::keyName(code), name);
}

QTEST_MAIN(TestKeyCodes)
#include "tst_keycodes.moc"
