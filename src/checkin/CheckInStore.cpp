#include "CheckInStore.h"

#include "DatabaseError.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace {

const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

CheckInStore::CheckInStore(const QSqlDatabase& db)
    : m_db(db)
{
}

QString CheckInStore::timeText(const QDateTime& time)
{
    return time.toString(timeFormat);
}

CheckInStore::Lookup CheckInStore::find(const QString& name, const QString& code, Code kind)
{
    Lookup result;
    const QString wanted = name.trimmed();
    const QString wantedCode = code.trimmed();
    if (wanted.isEmpty())
        return result;
    QString sql = QStringLiteral("SELECT ID, UserName FROM UserList WHERE trim(UserName) = ? COLLATE NOCASE");
    QVariantList binds{wanted};
    switch (kind) {
    case Code::None:
        break;
    case Code::Remark:
        sql += QLatin1String(" AND trim(UserPart) = ? COLLATE NOCASE");
        binds << wantedCode;
        break;
    case Code::RemarkTail:
        // The last four characters of the remark (the end of a phone number); a whole number typed in
        // counts by its last four as well.
        sql += QLatin1String(" AND substr(trim(UserPart), -4) = ? COLLATE NOCASE");
        binds << wantedCode.right(4);
        break;
    case Code::DiffNum:
        sql += QLatin1String(" AND CAST(DiffNum AS TEXT) = ?");
        binds << wantedCode;
        break;
    }
    if (kind != Code::None && wantedCode.isEmpty())
        return result;
    sql += QLatin1String(" ORDER BY ID LIMIT 2");
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("查找签到人员"), m_db);
        result.kind = Lookup::Error;
        return result;
    }
    int rows = 0;
    while (query.next()) {
        if (++rows == 1) {
            result.id = query.value(0).toLongLong();
            result.userName = query.value(1).toString();
        }
    }
    if (rows == 1) {
        result.kind = Lookup::Found;
    } else if (rows > 1) {
        result = {};
        result.kind = Lookup::Ambiguous;
    }
    return result;
}

CheckInStore::Record CheckInStore::checkIn(qint64 participantId, const QString& device, const QDateTime& time,
                                           bool manyPerPhone)
{
    Record result;
    QSqlQuery query(m_db);
    auto fail = [&](const QString& action) {
        m_lastError = DatabaseError::describe(query.lastError(), action, m_db);
        query.exec(QStringLiteral("ROLLBACK"));
        result.kind = Record::Error;
        return result;
    };
    // IMMEDIATE: the checks below and the insert see one state even with a second writer on the file.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("签到"), m_db);
        return result;
    }
    query.prepare(QStringLiteral("SELECT CheckTime FROM CheckIn WHERE UserID = ?"));
    query.addBindValue(participantId);
    if (!query.exec())
        return fail(QStringLiteral("签到"));
    if (query.next()) {
        result.kind = Record::AlreadyCheckedIn;
        result.time = QDateTime::fromString(query.value(0).toString(), timeFormat);
        query.finish();
        query.exec(QStringLiteral("ROLLBACK"));
        return result;
    }
    if (!manyPerPhone && !device.isEmpty()) {
        query.prepare(QStringLiteral("SELECT 1 FROM CheckIn AS c JOIN UserList AS u ON u.ID = c.UserID "
                                     "WHERE c.Device = ? LIMIT 1"));
        query.addBindValue(device);
        if (!query.exec())
            return fail(QStringLiteral("签到"));
        if (query.next()) {
            result.kind = Record::PhoneUsed;
            query.finish();
            query.exec(QStringLiteral("ROLLBACK"));
            return result;
        }
    }
    query.prepare(QStringLiteral("INSERT INTO CheckIn (UserID, CheckTime, Device) VALUES (?, ?, ?)"));
    query.addBindValue(participantId);
    query.addBindValue(timeText(time));
    query.addBindValue(device);
    if (!query.exec())
        return fail(QStringLiteral("签到"));
    if (!query.exec(QStringLiteral("COMMIT")))
        return fail(QStringLiteral("签到"));
    result.kind = Record::Recorded;
    result.time = time;
    return result;
}

qint64 CheckInStore::scalar(const QString& sql)
{
    QSqlQuery query(m_db);
    if (!query.exec(sql) || !query.next()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取签到"), m_db);
        return -1;
    }
    return query.value(0).toLongLong();
}

qint64 CheckInStore::checkedInCount()
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM CheckIn AS c JOIN UserList AS u ON u.ID = c.UserID"));
}

qint64 CheckInStore::participantCount()
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM UserList"));
}

std::optional<QDateTime> CheckInStore::checkInTime(qint64 participantId)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT CheckTime FROM CheckIn WHERE UserID = ?"));
    query.addBindValue(participantId);
    if (!query.exec()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取签到"), m_db);
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return QDateTime::fromString(query.value(0).toString(), timeFormat);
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
        if (!first)
            hash.addData(",");
        hash.addData(QByteArray::number(id));
        first = false;
        if (ids)
            ids->append(id);
    }
    return hash.result().toHex();
}
