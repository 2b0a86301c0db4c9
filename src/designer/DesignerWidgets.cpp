/*
 * Small widgets and builders shared by the designer's dialogs: colours as 0xRRGGBB text and a
 * swatch that picks and shows them, a digits-only line edit, and a toolbar of bold, italic and
 * underline toggles with optional exclusive alignment toggles drawn as icons. It also offers
 * helpers for captions, sliders, size lists written as "Npx" and Save/Cancel buttons. Colours and
 * sizes pass between these helpers as text, and a size the list lacks is inserted so it survives
 * an edit.
 */
#include "DesignerWidgets.h"

#include "DialogService.h"
#include "SharedHelpers.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QTimer>

// Writes upper-case hex after a 0x prefix and drops alpha, e.g. red 255, green 128, blue 0 gives
// "0xFF8000".
QString ColorToText(const QColor& color)
{
    return QStringLiteral("0x") + QString::asprintf("%02X%02X%02X", color.red(), color.green(), color.blue());
}

QColor ColorFromText(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = hex.mid(2);
    // Pads short text with '0' and truncates long text to six characters: "0xFF" becomes "FF0000"
    // (red), and "12345678" keeps "123456".
    hex = hex.leftJustified(6, QLatin1Char('0'), true);
    // A pair that is not hex parses as 0, so bad text gives a darker channel instead of an error.
    return QColor(hex.mid(0, 2).toInt(nullptr, 16), hex.mid(2, 2).toInt(nullptr, 16), hex.mid(4, 2).toInt(nullptr, 16));
}

ColorSwatch::ColorSwatch(const QString& objectName, const QString& accessibleName, DialogService& dialogs, QWidget* parent)
    : QLabel(parent), m_dialogs(dialogs)
{
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setFixedSize(46, 20);
    setCursor(Qt::PointingHandCursor);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setColorText(QStringLiteral("0xFFFFFF"));
}

void ColorSwatch::setColorText(const QString& text)
{
    // The text makes a round trip through ColorFromText, so "ff" is stored as "0xFF0000" and
    // m_text always has the 0xRRGGBB form.
    m_text = ColorToText(ColorFromText(text));
    setStyleSheet(QStringLiteral("background:%1; border:1px solid #555;").arg(ColorFromText(m_text).name()));
}

bool ColorSwatch::choose()
{
    const QColor chosen = PickColor(m_dialogs, ColorFromText(m_text), true);
    // An invalid colour leaves the swatch unchanged and emits nothing.
    if (!chosen.isValid())
        return false;
    setColorText(ColorToText(chosen));
    emit colorChosen(m_text);
    return true;
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release inside the swatch opens the picker, so moving off the swatch
    // before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        choose();
}

StyleDigitBox::StyleDigitBox(const QString& objectName, int maxLength, const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    setObjectName(objectName);
    setMaxLength(maxLength);
    setFixedWidth(48);
}

void StyleDigitBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // selectAll is deferred to the event loop, because the mouse press that gave focus would
    // otherwise clear the selection straight after.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void StyleDigitBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

void StyleDigitBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Keys outside this list, including Ctrl+V, Ctrl+A, Home and End, are dropped without reaching
    // QLineEdit; a digit also needs non-empty text, and maxLength still caps the count of digits.
    const bool allowed = (key >= Qt::Key_0 && key <= Qt::Key_9 && !event->text().isEmpty()) || key == Qt::Key_Backspace
                         || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab
                         || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Delete;
    if (allowed)
        QLineEdit::keyPressEvent(event);
}

namespace {

QIcon letterIcon(const QString& letter, bool bold, bool italic, bool underline)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(15);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(QColor(60, 20, 20));
    p.drawText(pixmap.rect(), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

QIcon alignIcon(Qt::Alignment align)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(60, 20, 20), 2));
    const int widths[] = {14, 9, 14, 9};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = align == Qt::AlignLeft ? 3 : align == Qt::AlignRight ? 17 - w : 10 - w / 2;
        p.drawLine(x, 4 + i * 4, x + w, 4 + i * 4);
    }
    return QIcon(pixmap);
}

