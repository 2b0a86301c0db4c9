/*
 * Runs the background seal of the participant list. start() checks that the event has no seal yet
 * and that the list has at least m_backgroundFrom rows, then calls read(). read() opens the seal
 * through DrawRecord::beginSeal() and starts a QThread that reads and hashes the list on a
 * separate SQLite connection; progress and the result come back to this object's thread as queued
 * calls. readDone() joins the thread and hands the list to DrawRecord::finishSeal(), reading again
 * while the list turns out stale, up to maxAttempts readings. finish() clears m_running and emits
 * finished().
 */
#include "ListSealer.h"

#include "DrawRecord.h"
#include "ListSnapshot.h"
#include "MainDatabase.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

namespace {

// m_attempts counts readings and read() raises it, so a list found stale on the first and second
// reading is read again, and a third stale result ends in failure.
constexpr int maxAttempts = 3;

// One consistent reading of the list on a connection of its own (it writes nothing).
bool readList(const QString& path, ListSnapshot& list, QString& errorText, const std::atomic_bool& cancel,
              const std::function<void(qint64, qint64)>& progress)
{
    sqlite3* connection = nullptr;
    const QByteArray file = path.toUtf8();
    // NOMUTEX fits because the connection is opened, used and closed inside readList on the worker
    // thread.
    if (sqlite3_open_v2(file.constData(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // When sqlite3_open_v2 cannot allocate a handle, connection stays null and there is no
        // error message to fetch. Otherwise the half-open handle must still be closed.
        errorText = QString::fromUtf8(connection ? sqlite3_errmsg(connection) : "out of memory");
        sqlite3_close(connection);
        return false;
    }
    // A lock held by the window thread's connection is waited for, up to 10 seconds, instead of
    // failing the reading at once.
    sqlite3_busy_timeout(connection, 10000);
    // The count and the rows are read inside one transaction, so total describes the same rows
    // that ListSnapshot::read hashes.
    bool ok = sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    qint64 total = 0;
    sqlite3_stmt* count = nullptr;
    if (ok && sqlite3_prepare_v2(connection, "SELECT COUNT(*) FROM UserList", -1, &count, nullptr) == SQLITE_OK
        && sqlite3_step(count) == SQLITE_ROW)
        total = sqlite3_column_int64(count, 0);
    else
        ok = false;
    sqlite3_finalize(count);
    if (ok) {
        // The total reaches the view before the first part is read; after that, progress comes
        // every ListSnapshot::partRows rows.
        progress(0, total);
        ok = ListSnapshot::read(connection, list, &errorText, [&](qint64 done) { progress(done, total); }, &cancel);
    } else {
        errorText = QString::fromUtf8(sqlite3_errmsg(connection));
    }
    // COMMIT also ends the read transaction after a failure; its result does not matter because
    // nothing was written.
    sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    return ok;
}

}

ListSealer::ListSealer(MainDatabase& db, DrawRecord& record, QObject* parent)
    : QObject(parent), m_db(db), m_record(record)
{
}

ListSealer::~ListSealer()
{
    if (m_thread) {
        // ListSnapshot::read checks this flag after each part, so wait() returns after at most one
        // more part. The readDone() call queued by the thread is dropped once this object is gone.
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
    if (m_running) {   // the list is no longer watched for a seal that will not be made
        QSqlQuery query(m_db.db());
        query.exec(QStringLiteral("DELETE FROM DrawSealing"));
    }
}

bool ListSealer::start()
{
    std::optional<DrawRecord::Seal> seal;
    // Nothing starts when the seal state cannot be read or a seal already exists.
    if (m_running || !m_record.seal(seal) || seal)
        return false;
    const QString path = m_db.db().databaseName();
    if (path.isEmpty() || path == QLatin1String(":memory:") || !QFileInfo(path).isFile())
        return false;   // a database only this connection sees
    QSqlQuery rows(m_db.db());
    // LIMIT stops the count at m_backgroundFrom rows, so the check never walks a long list. With
    // the default of 20000, a million rows count as 20000 and sealing starts; 5000 rows count as
    // 5000 and start() returns false.
    rows.prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM UserList LIMIT ?)"));
    rows.addBindValue(m_backgroundFrom);
    if (!rows.exec() || !rows.next() || rows.value(0).toLongLong() < m_backgroundFrom)
        return false;
    // The statement is finished so that it is not left open on the window connection while sealing
    // goes on.
    rows.finish();
    m_running = true;
    m_attempts = 0;
    read();
    return true;
}

void ListSealer::read()
{
    ++m_attempts;
    QString error;
    if (!m_record.beginSeal(&error)) {
        // This is queued, so a beginSeal() failure in the first reading still reaches finished()
        // only after start() has returned.
        QMetaObject::invokeMethod(this, [this, error] { finish(false, error); }, Qt::QueuedConnection);
        return;
    }
    const QString path = m_db.db().databaseName();
    m_thread = QThread::create([this, path] {
        auto list = std::make_shared<ListSnapshot>();
        QString readError;
        const auto progress = [this](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(this, [this, done, total] { emit this->progress(done, total); },
                                      Qt::QueuedConnection);
        };
        if (!readList(path, *list, readError, m_cancel, progress)) {
            // A failed read with an empty error text is the cancel case, because
            // ListSnapshot::read clears the text when it stops on m_cancel.
            readError = readError.isEmpty() ? QStringLiteral("封存已取消。")
                                            : QStringLiteral("无法读取参与人员名单。\n\n详细信息：") + readError;
        }
        QMetaObject::invokeMethod(this, [this, list, readError] { readDone(list, readError); }, Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("ListSealer"));
    m_thread->start();
}

void ListSealer::readDone(const std::shared_ptr<ListSnapshot>& list, const QString& errorText)
{
    // The lambda posts this call as its last step, so wait() returns at once and the thread can be
    // deleted.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (!errorText.isEmpty()) {
        finish(false, errorText);
        return;
    }
    bool stale = false;
    QString error;
    if (m_record.finishSeal(*list, stale, &error)) {
        finish(true, {});
        return;
    }
    // A stale list is read again through read(), which calls beginSeal() again.
    if (stale && m_attempts < maxAttempts) {
        read();
        return;
    }
    finish(false, stale ? QStringLiteral("封存期间参与人员名单一再被修改，名单没有封存。请稍后再试。") : error);
}

void ListSealer::finish(bool ok, const QString& errorText)
{
    // m_running is cleared before the signal, so a handler may call start() again.
    m_running = false;
    emit finished(ok, errorText);
}
