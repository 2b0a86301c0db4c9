/*
 * Records the program's own changes to the main database with an SQLite session and turns each
 * change set into a hash-chained journal line. Lines are appended and synced beside the package,
 * and later replayed onto a database unpacked from that package. A Recorder is started on a
 * connection and emptied by take(). Each take restarts the session, so consecutive change sets
 * never overlap. The base token written into the database ties a journal to its package:
 * replayBeside reads the token, finds the matching journal, checks its first line and hash chain,
 * and applies the lines in one transaction.
 */
#include "LiveJournal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifndef SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_SESSION
#endif
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK
#endif
#include <sqlite3.h>

#include <unistd.h>

namespace LiveJournal {

namespace {

constexpr char baseTable[] = "LiveCopyBase";

QString sqliteError(sqlite3* connection)
{
    return QString::fromUtf8(connection ? sqlite3_errmsg(connection) : "out of memory");
}

bool fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

// Every table but the base's own: the base is written for each package and must not travel in a journal.
int watched(void*, const char* table)
{
    return qstrcmp(table, baseTable) != 0;
}

// A change already in the package (the journal may begin a little before the package's copy was taken)
// is applied again over it: the row takes the journal's values; a row already gone stays gone.
int onConflict(void*, int conflict, sqlite3_changeset_iter*)
{
    // DATA means the row exists with other values than the change expects, and CONFLICT means an
    // inserted key already exists; both are overwritten. Rows that are missing, and any other kind
    // of conflict, are skipped.
    switch (conflict) {
    case SQLITE_CHANGESET_DATA:
    case SQLITE_CHANGESET_CONFLICT:
        return SQLITE_CHANGESET_REPLACE;
    default:
        return SQLITE_CHANGESET_OMIT;
    }
}

// The hex SHA-256 of the previous hash followed by the change set, 64 characters. The first line's
// previous hash is empty, so every hash covers all the lines before it.
QByteArray hashOf(const QByteArray& previousHash, const QByteArray& changeset)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previousHash);
    hash.addData(changeset);
    return hash.result().toHex();
}

}

Recorder::~Recorder()
{
    stop();
}

bool Recorder::start(sqlite3* connection, QString* errorText)
{
    // Any earlier session is dropped first, so calling start twice leaves one session.
    // m_connection is set only once the new session is attached.
    stop();
    if (sqlite3session_create(connection, "main", &m_session) != SQLITE_OK) {
        m_session = nullptr;
        return fail(errorText, sqliteError(connection));
    }
    sqlite3session_table_filter(m_session, watched, nullptr);
    // A null table name attaches every table, subject to the filter set just above.
    if (sqlite3session_attach(m_session, nullptr) != SQLITE_OK) {
        stop();
        return fail(errorText, sqliteError(connection));
    }
    m_connection = connection;
    return true;
}

void Recorder::stop()
{
    if (m_session)
        sqlite3session_delete(m_session);
    m_session = nullptr;
}

bool Recorder::take(QByteArray& changeset, QString* errorText)
{
    changeset.clear();
    if (!m_session)
        return fail(errorText, QStringLiteral("no recorder"));
    // Nothing changed: the result is an empty change set, and the session keeps recording.
    if (sqlite3session_isempty(m_session))
        return true;
    int size = 0;
    void* data = nullptr;
    if (sqlite3session_changeset(m_session, &size, &data) != SQLITE_OK)
        return fail(errorText, sqliteError(m_connection));
    changeset = QByteArray(static_cast<const char*>(data), size);
    sqlite3_free(data);
    // A fresh session: the next change set holds only what changes from now on.
    return start(m_connection, errorText);
}

