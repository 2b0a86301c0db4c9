#include "InstanceLock.h"

#include "DialogService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates folder and its missing parents; the system's error number on failure, 0 on success.
int createFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    QString path;
    const QStringList parts = clean.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += (i == 0 ? QString() : QStringLiteral("/")) + parts.at(i);
        if (path.isEmpty())
            continue;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0755) != 0 && errno != EEXIST)
            return errno;
    }
    return QDir(clean).exists() ? 0 : ENOTDIR;
}

} // namespace

InstanceLock::InstanceLock(const QString& homeFolder)
    : m_folder(homeFolder), m_path(homeFolder + QStringLiteral("orvanta-draw.lock"))
{
}

InstanceLock::~InstanceLock()
{
    // Closing releases the locks.
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

QString InstanceLock::describeFolderError(const QString& folder, int errorNumber)
{
    const QString detail = QString::fromLocal8Bit(std::strerror(errorNumber));
    const QString shown = QDir::toNativeSeparators(folder);
    switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("无法写入文件夹“%1”：该文件夹是只读的，或没有写入的权限。请换一个可以写入的文件夹，"
                              "或修改它的权限后再试。\n\n详细信息：%2").arg(shown, detail);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("无法写入文件夹“%1”：磁盘已满。请清理磁盘空间后再试。\n\n详细信息：%2").arg(shown, detail);
    default:
        return QStringLiteral("无法使用文件夹“%1”。\n\n详细信息：%2").arg(shown, detail);
    }
}

InstanceLock::Result InstanceLock::tryAcquire(QString* errorText)
{
    if (m_fd >= 0)
        return Result::Acquired;
    auto fail = [&](int errorNumber) {
        if (errorText)
            *errorText = describeFolderError(m_folder, errorNumber);
        return Result::Failed;
    };
    if (const int error = createFolder(m_folder))
        return fail(error);

    // The lock that counts is held on the home folder itself: the lock file can be deleted or replaced
    // under a running copy (and a second copy would then lock a new file), the folder with the event in it
    // cannot.
    const int folderFd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return fail(errno);
    if (::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(folderFd);
        if (error == EWOULDBLOCK)
            return Result::HeldByOther;
        return fail(error);
    }
    auto releaseFolder = qScopeGuard([folderFd] { ::close(folderFd); });

    // The lock file as well, for copies of earlier versions, which lock only the file.
    const QByteArray native = QFile::encodeName(m_path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldByOther;
        return fail(error);
    }
    // The file's content is only for people looking at the folder; the lock itself is what counts.
    const QByteArray content = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size()) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    // A folder the lock could be taken in may still refuse new files (a read-only file system).
    if (::access(QFile::encodeName(m_folder).constData(), W_OK) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    m_fd = fd;
    m_folderFd = folderFd;
    releaseFolder.dismiss();
    return Result::Acquired;
}

bool InstanceLock::acquire(DialogService& dialogs)
{
    QString error;
    switch (tryAcquire(&error)) {
    case Result::Acquired:
        return true;
    case Result::HeldByOther:
        dialogs.message(DialogService::Icon::Warning, QStringLiteral("提示"), QStringLiteral("程序已经在运行!!"));
        return false;
    case Result::Failed:
        dialogs.message(DialogService::Icon::Critical, QStringLiteral("加载错误"), error);
        return false;
    }
    return false;
}
