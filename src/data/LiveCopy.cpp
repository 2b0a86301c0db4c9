/*
 * Keeps a copy of the event's home folder as a zip package in a chosen folder. Without a SQLite
 * handle, each refresh exports the whole package on a low-priority thread, one export at a time,
 * with a request made during an export folded into one more. With SQLite, beginBase() marks a new
 * base, starts the change recorder, opens its journal and exports the package. Each later refresh
 * takes the recorded changes and appends them as one line to the journals through a single writer
 * thread. done() makes the next base current once its package and journal are both complete.
 * report() turns each outcome into refreshed() or a message that is shown once per kind of
 * failure.
 */
#include "LiveCopy.h"

#include "EventPackage.h"
#include "ListSnapshot.h"
#include "MainDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QThread>

LiveCopy::LiveCopy(const QString& home, QObject* parent)
    : QObject(parent), m_home(home)
{
}

LiveCopy::~LiveCopy()
{
    // An export cannot be stopped, so the destructor waits for it; the done() call it queues is
    // then dropped.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    if (m_writerThread) {
        // Queued after every write: the journal is complete before the thread ends.
        QMetaObject::invokeMethod(m_writer, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
        m_writerThread->wait();
        delete m_writer;
        delete m_writerThread;
    }
}

void LiveCopy::setDatabase(MainDatabase* db)
{
    m_db = db;
}

void LiveCopy::setFolder(const QString& folder)
{
    // An empty folder turns refreshing off; refresh() returns at once.
    m_folder = folder.trimmed();
}

QString LiveCopy::fileName(const QString& home)
{
    // QDir cleans the path, so a home of "/data/Gala/" gives the name "Gala". An empty name falls
    // back to a fixed word.
    const QString name = QDir(home).dirName();
    return QStringLiteral("实时备份-%1.zip").arg(name.isEmpty() ? QStringLiteral("活动") : name);
}

QString LiveCopy::packagePath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(fileName(m_home));
}

QString LiveCopy::journalPath() const
{
    // The journal follows m_baseFolder, the folder the current base went to, which differs from
    // m_folder until the next journalRefresh() switches over.
    return m_base.isEmpty() ? QString() : LiveJournal::journalPath(QDir(m_baseFolder).filePath(fileName(m_home)), m_base);
}

void LiveCopy::refresh()
{
    if (m_folder.isEmpty())
        return;
    // The journal needs the raw connection for the recorder and writeBase(); any other driver
    // exports a whole package each time.
    if (m_db && ListSnapshot::handleOf(m_db->db())) {
        journalRefresh();
        return;
    }
    // During an export, a refresh only sets m_queued, and done() refreshes once more; several
    // requests become one export.
    if (m_thread) {
        m_queued = true;
        return;
    }
    start();
}

void LiveCopy::journalRefresh()
{
    if (m_folder != m_baseFolder) {
        // A new folder begins with a whole package of its own.
        if (m_thread) {
            m_queued = true;
            return;
        }
        m_base.clear();
        m_nextBase.clear();
        m_baseFolder = m_folder;
    }
    // There is no base and none pending on the first refresh, after a folder change, and after
    // journalLost() has cleared m_base.
    if (m_base.isEmpty() && m_nextBase.isEmpty()) {
        beginBase();
        return;
    }
    QByteArray changes;
    QString error;
    if (!m_recorder.take(changes, &error)) {
        report(Outcome{Failure::Other, error}, packagePath());
        emit finished(false);
        return;
    }
    // Changes committed on another connection (check-ins by phone) are not in the journal: they reach the
    // folder with a new package.
    const qint64 version = dataVersion();
    // SQLite changes data_version only for commits made on other connections, so this connection's
    // own writes do not set othersChanged.
    const bool othersChanged = version != m_dataVersion;
    m_dataVersion = version;
    if (changes.isEmpty()) {
        // Nothing to write; a folder gone (the stick pulled) is still told.
        const bool there = QFileInfo(m_baseFolder).isDir();
        if (!there)
            report(Outcome{Failure::MissingFolder, {}}, packagePath());
        emit finished(there);
        // Changes made elsewhere are brought to the folder by a new package, unless one is already
        // on its way.
        if (there && othersChanged && m_nextBase.isEmpty() && !m_thread)
            beginBase();
        return;
    }
    const QString package = QDir(m_baseFolder).filePath(fileName(m_home));
    if (!m_base.isEmpty()) {
        const QByteArray line = LiveJournal::line(changes, m_hash);
        m_journalBytes += line.size();
        // Only this write reports when no next base is pending, so one refresh gives one
        // finished().
        write(LiveJournal::journalPath(package, m_base), line, m_nextBase.isEmpty());
    }
    if (!m_nextBase.isEmpty())
        write(LiveJournal::journalPath(package, m_nextBase), LiveJournal::line(changes, m_nextHash), true);
    // A journal past m_journalLimit bytes, or other connections' commits, start a new base;
    // m_journalBytes returns to 0 when that base takes over.
    if ((m_journalBytes > m_journalLimit || othersChanged) && m_nextBase.isEmpty() && !m_thread)
        beginBase();
}

qint64 LiveCopy::dataVersion() const
{
    QSqlQuery query(m_db->db());
    // A failed query gives -1; two failures in a row compare equal and count as no change.
    return query.exec(QStringLiteral("PRAGMA data_version")) && query.next() ? query.value(0).toLongLong() : -1;
}

