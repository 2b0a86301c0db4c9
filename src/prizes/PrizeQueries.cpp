/*
 * Reads and writes JPList for the prize windows. When prizes lose their winners it also edits
 * UserList and adds a cancel entry to the draw record. Each public method sets m_doing, so
 * fail(QSqlError) describes engine errors in terms of that operation, and returns false with the
 * text in m_lastError. Changes commit only after every statement succeeds; an early return leaves
 * the transaction uncommitted. The shared helpers readAll(), lookup(), run() and clearWinnersOf()
 * do not set m_doing.
 */
#include "PrizeQueries.h"

#include <algorithm>

#include "DatabaseError.h"
#include "DrawRecord.h"
#include "MainDatabase.h"
#include "ResultOperations.h"
#include "SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// This order fixes the indexes readRecord() reads, so moving or adding a column must change both.
const QString columns = QStringLiteral(
    "ID, OrderNum, JXName, JXNum, JXGroup, JPName, JPPhoto, isReLuck, RangeType, RangeNum1, RangeNum2, RangeOnly, CheckInOnly");

PrizeRecord readRecord(const QSqlQuery& query)
{
    PrizeRecord prize;
    prize.id = query.value(0).toLongLong();
    prize.orderNum = query.value(1).toLongLong();
    prize.jxName = query.value(2).toString();
    prize.jxNum = query.value(3).toLongLong();
    prize.jxGroup = query.value(4).toLongLong();
    prize.jpName = query.value(5).toString();
    prize.jpPhoto = query.value(6).toString();
    prize.isReLuck = query.value(7).toInt();
    prize.rangeType = query.value(8).toInt();
    prize.rangeNum1 = query.value(9).toLongLong();
    prize.rangeNum2 = query.value(10).toLongLong();
    // Stored values are normalised: RangeOnly other than 1 reads as 0. A null CheckInOnly reads as
    // -1 and others are clamped, e.g. 5 becomes 1.
    prize.rangeOnly = query.value(11).toInt() == 1 ? 1 : 0;
    prize.checkInOnly = query.value(12).isNull() ? -1 : std::clamp(query.value(12).toInt(), -1, 1);
    return prize;
}

} // namespace

PrizeQueries::PrizeQueries(MainDatabase& db)
    : m_db(db)
{
}

bool PrizeQueries::fail(const QString& error)
{
    m_lastError = error;
    return false;
}

bool PrizeQueries::fail(const QSqlError& error)
{
    return fail(DatabaseError::describe(error, m_doing, m_db.db()));
}

bool PrizeQueries::run(const QString& sql, const QVariantList& binds)
{
    // Values are bound by position, in the order of binds, against the question marks of sql.
    QSqlQuery query(m_db.db());
    if (!query.prepare(sql))
        return fail(query.lastError());
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec())
        return fail(query.lastError());
    return true;
}

bool PrizeQueries::list(QList<PrizeRecord>& out)
{
    m_doing = QStringLiteral("读取奖项");
    return readAll(out);
}

bool PrizeQueries::readAll(QList<PrizeRecord>& out)
{
    out.clear();
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    // ID breaks ties between equal OrderNum values so the order is stable.
    if (!query.exec(QStringLiteral("SELECT %1 FROM JPList ORDER BY OrderNum ASC, ID ASC").arg(columns)))
        return fail(query.lastError());
    while (query.next())
        out << readRecord(query);
    return true;
}

bool PrizeQueries::find(qint64 id, std::optional<PrizeRecord>& out)
{
    m_doing = QStringLiteral("读取奖项");
    return lookup(id, out);
}

bool PrizeQueries::lookup(qint64 id, std::optional<PrizeRecord>& out)
{
    // A missing ID is not an error: the result is true with out left empty.
    out.reset();
    QSqlQuery query(m_db.db());
    query.prepare(QStringLiteral("SELECT %1 FROM JPList WHERE ID = ?").arg(columns));
    query.addBindValue(id);
    if (!query.exec())
        return fail(query.lastError());
    if (query.next())
        out = readRecord(query);
    return true;
}

