#pragma once

#include <QImage>
#include <QString>
#include <QVector>

// A QR code of a short text (an address, a seal code), made by libqrencode with medium error correction.
// Widgets, the check-in service and the draw screen all draw it from here.
class QrCode
{
public:
    // An empty code (isNull) when the text cannot be encoded, e.g. longer than a QR code holds.
    static QrCode encode(const QString &text);

    bool isNull() const { return m_size == 0; }
    int size() const { return m_size; } // modules per side, without the quiet zone
    bool isDark(int x, int y) const { return m_modules.at(y * m_size + x); }

    // Black modules on white, each `moduleSize` pixels, with the standard four-module quiet zone around.
    QImage toImage(int moduleSize) const;
    // The same as a small SVG document, for pages served to phones and for printing.
    QString toSvg(int moduleSize) const;

private:
    int m_size = 0;
    QVector<bool> m_modules;
};
