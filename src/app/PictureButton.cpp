/*
 * Draws a button from picture files, choosing at each paint between the normal, hover and pressed
 * pictures, and keeps its accessible name in step with its tooltip or text. SVG files go through
 * QSvgRenderer and other files are drawn as pixmaps. A new renderer is created for each paint and
 * each size query.
 */
#include "PictureButton.h"

#include "AccessibleNaming.h"

#include <QEnterEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace {
void drawPicture(QPainter& painter, const QString& picture, const QRectF& target)
{
    if (picture.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(picture);
        renderer.render(&painter, target);
    } else {
        // A null source rectangle draws the whole pixmap scaled into the target.
        painter.drawPixmap(target, QPixmap(picture), QRectF());
    }
}
}

PictureButton::PictureButton(const QString& picture, QWidget* parent)
    : QAbstractButton(parent), m_picture(picture)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setHoverPicture(const QString& picture)
{
    m_hoverPicture = picture;
}

void PictureButton::setPressedPicture(const QString& picture)
{
    m_pressedPicture = picture;
}

QSize PictureButton::sizeHint() const
{
    QSvgRenderer renderer(m_picture);
    // Bitmap pictures, and SVGs that fail to load, get 24 by 24.
    return renderer.isValid() ? renderer.defaultSize() : QSize(24, 24);
}

bool PictureButton::event(QEvent* event)
{
    const bool handled = QAbstractButton::event(event);
    // Polish names the button before it is first shown; each later tooltip change renames it.
    if (event->type() == QEvent::ToolTipChange || event->type() == QEvent::Polish)
        NameAfterCaption(*this, toolTip().isEmpty() ? text() : toolTip(), m_autoName);
    return handled;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    QString picture = m_picture;
    QRectF target = rect();
    // A pressed picture replaces the offset; without one, the normal picture moves down by
    // m_pressedOffset. Hover counts only while the button is not held and is enabled.
    if (isDown() && !m_pressedPicture.isEmpty())
        picture = m_pressedPicture;
    else if (isDown())
        target.translate(0, m_pressedOffset);
    else if (m_hovered && isEnabled() && !m_hoverPicture.isEmpty())
        picture = m_hoverPicture;

    if (!isEnabled())
        painter.setOpacity(0.35);
    drawPicture(painter, picture, target);
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
