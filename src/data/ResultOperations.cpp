/*
 * Implements the won-prize list helpers and the result operations shared over UserList, JPList and
 * UserWins. Each writing operation builds one UPDATE and passes it to execAtomically, which opens
 * a transaction, binds the values in order, runs the statement, then the optional Journal, and
 * commits only when both succeed; every failure returns before the commit and fills errorText
 * through report or reportDb. Participant IDs travel as one JSON array text matched with
 * json_each, so a statement keeps a fixed number of placeholders however many IDs there are. The
 * readers winnersOf, prizeStatistics and countWins query without a transaction, and prizeCount and
 * progressText are plain checks and arithmetic.
 */
#include "ResultOperations.h"

#include "DatabaseError.h"
#include "MainDatabase.h"
#include "SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cmath>

namespace WonPrizeList {

// The bars on both sides let instr() and replace() match "|1|" without also matching inside
// "|11|".
QString entry(qint64 prizeId)
{
    return QLatin1Char('|') + QString::number(prizeId) + QLatin1Char('|');
}

QList<qint64> prizeIds(const QString& jxId)
{
    QList<qint64> ids;
    // Empty pieces between adjacent bars are skipped, and any piece that is not a number, such as
    // "无", is dropped, so a forfeited list yields no IDs.
    for (const QString& piece : jxId.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

QString idListCondition(const QString& jxId)
{
    // The zeros at both ends keep the text non-empty, so it stays a valid IN list when the
    // won-prize list holds no IDs.
    QStringList parts{QStringLiteral("0")};
    for (qint64 id : prizeIds(jxId))
        parts << QString::number(id);
    parts << QStringLiteral("0");
    return parts.join(QLatin1Char(','));
}

} // namespace WonPrizeList

namespace ResultOperations {

namespace {

const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The IDs as one JSON array text, bound as a single value and read with json_each().
QString idArray(const QList<qint64>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts << QString::number(id);
    // For example {4, 7} gives "[4,7]" and an empty list gives "[]".
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Its single placeholder sits at the end of each statement, so the array must be the last value
// bound.
const QString idInList = QStringLiteral("ID IN (SELECT value FROM json_each(?))");

const QString resultsWork = QStringLiteral("读取或保存中奖记录");

// Always returns false, so callers can write "return report(...)"; the query's own error is
// described.
bool report(MainDatabase& db, const QSqlQuery& query, QString* errorText, const QString& what = resultsWork)
{
    if (errorText)
        *errorText = DatabaseError::describe(query.lastError(), what, db.db());
    return false;
}

// Used where no query exists, when beginning or committing the transaction fails, so the
// connection's error is taken.
bool reportDb(const QSqlDatabase& db, QString* errorText)
{
    if (errorText)
        *errorText = DatabaseError::describe(db.lastError(), resultsWork, db);
    return false;
}

// Runs one bound statement in its own transaction.
bool execAtomically(MainDatabase& db, const QString& sql, const QVariantList& binds, QString* errorText,
                    const Journal& journal)
{
    QSqlDatabase connection = db.db();
    SqlTransaction transaction(connection);
    if (!transaction.isActive())
        return reportDb(connection, errorText);
    QSqlQuery query(connection);
    if (!query.prepare(sql))
        return report(db, query, errorText);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec())
        return report(db, query, errorText);
    // The journal runs inside the same transaction and sets its own errorText; returning here
    // skips the commit.
    if (journal && !journal(errorText))
        return false;
    if (!transaction.commit())
        return reportDb(connection, errorText);
    return true;
}

} // namespace

bool recordWinners(MainDatabase& db, const QList<qint64>& participantIds, qint64 prizeId,
                   const QDateTime& when, QString* errorText, const Journal& journal)
{
    // An empty list touches nothing and does not run the journal.
    if (participantIds.isEmpty())
        return true;
    // IFNULL turns a NULL list into just the entry; nothing checks for an existing copy, so
    // winning the same prize again appends it twice.
    const QString sql = QStringLiteral(
        "UPDATE UserList SET JxID = IFNULL(JxID, '') || ?, UserStatus = 3, UpdateTime = ? WHERE ") + idInList;
    return execAtomically(db, sql, {WonPrizeList::entry(prizeId), when.toString(timeFormat), idArray(participantIds)},
                          errorText, journal);
}

bool removePrize(MainDatabase& db, qint64 prizeId, const QList<qint64>& participantIds, QString* errorText,
                 const Journal& journal)
{
    // SQLite evaluates the CASE against the row's old JxID, so "|5|" without prize 5 gives '' and
    // code 0, while "|3||5|" leaves "|3|" and its code unchanged.
    const QString entry = WonPrizeList::entry(prizeId);
    // Entries are delimited on both sides, so replace() removes exactly this prize's entries; a list left
    // empty means nothing is won any more (also when it held the entry twice).
    QString sql = QStringLiteral(
        "UPDATE UserList SET JxID = replace(JxID, ?, ''), "
        "UserStatus = CASE WHEN replace(JxID, ?, '') = '' THEN 0 ELSE UserStatus END "
        "WHERE ID IN (SELECT UserID FROM UserWins WHERE PrizeID = ?) AND instr(JxID, ?) > 0");
    QVariantList binds{entry, entry, prizeId, entry};
    // Without IDs every row found through UserWins for this prize is updated; with IDs the array
    // becomes the fifth value bound.
    if (!participantIds.isEmpty()) {
        sql += QLatin1String(" AND ") + idInList;
        binds << idArray(participantIds);
    }
    return execAtomically(db, sql, binds, errorText, journal);
}

bool forfeit(MainDatabase& db, const QList<qint64>& participantIds, QString* errorText, const Journal& journal)
{
    if (participantIds.isEmpty())
        return true;
    // The whole list is overwritten with the forfeit marker, not appended to.
    return execAtomically(db, QStringLiteral("UPDATE UserList SET JxID = ?, UserStatus = 1 WHERE ") + idInList,
                          {WonPrizeList::forfeited, idArray(participantIds)}, errorText, journal);
}

bool resetAll(MainDatabase& db, QString* errorText, const Journal& journal)
{
    // IS NOT treats NULL as a value, so rows with a NULL list or status are reset too, while rows
    // already empty with code 0 are left alone.
    return execAtomically(db, QStringLiteral("UPDATE UserList SET JxID = '', UserStatus = 0 "
                                                 "WHERE JxID IS NOT '' OR UserStatus IS NOT 0"),
                          {}, errorText, journal);
}

QList<WinnerRow> winnersOf(MainDatabase& db, qint64 prizeId, QString* errorText)
{
    QList<WinnerRow> rows;
    QSqlQuery query(db.db());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT u.ID, u.UserName, u.UserPart, u.UserStatus, u.UpdateTime "
                                 "FROM UserWins AS w CROSS JOIN UserList AS u ON u.ID = w.UserID "
                                 "WHERE w.PrizeID = ? ORDER BY w.UpdateTime DESC, w.UserID ASC"));
    query.addBindValue(prizeId);
    // On failure the returned list is empty and errorText, when given, holds the description.
    if (!query.exec()) {
        report(db, query, errorText);
        return rows;
    }
    while (query.next()) {
        WinnerRow row;
        row.id = query.value(0).toLongLong();
        row.userName = query.value(1).toString();
        row.userPart = query.value(2).toString();
        row.userStatus = query.value(3).toInt();
        // The text is parsed with the same format it was written in; any other format gives an
        // invalid QDateTime.
        row.updateTime = QDateTime::fromString(query.value(4).toString(), timeFormat);
        rows << row;
    }
    return rows;
}

bool prizeStatistics(MainDatabase& db, PrizeStatistics& out, QString* errorText)
{
    QSqlQuery query(db.db());
    // A count outside what the prize dialogs allow (edited in the file by another tool) would make the sums
    // overflow or wrap; the first such prize is named instead.
    if (!query.exec(QStringLiteral("SELECT JXName, JXNum, JXGroup FROM JPList WHERE NOT (typeof(JXNum) = 'integer' "
                                   "AND JXNum BETWEEN 1 AND %1 AND typeof(JXGroup) = 'integer' AND JXGroup BETWEEN 1 "
                                   "AND %1) ORDER BY OrderNum, ID LIMIT 1").arg(maxPrizeCount)))
        return report(db, query, errorText, QStringLiteral("统计奖项"));
    if (query.next()) {
        const QString name = query.value(0).toString();
        // JXNum is named first; JXGroup is reported only when JXNum passes prizeCount.
        const QString problem = prizeCountProblem(name, QStringLiteral("奖品名额"), query.value(1));
        if (errorText)
            *errorText = problem.isEmpty() ? prizeCountProblem(name, QStringLiteral("抽奖批次"), query.value(2)) : problem;
        return false;
    }
    // Reached only when every count is within 1..999999, so the sums fit in qint64; an empty
    // JPList gives NULL sums, read as 0.
    if (!query.exec(QStringLiteral("SELECT COUNT(*), SUM(JXNum), SUM(JXGroup) FROM JPList")) || !query.next())
        return report(db, query, errorText, QStringLiteral("统计奖项"));
    out.prizeCount = query.value(0).toLongLong();
    out.totalWinners = query.value(1).toLongLong();
    out.totalBatches = query.value(2).toLongLong();
    return true;
}

std::optional<qint64> prizeCount(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // The negated range test also rejects NaN; 3.0 gives 3, 2.5 gives nullopt.
        if (!(number >= 1 && number <= maxPrizeCount) || number != std::floor(number))
            return std::nullopt;
        return qint64(number);
    }
    // Other types go through toLongLong, so the text "12" gives 12 and "abc" fails.
    const qint64 number = value.toLongLong(&ok);
    if (!ok || number < 1 || number > maxPrizeCount)
        return std::nullopt;
    return number;
}

