/*
 * Implements the check-in store over one database connection: the four member queries are prepared
 * on first use and reused, while the other statements run as one-off queries. Each failure records
 * a described error in m_lastError and returns false, -1, nullopt or an empty digest. Name lookups
 * narrow candidates through SQLite's lower(trim()) key, then keep only exact matches under full
 * folding. A batch of check-ins is written as begin, one insert per participant, then commit,
 * which rolls back itself when it fails.
 */
#include "CheckInStore.h"

#include "DatabaseError.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QVariantList>

namespace {

// CheckTime is written by timeText and parsed back by earlierCheckIn with this one format, so
// stored times round-trip at whole seconds.
const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

CheckInStore::CheckInStore(const QSqlDatabase& db)
    : m_db(db)
    , m_namesakes(db)
    , m_deviceOwner(db)
    , m_earlier(db)
    , m_insert(db)
{
}

QString CheckInStore::timeText(const QDateTime& time)
{
    return time.toString(timeFormat);
}

QString CheckInStore::nameKey(const QString& name)
{
    // Only ASCII A to Z are lowered, by adding 32 ('A' 0x41 becomes 'a' 0x61), so the bound key
    // equals what SQLite's lower() yields for the indexed expression.
    QString key = name.trimmed();
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return key;
}

QString CheckInStore::folded(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded().trimmed();
}

bool CheckInStore::failed(const QSqlQuery& query, const QString& action)
{
    m_lastError = DatabaseError::describe(query.lastError(), action, m_db);
    return false;
}

bool CheckInStore::prepared(QSqlQuery& query, const char* sql)
{
    // An empty last query means never prepared; after the first call the same prepared statement
    // is reused.
    if (query.lastQuery().isEmpty()) {
        query.setForwardOnly(true);
        if (!query.prepare(QLatin1String(sql)))
            return failed(query, QStringLiteral("签到"));
    }
    return true;
}

bool CheckInStore::namesakes(const QString& typedName, QList<Person>& out)
{
    out.clear();
    const QString wanted = folded(typedName);
    // A name that folds to nothing matches nobody, and no query runs.
    if (wanted.isEmpty())
        return true;
    if (!prepared(m_namesakes, "SELECT ID, UserName, UserPart, DiffNum FROM UserList "
                               "WHERE lower(trim(UserName)) IN (?, ?) ORDER BY ID"))
        return false;
    m_namesakes.addBindValue(nameKey(typedName));
    // The second key covers full-width input: "ＡＢ" becomes "AB" under NFKC, then "ab", so it still
    // hits the index.
    m_namesakes.addBindValue(nameKey(typedName.normalized(QString::NormalizationForm_KC)));
    if (!m_namesakes.exec())
        return failed(m_namesakes, QStringLiteral("查找签到人员"));
    while (m_namesakes.next()) {
        Person person{m_namesakes.value(0).toLongLong(), m_namesakes.value(1).toString(), m_namesakes.value(2).toString(),
                      m_namesakes.value(3).toLongLong()};
        // The index keys are coarser than folding, so each candidate is compared again with the
        // full case and width folding.
        if (folded(person.userName) == wanted)
            out.append(person);
    }
    // Releases the result so the reused statement is idle for its next exec.
    m_namesakes.finish();
    return true;
}

bool CheckInStore::deviceOwner(const QString& device, QString& userName)
{
    userName.clear();
    // The device's earliest check-in, with UserID breaking ties of equal times.
    if (!prepared(m_deviceOwner, "SELECT u.UserName FROM CheckIn AS c JOIN UserList AS u ON u.ID = c.UserID "
                                 "WHERE c.Device = ? ORDER BY c.CheckTime, c.UserID LIMIT 1"))
        return false;
    m_deviceOwner.addBindValue(device);
    if (!m_deviceOwner.exec())
        return failed(m_deviceOwner, QStringLiteral("签到"));
    if (m_deviceOwner.next())
        userName = m_deviceOwner.value(0).toString();
    m_deviceOwner.finish();
    return true;
}

bool CheckInStore::earlierCheckIn(qint64 participantId, Earlier& out)
{
    out = {};
    if (!prepared(m_earlier, "SELECT Device, CheckTime FROM CheckIn WHERE UserID = ?"))
        return false;
    m_earlier.addBindValue(participantId);
    if (!m_earlier.exec())
        return failed(m_earlier, QStringLiteral("签到"));
    // Only the first row is read; any further rows are ignored.
    if (m_earlier.next()) {
        out.exists = true;
        out.device = m_earlier.value(0).toString();
        out.time = QDateTime::fromString(m_earlier.value(1).toString(), timeFormat);
    }
    m_earlier.finish();
    return true;
}

bool CheckInStore::begin()
{
    // IMMEDIATE: the checks and the inserts of a batch see one state even with a second writer on the file.
    QSqlQuery query(m_db);
    // failed records the error and returns false, so the expression yields false.
    return query.exec(QStringLiteral("BEGIN IMMEDIATE")) || failed(query, QStringLiteral("签到"));
}

bool CheckInStore::insert(qint64 participantId, const QString& device, const QDateTime& time)
{
    if (!prepared(m_insert, "INSERT INTO CheckIn (UserID, CheckTime, Device) VALUES (?, ?, ?)"))
        return false;
    m_insert.addBindValue(participantId);
    m_insert.addBindValue(timeText(time));
    m_insert.addBindValue(device);
    return m_insert.exec() || failed(m_insert, QStringLiteral("签到"));
}

bool CheckInStore::commit()
{
    QSqlQuery query(m_db);
    if (query.exec(QStringLiteral("COMMIT")))
        return true;
    failed(query, QStringLiteral("签到"));
    // Leaves the connection outside the transaction; m_lastError keeps the commit's error.
    rollback();
    return false;
}

void CheckInStore::rollback()
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

qint64 CheckInStore::scalar(const QString& sql)
{
    QSqlQuery query(m_db);
    // Both an execution error and a missing row yield -1.
    if (!query.exec(sql) || !query.next()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取签到"), m_db);
        return -1;
    }
    return query.value(0).toLongLong();
}

qint64 CheckInStore::checkedInCount()
{
    // The join drops check-ins whose participant was removed from UserList.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM CheckIn AS c JOIN UserList AS u ON u.ID = c.UserID"));
}

qint64 CheckInStore::participantCount()
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM UserList"));
}

