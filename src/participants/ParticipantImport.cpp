/*
 * Carries one import through start(), repeated add() calls and commit(). start() reads the next
 * ID, loads the folded name and remark keys and prepares the insert. add() turns away blanks and
 * duplicates, opens a transaction on first use when no replacement is given, inserts the row and
 * commits after every batchSize rows. The key set and m_nextId are updated after each insert, so
 * later rows of the same import are tested against earlier ones. The destructor commits whatever
 * batch is still open.
 */
#include "ParticipantImport.h"

#include "DatabaseError.h"
#include "MainDatabase.h"
#include "SqlTransaction.h"

#include <QSqlError>

namespace {

// A control character between name and remark keeps "ab" + "c" apart from "a" + "bc" in the key
// set.
const QChar keySeparator(0x1F);
const QString nullRemark = QStringLiteral("Null");

// The database's NOCASE collation folds only the letters A to Z.
QString fold(const QString& text)
{
    QString folded = text;
    // "ANNA" becomes "anna", but a capital such as "Ä" stays as it is, as in the database.
    for (QChar& c : folded) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

}

ParticipantImport::ParticipantImport(MainDatabase& db, QString home, ListReplacement* replacement)
    : m_db(db), m_home(std::move(home)), m_replacement(replacement)
{
}

ParticipantImport::~ParticipantImport()
{
    // Rows of the last partial batch are kept when the object goes away; under a replacement there
    // is no own transaction, so this only resets the batch count.
    commit();
}

QString ParticipantImport::key(const QString& name, const QString& remark)
{
    return fold(name) + keySeparator + fold(remark);
}

bool ParticipantImport::start(QString* errorText)
{
    m_pairs.clear();
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT MAX(ID) FROM UserList")) || !query.next()) {
        if (errorText)
            *errorText = DatabaseError::describe(query.lastError(), QStringLiteral("读取名单"), m_db.db());
        return false;
    }
    // An empty table gives a NULL maximum, so IDs start at 1; a maximum of 41 makes the next row
    // 42.
    m_nextId = query.value(0).isNull() ? 1 : query.value(0).toLongLong() + 1;
    if (!query.exec(QStringLiteral("SELECT UserName, UserPart FROM UserList"))) {
        if (errorText)
            *errorText = DatabaseError::describe(query.lastError(), QStringLiteral("读取名单"), m_db.db());
        return false;
    }
    while (query.next()) {
        // A null name or remark equals no text.
        if (!query.isNull(0) && !query.isNull(1))
            m_pairs.insert(key(query.value(0).toString(), query.value(1).toString()));
    }
    m_insert = std::make_unique<QSqlQuery>(m_db.db());
    if (!m_insert->prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, UserPhoto) VALUES (?, ?, ?, ?)"))) {
        if (errorText)
            *errorText = DatabaseError::describe(m_insert->lastError(), QStringLiteral("导入名单"), m_db.db());
        return false;
    }
    return true;
}

bool ParticipantImport::isDuplicate(const QString& name, const QString& remark) const
{
    // The remark "Null" compares the name only: rare, so the database answers (this import's rows included).
    if (remark == nullRemark)
        return m_db.RecordExists(QStringLiteral("UserList"), QStringLiteral("UserName"), QStringLiteral("UserPart"), name, remark, 0);
    return m_pairs.contains(key(name, remark));
}

ParticipantImport::Outcome ParticipantImport::add(const QString& name, const QString& remark, const QString& photo)
{
    // Blanks and duplicates are counted before the start() check, so they are reported even
    // without a prepared insert.
    if (name.trimmed().isEmpty()) {
        ++m_blanks;
        return Outcome::Blank;
    }
    if (isDuplicate(name, remark)) {
        ++m_duplicates;
        return Outcome::Duplicate;
    }
    if (!m_insert) {
        m_lastError = QStringLiteral("导入尚未开始。");
        return Outcome::Failed;
    }
    // With a replacement no own transaction is opened; the rows join the replacement's transaction
    // and stay pending until it ends.
    if (!m_transaction && !m_replacement) {
        m_transaction = std::make_unique<SqlTransaction>(m_db.db());
        if (!m_transaction->isActive()) {
            m_lastError = DatabaseError::describe(m_db.db().lastError(), QStringLiteral("导入名单"), m_db.db());
            m_transaction.reset();
            return Outcome::Failed;
        }
    }
    // An absent remark or photo is stored as empty text, never NULL: NULL would not compare equal to ''.
    m_insert->bindValue(0, m_nextId);
    m_insert->bindValue(1, name);
    m_insert->bindValue(2, remark.isNull() ? QStringLiteral("") : remark);
    m_insert->bindValue(3, photo.isNull() ? QStringLiteral("") : photo);
    if (!m_insert->exec()) {
        m_lastError = DatabaseError::describe(m_insert->lastError(), QStringLiteral("导入名单"), m_db.db());
        return Outcome::Failed;
    }
    ++m_nextId;
    ++m_imported;
    // The key is added only after a successful insert, so a failed row does not count as a
    // duplicate when the same pair comes again.
    m_pairs.insert(key(name, remark));
    // With batchSize 5000 the 5000th inserted row triggers the commit, and the next add() opens a
    // fresh transaction.
    if (++m_inBatch >= batchSize && !commit())
        return Outcome::Failed;
    return Outcome::Imported;
}

bool ParticipantImport::commit()
{
    // The counter restarts even without an own transaction, so under a replacement each batch only
    // resets it.
    m_inBatch = 0;
    if (!m_transaction)
        return true;
    const bool committed = m_transaction->commit();
    // m_committed moves up to m_imported only on success; after a failure it keeps the last good
    // total. The transaction is dropped either way, so the next add() starts a new one.
    if (committed)
        m_committed = m_imported;
    else
        m_lastError = DatabaseError::describe(m_db.db().lastError(), QStringLiteral("导入名单"), m_db.db());
    m_transaction.reset();
    return committed;
}
