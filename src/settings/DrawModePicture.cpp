/*
 * Paints a small preview of the draw screen for the chosen draw mode: a red panel with a gold
 * border and a title, three blocks in a row, and an arrow. setMode stores the mode, updates the
 * accessible description and schedules a repaint. paintEvent draws the frame and arrow and calls
 * paintBlock for each block, which picks a silhouette, a sample text or both from the stored mode.
 */
#include "DrawModePicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor screenRed(160, 20, 30);
const QColor screenDark(96, 10, 16);
const QColor gold(245, 200, 90);
const QColor paleGold(255, 236, 180);
const QColor blockFace(255, 248, 232);

// One sample per block index. The numbers are shown only in the middle block in text-only mode.
const char* const sampleNames[] = {"张  伟", "李  娜", "王  芳"};
const char* const sampleNumbers[] = {"0826", "1314", "0520"};
}

DrawModePicture::DrawModePicture(QWidget* parent) : QWidget(parent)
{
    // The minimum size equals the hinted 210 by 150, so the picture never shrinks below the size
    // its layout arithmetic assumes.
    setMinimumSize(sizeHint());
}

void DrawModePicture::setMode(int luckType)
{
    // An unchanged mode returns early and skips the repaint.
    if (luckType == m_mode)
        return;
    m_mode = luckType;
    // Mode 2 and mode 1 get their own descriptions. Any other value is described as text or
    // number.
    setAccessibleDescription(luckType == 2   ? QStringLiteral("图片加文字抽奖示意图")
                             : luckType == 1 ? QStringLiteral("纯图片抽奖示意图")
                                             : QStringLiteral("文字或数字抽奖示意图"));
    update();
}

void DrawModePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame is inset 2 pixels so the 2-pixel gold pen is not clipped at the widget edge.
    const QRectF frame = QRectF(rect()).adjusted(2, 2, -2, -2);

    // The screen with a gold border and a title band.
    QLinearGradient background(frame.topLeft(), frame.bottomLeft());
    background.setColorAt(0, screenRed);
    background.setColorAt(1, screenDark);
    painter.setPen(QPen(gold, 2));
    painter.setBrush(background);
    painter.drawRoundedRect(frame, 8, 8);

    QFont title = font();
    title.setBold(true);
    title.setPixelSize(13);
    painter.setFont(title);
    painter.setPen(paleGold);
    painter.drawText(QRectF(frame.left(), frame.top() + 6, frame.width(), 18), Qt::AlignCenter,
                     QStringLiteral("幸运大抽奖"));

    const qreal gap = 10;
    // Three blocks share the width with four gaps. At 210 by 150 the frame is 206 by 146, so each
    // block is (206 − 40) / 3 ≈ 55.3 wide and 146 − 58 = 88 high, starting 32 pixels below the
    // frame top.
    const qreal blockWidth = (frame.width() - 4 * gap) / 3;
    const qreal blockTop = frame.top() + 32;
    const qreal blockHeight = frame.height() - 32 - 26;
    for (int i = 0; i < 3; ++i)
        paintBlock(painter, QRectF(frame.left() + gap + i * (blockWidth + gap), blockTop, blockWidth, blockHeight), i);

    // The scroll hint: names move while the draw runs.
    painter.setPen(QPen(gold, 1.5));
    // The arrow sits 13 pixels above the frame bottom, inside the 26-pixel strip the blocks leave
    // free.
    const qreal arrowY = frame.bottom() - 13;
    painter.drawLine(QPointF(frame.center().x() - 40, arrowY), QPointF(frame.center().x() + 40, arrowY));
    painter.drawLine(QPointF(frame.center().x() + 40, arrowY), QPointF(frame.center().x() + 33, arrowY - 4));
    painter.drawLine(QPointF(frame.center().x() + 40, arrowY), QPointF(frame.center().x() + 33, arrowY + 4));
}

void DrawModePicture::paintBlock(QPainter& painter, const QRectF& block, int index) const
{
    painter.setPen(QPen(gold, 1.5));
    painter.setBrush(blockFace);
    painter.drawRoundedRect(block, 5, 5);

    // Mode 1 draws only the silhouette, mode 0 only the text, and mode 2 both.
    const bool photo = m_mode == 1 || m_mode == 2;
    const bool text = m_mode == 0 || m_mode == 2;
    QRectF photoArea = block.adjusted(6, 6, -6, -6);
    // With both parts drawn, the photo area gives up the bottom 24 pixels of the block to a name
    // band.
    if (text && photo)
        photoArea.setBottom(block.bottom() - 24);

    if (photo) {
        // A head-and-shoulders silhouette on a soft backdrop.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 222, 200));
        painter.drawRoundedRect(photoArea, 3, 3);
        // Sizes derive from the shorter side, so the head stays round and the figure fits in wide
        // or tall blocks alike.
        const qreal unit = std::min(photoArea.width(), photoArea.height());
        const QPointF head(photoArea.center().x(), photoArea.top() + photoArea.height() * 0.38);
        painter.setBrush(QColor(190, 60, 60));
        painter.drawEllipse(head, unit * 0.17, unit * 0.17);
        QPainterPath shoulders;
        const qreal bottom = photoArea.bottom();
        shoulders.moveTo(photoArea.center().x() - unit * 0.36, bottom);
        shoulders.quadTo(photoArea.center().x(), head.y() + unit * 0.05, photoArea.center().x() + unit * 0.36,
                         bottom);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
    }
    if (text) {
        QFont name = font();
        name.setBold(true);
        // Text under a photo shares a 22-pixel band and uses a 12-pixel font. Text alone fills the
        // block at 15 pixels.
        name.setPixelSize(photo ? 12 : 15);
        painter.setFont(name);
        painter.setPen(screenRed);
        const QRectF textArea = photo ? QRectF(block.left(), block.bottom() - 24, block.width(), 22) : block;
        // Only the middle block in text-only mode shows a number instead of a name.
        const QString sample = (photo || index != 1) ? QString::fromUtf8(sampleNames[index])
                                                      : QString::fromUtf8(sampleNumbers[index]);
        painter.drawText(textArea, Qt::AlignCenter, sample);
    }
}