bool PrizeQueries::hasWinners(qint64 id, bool& out)
{
    m_doing = QStringLiteral("读取中奖名单");
    QSqlQuery query(m_db.db());
    // Matching the delimited entry as a substring means one hit anywhere in a participant's list
    // is enough.
    query.prepare(QStringLiteral("SELECT 1 FROM UserList WHERE instr(JxID, ?) > 0 LIMIT 1"));
    query.addBindValue(WonPrizeList::entry(id));
    if (!query.exec())
        return fail(query.lastError());
    out = query.next();
    return true;
}

bool PrizeQueries::clearWinnersOf(qint64 id)
{
    // Entries are delimited on both sides, so replace() removes exactly this prize's entries.
    const QString entry = WonPrizeList::entry(id);
    // The public record takes the winners set aside as a cancel of the prize.
    QList<qint64> winners;
    QSqlQuery query(m_db.db());
    query.prepare(QStringLiteral("SELECT ID FROM UserList WHERE instr(JxID, ?) > 0 ORDER BY ID"));
    query.addBindValue(entry);
    if (!query.exec())
        return fail(query.lastError());
    while (query.next())
        winners << query.value(0).toLongLong();
    // No winners means no update and no cancel entry in the draw record.
    if (winners.isEmpty())
        return true;
    QString recordError;
    // The CASE repeats the replace() so a participant whose list becomes empty gets UserStatus 0.
    // This helper opens no transaction and runs inside the caller's.
    return run(QStringLiteral("UPDATE UserList SET JxID = replace(JxID, ?, ''), "
                              "UserStatus = CASE WHEN replace(JxID, ?, '') = '' THEN 0 ELSE UserStatus END "
                              "WHERE instr(JxID, ?) > 0"),
               {entry, entry, entry})
           && (DrawRecord(m_db).appendCancel(id, winners, &recordError)
               || fail(recordError));
}

bool PrizeQueries::save(const PrizeRecord& prize, bool clearWinners)
{
    m_doing = QStringLiteral("保存奖项");
    SqlTransaction transaction(m_db.db());
    if (!transaction.isActive())
        return fail(m_db.db().lastError());
    // Winners are cleared before the update in the same transaction, so a failure in either leaves
    // neither committed.
    if (clearWinners && !clearWinnersOf(prize.id))
        return false;
    if (!run(QStringLiteral("UPDATE JPList SET JXName = ?, JXNum = ?, JXGroup = ?, JXHave = 0, JPName = ?, "
                            "JPPhoto = ?, isReLuck = ?, RangeType = ?, RangeNum1 = ?, RangeNum2 = ?, RangeOnly = ?, "
                            "CheckInOnly = ? WHERE ID = ?"),
             {prize.jxName, prize.jxNum, prize.jxGroup, prize.jpName, prize.jpPhoto, prize.isReLuck,
              prize.rangeType, prize.rangeNum1, prize.rangeNum2, prize.rangeOnly, prize.checkInOnly, prize.id}))
        return false;
    if (!transaction.commit())
        return fail(m_db.db().lastError());
    return true;
}

bool PrizeQueries::nextId(qint64& out)
{
    m_doing = QStringLiteral("读取奖项");
    const std::optional<qint64> id = m_db.NextFreeId(QStringLiteral("JPList"), QStringLiteral("ID"));
    if (!id)
        return fail(m_db.lastError());
    out = *id;
    return true;
}

bool PrizeQueries::add(PrizeRecord& prize, bool withRange)
{
    m_doing = QStringLiteral("添加奖项");
    SqlTransaction transaction(m_db.db());
    if (!transaction.isActive())
        return fail(m_db.db().lastError());
    // The order number is taken inside the transaction and written into prize before the insert.
    // The caller's record holds it even when the insert fails.
    const std::optional<qint64> order = m_db.NextFreeId(QStringLiteral("JPList"), QStringLiteral("OrderNum"));
    if (!order)
        return fail(m_db.lastError());
    prize.orderNum = *order;
    bool ok = false;
    if (withRange) {
        ok = run(QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck, "
                                "RangeType, RangeNum1, RangeNum2, RangeOnly, CheckInOnly) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {prize.id, prize.jxName, prize.jxNum, prize.jxGroup, prize.jpName, prize.jpPhoto, prize.orderNum,
                  prize.isReLuck, prize.rangeType, prize.rangeNum1, prize.rangeNum2, prize.rangeOnly, prize.checkInOnly});
    } else {
        ok = run(QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {prize.id, prize.jxName, prize.jxNum, prize.jxGroup, prize.jpName, prize.jpPhoto, prize.orderNum,
                  prize.isReLuck});
    }
    if (!ok)
        return false;
    if (!transaction.commit())
        return fail(m_db.db().lastError());
    return true;
}

