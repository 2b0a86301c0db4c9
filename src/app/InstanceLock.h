#pragma once

#include <QString>
#include <QtGlobal>

class DialogService;

// One running copy per home folder: an exclusive lock held on the home folder itself (and on the lock file
// in it, which copies of earlier versions look at) for as long as the object lives. Deleting or replacing
// the lock file under a running copy therefore lets no second copy in. The system drops the locks when the
// process ends in any way, so a lock file left by a copy that crashed, whatever it holds (even nothing),
// never keeps the program out.
class InstanceLock
{
public:
    enum class Result { Acquired, HeldByOther, Failed };

    explicit InstanceLock(const QString& homeFolder);
    ~InstanceLock();
    Q_DISABLE_COPY_MOVE(InstanceLock)

    // Creates the home folder when missing and takes the lock. Failed comes with a Chinese description
    // that names the folder (read-only, disk full, ...) in errorText.
    Result tryAcquire(QString* errorText = nullptr);
    // The same, reporting a refusal: "程序已经在运行!!" when another copy runs, the description of the
    // problem (titled "加载错误") when the folder cannot be used. True when the lock is held.
    bool acquire(DialogService& dialogs);
    bool isLocked() const { return m_fd >= 0; }
    QString filePath() const { return m_path; }

    // The Chinese description of a failure to write into folder, from the system's error number.
    static QString describeFolderError(const QString& folder, int errorNumber);

private:
    QString m_folder;
    QString m_path;
    int m_fd = -1;
    int m_folderFd = -1;
};
