/*
 * Puts a prize's picture under Photos in the home folder, named JP plus the prize ID, and deletes
 * stored pictures. store() goes by the pending kind: none can delete the old .jpg, and a camera
 * picture is copied to the .jpg name. A chosen file keeps its own extension and is copied unless
 * it already is the stored file. removeStored() deletes only paths that resolve inside Photos.
 */
#include "PrizePicture.h"

#include "CheckedFile.h"
#include "HomeFolder.h"
#include "SharedHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrizePicture {

namespace {

QString photosFolder(const QString& home)
{
    return home + QStringLiteral("Photos/");
}

bool insidePhotos(const QString& home, const QString& absolute)
{
    // Both sides are cleaned and made absolute, and the folder gets a trailing slash. So a sibling
    // such as PhotosOld does not match by prefix.
    const QString folder = QDir::cleanPath(QFileInfo(photosFolder(home)).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(absolute).absoluteFilePath()).startsWith(folder);
}

// The same path, or the same file reached another way; a missing stored picture is still its own.
bool sameFile(const QString& a, const QString& b)
{
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    // canonicalFilePath() is empty for a missing file, so two missing paths match only by the
    // cleaned absolute comparison above.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Copies through a temporary file beside the target, so a failed copy never leaves half a picture.
bool copyOver(const QString& source, const QString& target, QString* error)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString copyError;
    if (!CheckedFile::copy(source, target, &copyError)) {
        *error = QStringLiteral("无法保存奖品图片 %1\n\n%2").arg(target, copyError);
        return false;
    }
    return true;
}

} // namespace

QString absolutePath(const QString& home, const QString& jpPhoto)
{
    const QString trimmed = jpPhoto.trimmed();
    return trimmed.isEmpty() ? QString() : home + HomeFolder::toFileSystemPath(trimmed);
}

void removeStored(const QString& home, const QString& jpPhoto)
{
    const QString path = absolutePath(home, jpPhoto);
    if (!path.isEmpty() && insidePhotos(home, path))
        RemoveFileInside(path, home);
}

Stored store(const QString& home, qint64 id, const PendingPicture& pending, bool deleteOldOnNone)
{
    Stored result;
    const QString base = QStringLiteral("Photos/JP") + QString::number(id);
    const QString cameraTarget = base + QStringLiteral(".jpg");
    switch (pending.kind) {
    case PendingPicture::Kind::None:
        if (deleteOldOnNone)
            removeStored(home, cameraTarget);
        return result;
    case PendingPicture::Kind::Camera:
        // A missing camera file is not an error: ok stays true and the old .jpg is deleted.
        // relativePath stays empty, so the prize is saved without a picture.
        if (!QFileInfo(pending.path).isFile()) {
            result.cameraFailed = true;
            removeStored(home, cameraTarget);
            return result;
        }
        result.ok = copyOver(pending.path, home + cameraTarget, &result.error);
        if (result.ok)
            result.relativePath = cameraTarget;
        return result;
    case PendingPicture::Kind::File: {
        const QString source = pending.path.trimmed();
        const QString relative = base + ExtensionOf(source);
        const QString target = home + relative;
        // An unchanged picture is its own source and stays as it is.
        if (!sameFile(source, target)) {
            if (!QFileInfo(source).isFile()) {
                result.ok = false;
                result.error = QStringLiteral("找不到奖品图片文件 %1").arg(source);
                return result;
            }
            result.ok = copyOver(source, target, &result.error);
        }
        // When the source already is the target no copy runs and ok stays true, so the same
        // relative path is stored again.
        if (result.ok)
            result.relativePath = relative;
        return result;
    }
    }
    return result;
}

}
