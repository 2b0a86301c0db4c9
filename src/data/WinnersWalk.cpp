/*
 * Reads the results in one fixed order: prizes by OrderNum then ID, and each prize's winners by
 * UpdateTime descending then UserID ascending, with rows without a time last. Every read goes
 * through readWinners, which takes a query over UserWins that picks the rows, joins each with its
 * UserList row and numbers the rows from a given start. forEachRow chains the prizes with a
 * running number. Window keeps the place of each prize's first row so read can find any range, and
 * it remembers where it stopped so the next range can continue by key instead of by OFFSET.
 */
#include "WinnersWalk.h"

#include "DatabaseError.h"
#include "MainDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace WinnersWalk {

// The winners count comes from a correlated COUNT in the same query; out is cleared first, so
// after a failure it holds no prizes.
bool prizes(MainDatabase& db, QList<Prize>& out, QString* errorText)
{
    out.clear();
    QSqlQuery query(db.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ID, JXName, JPName, JXNum, "
                                   "(SELECT COUNT(*) FROM UserWins WHERE PrizeID = JPList.ID) "
                                   "FROM JPList ORDER BY OrderNum ASC, ID ASC"))) {
        if (errorText)
            *errorText = DatabaseError::describe(query.lastError(), QStringLiteral("读取中奖名单"), db.db());
        return false;
    }
    while (query.next()) {
        out << Prize{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toLongLong(), query.value(4).toLongLong()};
    }
    return true;
}

namespace {

// The winners of one prize in the walk's order, cut from the index of wins before any participant row is
// read: `limit` rows after skipping `offset`, or (keyset) the rows following the one at (time, user).
const QString byOffset = QStringLiteral(
    "SELECT UserID, UpdateTime FROM UserWins WHERE PrizeID = ? ORDER BY UpdateTime DESC, UserID ASC LIMIT ? OFFSET ?");
// Later rows of the same time, then older times, then the rows without a time (which sort last).
const QString afterKey = QStringLiteral(
    "SELECT UserID, UpdateTime FROM ("
    "SELECT * FROM (SELECT 0 AS part, UserID, UpdateTime FROM UserWins "
    "WHERE PrizeID = ? AND UpdateTime IS ? AND UserID > ? ORDER BY UserID LIMIT ?) UNION ALL "
    "SELECT * FROM (SELECT 1, UserID, UpdateTime FROM UserWins "
    "WHERE PrizeID = ? AND UpdateTime < ? ORDER BY UpdateTime DESC, UserID LIMIT ?) UNION ALL "
    "SELECT * FROM (SELECT 2, UserID, UpdateTime FROM UserWins "
    "WHERE PrizeID = ? AND ? IS NOT NULL AND UpdateTime IS NULL ORDER BY UserID LIMIT ?)) "
    "ORDER BY part, UpdateTime DESC, UserID LIMIT ?");

// Runs the winners query of one prize over the rows that cut selects and hands each row, with its time, to visit.
bool readWinners(MainDatabase& db, const Prize& prize, const QString& cut, const QVariantList& binds, int firstNumber,
                 const std::function<void(const Row&, const QVariant&)>& visit, QString* errorText)
{
    // CROSS JOIN keeps the selected wins as SQLite's outer loop, so only those users are looked
    // up; wins whose user row is gone drop out here.
    QSqlQuery query(db.db());
    query.setForwardOnly(true);
    // The outer ORDER BY repeats the walk's order, since the join does not keep the inner query's
    // order.
    const bool prepared = query.prepare(QStringLiteral("SELECT u.ID, u.UserName, u.UserPart, u.UserStatus, w.UpdateTime "
                                                       "FROM (%1) AS w CROSS JOIN UserList AS u ON u.ID = w.UserID "
                                                       "ORDER BY w.UpdateTime DESC, w.UserID ASC").arg(cut));
    // Values are bound by position, in the order of the "?" marks in cut.
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!prepared || !query.exec()) {
        if (errorText)
            *errorText = DatabaseError::describe(query.lastError(), QStringLiteral("读取中奖名单"), db.db());
        return false;
    }
    int number = firstNumber;
    while (query.next()) {
        Row row;
        // Numbers follow the rows actually returned, so a vanished user leaves no gap here; Window
        // adds blanks itself.
        row.number = number++;
        row.prizeId = prize.id;
        row.jxName = prize.jxName;
        row.jpName = prize.jpName;
        row.userId = query.value(0).toLongLong();
        row.userName = query.value(1).toString();
        row.userPart = query.value(2).toString();
        row.userStatus = query.value(3).toInt();
        row.updateTime = query.value(4);
        visit(row, row.updateTime);
    }
    return true;
}

