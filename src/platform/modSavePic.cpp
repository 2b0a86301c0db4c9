/*
 * Writes an image to a file in the format named by its extension. The picture is first encoded
 * into a memory buffer with options for that format: JPEG quality, TIFF compression and a 24-bit
 * conversion. Only after encoding succeeds are the bytes handed to CheckedFile::write. Each
 * failure after the format check shows an information box with an error number and description,
 * then returns false. A wait cursor is held for the whole encode and write.
 */
#include "modSavePic.h"

#include "CheckedFile.h"
#include "DialogService.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace modSavePic {

namespace {

// The hourglass pointer while a picture is written.
class WaitCursor final
{
public:
    WaitCursor()
    {
        // The cursor is set only in a GUI application. The destructor checks the same way, so
        // every set is matched by a restore and a plain core application never touches cursors.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
    Q_DISABLE_COPY_MOVE(WaitCursor)
};

// Case-sensitive exact match: ".JPG" or "jpg" gives nullptr.
const char* formatOf(const QString& extension)
{
    if (extension == QLatin1String(".jpg"))
        return "jpeg";
    if (extension == QLatin1String(".png"))
        return "png";
    if (extension == QLatin1String(".gif"))
        return "gif";
    if (extension == QLatin1String(".tiff"))
        return "tiff";
    if (extension == QLatin1String(".bmp"))
        return "bmp";
    return nullptr;
}

void report(DialogService& dialogs, int number, const QString& description)
{
    dialogs.message(DialogService::Icon::Information, QStringLiteral("错误"),
                    QStringLiteral("在保存图片的过程中发生错误:\n\n错误号:  %1\n错误描述:  %2").arg(number).arg(description));
}

} // namespace

bool SavePicture(const QImage& picture, const QString& path, const QString& extension, int quality, int colorDepth,
                 int compression, DialogService& dialogs)
{
    const char* format = formatOf(extension);
    if (!format)
        return false;
    // Taken after the format check, so an unknown extension returns without changing the cursor.
    const WaitCursor wait;

    // Encoded in memory first, so a picture that cannot be written leaves no file behind.
    QImage image = picture;
    // At 24 bits per pixel the TIFF is written as RGB888, which drops any alpha channel; other
    // depths keep the picture's own format.
    if (extension == QLatin1String(".tiff") && colorDepth == 24)
        image = image.convertToFormat(QImage::Format_RGB888);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (extension == QLatin1String(".jpg"))
        writer.setQuality(quality);
    if (extension == QLatin1String(".tiff"))
        writer.setCompression(compression == 2 ? 1 : 0);   // 2 is LZW; 6 (and the rest) no compression
    // Reported with InvalidImageError as the number, before the writer is asked to encode.
    if (image.isNull()) {
        report(dialogs, static_cast<int>(QImageWriter::InvalidImageError), QStringLiteral("没有可保存的图片"));
        return false;
    }
    // canWrite() is false when no writer exists for the format, as can happen for GIF.
    if (!writer.canWrite() || !writer.write(image)) {
        report(dialogs, static_cast<int>(writer.error()), writer.errorString());
        return false;
    }

    QString writeError;
    // The target file is touched only here, after encoding has fully succeeded.
    if (!CheckedFile::write(path, buffer.data(), &writeError)) {
        report(dialogs, static_cast<int>(QFileDevice::WriteError), writeError);
        return false;
    }
    return true;
}

} // namespace modSavePic
