#include "InstanceLock.h"

#include "DialogService.h"

InstanceLock::InstanceLock(const QString& homeFolder)
    : m_lock(homeFolder + QStringLiteral("orvanta-draw.lock"))
{
    m_lock.setStaleLockTime(0);
}

bool InstanceLock::acquire(DialogService& dialogs)
{
    if (m_lock.tryLock(0))
        return true;
    dialogs.message(DialogService::Icon::Warning, QStringLiteral("提示"), QStringLiteral("程序已经在运行!!"));
    return false;
}
