#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

class DialogService;
class QAction;
class QBoxLayout;
class QComboBox;
class QDialog;
class QPushButton;
class QSlider;

// Colour text of the templates: "0x" and six upper-case hexadecimal digits red, green, blue.
QString ColorToText(const QColor& color);
QColor ColorFromText(const QString& text);

// A colour swatch that opens the colour dialog when clicked and holds the colour as colour text.
class ColorSwatch final : public QLabel
{
    Q_OBJECT
public:
    ColorSwatch(const QString& objectName, const QString& accessibleName, DialogService& dialogs, QWidget* parent);

    QString colorText() const { return m_text; }
    void setColorText(const QString& text);
    // Opens the colour dialog; true when a colour was chosen.
    bool choose();

signals:
    void colorChosen(const QString& colorText);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DialogService& m_dialogs;
    QString m_text;
};

// A number box: digits only (0-9, Backspace, Enter), at most maxLength, selects its text on focus.
class StyleDigitBox final : public QLineEdit
{
    Q_OBJECT
public:
    StyleDigitBox(const QString& objectName, int maxLength, const QString& text, QWidget* parent);
    int number() const { return text().toInt(); }

signals:
    void focusLost();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The style buttons of the font dialogs: 1 bold, 3 italic, 5 underline toggle; 7 right, 9 centre, 11 left
// release each other.
class FontStyleBar final : public QToolBar
{
    Q_OBJECT
public:
    FontStyleBar(bool withAlignment, QWidget* parent);

    QAction* bold() const { return m_bold; }
    QAction* italic() const { return m_italic; }
    QAction* underline() const { return m_underline; }
    // "left", "center" or "right"; anything else selects centre.
    QString alignment() const;
    void setAlignment(const QString& align);

private:
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_right = nullptr;
    QAction* m_center = nullptr;
    QAction* m_left = nullptr;
};

// A caption label placed left of a control and named after it for assistive tools.
QLabel* CaptionFor(const QString& text, QWidget* control, QWidget* parent);
QSlider* MakeSlider(const QString& objectName, int minimum, int maximum, QWidget* parent);
// "10px" ... from a list of sizes; the stored size + "px" is selected (added first when the list lacks it).
QComboBox* MakeSizeList(const QString& objectName, const QList<int>& sizes, QWidget* parent);
void SelectSize(QComboBox* combo, int size);
int SizeOf(const QComboBox* combo);
// The "保存" and "取消" buttons at the foot of a dialog; "取消" closes it, "保存" is returned to be connected.
QPushButton* AddSaveCancelButtons(QDialog* dialog, QBoxLayout* layout);
