/*
 * Paints a fixed-size button: an SVG picture from the stored path, with a bold dark-red caption
 * below it. When the button is pressed, the picture and caption drop one pixel. When it is
 * disabled, both are drawn at 35% opacity.
 */
#include "AskEndButton.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {
constexpr int pictureSize = 72;
constexpr int captionHeight = 22;
}

AskEndButton::AskEndButton(const QString& picture, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), m_picture(picture)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize AskEndButton::sizeHint() const
{
    // 72 wide and 72 + 2 + 22 + 1 = 97 high: the picture, a 2-pixel gap, the caption band and one
    // spare pixel for the pressed shift.
    return QSize(pictureSize, pictureSize + 2 + captionHeight + 1);
}

void AskEndButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int shift = isDown() ? 1 : 0;
    if (!isEnabled())
        painter.setOpacity(0.35);

    // The SVG is loaded from its path again on every paint.
    QSvgRenderer renderer(m_picture);
    renderer.render(&painter, QRectF(0, shift, pictureSize, pictureSize));

    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(138, 20, 24));
    // The caption box runs from x = -4 to 76, 80 pixels centred over the 72-pixel picture.
    painter.drawText(QRect(-4, pictureSize + 2 + shift, pictureSize + 8, captionHeight), Qt::AlignCenter, text());
}
