#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

// Pictures for tests and screenshots.
namespace TestPictures {

// A small picture file of one colour.
inline bool writePicture(const QString& path, const QColor& color, const char* format = nullptr)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, format);
}

// True when the picture's centre has about this colour.
inline bool nearColour(const QString& path, const QColor& color)
{
    const QImage image(path);
    if (image.isNull())
        return false;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return qAbs(c.red() - color.red()) < 8 && qAbs(c.green() - color.green()) < 8 && qAbs(c.blue() - color.blue()) < 8;
}

// A simple JPEG portrait: a coloured backdrop, head and shoulders, the first character of the name.
inline bool writePortrait(const QString& path, const QString& name, const QColor& backdrop)
{
    QImage image(300, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 400);
    gradient.setColorAt(0, backdrop.lighter(130));
    gradient.setColorAt(1, backdrop.darker(120));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 222, 196));
    painter.drawEllipse(QPoint(150, 150), 70, 82);
    painter.setBrush(QColor(40, 40, 60));
    painter.drawChord(QRect(80, 60, 140, 120), 0, 180 * 16);
    painter.setBrush(backdrop.darker(170));
    painter.drawRoundedRect(QRect(40, 250, 220, 200), 90, 70);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 280, 300, 100), Qt::AlignCenter, name.left(1));
    painter.end();
    return image.save(path, "JPG", 92);
}

} // namespace TestPictures
