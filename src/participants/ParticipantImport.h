#pragma once

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QString>

#include <memory>

class ListReplacement;
class MainDatabase;
class SqlTransaction;

// Writes imported participants into UserList, shared by the Excel, text and photo imports and the number
// generator. Rows are inserted in transactions of batchSize rows with IDs counted up from one read of the
// largest ID; the duplicate test (same UserName and UserPart, letters A-Z compared without regard to case
// as the database compares) is served by a set built once from the table and kept up to date.
// A stopped or killed import appending to the list leaves whole committed batches. Replacing the list, the
// rows go into the transaction of a begun ListReplacement instead and stay until it finishes or not at all.
class ParticipantImport final
{
public:
    static constexpr int batchSize = 5000;
    enum class Outcome { Imported, Duplicate, Blank, Failed };

    // With a replacement (begun), rows are inserted inside its transaction and commit() keeps them pending.
    ParticipantImport(MainDatabase& db, QString home, ListReplacement* replacement = nullptr);
    ~ParticipantImport();
    Q_DISABLE_COPY_MOVE(ParticipantImport)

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
    // The rows stored for good: committed batches appending, none before a replacement finishes.
    qint64 committed() const { return m_committed; }
    qint64 duplicates() const { return m_duplicates; }
    qint64 blanks() const { return m_blanks; }
    QString lastError() const { return m_lastError; }

private:
    static QString key(const QString& name, const QString& remark);

    MainDatabase& m_db;
    QString m_home;
    ListReplacement* m_replacement = nullptr;
    QSet<QString> m_pairs;   // folded name + separator + folded remark
    std::unique_ptr<SqlTransaction> m_transaction;
    std::unique_ptr<QSqlQuery> m_insert;
    int m_inBatch = 0;
    qint64 m_nextId = 1;
    qint64 m_imported = 0;
    qint64 m_committed = 0;
    qint64 m_duplicates = 0;
    qint64 m_blanks = 0;
    QString m_lastError;
};
