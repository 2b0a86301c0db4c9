/*
 * Turns a panel's pending photo value into the UserPhoto value to store and handles the file
 * behind it. apply() keeps the value on "yes" and deletes the file on "no" or empty. Otherwise it
 * copies the camera picture or the chosen file to Photos/U plus the ID. fileOf() maps a stored
 * value to a path held inside the home, and removeFile() deletes only through it.
 */
#include "ParticipantPhoto.h"

#include "CheckedFile.h"
#include "HomeFolder.h"
#include "SharedHelpers.h"
#include "frmCamre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ParticipantPhoto {

namespace {

// Copies source over target; the old target stays until the copy is complete.
bool copyOver(const QString& source, const QString& target, QString* errorText)
{
    // Choosing the already stored photo again would copy a file onto itself, so the same canonical
    // path counts as done. canonicalFilePath() is empty for a missing file, hence the exists test.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath() && QFileInfo::exists(target))
        return true;
    QDir().mkpath(QFileInfo(target).absolutePath());
    return CheckedFile::copy(source, target, errorText);
}

} // namespace

QString fileOf(const QString& home, const QString& storedPhoto)
{
    const QString relative = HomeFolder::toFileSystemPath(storedPhoto.trimmed());
    if (relative.isEmpty())
        return {};
    const QString path = QDir::cleanPath(home + relative);
    // The trailing slash keeps a home "C:/A" from matching "C:/AB/x". A value such as "../x"
    // cleans to a path outside the home and gives empty text.
    const QString root = QDir::cleanPath(home) + QLatin1Char('/');
    return path.startsWith(root) ? path : QString();
}

void removeFile(const QString& home, const QString& storedPhoto)
{
    const QString path = fileOf(home, storedPhoto);
    if (!path.isEmpty())
        RemoveFileInside(path, home);
}

Outcome apply(const QString& home, qint64 id, const QString& pendingPhoto, const QString& currentPhoto)
{
    Outcome outcome{currentPhoto, {}};
    if (pendingPhoto == pendingYes)
        return outcome;
    if (pendingPhoto == pendingNo || pendingPhoto.isEmpty()) {
        if (!currentPhoto.trimmed().isEmpty())
            removeFile(home, currentPhoto);
        outcome.userPhoto.clear();
        return outcome;
    }

    QString source = pendingPhoto;
    QString extension;
    if (pendingPhoto == pendingCamera) {
        source = frmCamre::temporaryPicture(home);
        extension = QStringLiteral(".jpg");
        if (!QFileInfo(source).isFile()) {
            outcome.problem = QStringLiteral("因拍摄照片失败,照片保存未成功!");
            return outcome;
        }
    } else {
        if (!QFileInfo(source).isFile())
            return outcome;
        extension = ExtensionOf(source);
    }
    // A camera picture for ID 7 is stored as "Photos/U7.jpg"; a chosen file keeps its own
    // extension.
    const QString stored = QStringLiteral("Photos/U") + QString::number(id) + extension;
    QString error;
    // The target is home + stored path, the same joining that fileOf() uses to read it back.
    if (!copyOver(source, home + stored, &error)) {
        outcome.problem = QStringLiteral("照片保存未成功!\n") + error;
        return outcome;
    }
    outcome.userPhoto = stored;
    return outcome;
}

} // namespace ParticipantPhoto
