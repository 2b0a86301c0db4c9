#pragma once

#include "LiveJournal.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class MainDatabase;
class QThread;

// 实时备份: the event kept in a second folder (a USB stick) while the results change, in the background.
// The package keeps a fixed name and is replaced in one rename (EventPackage writes a ".part" file, syncs
// it, then renames it), so the folder always holds a whole package. A failure is told once per kind until
// the next success.
//
// Given the main database (setDatabase), the cost of a refresh follows the change: after the first full
// package, each refresh appends the changes made since the last one to the package's journal beside it
// (LiveJournal), synced to the medium; a new full package is written only when the journal passes
// the journal limit or another connection (check-ins by phone) has changed the database; meanwhile the changes
// go to the old journal and to the new package's. Without the database
// every refresh writes the whole package: a request while one runs is kept as one more refresh, so many
// requests give at most two exports and the last one sees every change.
class LiveCopy final : public QObject
{
    Q_OBJECT
public:
    enum class Failure { None, MissingFolder, NotWritable, Full, Other };
    static constexpr qint64 defaultJournalLimit = qint64(64) << 20;

    explicit LiveCopy(const QString& home, QObject* parent = nullptr);
    ~LiveCopy() override;   // waits for a running refresh: a package is never left half written

    // The program's connection, whose changes the journal carries (null: whole packages only).
    void setDatabase(MainDatabase* db);
    // The journal's size from which the next change also starts a new full package.
    void setJournalLimit(qint64 bytes) { m_journalLimit = bytes; }
    // Empty: off. A refresh running keeps its folder; the next one uses the new folder.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    QString packagePath() const;
    // "实时备份-<home folder name>.zip".
    static QString fileName(const QString& home);
    // The journal following the package in the folder; empty before the first package.
    QString journalPath() const;

    bool isBusy() const { return m_thread != nullptr || m_writesPending > 0; }
    int exportsStarted() const { return m_started; }

public slots:
    // Asks for a refresh; returns at once. Ignored while off.
    void refresh();

signals:
    void refreshed(const QString& packagePath);
    // A Chinese message for the operator; sent once per kind of failure until a refresh succeeds.
    void failed(const QString& message);
    // Every finished refresh, told or not (for status texts and tests): a package written, or the changes
    // of a refresh appended to the journal and synced.
    void finished(bool ok);

private:
    struct Outcome {
        Failure failure = Failure::None;
        QString detail;
    };
    static Outcome run(const QString& home, const QString& folder, const QString& packagePath);
    static Outcome failureIn(const QString& folder, const QString& detail);
    void start();
    void done(const Outcome& outcome, const QString& packagePath);
    void report(const Outcome& outcome, const QString& packagePath);
    // Journal mode: a new base (token in the database, its journal begun) and its package written.
    void beginBase();
    void journalRefresh();
    // Appends bytes to path on the writer thread, in order; report: finished() follows it.
    void write(const QString& path, const QByteArray& bytes, bool report);
    void removeLater(const QString& path);
    void journalLost(const QString& path);
    // Changes on every commit of another connection to the main database.
    qint64 dataVersion() const;

    QString m_home;
    QString m_folder;
    QThread* m_thread = nullptr;
    bool m_queued = false;
    int m_started = 0;
    Failure m_told = Failure::None;

    MainDatabase* m_db = nullptr;
    LiveJournal::Recorder m_recorder;
    QString m_base;            // the package in the folder follows it (empty: none yet)
    QString m_nextBase;        // of the package being written
    bool m_nextBroken = false; // a line of its journal could not be written
    QString m_baseFolder;      // where m_base's package and journal are
    QByteArray m_hash;         // the chain of m_base's journal
    QByteArray m_nextHash;
    qint64 m_journalBytes = 0;
    qint64 m_journalLimit = defaultJournalLimit;
    qint64 m_dataVersion = -1;
    QThread* m_writerThread = nullptr;
    QObject* m_writer = nullptr;
    int m_writesPending = 0;
};