bool PrizeQueries::remove(const QList<qint64>& ids)
{
    m_doing = QStringLiteral("删除奖项");
    QList<PrizeRecord> remaining;
    SqlTransaction transaction(m_db.db());
    if (!transaction.isActive())
        return fail(m_db.db().lastError());
    for (qint64 id : ids) {
        // IDs of zero or below are skipped. A repeated ID finds no winners and deletes nothing the
        // second time.
        if (id <= 0)
            continue;
        if (!clearWinnersOf(id) || !run(QStringLiteral("DELETE FROM JPList WHERE ID = ?"), {id}))
            return false;
    }
    if (!readAll(remaining))
        return false;
    // Renumbering closes the gaps: orders 1, 2, 3, 4 with 2 removed read as 1, 3, 4 and become 1,
    // 2, 3. Only the two changed rows are updated.
    for (qsizetype i = 0; i < remaining.size(); ++i) {
        if (remaining.at(i).orderNum != i + 1
            && !run(QStringLiteral("UPDATE JPList SET OrderNum = ? WHERE ID = ?"), {i + 1, remaining.at(i).id}))
            return false;
    }
    if (!transaction.commit())
        return fail(m_db.db().lastError());
    return true;
}

bool PrizeQueries::move(qint64 id, bool down, bool& moved)
{
    m_doing = QStringLiteral("调整奖项顺序");
    moved = false;
    std::optional<PrizeRecord> prize;
    if (!lookup(id, prize))
        return false;
    // An unknown ID returns true with moved false, like a prize already at either end.
    if (!prize)
        return true;
    const qint64 target = prize->orderNum + (down ? 1 : -1);
    QSqlQuery query(m_db.db());
    query.prepare(QStringLiteral("SELECT ID FROM JPList WHERE OrderNum = ? LIMIT 1"));
    query.addBindValue(target);
    if (!query.exec())
        return fail(query.lastError());
    if (!query.next())
        return true;
    const qint64 neighbour = query.value(0).toLongLong();
    // The SELECT is finished before the transaction begins so no result set stays open.
    query.finish();

    SqlTransaction transaction(m_db.db());
    if (!transaction.isActive())
        return fail(m_db.db().lastError());
    // Example: a prize at 3 moving down has target 4; the neighbour at 4 takes 3, then the prize
    // takes 4.
    if (!run(QStringLiteral("UPDATE JPList SET OrderNum = ? WHERE ID = ?"), {prize->orderNum, neighbour})
        || !run(QStringLiteral("UPDATE JPList SET OrderNum = ? WHERE ID = ?"), {target, id}))
        return false;
    if (!transaction.commit())
        return fail(m_db.db().lastError());
    moved = true;
    return true;
}

bool PrizeQueries::topUp(qint64 id, qint64 places, qint64 maxCount)
{
    m_doing = QStringLiteral("追加奖项名额");
    std::optional<PrizeRecord> prize;
    if (!lookup(id, prize))
        return false;
    if (!prize)
        return fail(QStringLiteral("找不到指定的奖项!"));
    // The check uses the value read before the transaction. With maxCount 999999, 999990 plus 10
    // is 1000000 and is refused.
    if (prize->jxNum + places > maxCount)
        return fail(QStringLiteral("追加后的名额超过%1个,请减少追加的名额!").arg(maxCount));
    SqlTransaction transaction(m_db.db());
    if (!transaction.isActive())
        return fail(m_db.db().lastError());
    // The update adds to the stored JXNum rather than writing the sum checked above.
    if (!run(QStringLiteral("UPDATE JPList SET JXNum = JXNum + ? WHERE ID = ?"), {places, id}))
        return false;
    if (!transaction.commit())
        return fail(m_db.db().lastError());
    return true;
}
