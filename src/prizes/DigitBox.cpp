/*
 * A line edit that accepts digits only. The validator checks every change, including pasted text,
 * while keyPressEvent lets through only digits, editing and navigation keys, and paste, copy and
 * select-all. Gaining the focus selects the whole text once the focusing event has finished.
 */
#include "DigitBox.h"

#include "SharedHelpers.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

DigitBox::DigitBox(int maxDigits, const QString& initial, QWidget* parent)
    : QLineEdit(initial, parent)
{
    // Both typing and pasting are cut off at maxDigits characters.
    setMaxLength(maxDigits);
    // Pasted text is held to the same rule as typed text.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

void DigitBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // After the mouse press that gave the focus has placed the caret.
    QTimer::singleShot(0, this, [this] { SelectAllText(this); });
}

void DigitBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Ctrl+digit is refused, so it cannot be taken as a typed digit.
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & Qt::ControlModifier);
    const bool allowed = digit || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace
        || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right
        || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Delete || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy);
    if (!allowed) {
        // Ignored keys pass on to the parent, so for example Escape still reaches the dialog.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