QAction* toggle(QToolBar* bar, const QIcon& icon, const QString& text, const QString& objectName)
{
    QAction* action = bar->addAction(icon, text);
    action->setObjectName(objectName);
    action->setCheckable(true);
    action->setToolTip(text);
    return action;
}

}

FontStyleBar::FontStyleBar(bool withAlignment, QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("styleToolbar"));
    setIconSize(QSize(20, 20));
    setAccessibleName(QStringLiteral("字体样式"));
    m_bold = toggle(this, letterIcon(QStringLiteral("B"), true, false, false), QStringLiteral("粗体"), QStringLiteral("styleBold"));
    addSeparator();
    m_italic = toggle(this, letterIcon(QStringLiteral("I"), false, true, false), QStringLiteral("斜体"), QStringLiteral("styleItalic"));
    addSeparator();
    m_underline = toggle(this, letterIcon(QStringLiteral("U"), false, false, true), QStringLiteral("下划线"), QStringLiteral("styleUnderline"));
    // Without alignment the three alignment actions are not created; alignment() then reports
    // "center" and setAlignment() does nothing.
    if (!withAlignment)
        return;
    addSeparator();
    m_right = toggle(this, alignIcon(Qt::AlignRight), QStringLiteral("右对齐"), QStringLiteral("alignRight"));
    addSeparator();
    m_center = toggle(this, alignIcon(Qt::AlignHCenter), QStringLiteral("居中"), QStringLiteral("alignCenter"));
    addSeparator();
    m_left = toggle(this, alignIcon(Qt::AlignLeft), QStringLiteral("左对齐"), QStringLiteral("alignLeft"));
    // The exclusive group allows one alignment to be checked at a time, with centre checked at the
    // start.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    group->addAction(m_right);
    group->addAction(m_center);
    group->addAction(m_left);
    m_center->setChecked(true);
}

QString FontStyleBar::alignment() const
{
    if (m_left && m_left->isChecked())
        return QStringLiteral("left");
    if (m_right && m_right->isChecked())
        return QStringLiteral("right");
    return QStringLiteral("center");
}

void FontStyleBar::setAlignment(const QString& align)
{
    if (!m_center)
        return;
    const QString a = align.trimmed();
    (a == QLatin1String("left") ? m_left : a == QLatin1String("right") ? m_right : m_center)->setChecked(true);
}

namespace {
int SizeOfText(QString text)
{
    // "24px" and " 24 " both give 24; text without a number gives 0.
    return text.remove(QLatin1String("px")).trimmed().toInt();
}
}

QLabel* CaptionFor(const QString& text, QWidget* control, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    QString name = text;
    // The accessible name drops the full-width colon U+FF1A, the ratio sign U+2236 and the ASCII
    // colon, and is only set when the control has none.
    name.remove(QChar(0xFF1A)).remove(QChar(0x2236)).remove(QLatin1Char(':'));
    if (control->accessibleName().isEmpty())
        control->setAccessibleName(name.trimmed());
    return label;
}

QSlider* MakeSlider(const QString& objectName, int minimum, int maximum, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(objectName);
    slider->setRange(minimum, maximum);
    slider->setMinimumWidth(120);
    return slider;
}

QComboBox* MakeSizeList(const QString& objectName, const QList<int>& sizes, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    for (int size : sizes)
        combo->addItem(QStringLiteral("%1px").arg(size));
    return combo;
}

void SelectSize(QComboBox* combo, int size)
{
    const QString text = QStringLiteral("%1px").arg(size);
    int index = combo->findText(text);
    // A size the list does not offer is added in its place, so opening and saving never changes it.
    if (index < 0 && size > 0) {
        index = 0;
        // This keeps the list ascending when it is already sorted: 15 goes into 12px, 14px, 18px
        // before 18px, at index 2.
        while (index < combo->count() && SizeOfText(combo->itemText(index)) < size)
            ++index;
        combo->insertItem(index, text);
    }
    combo->setCurrentIndex(std::max(0, index));
}

int SizeOf(const QComboBox* combo)
{
    return SizeOfText(combo->currentText());
}

QPushButton* AddSaveCancelButtons(QDialog* dialog, QBoxLayout* layout)
{
    auto* save = new QPushButton(QStringLiteral("保存"), dialog);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Only Cancel is connected here (to reject); Save is returned unconnected.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return save;
}