QString newBase()
{
    // 16 random bytes give a 32-character hex token, so toLatin1 and SQL text keep it intact.
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

bool writeBase(sqlite3* connection, const QString& base, QString* errorText)
{
    // The CHECK on ID allows a single row, and INSERT OR REPLACE overwrites it, so the database
    // carries one base at a time.
    const QByteArray sql = "CREATE TABLE IF NOT EXISTS LiveCopyBase (ID INTEGER PRIMARY KEY CHECK (ID = 1), Base TEXT NOT NULL);"
                           "INSERT OR REPLACE INTO LiveCopyBase (ID, Base) VALUES (1, '" + base.toLatin1() + "');";
    if (sqlite3_exec(connection, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(errorText, sqliteError(connection));
    return true;
}

QString baseOf(const QString& databasePath)
{
    sqlite3* connection = nullptr;
    QString base;
    // Opened read-only; a database without LiveCopyBase fails at prepare and yields an empty base.
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(connection, "SELECT Base FROM LiveCopyBase WHERE ID = 1", -1, &query, nullptr) == SQLITE_OK
            && sqlite3_step(query) == SQLITE_ROW)
            base = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        sqlite3_finalize(query);
    }
    sqlite3_close(connection);
    return base;
}

QString journalPath(const QString& packagePath, const QString& base)
{
    // For example, ".../实时备份-home.zip" with base "ab12" gives ".../实时备份-home.ab12.journal". ".ZIP"
    // is dropped too, and a path without the suffix keeps its whole name.
    QString stem = packagePath;
    if (stem.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        stem.chop(4);
    return stem + QLatin1Char('.') + base + QStringLiteral(".journal");
}

QByteArray firstLine(const QString& base)
{
    return QByteArray(header) + ' ' + base.toLatin1() + '\n';
}

QByteArray line(const QByteArray& changeset, QByteArray& previousHash)
{
    // previousHash is updated in place, so a caller writing several lines carries the chain from
    // one line to the next.
    previousHash = hashOf(previousHash, changeset);
    return changeset.toBase64() + ' ' + previousHash + '\n';
}

bool append(const QString& path, const QByteArray& lines, QString* errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(errorText, file.errorString());
    // flush hands the bytes to the system, and fsync waits until they are on the medium before
    // success is reported.
    if (file.write(lines) != lines.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return fail(errorText, file.errorString());
    return true;
}

bool replayBeside(const QString& packagePath, const QString& databasePath, QString* errorText, int* applied)
{
    if (applied)
        *applied = 0;
    const QString base = baseOf(databasePath);
    if (base.isEmpty())
        return true;
    QFile journal(journalPath(packagePath, base));
    if (!journal.exists())
        return true;
    if (!journal.open(QIODevice::ReadOnly))
        return fail(errorText, QStringLiteral("无法读取实时备份日志“%1”：%2").arg(journal.fileName(), journal.errorString()));
    // readLine keeps the newline, so the comparison is against the whole first line, base
    // included.
    if (journal.readLine() != firstLine(base))
        return true;   // not this package's journal
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString why = sqliteError(connection);
        sqlite3_close(connection);
        return fail(errorText, why);
    }
    // Triggers are off because the journal already holds what they changed; running them again
    // would apply those changes twice.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    bool ok = sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    QByteArray previousHash;
    int lines = 0;
    while (ok && !journal.atEnd()) {
        const QByteArray text = journal.readLine();
        const qsizetype space = text.indexOf(' ');
        // A broken or mismatched line ends the loop without failing: the lines applied before it
        // are still committed.
        if (!text.endsWith('\n') || space < 0)
            break;   // cut short: the write did not finish
        const auto decoded = QByteArray::fromBase64Encoding(text.left(space), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || hashOf(previousHash, *decoded) != text.mid(space + 1).chopped(1))
            break;
        previousHash = text.mid(space + 1).chopped(1);
        // A failed apply makes ok false and stops the loop, so the whole journal is rolled back.
        ok = sqlite3changeset_apply(connection, int((*decoded).size()), const_cast<char*>((*decoded).constData()), nullptr,
                                    onConflict, nullptr) == SQLITE_OK;
        ++lines;
    }
    // The error text is taken before COMMIT, so a failed apply reports its own error and not the
    // commit's.
    const QString why = sqliteError(connection);
    ok = ok && sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    if (!ok)
        return fail(errorText, QStringLiteral("实时备份日志“%1”无法应用：%2").arg(journal.fileName(), why));
    if (applied)
        *applied = lines;
    return true;
}

}
