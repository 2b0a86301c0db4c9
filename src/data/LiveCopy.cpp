#include "LiveCopy.h"

#include "EventPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

LiveCopy::LiveCopy(const QString& home, QObject* parent)
    : QObject(parent), m_home(home)
{
}

LiveCopy::~LiveCopy()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void LiveCopy::setFolder(const QString& folder)
{
    m_folder = folder.trimmed();
}

QString LiveCopy::fileName(const QString& home)
{
    const QString name = QDir(home).dirName();
    return QStringLiteral("实时备份-%1.zip").arg(name.isEmpty() ? QStringLiteral("活动") : name);
}

QString LiveCopy::packagePath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(fileName(m_home));
}

void LiveCopy::refresh()
{
    if (m_folder.isEmpty())
        return;
    if (m_thread) {
        m_queued = true;
        return;
    }
    start();
}

void LiveCopy::start()
{
    m_queued = false;
    ++m_started;
    const QString home = m_home;
    const QString folder = m_folder;
    const QString path = packagePath();
    m_thread = QThread::create([this, home, folder, path] {
        const Outcome outcome = run(home, folder, path);
        // Queued to this object's thread; dropped if the object is gone by then.
        QMetaObject::invokeMethod(this, [this, outcome, path] { done(outcome, path); }, Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("LiveCopy"));
    m_thread->start(QThread::LowPriority);
}

LiveCopy::Outcome LiveCopy::run(const QString& home, const QString& folder, const QString& packagePath)
{
    const QFileInfo dir(folder);
    if (!dir.exists() || !dir.isDir())
        return {Failure::MissingFolder, {}};
    if (!dir.isWritable())
        return {Failure::NotWritable, {}};
    QString error;
    if (EventPackage::exportEvent(home, packagePath, &error))
        return {};
    QFile::remove(packagePath + QStringLiteral(".part"));
    // A write that failed on a nearly full medium is told as a full one.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < (qint64(16) << 20))
        return {Failure::Full, error};
    if (!QFileInfo(folder).exists())
        return {Failure::MissingFolder, error};
    return {Failure::Other, error};
}

void LiveCopy::done(const Outcome& outcome, const QString& packagePath)
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const bool ok = outcome.failure == Failure::None;
    if (ok) {
        m_told = Failure::None;
        emit refreshed(packagePath);
    } else if (outcome.failure != m_told) {
        m_told = outcome.failure;
        const QString folder = QDir::toNativeSeparators(QFileInfo(packagePath).absolutePath());
        QString text;
        switch (outcome.failure) {
        case Failure::MissingFolder:
            text = QStringLiteral("实时备份文件夹“%1”找不到了（U盘是否已拔出？），本次没有备份。抽奖不受影响，结果照常保存在本机。").arg(folder);
            break;
        case Failure::NotWritable:
            text = QStringLiteral("实时备份文件夹“%1”不能写入，本次没有备份。抽奖不受影响，结果照常保存在本机。").arg(folder);
            break;
        case Failure::Full:
            text = QStringLiteral("实时备份文件夹“%1”所在的磁盘已满，本次没有备份。抽奖不受影响，结果照常保存在本机。").arg(folder);
            break;
        default:
            text = QStringLiteral("实时备份没有成功：%1\n抽奖不受影响，结果照常保存在本机。").arg(outcome.detail);
            break;
        }
        emit failed(text);
    }
    emit finished(ok);
    if (m_queued)
        refresh();
}
