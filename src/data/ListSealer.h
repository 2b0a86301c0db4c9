#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class DrawRecord;
class MainDatabase;
class QThread;
struct ListSnapshot;

// The seal made off the window thread: the participant list is read and hashed in a worker, on a
// connection of its own in one read transaction, while the draw screen is already up; the seal itself
// (a short write) is then made on the caller's thread. A list changed during the reading is read again.
// A short list (under backgroundFrom rows: a few hundredths of a second) is left to the one-step seal.
class ListSealer final : public QObject
{
    Q_OBJECT
public:
    ListSealer(MainDatabase& db, DrawRecord& record, QObject* parent = nullptr);
    ~ListSealer() override;   // stops a running reading and waits for it

    static constexpr qint64 defaultBackgroundFrom = 20000;

    void setBackgroundFrom(qint64 rows) { m_backgroundFrom = rows; }
    // Starts sealing in the background when the event has no seal yet and a list of at least
    // backgroundFrom rows on disk; false when nothing was started (the caller seals in one step, if at all).
    // finished() follows every start, never from within start().
    bool start();
    bool isRunning() const { return m_running; }

signals:
    // Rows read of total (total 0 while it is being counted).
    void progress(qint64 done, qint64 total);
    void finished(bool ok, const QString& errorText);

private:
    void read();
    void readDone(const std::shared_ptr<ListSnapshot>& list, const QString& errorText);
    void finish(bool ok, const QString& errorText);

    MainDatabase& m_db;
    DrawRecord& m_record;
    QThread* m_thread = nullptr;
    std::atomic_bool m_cancel{false};
    bool m_running = false;
    int m_attempts = 0;
    qint64 m_backgroundFrom = defaultBackgroundFrom;
};
