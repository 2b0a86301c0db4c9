/*
 * Keeps participant photos named "U<number>" in memory as JPEG bytes keyed by that number,
 * shrinking any photo larger than storedSize first. preload spreads the loading over zero-interval
 * timer slices of about 25 ms so the window thread keeps running, and loadAll finishes the rest at
 * once. Both emit finished(count()). UserPictureProvider serves the bytes to QML: it decodes them,
 * shrinks them to the requested size and can round the corners.
 */
#include "UserPictureCache.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>

namespace {
// One slice of loading leaves the window thread free again after this many milliseconds.
constexpr int sliceMilliseconds = 25;
// JPEG quality used for the stored bytes, balancing memory against picture detail.
constexpr int storedQuality = 85;
}

UserPictureCache::UserPictureCache(QObject* parent) : QObject(parent)
{
    // With a zero interval, the timer fires again each time control returns to the event loop,
    // giving one slice per timeout.
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &UserPictureCache::loadSlice);
}

qint64 UserPictureCache::idOfPath(const QString& path)
{
    QString p = path;
    // For example, "C:\pics\U42.png" gives 42. "U42.small.png" has the complete base name
    // "U42.small" and gives 0, as do "photo.png" and "U0.jpg".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression pattern(QStringLiteral("^U(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(QFileInfo(p).completeBaseName());
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

void UserPictureCache::preload(const QStringList& paths)
{
    // Replaces any pending list and starts again from its first entry. Pictures already loaded
    // stay in the cache.
    m_pending = paths;
    m_next = 0;
    m_slice.start();
}

void UserPictureCache::loadAll()
{
    // Stopping the timer keeps a queued slice from emitting finished a second time.
    m_slice.stop();
    while (m_next < m_pending.size())
        loadOne(m_pending.at(m_next++));
    emit finished(count());
}

void UserPictureCache::loadSlice()
{
    QElapsedTimer clock;
    clock.start();
    // At least one picture is loaded per slice, and a slow picture can overrun the 25 ms.
    while (m_next < m_pending.size() && clock.elapsed() < sliceMilliseconds)
        loadOne(m_pending.at(m_next++));
    // An empty list emits finished(count()) on the first slice.
    if (m_next >= m_pending.size()) {
        m_slice.stop();
        emit finished(count());
    }
}

void UserPictureCache::loadOne(const QString& path)
{
    QString file = path;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qint64 id = idOfPath(file);
    // Files not named U followed by a positive number are skipped.
    if (id <= 0)
        return;
    QImageReader reader(file);
    // Applies the orientation stored in the photo's metadata before any scaling.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Asking the decoder for a smaller size avoids decoding large photos at full size. Scaling
    // keeps the aspect ratio.
    if (full.isValid() && (full.width() > storedSize.width() || full.height() > storedSize.height()))
        reader.setScaledSize(full.scaled(storedSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return;
    // A second check covers readers that could not report a size in advance or that ignored the
    // scaled size.
    if (image.width() > storedSize.width() || image.height() > storedSize.height())
        image = image.scaled(storedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(storedQuality);
    // JPEG has no alpha, so the image is flattened to RGB32 first. If the write fails, any earlier
    // bytes for this id stay.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return;
    // m_bytes tracks the total size. For a new id, value() returns an empty array, so nothing is
    // subtracted.
    m_bytes -= m_pictures.value(id).size();
    m_bytes += bytes.size();
    m_pictures.insert(id, bytes);
}

QImage UserPictureCache::picture(qint64 id, const QSize& requested) const
{
    const auto it = m_pictures.constFind(id);
    if (it == m_pictures.constEnd())
        return {};
    QImage image = QImage::fromData(*it, "jpg");
    // Only shrinks. A zero or negative requested size returns the stored size.
    if (requested.width() > 0 && requested.height() > 0
        && (image.width() > requested.width() || image.height() > requested.height()))
        image = image.scaled(requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

UserPictureProvider::UserPictureProvider(UserPictureCache* cache)
    : QQuickImageProvider(QQuickImageProvider::Image), m_cache(cache)
{
}

QImage UserPictureProvider::roundedCorners(const QImage& image, double radius)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The radius is a fraction of the shorter side. For example, a 200x100 image with radius 0.1
    // gets 10 px corners, and 0.5 turns a square into a circle.
    const double r = radius * std::min(image.width(), image.height());
    QPainterPath path;
    path.addRoundedRect(QRectF(out.rect()), r, r);
    painter.setClipPath(path);
    painter.drawImage(0, 0, image);
    return out;
}

QImage UserPictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The text before '?' is the id. A non-number reads as 0, which finds no picture.
    QImage image = m_cache ? m_cache->picture(id.section(QLatin1Char('?'), 0, 0).toLongLong(), requestedSize) : QImage();
    // "ID?r=F": corners rounded with a radius of F times the shorter side, so a photo stays inside the
    // rounded block it sits in (clipping by a rounded shape needs shaders, which the software renderer lacks).
    const QString query = id.section(QLatin1Char('?'), 1);
    // For example, "42?r=0.2" gives a radius of 0.2, and anything above 0.5 is clamped to 0.5.
    const double radius = query.startsWith(QLatin1String("r=")) ? query.mid(2).toDouble() : 0.0;
    if (!image.isNull() && radius > 0)
        image = roundedCorners(image, std::min(0.5, radius));
    if (image.isNull()) {
        // A transparent pixel: the movie draws its own stand-in for a participant without a photo.
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    // Reports the size actually returned, which may be smaller than requested or 1x1.
    if (size)
        *size = image.size();
    return image;
}