bool readWinners(MainDatabase& db, const Prize& prize, qint64 offset, qint64 limit, int firstNumber,
                 const std::function<void(const Row&, const QVariant&)>& visit, QString* errorText)
{
    // A negative limit is passed as -1, which SQLite treats as no limit.
    return readWinners(db, prize, byOffset, {prize.id, limit < 0 ? qint64(-1) : limit, offset}, firstNumber, visit,
                       errorText);
}

} // namespace

bool rowsOf(MainDatabase& db, const Prize& prize, qint64 offset, qint64 limit, int firstNumber, QList<Row>& out,
            QString* errorText)
{
    // Appends to out without clearing it.
    return readWinners(db, prize, offset, limit, firstNumber, [&out](const Row& row, const QVariant&) { out << row; },
                       errorText);
}

bool forEachRow(MainDatabase& db, const QList<Prize>& prizeList, const std::function<void(const Row&)>& visit,
                QString* errorText)
{
    // The number runs on across prizes: three winners read for the first prize make the second
    // prize start at 4.
    int number = 1;
    for (const Prize& prize : prizeList) {
        int read = 0;
        // Only rows actually returned are counted, so the numbers follow the rows handed out
        // rather than the counts from prizes.
        if (!readWinners(db, prize, 0, -1, number, [&](const Row& row, const QVariant&) { ++read; visit(row); },
                         errorText))
            return false;
        number += read;
    }
    return true;
}

Window::Window(MainDatabase& db)
    : m_db(db)
{
}

bool Window::reload(QString* errorText)
{
    // State is reset before reading, so a failure leaves an empty walk.
    m_firstRowOf.clear();
    m_resume = Resume();
    m_rowCount = 0;
    m_totalQuota = 0;
    if (!WinnersWalk::prizes(m_db, m_prizes, errorText)) {
        m_prizes.clear();
        return false;
    }
    // For example, winner counts 3, 0 and 5 give first rows 0, 3 and 3 and a rowCount of 8.
    for (const Prize& prize : std::as_const(m_prizes)) {
        m_firstRowOf << m_rowCount;
        m_rowCount += prize.winners;
        m_totalQuota += prize.quota;
    }
    return true;
}

bool Window::read(qint64 first, qint64 count, QList<Row>& out, QString* errorText) const
{
    // With rowCount 8, first 6 and count 10, end is 8; an empty or out-of-range request appends
    // nothing and still succeeds.
    const qint64 end = std::min(m_rowCount, first + count);
    if (first < 0 || first >= end)
        return true;
    // The prize holding the first row, then on through the following prizes.
    qsizetype prize = std::upper_bound(m_firstRowOf.cbegin(), m_firstRowOf.cend(), first) - m_firstRowOf.cbegin() - 1;
    qint64 row = first;
    for (; row < end && prize < m_prizes.size(); ++prize) {
        const qint64 offset = row - m_firstRowOf.at(prize);
        // The count is bounded by what is left in this prize; a prize with nothing left is
        // skipped.
        const qint64 wanted = std::min(end - row, m_prizes.at(prize).winners - offset);
        if (wanted <= 0)
            continue;
        const Prize& current = m_prizes.at(prize);
        const qsizetype before = out.size();
        Resume last{-1, prize, {}, 0};
        const auto keep = [&](const Row& winner, const QVariant& time) {
            out << winner;
            last.updateTime = time;
            last.userId = winner.userId;
        };
        // A read that goes on where the previous one stopped takes the next rows by their key instead of
        // skipping all the rows before them.
        const bool goesOn = offset > 0 && m_resume.nextRow == row && m_resume.prize == prize;
        // afterKey takes 11 binds. The first part takes the same time with a larger UserID (prize,
        // time, user, limit). The second takes older times (prize, time, limit). The third takes
        // untimed rows only when the stored time is not null (prize, time, limit). A final limit
        // caps the union. With a null stored time, "UpdateTime < NULL" matches nothing, so only
        // later untimed rows follow.
        const bool read = goesOn
            ? readWinners(m_db, current, afterKey,
                          {current.id, m_resume.updateTime, m_resume.userId, wanted, current.id, m_resume.updateTime,
                           wanted, current.id, m_resume.updateTime, wanted, wanted},
                          int(row + 1), keep, errorText)
            : readWinners(m_db, current, offset, wanted, int(row + 1), keep, errorText);
        if (!read)
            return false;
        // Resume is stored only when every wanted row came back, so a range with vanished rows is
        // read again by offset next time.
        if (out.size() - before == wanted) {
            last.nextRow = row + wanted;
            m_resume = last;
        } else {
            m_resume = Resume();
        }
        // Missing rows become blanks at the end of this prize's range: 5 wanted with 3 returned
        // adds numbers row+4 and row+5.
        for (qint64 missing = out.size() - before; missing < wanted; ++missing) {
            Row blank;
            blank.number = int(row + missing + 1);
            out << blank;
        }
        row += wanted;
    }
    return true;
}

} // namespace WinnersWalk
