/*
 * Encodes text as a QR code with libqrencode and copies its modules into a flat, row-major vector
 * of booleans. It then renders that grid either as a raster image or as an SVG document, each with
 * a white four-module margin. A code that failed to encode renders as an empty image or an empty
 * string.
 */
#include "QrCode.h"

#include <QPainter>

#include <qrencode.h>

namespace {
constexpr int kQuietZone = 4;
}

QrCode QrCode::encode(const QString &text)
{
    QrCode code;
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets libqrencode choose the smallest version that fits. On failure, for example
    // when the text is too long, the code keeps size 0 and isNull is true.
    QRcode *raw = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!raw)
        return code;
    code.m_size = raw->width;
    code.m_modules.resize(raw->width * raw->width);
    for (int i = 0; i < raw->width * raw->width; ++i)
        code.m_modules[i] = (raw->data[i] & 1) != 0;
    QRcode_free(raw);
    return code;
}

QImage QrCode::toImage(int moduleSize) const
{
    if (isNull() || moduleSize < 1)
        return {};
    // For example, a 21-module code at moduleSize 10 gives (21 + 8) × 10 = 290 pixels per side.
    const int side = (m_size + 2 * kQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x)
            if (isDark(x, y))
                painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize,
                                 moduleSize, Qt::black);
    return image;
}

QString QrCode::toSvg(int moduleSize) const
{
    if (isNull() || moduleSize < 1)
        return {};
    // The viewBox counts modules while width and height count pixels. Each dark module is
    // therefore a 1×1 square, and moduleSize only scales the picture.
    const int side = m_size + 2 * kQuietZone;
    QString path;
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x)
            if (isDark(x, y))
                path += QStringLiteral("M%1 %2h1v1h-1z").arg(x + kQuietZone).arg(y + kQuietZone);
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %2 %2\" "
                          "shape-rendering=\"crispEdges\"><rect width=\"%2\" height=\"%2\" fill=\"#fff\"/>"
                          "<path d=\"%3\" fill=\"#000\"/></svg>")
        .arg(side * moduleSize)
        .arg(side)
        .arg(path);
}
