#include "TabStrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

TabStrip::TabStrip(const QStringList& titles, const QStringList& highlightPictures, QWidget* parent)
    : QWidget(parent), m_titles(titles), m_highlights(highlightPictures)
{
    setCursor(Qt::PointingHandCursor);
}

void TabStrip::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_titles.size())
        return;
    m_current = index;
    update();
}

QRect TabStrip::tabRect(int index) const
{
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
        if (tabRect(i).contains(event->position().toPoint())) {
            emit tabPressed(i);
            return;
        }
    }
}
