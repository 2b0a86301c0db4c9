#pragma once

#include <QLockFile>
#include <QString>

class DialogService;

// One running copy per home folder. The lock is released when the object goes away, and a lock left by a
// copy that crashed is taken over.
class InstanceLock
{
public:
    explicit InstanceLock(const QString& homeFolder);
    Q_DISABLE_COPY_MOVE(InstanceLock)

    // False, after showing "程序已经在运行!!", when another copy runs on the same home.
    bool acquire(DialogService& dialogs);
    bool isLocked() const { return m_lock.isLocked(); }

private:
    QLockFile m_lock;
};
