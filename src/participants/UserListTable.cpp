/*
 * Builds and runs the SQL for the UserList table through Qt's SQL module on the connection
 * MainDatabase holds. Every statement goes through run, which prepares it, binds positional values
 * in order and executes, turning an engine error into text through fail. Listing builds its filter
 * with whereClause and the values that go with it, then calls count for the total and readPage for
 * one ordered slice, which rowFrom turns into rows. Batch updates and deletes split their ID lists
 * through runForIds inside one SqlTransaction and commit only when every slice succeeded.
 */
#include "UserListTable.h"

#include "DatabaseError.h"
#include "MainDatabase.h"
#include "SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace UserListTable {

namespace {


// The engine's error in the operator's words: what failed and which file.
bool fail(const QSqlError& error, const QString& what, MainDatabase& db, QString* errorText)
{
    // errorText may be null. The result is false in every case, so callers can return fail(...)
    // directly.
    if (errorText)
        *errorText = DatabaseError::describe(error, what, db.db());
    return false;
}

bool run(MainDatabase& db, const QString& what, QSqlQuery& query, const QString& sql, const QVariantList& binds,
         QString* errorText)
{
    // Binds are positional, so the values must come in the order of the ? marks in sql. A prepare
    // error is reported the same way as an exec error.
    if (!query.prepare(sql))
        return fail(query.lastError(), what, db, errorText);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    // On success the query is left before its first result row, so callers step through it with
    // next().
    return query.exec() || fail(query.lastError(), what, db, errorText);
}

// Each order ends with ID, so rows with equal keys keep one order across LIMIT/OFFSET pages.
// Default and any other value fall through to the plain ID order.
QString orderClause(Sort sort)
{
    switch (sort) {
    case Sort::ByPart: return QStringLiteral(" ORDER BY UserPart ASC, ID ASC");
    case Sort::ByDiffNum: return QStringLiteral(" ORDER BY DiffNum ASC, ID ASC");
    case Sort::ByStatus: return QStringLiteral(" ORDER BY UserStatus ASC, ID ASC");
    case Sort::Default: break;
    }
    return QStringLiteral(" ORDER BY ID ASC");
}

// "?, ?, ..." for count values.
QString placeholders(qsizetype count)
{
    // For count 3 the text is "?, ?, ?". Count 0 gives an empty string.
    QString text;
    text.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return text;
}

// SQLite allows some thousands of values per statement; longer ID lists go in slices.
constexpr qsizetype idsPerStatement = 500;

// head is the statement up to its WHERE, and leading holds the values for head's own placeholders,
// which must come before the IDs. 1200 IDs run as three statements of 500, 500 and 200. An empty
// list runs nothing and returns true. The first failing slice stops the loop, and the slices
// before it have already executed.
bool runForIds(MainDatabase& db, const QString& what, const QString& head, const QVariantList& leading, const QList<qint64>& ids,
               QString* errorText)
{
    QSqlQuery query(db.db());
    for (qsizetype start = 0; start < ids.size(); start += idsPerStatement) {
        const qsizetype n = std::min(idsPerStatement, ids.size() - start);
        // Copied for each slice, so each statement gets leading plus only its own IDs.
        QVariantList binds = leading;
        for (qsizetype i = start; i < start + n; ++i)
            binds << ids.at(i);
        if (!run(db, what, query, head + QStringLiteral(" WHERE ID IN (") + placeholders(n) + QLatin1Char(')'), binds, errorText))
            return false;
    }
    return true;
}

bool isBlank(const QString& search)
{
    return search.trimmed().isEmpty();
}

// Correlated subquery that gives the check-in time of the row's own ID, or null when it has no
// CheckIn row. It serves both as the seventh column and as an order key in readPage.
const QString checkTime = QStringLiteral("(SELECT CheckTime FROM CheckIn WHERE CheckIn.UserID = UserList.ID)");

// The WHERE clause of the search and the check-in choice, with its values. The remark is searched with the
// name: imports keep department, staff number and phone there.
QString whereClause(const QString& search, CheckInFilter filter, QVariantList& binds)
{
    QStringList parts;
    // A blank search adds no condition, so count and readPage then match every row.
    if (!isBlank(search)) {
        // Both LIKE terms take the same escaped pattern, so the search is bound twice.
        parts << QStringLiteral("(UserName LIKE ? ESCAPE '\\' OR UserPart LIKE ? ESCAPE '\\')");
        binds << likePattern(search) << likePattern(search);
    }
    if (filter == CheckInFilter::CheckedIn)
        parts << QStringLiteral("ID IN (SELECT UserID FROM CheckIn)");
    else if (filter == CheckInFilter::NotCheckedIn)
        parts << QStringLiteral("ID NOT IN (SELECT UserID FROM CheckIn)");
    // Conditions are joined with AND. With none, the clause is empty and no WHERE is written.
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The column order here fixes the indexes 0 to 6 that rowFrom reads.
const QString rowColumns = QStringLiteral("SELECT ID, UserName, UserPart, UserPhoto, UserStatus, DiffNum, ") + checkTime
    + QStringLiteral(" FROM UserList");

UserRow rowFrom(const QSqlQuery& query)
{
    UserRow row;
    row.id = query.value(0).toLongLong();
    row.userName = query.value(1).toString();
    row.userPart = query.value(2).toString();
    row.userPhoto = query.value(3).toString();
    row.userStatus = query.value(4).toInt();
    // diffNum stays a null QVariant when the column is null or does not convert to a number; the
    // edit panel shows that as an empty box.
    const QVariant diff = query.value(5);
    bool numeric = false;
    const qint64 number = diff.toLongLong(&numeric);
    if (!diff.isNull() && numeric)
        row.diffNum = number;
    row.checkInTime = query.value(6).toString();
    return row;
}

} // namespace

// Each \, % or _ gets a backslash, so the ESCAPE '\' in whereClause treats it literally, and the
// result is wrapped in % for a substring match. "5%_a" gives "%5\%\_a%".
QString likePattern(const QString& search)
{
    QString escaped;
    escaped.reserve(search.size() + 2);
    for (const QChar c : search) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool count(MainDatabase& db, const QString& search, qint64& total, QString* errorText, CheckInFilter filter)
{
    QSqlQuery query(db.db());
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM UserList") + whereClause(search, filter, binds);
    if (!run(db, QStringLiteral("读取名单"), query, sql, binds, errorText))
        return false;
    // A result with no row gives 0.
    total = query.next() ? query.value(0).toLongLong() : 0;
    return true;
}

bool readPage(MainDatabase& db, const QString& search, Sort sort, qint64 offset, int limit, QList<UserRow>& rows,
              QString* errorText, CheckInFilter filter)
{
    rows.clear();
    QSqlQuery query(db.db());
    query.setForwardOnly(true);
    QVariantList binds;
    const QString where = whereClause(search, filter, binds);
    // LIMIT and OFFSET values go after the WHERE values because their marks come last in the
    // statement.
    binds << limit << offset;
    // Only the default sort under the checked-in filter orders by check-in time, earliest first.
    // Any chosen sort keeps its own order.
    const QString order = filter == CheckInFilter::CheckedIn && sort == Sort::Default
                              ? QStringLiteral(" ORDER BY ") + checkTime + QStringLiteral(" ASC, ID ASC")
                              : orderClause(sort);
    const QString sql = rowColumns + where + order + QStringLiteral(" LIMIT ? OFFSET ?");
    if (!run(db, QStringLiteral("读取名单"), query, sql, binds, errorText))
        return false;
    // Reserves room for a full page; the last page may hold fewer rows.
    rows.reserve(limit);
    while (query.next())
        rows << rowFrom(query);
    return true;
}

bool countByStatus(MainDatabase& db, int userStatus, qint64& total, QString* errorText)
{
    QSqlQuery query(db.db());
    if (!run(db, QStringLiteral("读取名单"), query, QStringLiteral("SELECT COUNT(*) FROM UserList WHERE UserStatus = ?"), {userStatus}, errorText))
        return false;
    total = query.next() ? query.value(0).toLongLong() : 0;
    return true;
}

std::optional<UserRow> readOne(MainDatabase& db, qint64 id, QString* errorText)
{
    QSqlQuery query(db.db());
    // A failed statement and a missing row both give nullopt, but only the failure sets errorText,
    // through fail.
    if (!run(db, QStringLiteral("读取名单"), query, rowColumns + QStringLiteral(" WHERE ID = ?"), {id}, errorText) || !query.next())
        return std::nullopt;
    return rowFrom(query);
}

bool update(MainDatabase& db, qint64 id, const QString& userName, const QString& userPart, qint64 diffNum,
            const QString& userPhoto, bool& found, QString* errorText)
{
    QSqlQuery query(db.db());
    if (!run(db, QStringLiteral("保存人员"), query,
             QStringLiteral("UPDATE UserList SET UserName = ?, UserPart = ?, DiffNum = ?, UserPhoto = ? WHERE ID = ?"),
             {userName, userPart, diffNum, userPhoto, id}, errorText))
        return false;
    // Zero affected rows means the ID is absent; the call still returns true.
    found = query.numRowsAffected() > 0;
    return true;
}

bool insert(MainDatabase& db, qint64 id, const QString& userName, const QString& userPart, qint64 diffNum,
            const QString& userPhoto, QString* errorText)
{
    QSqlQuery query(db.db());
    // The caller chooses the ID. UserStatus is not set by this statement.
    return run(db, QStringLiteral("添加人员"), query,
               QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto) VALUES (?, ?, ?, ?, ?)"),
               {id, userName, userPart, diffNum, userPhoto}, errorText);
}

bool setDiffNum(MainDatabase& db, const QList<qint64>& ids, qint64 diffNum, QString* errorText)
{
    // All slices of runForIds run inside this one transaction. Commit is tried only after every
    // slice succeeded, and a commit failure is described from the connection's last error.
    SqlTransaction transaction(db.db());
    if (!runForIds(db, QStringLiteral("设置区分编号"), QStringLiteral("UPDATE UserList SET DiffNum = ?"), {diffNum}, ids, errorText))
        return false;
    if (!transaction.commit()) {
        if (errorText)
            *errorText = DatabaseError::describe(db.db().lastError(), QStringLiteral("设置区分编号"), db.db());
        return false;
    }
    return true;
}

bool remove(MainDatabase& db, const QList<qint64>& ids, QString* errorText)
{
    SqlTransaction transaction(db.db());
    // DELETE has no placeholders before its WHERE, so leading is empty.
    if (!runForIds(db, QStringLiteral("删除人员"), QStringLiteral("DELETE FROM UserList"), {}, ids, errorText))
        return false;
    if (!transaction.commit()) {
        if (errorText)
            *errorText = DatabaseError::describe(db.db().lastError(), QStringLiteral("删除人员"), db.db());
        return false;
    }
    return true;
}

} // namespace UserListTable
