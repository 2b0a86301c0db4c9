#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_session;

// The live copy's journal (实时备份-<name>.<base>.journal beside the package): after a full package, every
// change of the main database made on the program's connection, appended as one line per change and
// synced, so a change costs what it changed and not the whole event. A line is the change set in base64
// and the SHA-256 (hex) of the line before's hash and the change set: a line cut short by a crash fails
// its hash and it and any after it are not applied. The base is a random token also written into the
// package's database (LiveCopyBase): a journal is applied only to the package it follows.
namespace LiveJournal {

inline constexpr char header[] = "orvanta-live-journal 1";

// The changes made on a connection since the last take(); tables are watched from start().
class Recorder
{
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    bool start(sqlite3* connection, QString* errorText);
    void stop();
    bool isActive() const { return m_session != nullptr; }
    // The change set since the start or the last take (empty: nothing changed); watching goes on.
    bool take(QByteArray& changeset, QString* errorText);

private:
    sqlite3* m_connection = nullptr;
    sqlite3_session* m_session = nullptr;
};

// A new random base token.
QString newBase();
// Writes base into the main database (inside no transaction of the caller's).
bool writeBase(sqlite3* connection, const QString& base, QString* errorText);
// The base of the database at path; empty when it has none.
QString baseOf(const QString& databasePath);

// The journal of base beside packagePath.
QString journalPath(const QString& packagePath, const QString& base);
// The first line of a journal of base.
QByteArray firstLine(const QString& base);
// The line of changeset following the line whose hash is previousHash; previousHash becomes its own.
QByteArray line(const QByteArray& changeset, QByteArray& previousHash);
// Appends lines to the file and syncs it to the medium; the file is created when missing.
bool append(const QString& path, const QByteArray& lines, QString* errorText);

// Applies the journal beside packagePath that follows the database at databasePath (unpacked from that
// package) to it, in one transaction and with its triggers off (the journal holds their changes too).
// True without a journal; *applied tells the lines applied.
bool replayBeside(const QString& packagePath, const QString& databasePath, QString* errorText, int* applied = nullptr);
}
