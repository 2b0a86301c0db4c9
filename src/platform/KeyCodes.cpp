/*
 * Translates Qt key codes, with the keypad modifier, into the Windows virtual-key codes that
 * hotkeys are stored as, and turns those codes back into display names. Codes for letters, digits
 * and function keys are computed from their ranges. Other keys are looked up in the tables, the
 * keypad table before the main one, and -1 comes back when no table holds the key.
 */
#include "KeyCodes.h"

#include <QHash>
#include <QKeyEvent>
#include <QString>

namespace {

struct KeyPair {
    int qtKey;
    int code;
};

// Keys whose code does not depend on the keypad modifier. Shifted characters map to the key that
// produces them on a US layout, as a Windows key event reports the key, not the character.
constexpr KeyPair mainKeys[] = {
    {Qt::Key_Space, 32},     {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27},
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},        {Qt::Key_Backtab, 9},   {Qt::Key_Delete, 46},
    {Qt::Key_Insert, 45},    {Qt::Key_Home, 36},      {Qt::Key_End, 35},      {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},  {Qt::Key_Left, 37},      {Qt::Key_Up, 38},       {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},      {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},     {Qt::Key_CapsLock, 20},  {Qt::Key_Print, 44},    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},    {Qt::Key_Less, 188},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Greater, 190},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Exclam, 49},    {Qt::Key_At, 50},        {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},   {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55},
    {Qt::Key_ParenLeft, 57}, {Qt::Key_ParenRight, 48},
};

// Keys that read differently on the numeric keypad: {key, code on the main block, code on the keypad}.
struct KeypadKey {
    int qtKey;
    int mainCode;
    int keypadCode;
};

constexpr KeypadKey keypadKeys[] = {
    {Qt::Key_Asterisk, 56, 106}, {Qt::Key_Plus, 187, 107}, {Qt::Key_Minus, 189, 109},
    {Qt::Key_Period, 190, 110},  {Qt::Key_Slash, 191, 111},
};

// Built once, on the first call. Codes 186 to 222 show the unshifted character of their key on a
// US layout.
const QHash<int, QString>& namedCodes()
{
    static const QHash<int, QString> names = {
        {8, QStringLiteral("Backspace")}, {9, QStringLiteral("Tab")},      {13, QStringLiteral("Enter")},
        {16, QStringLiteral("Shift")},    {17, QStringLiteral("Ctrl")},    {18, QStringLiteral("Alt")},
        {19, QStringLiteral("Pause")},    {20, QStringLiteral("Caps Lock")}, {27, QStringLiteral("Esc")},
        {32, QStringLiteral("Space")},    {33, QStringLiteral("PageUp")},  {34, QStringLiteral("PageDown")},
        {35, QStringLiteral("End")},      {36, QStringLiteral("Home")},    {37, QStringLiteral("Left")},
        {38, QStringLiteral("Up")},       {39, QStringLiteral("Right")},   {40, QStringLiteral("Down")},
        {44, QStringLiteral("Print")},    {45, QStringLiteral("Insert")},  {46, QStringLiteral("Delete")},
        {106, QStringLiteral("Num *")},   {107, QStringLiteral("Num +")},  {109, QStringLiteral("Num -")},
        {110, QStringLiteral("Num .")},   {111, QStringLiteral("Num /")},  {144, QStringLiteral("Num Lock")},
        {145, QStringLiteral("Scroll Lock")},
        {186, QStringLiteral(";")},       {187, QStringLiteral("=")},      {188, QStringLiteral(",")},
        {189, QStringLiteral("-")},       {190, QStringLiteral(".")},      {191, QStringLiteral("/")},
        {192, QStringLiteral("`")},       {219, QStringLiteral("[")},      {220, QStringLiteral("\\")},
        {221, QStringLiteral("]")},       {222, QStringLiteral("'")},
    };
    return names;
}

} // namespace

namespace KeyCodes {

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Only the keypad modifier matters: Shift and the others are ignored, so Shift+A gives the
    // same 65 as A.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    // mainKeys leaves these keys out, so the keypad flag decides here: Key_Plus gives 187, or 107
    // on the keypad.
    for (const KeypadKey& key : keypadKeys) {
        if (key.qtKey == qtKey)
            return keypad ? key.keypadCode : key.mainCode;
    }
    // A keypad decimal separator reports a comma on some layouts.
    if (keypad && qtKey == Qt::Key_Comma)
        return 110;
    for (const KeyPair& key : mainKeys) {
        if (key.qtKey == qtKey)
            return key.code;
    }
    return -1;
}

int virtualKeyCode(const QKeyEvent& event)
{
    // The event's own modifiers carry the keypad flag.
    return virtualKeyCode(event.key(), event.modifiers());
}

QString keyName(int code)
{
    // Letter and digit codes show as their character, so 65 shows as "A". A shifted key such as
    // Key_Exclam is stored as 49 and therefore shows as "1".
    if (code >= 65 && code <= 90)
        return QString(QChar(code));
    if (code >= 48 && code <= 57)
        return QString(QChar(code));
    if (code >= 96 && code <= 105)
        return QStringLiteral("Num %1").arg(code - 96);
    // 112 gives "F1", since the number is code - 111.
    if (code >= 112 && code <= 123)
        return QStringLiteral("F%1").arg(code - 111);
    // An unknown code, or -1, finds nothing and gives an empty string.
    return namedCodes().value(code);
}

} // namespace KeyCodes