QString prizeCountProblem(const QString& jxName, const QString& field, const QVariant& value)
{
    if (prizeCount(value))
        return {};
    // A NULL is shown as "空" because its string form is empty.
    const QString shown = value.isNull() ? QStringLiteral("空") : value.toString();
    return QStringLiteral("奖项“%1”的%2为 %3，超出了 1～%4 的范围，无法统计和抽奖。请在奖项设置中修改这个奖项后再试。")
        .arg(jxName, field, shown)
        .arg(maxPrizeCount);
}

bool countWins(MainDatabase& db, qint64& out, QString* errorText)
{
    // Per prize the participants holding its entry, summed over all prizes: counted in the index of wins.
    QSqlQuery query(db.db());
    // In SQLite a CROSS JOIN is an inner join with the order fixed; only wins whose prize still
    // exists in JPList are counted.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM JPList AS p CROSS JOIN UserWins AS w ON w.PrizeID = p.ID"))
        || !query.next())
        return report(db, query, errorText);
    out = query.value(0).toLongLong();
    return true;
}

QString progressText(qint64 prizeCount, qint64 wins, qint64 quota)
{
    if (prizeCount <= 0 || quota <= 0 || wins <= 0)
        return QStringLiteral("0%");
    // wins * 100 / quota to the nearest whole number, halves to even, in exact integers.
    const qint64 scaled = wins * 100;
    qint64 percent = scaled / quota;
    const qint64 twiceRemainder = 2 * (scaled % quota);
    // Nothing caps the result, so wins above the quota give more than 100%.
    if (twiceRemainder > quota || (twiceRemainder == quota && percent % 2 == 1))
        ++percent;
    return QString::number(percent) + QLatin1Char('%');
}

} // namespace ResultOperations
