/*
 * Draws a row of fixed-width tabs itself and lays an invisible checkable button over each, so
 * presses by mouse, by assistive tools or by automation all end in tabPressed(index). The strip
 * never changes its current tab on a press: the owner answers tabPressed and calls
 * setCurrentIndex, which checks the matching button and repaints. The buttons follow tabRect on
 * every resize.
 */
#include "TabStrip.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// The invisible button over one tab: the strip draws the tabs; the button gives each a name and a press.
class TabButton final : public QAbstractButton
{
public:
    TabButton(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setFocusPolicy(Qt::NoFocus);
        setCheckable(true);
        // Auto-exclusive among the strip's buttons: checking one unchecks the one checked before,
        // which setCurrentIndex relies on.
        setAutoExclusive(true);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // Draws nothing, so the tab the strip paints beneath shows through.
    void paintEvent(QPaintEvent*) override {}
};
}

TabStrip::TabStrip(const QStringList& titles, const QStringList& highlightPictures, QWidget* parent)
    : QWidget(parent), m_titles(titles), m_highlights(highlightPictures)
{
    setCursor(Qt::PointingHandCursor);
    for (int i = 0; i < m_titles.size(); ++i) {
        auto* button = new TabButton(m_titles.at(i), this);
        button->setObjectName(QStringLiteral("tab%1").arg(i));
        button->setChecked(i == m_current);
        connect(button, &QAbstractButton::pressed, this, [this, i] { emit tabPressed(i); });
        // An assistive tool's "toggle" checks the button without pressing it: the page follows all the same.
        connect(button, &QAbstractButton::toggled, this, [this, i](bool checked) {
            // setCurrentIndex sets m_current before it checks the button, so the toggled signal it
            // causes finds i == m_current and does not emit tabPressed a second time; the button
            // losing its check passes false and emits nothing either.
            if (checked && i != m_current)
                emit tabPressed(i);
        });
        m_buttons.append(button);
    }
}

QAbstractButton* TabStrip::tabButton(int index) const
{
    return m_buttons.value(index);
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setGeometry(tabRect(i));
}

void TabStrip::setCurrentIndex(int index)
{
    // An out-of-range index is ignored and the current tab stays as it was.
    if (index < 0 || index >= m_titles.size())
        return;
    m_current = index;
    if (QAbstractButton* button = m_buttons.value(index))
        button->setChecked(true);
    update();
}

QRect TabStrip::tabRect(int index) const
{
    // Tabs start 18 px in and step 126 px (width plus gap): tab 2 spans x 270 to 389, at the
    // strip's full height.
    return {firstTabLeft + index * (tabWidth + tabGap), 0, tabWidth, height()};
}

void TabStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(128, 23, 25));
    QFont font = this->font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRect r = tabRect(i);
        // The selected tab shows only its highlight picture, with no text; a selected tab beyond
        // the end of the picture list falls back to its title text.
        if (i == m_current && i < m_highlights.size()) {
            QSvgRenderer(m_highlights.at(i)).render(&painter, r);
            continue;
        }
        painter.setPen(QColor(255, 214, 170));
        painter.drawText(r, Qt::AlignCenter, m_titles.at(i));
    }
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < m_titles.size(); ++i) {
        // A press between tabs or past the last one matches no rect and emits nothing.
        if (tabRect(i).contains(event->position().toPoint())) {
            emit tabPressed(i);
            return;
        }
    }
}
