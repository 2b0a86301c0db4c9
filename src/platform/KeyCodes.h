#pragma once

#include <Qt>
#include <QString>

class QKeyEvent;

// Hotkeys are stored as Windows virtual-key codes (letters 65-90, digits 48-57, keypad digits 96-105,
// F1-F12 112-123, arrows 37-40, Space 32, Enter 13, Esc 27, Backspace 8, Delete 46, PageUp/Down 33/34 ...).
// -1 means "no key".
namespace KeyCodes {
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int virtualKeyCode(const QKeyEvent& event);
// The display text of a stored code ("Space", "A", "F5", "Num 3"); empty for -1 or an unknown code.
QString keyName(int virtualKeyCode);
}
