#include "SvgPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QWindow>

SvgPicture::SvgPicture(const QString& picture, QWidget* parent)
    : QWidget(parent), m_picture(picture)
{
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(m_picture).render(&painter, rect());
}

void SvgPicture::mousePressEvent(QMouseEvent* event)
{
    if (m_dragsWindow && event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}
