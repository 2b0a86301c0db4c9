/*
 * Writes and copies files through QSaveFile, so the target is replaced only once the new content
 * is complete, and turns each failure into a message for the user. write and copy stream data into
 * the save file, then call commit, which flushes and syncs it and then either commits or abandons
 * it. Afterwards each checks the result on disk: write reads the bytes back and compares them,
 * copy compares the size. describeWriteError picks a reason from the target folder's storage and
 * permissions.
 */
#include "CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace CheckedFile {

namespace {

// Copies read 256 KiB at a time, so memory use does not grow with the file size.
constexpr qint64 copyBlock = 256 * 1024;

// Stores the text only when a pointer is given and returns false, so callers can write return
// fail(...).
bool fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

} // namespace

// Reasons are tried in order: a read-only volume, less than 1 MiB free, a folder that exists but
// is not writable, and otherwise a general one. The detail is added only when it is not empty.
QString describeWriteError(const QString& path, const QString& detail)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QStorageInfo storage(folder);
    QString reason;
    if (storage.isValid() && storage.isReadOnly())
        reason = QStringLiteral("磁盘是只读的");
    else if (storage.isValid() && storage.bytesAvailable() < 1024 * 1024)
        reason = QStringLiteral("磁盘已满，请清理磁盘空间后再试");
    else if (QFileInfo(folder).exists() && !QFileInfo(folder).isWritable())
        reason = QStringLiteral("文件夹是只读的，或没有写入的权限");
    else
        reason = QStringLiteral("写入没有完成");
    QString text = QStringLiteral("无法写入文件“%1”：%2。文件没有保存。").arg(QDir::toNativeSeparators(path), reason);
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n详细信息：") + detail;
    return text;
}

bool commit(QSaveFile& file, QString* errorText)
{
    bool ok = file.isOpen() && file.error() == QFileDevice::NoError && file.flush()
        && file.error() == QFileDevice::NoError;
    QString detail = file.errorString();
    // Bytes the system accepted may still fail to reach the disk; fsync reports that.
    if (ok && file.handle() >= 0 && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        detail = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        // Cancelling first makes the following commit discard the temporary file, so the target
        // keeps its old content.
        file.cancelWriting();
        file.commit();   // closes and removes the temporary file; the target stays as it was
        return fail(errorText, describeWriteError(file.fileName(), detail));
    }
    if (!file.commit())
        return fail(errorText, describeWriteError(file.fileName(), file.errorString()));
    return true;
}

bool write(const QString& path, const QByteArray& bytes, QString* errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(errorText, describeWriteError(path, file.errorString()));
    // A short write abandons the save file and leaves the target as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString detail = file.errorString();
        file.cancelWriting();
        file.commit();
        return fail(errorText, describeWriteError(path, detail));
    }
    if (!commit(file, errorText))
        return false;
    // The target has already been replaced at this point; reading the whole file back and
    // comparing it only reports a mismatch.
    QFile back(path);
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != bytes)
        return fail(errorText, describeWriteError(path, QStringLiteral("写入后读回的内容与写入的不一致")));
    return true;
}

bool copy(const QString& source, const QString& target, QString* errorText)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(errorText, QStringLiteral("无法读取文件“%1”。\n\n详细信息：%2")
                                   .arg(QDir::toNativeSeparators(source), in.errorString()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(errorText, describeWriteError(target, out.errorString()));
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray block = in.read(copyBlock);
        // An empty block together with a read error ends the loop; the check after the loop
        // reports it.
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(block) != block.size()) {
            const QString detail = out.errorString();
            out.cancelWriting();
            out.commit();
            return fail(errorText, describeWriteError(target, detail));
        }
        copied += block.size();
    }
    // A read error, or a copied count that differs from the source size, abandons the copy and
    // leaves the target as it was.
    if (in.error() != QFileDevice::NoError || copied != in.size()) {
        out.cancelWriting();
        out.commit();
        return fail(errorText, QStringLiteral("无法读取文件“%1”。\n\n详细信息：%2")
                                   .arg(QDir::toNativeSeparators(source), in.errorString()));
    }
    if (!commit(out, errorText))
        return false;
    // Checked after the commit, against the bytes that were counted during the copy.
    if (QFileInfo(target).size() != copied)
        return fail(errorText, describeWriteError(target, QStringLiteral("复制后的文件大小与原文件不一致")));
    return true;
}

} // namespace CheckedFile
