/*
 * Checks and stores participant pictures. store() reads the image header and turns away cut-off
 * JPEGs through isComplete(). It then either copies the file unchanged or decodes it at the
 * fittedSize() scale and re-encodes it as JPEG on a white canvas. isComplete() walks the JPEG
 * segment structure in memory with jpegReachesEnd(), and fittedSize() does the proportional
 * arithmetic. Errors go to the optional errorText, and the Result names the branch taken.
 */
#include "PhotoStore.h"

#include "CheckedFile.h"
#include "SharedHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace PhotoStore {

namespace {

// Walks a JPEG's segments from its start marker; true when the end marker is reached within the data.
bool jpegReachesEnd(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    // Starts past the two-byte start marker that isComplete() has already matched.
    qsizetype at = 2;
    while (at + 1 < size) {
        // Each segment must begin with 0xFF here; anything else means the structure broke, and the
        // file counts as incomplete.
        if (data[at] != 0xFF)
            return false;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {   // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return true;
        // Standalone markers carry no length field, so only their two bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 3 >= size)
            return false;
        // The big-endian length includes its own two bytes: bytes 00 10 give 16, so the next
        // marker lies 18 bytes on.
        const qsizetype length = (qsizetype(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || at + 2 + length > size)
            return false;
        at += 2 + length;
        // Only the start-of-scan segment is followed by entropy-coded data.
        if (marker != 0xDA)
            continue;
        // Entropy-coded data: runs to the next marker other than a stuffed zero or a restart marker.
        while (at + 1 < size
               && (data[at] != 0xFF || data[at + 1] == 0x00 || (data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7)))
            ++at;
    }
    return false;
}

}

bool isComplete(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened, or does not start like a JPEG, is reported complete; other
    // readers report their own errors.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    if (file.peek(3) != QByteArray("\xFF\xD8\xFF"))
        return true;
    return jpegReachesEnd(file.readAll());
}

QSize fittedSize(const QSize& size, int bound)
{
    // A bound of zero or less turns shrinking off.
    if (bound <= 0 || size.isEmpty() || (size.width() <= bound && size.height() <= bound))
        return size;
    // Example: 4000 x 3000 with bound 800 gives a ratio of 1.333 and a height of 800 / 1.333 =
    // 600, so 800 x 600. A square or portrait picture fixes the height at the bound instead.
    // std::max keeps a 10000 x 1 strip one pixel high rather than zero.
    const float ratio = static_cast<float>(size.width()) / static_cast<float>(size.height());
    if (size.height() < size.width())
        return QSize(bound, std::max(1, static_cast<int>(std::nearbyint(bound / ratio))));
    return QSize(std::max(1, static_cast<int>(std::nearbyint(ratio * bound))), bound);
}

Result store(const QString& source, const QString& folder, const QString& baseName, int bound, QString* storedName,
             QString* errorText)
{
    QImageReader reader(source);
    // Auto-transform applies the file's orientation tag when the picture is read.
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        if (errorText)
            *errorText = reader.errorString();
        return Result::Unreadable;
    }
    QSize size = reader.size();
    if (!size.isValid()) {
        // Some formats tell their size only when read.
        QImageReader probe(source);
        size = probe.read().size();
        if (!size.isValid()) {
            if (errorText)
                *errorText = probe.errorString();
            return Result::Unreadable;
        }
    }
    if (!isComplete(source)) {
        if (errorText)
            *errorText = QStringLiteral("图片文件不完整");
        return Result::Incomplete;
    }
    QDir().mkpath(folder);
    const QSize target = fittedSize(size, bound);
    // A picture that already fits keeps its original bytes, format and extension.
    if (target == size) {
        const QString name = baseName + ExtensionOf(source);
        const QString path = folder + name;
        QString copyError;
        if (!CheckedFile::copy(source, path, &copyError)) {
            if (errorText)
                *errorText = QStringLiteral("无法复制到 %1\n\n%2").arg(path, copyError);
            return Result::Failed;
        }
        if (storedName)
            *storedName = name;
        return Result::Copied;
    }

    // Setting the scaled size before read() lets the reader produce the smaller image directly.
    reader.setScaledSize(target);
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (errorText)
            *errorText = reader.errorString();
        return Result::Unreadable;
    }
    QImage canvas(picture.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The painter lives in its own scope, so it has finished with the canvas before the canvas
        // is saved.
        QPainter painter(&canvas);
        painter.drawImage(0, 0, picture);
    }
    const QString name = baseName + QStringLiteral(".jpg");
    const QString path = folder + name;
    QByteArray jpeg;
    // Encoding to memory first means a failed encode never touches the target, and
    // CheckedFile::write receives complete bytes.
    QBuffer encoded(&jpeg);
    QString writeError;
    if (!encoded.open(QIODevice::WriteOnly) || !canvas.save(&encoded, "JPEG", 100)
        || !CheckedFile::write(path, jpeg, &writeError)) {
        if (errorText)
            *errorText = QStringLiteral("无法写入 %1\n\n%2").arg(path, writeError);
        return Result::Failed;
    }
    if (storedName)
        *storedName = name;
    return Result::Shrunk;
}

}