void LiveCopy::beginBase()
{
    sqlite3* connection = ListSnapshot::handleOf(m_db->db());
    QString error;
    QByteArray dropped;
    // Changes recorded while no package followed (a first package that failed) are in the next one.
    if (m_base.isEmpty() && m_recorder.isActive())
        m_recorder.take(dropped, &error);
    // The new base starts with an empty hash chain, and m_dataVersion is reset so commits made
    // before this point are not counted as changes by others.
    m_nextBase = LiveJournal::newBase();
    m_nextBroken = false;
    m_dataVersion = dataVersion();
    m_nextHash.clear();
    // The recorder is started only once and then keeps running across bases; a failure here drops
    // the pending base.
    if (!LiveJournal::writeBase(connection, m_nextBase, &error)
        || (!m_recorder.isActive() && !m_recorder.start(connection, &error))) {
        m_nextBase.clear();
        report(Outcome{Failure::Other, error}, packagePath());
        emit finished(false);
        return;
    }
    // Begun before the package's copy is taken: the journal covers every change the copy may miss.
    write(LiveJournal::journalPath(packagePath(), m_nextBase), LiveJournal::firstLine(m_nextBase), false);
    start();
}

void LiveCopy::write(const QString& path, const QByteArray& bytes, bool report)
{
    // The writer thread is created on the first write. A bare QObject living on it serves as a
    // queue, so appends and removals run one at a time in the order they were asked.
    if (!m_writerThread) {
        m_writerThread = new QThread;
        m_writerThread->setObjectName(QStringLiteral("LiveCopyJournal"));
        m_writer = new QObject;
        m_writer->moveToThread(m_writerThread);
        m_writerThread->start();
    }
    // m_writesPending counts appends whose result has not yet come back to this thread.
    ++m_writesPending;
    const QString folder = QFileInfo(path).absolutePath();
    QMetaObject::invokeMethod(m_writer, [this, path, bytes, report, folder] {
        QString error;
        // The folder is checked first, so a removed medium is reported as a missing folder.
        const bool ok = QFileInfo(folder).isDir() && LiveJournal::append(path, bytes, &error);
        const Outcome outcome = ok ? Outcome{} : failureIn(folder, error);
        // The result comes back to this object's thread, where journalLost() and report() may
        // change the base state.
        QMetaObject::invokeMethod(this, [this, outcome, report, path] {
            --m_writesPending;
            if (outcome.failure != Failure::None)
                journalLost(path);
            if (outcome.failure != Failure::None || report) {
                this->report(outcome, path);
                emit finished(outcome.failure == Failure::None);
            }
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// A journal missing a line is of no more use past it: the next refresh writes a whole package again.
void LiveCopy::journalLost(const QString& path)
{
    const QString package = QDir(m_baseFolder).filePath(fileName(m_home));
    // A broken current journal clears m_base, so the next refresh begins a new base; a broken
    // pending journal is dropped in done() instead of becoming current.
    if (!m_base.isEmpty() && path == LiveJournal::journalPath(package, m_base))
        m_base.clear();
    if (!m_nextBase.isEmpty() && path == LiveJournal::journalPath(package, m_nextBase))
        m_nextBroken = true;
}

void LiveCopy::removeLater(const QString& path)
{
    // The removal waits behind every append already queued for that file. Without a writer thread
    // nothing is removed.
    if (m_writer)
        QMetaObject::invokeMethod(m_writer, [path] { QFile::remove(path); }, Qt::QueuedConnection);
}

void LiveCopy::start()
{
    // The request is being served, so the flag is cleared; the values are copied so the thread
    // never reads members that may change.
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
    // On failure, any file at the package path plus ".part" is removed before the reason is found.
    QFile::remove(packagePath + QStringLiteral(".part"));
    return failureIn(folder, error);
}

LiveCopy::Outcome LiveCopy::failureIn(const QString& folder, const QString& detail)
{
    const QFileInfo dir(folder);
    if (!dir.exists() || !dir.isDir())
        return {Failure::MissingFolder, detail};
    if (!dir.isWritable())
        return {Failure::NotWritable, detail};
    // A write that failed on a nearly full medium is told as a full one.
    const QStorageInfo storage(folder);
    // Less than 16 MiB free (16 << 20 bytes) counts as a full medium.
    if (storage.isValid() && storage.bytesAvailable() < (qint64(16) << 20))
        return {Failure::Full, detail};
    return {Failure::Other, detail};
}

void LiveCopy::done(const Outcome& outcome, const QString& packagePath)
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const bool ok = outcome.failure == Failure::None;
    if (!m_nextBase.isEmpty()) {
        const QString next = LiveJournal::journalPath(packagePath, m_nextBase);
        // The pending base takes over only when its export succeeded and none of its journal
        // appends failed.
        if (ok && !m_nextBroken) {
            // The new package is in place and its journal complete: the old journal is of no more use.
            if (!m_base.isEmpty())
                removeLater(LiveJournal::journalPath(packagePath, m_base));
            m_base = m_nextBase;
            m_hash = m_nextHash;
            m_journalBytes = 0;
        } else {
            removeLater(next);
        }
        m_nextBase.clear();
        m_nextHash.clear();
        m_nextBroken = false;
    }
    // A plain export with no pending base is reported here as well.
    report(outcome, packagePath);
    emit finished(ok);
    // One refresh serves every request made during the export.
    if (m_queued)
        refresh();
}

void LiveCopy::report(const Outcome& outcome, const QString& packagePath)
{
    if (outcome.failure == Failure::None) {
        m_told = Failure::None;
        // Success resets m_told, so the next failure is shown again; refreshed() is emitted only
        // for a path ending in ".zip".
        if (packagePath.endsWith(QLatin1String(".zip")))
            emit refreshed(packagePath);
        return;
    }
    // The same failure repeated is shown once; a removed medium gives MissingFolder on every
    // refresh but only one message until a success.
    if (outcome.failure == m_told)
        return;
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
