#pragma once

#include <QLineEdit>

// A number box: typing accepts only the digits 0 to 9 (and Enter and Backspace), at most maxDigits;
// entering the box selects its whole text.
class DigitBox final : public QLineEdit
{
    Q_OBJECT
public:
    DigitBox(int maxDigits, const QString& initial, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
