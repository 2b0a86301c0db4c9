#pragma once

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QString>

#include <memory>

class MainDatabase;
class SqlTransaction;

// Writes imported participants into UserList, shared by the Excel, text and photo imports and the number
// generator. Rows are inserted in transactions of batchSize rows with IDs counted up from one read of the
// largest ID; the duplicate test (same UserName and UserPart, letters A-Z compared without regard to case
// as the database compares) is served by a set built once from the table and kept up to date.
// A stopped or killed import leaves whole committed batches.
class ParticipantImport final
{
public:
    static constexpr int batchSize = 5000;
    enum class Outcome { Imported, Duplicate, Blank, Failed };

    ParticipantImport(MainDatabase& db, QString home);
    ~ParticipantImport();
    Q_DISABLE_COPY_MOVE(ParticipantImport)

    // True when any participant holds a win or a forfeit.
    static bool hasResults(MainDatabase& db, QString* errorText = nullptr);
    // Replace mode: when results exist, first writes the backup of all results to History/ (as the reset
    // of all results does; backupPath() tells where); then deletes every participant and their photo files.
    // When the backup cannot be written nothing is erased. False with errorText on a failure.
    bool replaceAll(QString* errorText, const QDateTime& now = QDateTime::currentDateTime());
    QString backupPath() const { return m_backupPath; }

    // Reads the next ID and the names already present; call once before add().
    bool start(QString* errorText);
    // The ID the next added row receives.
    qint64 nextId() const { return m_nextId; }
    bool isDuplicate(const QString& name, const QString& remark) const;
    // Inserts one participant unless its trimmed name is empty or it duplicates one already present
    // (this import's rows included). photo is the stored relative path, or empty.
    Outcome add(const QString& name, const QString& remark, const QString& photo = {});
    // Commits the rows added so far; the import may go on afterwards.
    bool commit();

    qint64 imported() const { return m_imported; }
    qint64 duplicates() const { return m_duplicates; }
    qint64 blanks() const { return m_blanks; }
    QString lastError() const { return m_lastError; }

private:
    static QString key(const QString& name, const QString& remark);

    MainDatabase& m_db;
    QString m_home;
    QString m_backupPath;
    QSet<QString> m_pairs;   // folded name + separator + folded remark
    std::unique_ptr<SqlTransaction> m_transaction;
    std::unique_ptr<QSqlQuery> m_insert;
    int m_inBatch = 0;
    qint64 m_nextId = 1;
    qint64 m_imported = 0;
    qint64 m_duplicates = 0;
    qint64 m_blanks = 0;
    QString m_lastError;
};
