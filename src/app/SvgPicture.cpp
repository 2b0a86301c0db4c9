/*
 * Paints an SVG file stretched over the whole widget rectangle, keeps its accessible name in step
 * with the tooltip, and can turn a left press into a system move of the top-level window.
 */
#include "SvgPicture.h"

#include "AccessibleNaming.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QWindow>

SvgPicture::SvgPicture(const QString& picture, QWidget* parent)
    : QWidget(parent), m_picture(picture)
{
}

bool SvgPicture::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        NameAfterCaption(*this, toolTip(), m_autoName);
    return QWidget::event(event);
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The file is parsed again on every paint.
    QSvgRenderer(m_picture).render(&painter, rect());
}

void SvgPicture::mousePressEvent(QMouseEvent* event)
{
    // Without a native window handle there is nothing to move, so the press goes on to QWidget as
    // usual.
    if (m_dragsWindow && event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}