std::optional<bool> CheckInStore::hasSharedNames()
{
    // Neighbours in the name index: one pass over the index, no sorting.
    const qint64 shared = scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM UserList INDEXED BY UserList_CheckInName "
                                                "GROUP BY lower(trim(UserName)) HAVING COUNT(*) > 1)"));
    if (shared < 0)
        return std::nullopt;
    // EXISTS yields 0 or 1, so only 1 means a shared name.
    return shared == 1;
}

std::optional<QDateTime> CheckInStore::checkInTime(qint64 participantId)
{
    Earlier earlier;
    if (!earlierCheckIn(participantId, earlier) || !earlier.exists)
        return std::nullopt;
    return earlier.time;
}

bool CheckInStore::clear()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("DELETE FROM CheckIn"))) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("清空签到"), m_db);
        return false;
    }
    return true;
}

QByteArray CheckInStore::checkedInDigest(QList<qint64>* ids)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT c.UserID FROM CheckIn AS c JOIN UserList AS u ON u.ID = c.UserID ORDER BY c.UserID"))) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取签到"), m_db);
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool first = true;
    if (ids)
        ids->clear();
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        // Commas separate the IDs, so 3, 7, 12 hash "3,7,12", never "3712". With no check-ins the
        // hash is over empty input, still a non-empty digest unlike the error case.
        if (!first)
            hash.addData(",");
        hash.addData(QByteArray::number(id));
        first = false;
        if (ids)
            ids->append(id);
    }
    return hash.result().toHex();
}
