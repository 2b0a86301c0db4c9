/*
 * Runs the draw screen's SQL on the main database: prize rows, winners, participant lookups, and
 * the random choice of winners and scrolling names. Eligibility is built from a DrawRule as a
 * Condition, an SQL fragment with its positional binds: baseCondition says who may win at all, and
 * primaryRange or fallbackRange adds the DiffNum range or its outside. choose hands such
 * conditions to DrawRandom as a pool of two callbacks, one checking probed IDs and one listing
 * every eligible ID, first for the range and then for its outside, and finally reads the names in
 * the chosen order. Every failing statement leaves its described error in m_lastError and makes
 * its function return false.
 */
#include "DrawQueries.h"

#include "DatabaseError.h"
#include "DrawRandom.h"
#include "MainDatabase.h"
#include "ResultOperations.h"

#include <QSqlError>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The column order fixes the indices readPrizes reads, 0 for ID through 12 for CheckInOnly; each
// query only appends its WHERE, ORDER and LIMIT text.
const QString prizeColumns = QStringLiteral(
    "SELECT ID, OrderNum, JXName, JXNum, JXGroup, JPName, JPPhoto, isReLuck, RangeType, RangeNum1, RangeNum2, "
    "RangeOnly, CheckInOnly FROM JPList ");

// Random probes per Start: enough to fill a batch when most IDs are eligible, bounded so that a sparse
// table costs little before the whole-table ordering takes over.
// A pool is read whole once this many probes hit it less than once in smallPoolHitPercent, if it has at
// most smallPoolRows rows.
constexpr int smallPoolAfterProbes = 64;
// hits * 100 < probes means fewer than one hit per hundred probes: no hit in 64 probes reads the
// pool, one hit in 64 does not.
constexpr int smallPoolHitPercent = 100;
// The pool is read with LIMIT smallPoolRows + 1, so a 20001st row marks it large without reading
// the rest.
constexpr qint64 smallPoolRows = 20000;

// Sixteen probes per wanted row plus 64, at most 4000: 10 rows take 224 probes, while 300 rows
// would take 4864 and get 4000.
int probeCount(int count)
{
    return std::min(4000, 16 * count + 64);
}

}

// onlyInRange needs a range type from 1 to 4, since other types add no range to stay inside.
// checkInOnly 1 always restricts and 0 never does. Any other value, such as the -1 read for NULL,
// follows the wizard.
DrawRule DrawRule::of(const PrizeRow& prize, bool wizardCheckInOnly)
{
    DrawRule rule;
    rule.prizeId = prize.id;
    rule.excludeEveryWinner = prize.isReLuck == 1;
    rule.rangeType = prize.rangeType;
    rule.rangeNum1 = prize.rangeNum1;
    rule.rangeNum2 = prize.rangeNum2;
    rule.onlyInRange = prize.rangeOnly == 1 && prize.rangeType >= 1 && prize.rangeType <= 4;
    rule.checkedInOnly = prize.checkInOnly == 1 || (prize.checkInOnly != 0 && wizardCheckInOnly);
    return rule;
}

DrawQueries::DrawQueries(MainDatabase& db)
    : m_db(db)
{
}

// Who is eligible at all; the range rules only narrow this down. Every query of the draw starts here.
DrawQueries::Condition DrawQueries::baseCondition(const DrawRule& rule)
{
    Condition condition;
    // With excludeEveryWinner any non-empty JxID excludes a participant. Otherwise JxID is
    // searched for this prize's WonPrizeList entry, so only winners of this prize are left out.
    // UserStatus 1 excludes in both cases.
    if (rule.excludeEveryWinner)
        condition = {QStringLiteral("(JxID IS NULL OR JxID = '') AND UserStatus <> 1"), {}};
    else
        condition = {QStringLiteral("(JxID IS NULL OR instr(JxID, ?) = 0) AND UserStatus <> 1"),
                     {WonPrizeList::entry(rule.prizeId)}};
    if (rule.checkedInOnly)
        condition.sql += QLatin1String(" AND ID IN (SELECT UserID FROM CheckIn)");
    return condition;
}

// The range the prize prefers, comparing DiffNum with rangeNum1, or for type 4 with the open
// interval up to rangeNum2; other types have no range.
std::optional<DrawQueries::Condition> DrawQueries::primaryRange(const DrawRule& rule)
{
    const int n1 = rule.rangeNum1;
    switch (rule.rangeType) {
    case 1: return Condition{QStringLiteral("DiffNum > ?"), {n1}};
    case 2: return Condition{QStringLiteral("DiffNum = ?"), {n1}};
    case 3: return Condition{QStringLiteral("DiffNum < ?"), {n1}};
    case 4: return Condition{QStringLiteral("(DiffNum > ? AND DiffNum < ?)"), {n1, rule.rangeNum2}};
    default: return std::nullopt;
    }
}

// The outside of the primary range, so the two never match the same row: > n becomes <= n, < n
// becomes >= n, and the open interval becomes everything at or beyond its ends. Type 2 with a
// non-zero n falls back only to DiffNum 0, not to every other value; with n 0 its fallback is
// every non-zero DiffNum.
std::optional<DrawQueries::Condition> DrawQueries::fallbackRange(const DrawRule& rule)
{
    const int n1 = rule.rangeNum1;
    switch (rule.rangeType) {
    case 1: return Condition{QStringLiteral("DiffNum <= ?"), {n1}};
    case 2:
        if (n1 != 0)
            return Condition{QStringLiteral("DiffNum = 0"), {}};
        return Condition{QStringLiteral("DiffNum <> 0"), {}};
    case 3: return Condition{QStringLiteral("DiffNum >= ?"), {n1}};
    case 4: return Condition{QStringLiteral("(DiffNum <= ? OR DiffNum >= ?)"), {n1, rule.rangeNum2}};
    default: return std::nullopt;
    }
}

// Reads ID and name from the first two columns of any statement and binds the values positionally
// in list order. out is cleared first, so a failed prepare or exec leaves it empty.
bool DrawQueries::runCandidates(const QString& sql, const QVariantList& binds, QList<Candidate>& out)
{
    out.clear();
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    while (query.next())
        out.append({query.value(0).toLongLong(), query.value(1).toString()});
    return true;
}

// The sql argument is only the WHERE, ORDER or LIMIT part, appended to prizeColumns.
bool DrawQueries::readPrizes(const QString& sql, const QVariantList& binds, QList<PrizeRow>& out)
{
    out.clear();
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    if (!query.prepare(prizeColumns + sql)) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    while (query.next()) {
        PrizeRow row;
        row.id = query.value(0).toLongLong();
        row.orderNum = query.value(1).toInt();
        row.jxName = query.value(2).toString();
        // Counts beyond what the prize dialogs allow would wrap in the batch arithmetic (a "-1" prize, a Start
        // that draws nothing): such a prize is refused by name.
        for (const auto& [column, field] : {std::pair{3, "奖品名额"}, std::pair{4, "抽奖批次"}}) {
            // The count columns are checked on their raw values before the int conversions below,
            // given the prize's JXName and the field's label. The first problem stops the read and
            // becomes the error.
            const QString problem = ResultOperations::prizeCountProblem(query.value(2).toString(),
                                                                        QString::fromUtf8(field), query.value(column));
            if (!problem.isEmpty()) {
                m_lastError = problem;
                return false;
            }
        }
        row.jxNum = int(query.value(3).toLongLong());
        row.jxGroup = int(query.value(4).toLongLong());
        row.jpName = query.value(5).toString();
        row.jpPhoto = query.value(6).toString();
        row.isReLuck = query.value(7).toInt();
        row.rangeType = query.value(8).toInt();
        row.rangeNum1 = query.value(9).toInt();
        row.rangeNum2 = query.value(10).toInt();
        row.rangeOnly = query.value(11).toInt();
        // A NULL CheckInOnly becomes -1, which DrawRule::of leaves to the wizard.
        row.checkInOnly = query.value(12).isNull() ? -1 : query.value(12).toInt();
        out.append(row);
    }
    return true;
}

bool DrawQueries::prize(qint64 id, std::optional<PrizeRow>& out)
{
    QList<PrizeRow> rows;
    if (!readPrizes(QStringLiteral("WHERE ID = ? LIMIT 1"), {id}, rows))
        return false;
    // An unknown ID is not an error: the call succeeds with nullopt.
    out = rows.isEmpty() ? std::nullopt : std::optional<PrizeRow>(rows.first());
    return true;
}

bool DrawQueries::prizesByOrder(QList<PrizeRow>& out)
{
    return readPrizes(QStringLiteral("ORDER BY OrderNum ASC"), {}, out);
}

// next takes the smallest OrderNum above orderNum, otherwise the largest below it; past either end
// the result is nullopt.
bool DrawQueries::neighbour(int orderNum, bool next, std::optional<PrizeRow>& out)
{
    QList<PrizeRow> rows;
    const QString sql = next ? QStringLiteral("WHERE OrderNum > ? ORDER BY OrderNum ASC LIMIT 1")
                             : QStringLiteral("WHERE OrderNum < ? ORDER BY OrderNum DESC LIMIT 1");
    if (!readPrizes(sql, {orderNum}, rows))
        return false;
    out = rows.isEmpty() ? std::nullopt : std::optional<PrizeRow>(rows.first());
    return true;
}

bool DrawQueries::winners(qint64 prizeId, QList<Candidate>& out)
{
    // CROSS JOIN keeps UserWins as the outer table in SQLite's planning, so this prize's wins are
    // found first and each user is looked up by ID. Wins without a UserList row drop out.
    return runCandidates(QStringLiteral("SELECT u.ID, u.UserName FROM UserWins AS w CROSS JOIN UserList AS u "
                                        "ON u.ID = w.UserID WHERE w.PrizeID = ? "
                                        "ORDER BY w.UpdateTime DESC, w.UserID ASC"),
                         {prizeId}, out);
}

bool DrawQueries::people(const QList<qint64>& ids, QList<PersonRow>& out)
{
    out.clear();
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    // One prepared statement runs once per ID, and out follows the order of ids. An ID without a
    // UserList row adds nothing, and a participant without a CheckIn row gets an empty CheckTime.
    // Of several CheckIn rows only the first returned is used.
    if (!query.prepare(QStringLiteral("SELECT u.UserName, u.UserPart, c.CheckTime FROM UserList u "
                                      "LEFT JOIN CheckIn c ON c.UserID = u.ID WHERE u.ID = ?"))) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    for (const qint64 id : ids) {
        query.addBindValue(id);
        if (!query.exec()) {
            m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
            // Rows already read are dropped, so out is either complete or empty.
            out.clear();
            return false;
        }
        if (query.next())
            out.append({id, query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
        // Releases the result before the next ID is bound and executed.
        query.finish();
    }
    return true;
}

bool DrawQueries::anyCheckIn(bool& out)
{
    QSqlQuery query(m_db.db());
    // EXISTS stops at the first CheckIn row, so the cost does not grow with the table.
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM CheckIn)")) || !query.next()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    out = query.value(0).toBool();
    return true;
}

bool DrawQueries::winnerCount(qint64 prizeId, int& out)
{
    QSqlQuery query(m_db.db());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM UserWins WHERE PrizeID = ?"));
    query.addBindValue(prizeId);
    if (!query.exec() || !query.next()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    out = query.value(0).toInt();
    return true;
}

bool DrawQueries::idSpan(qint64& low, qint64& span)
{
    QSqlQuery query(m_db.db());
    // Two subqueries: each is one step down the primary key, where min and max together scan the table.
    if (!query.exec(QStringLiteral("SELECT (SELECT min(ID) FROM UserList), (SELECT max(ID) FROM UserList)"))
        || !query.next()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    // An empty table gives NULL for min; span 0 then tells callers there is nothing to draw from.
    if (query.value(0).isNull()) {
        low = 0;
        span = 0;
        return true;
    }
    low = query.value(0).toLongLong();
    // span counts every ID from min to max inclusive, gaps included: IDs 5 to 104 give low 5 and
    // span 100.
    span = query.value(1).toLongLong() - low + 1;
    return true;
}

bool DrawQueries::probe(const Condition& condition, qint64 low, qint64 span, int count, QList<Candidate>& out)
{
    // Without IDs there is nothing to probe, and the result is empty without running a statement.
    if (span <= 0) {
        out.clear();
        return true;
    }
    // Every probe is an independent uniform ID of the span (SQLite's 64-bit random(), sign bit cleared);
    // the eligible rows hit form a uniform sequence of the eligible set, so its first `count` distinct
    // rows are a uniform choice among them.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE probe(n, r) AS ("
        " SELECT 1, ? + ((random() & 9223372036854775807) % ?)"
        " UNION ALL"
        " SELECT n + 1, ? + ((random() & 9223372036854775807) % ?) FROM probe WHERE n < ?) "
        "SELECT u.ID, u.UserName FROM probe CROSS JOIN UserList AS u ON u.ID = probe.r "
        "WHERE %1 GROUP BY u.ID ORDER BY min(probe.n) LIMIT ?").arg(condition.sql);
    // Binds follow the placeholders in order: low and span for the first probe, the same again for
    // the recursive step, and the probe count as the recursion limit. Then come the condition's
    // own binds, and count for the LIMIT. Masking the sign bit keeps the remainder in 0 .. span -
    // 1.
    QVariantList binds{low, span, low, span, probeCount(count)};
    binds += condition.binds;
    binds << count;
    return runCandidates(sql, binds, out);
}

// The condition's binds come first and count last, matching the placeholder order of the inner
// query.
bool DrawQueries::ordered(const Condition& condition, int count, QList<Candidate>& out)
{
    // Every row meeting the condition gets its own random key; the smallest count keys win. The condition
    // is answered from UserList_DiffNum where it can be, and names are read for the chosen rows only.
    return runCandidates(QStringLiteral("SELECT u.ID, u.UserName FROM (SELECT ID, random() AS r FROM UserList WHERE ")
                             + condition.sql
                             + QLatin1String(" ORDER BY r LIMIT ?) AS pick CROSS JOIN UserList AS u ON u.ID = pick.ID "
                                             "ORDER BY pick.r"),
                         condition.binds + QVariantList{count}, out);
}

// The base condition joined with the primary range, or with the fallback when fallback is true. A
// rule whose range type is not 1 to 4 gets the base condition alone either way.
DrawQueries::Condition DrawQueries::eligibility(const DrawRule& rule, bool fallback)
{
    Condition condition = baseCondition(rule);
    if (const std::optional<Condition> range = fallback ? fallbackRange(rule) : primaryRange(rule)) {
        condition.sql += QLatin1String(" AND ") + range->sql;
        condition.binds += range->binds;
    }
    return condition;
}

bool DrawQueries::choose(const DrawRule& rule, int count, const QByteArray& key, QList<Candidate>& out)
{
    out.clear();
    // Both reports are reset first, so a call that returns early never shows the previous call's
    // values.
    m_lastChoiceProbed = false;
    m_lastToppedUp = 0;
    // A count of 0 or less, like a table without IDs below, is an empty success, not an error.
    if (count <= 0)
        return true;
    qint64 low = 0;
    qint64 span = 0;
    if (!idSpan(low, span))
        return false;
    if (span == 0)
        return true;

    // Builds a DrawRandom::Pool for one condition. Its two callbacks share one Known through a
    // shared_ptr, so every copy of the pool updates the same counts and cache.
    const auto poolOf = [this](const Condition& condition) {
        // A pool that probes keep missing is small: it is read once (by the DiffNum index where the rule
        // allows) and later probes and the list are answered from memory, with the same answers.
        struct Known {
            int probes = 0;
            int hits = 0;
            bool large = false;
            std::optional<QSet<qint64>> set;
            QList<qint64> sorted;
        };
        auto known = std::make_shared<Known>();
        // A limit of 0 reads the whole pool; a positive limit is written into the SQL as text.
        const auto readPool = [this, condition](QList<qint64>& ids, qint64 limit) {
            QSqlQuery query(m_db.db());
            query.setForwardOnly(true);
            // Unordered, so that the condition may be answered from the DiffNum index; sorted here.
            query.prepare(QStringLiteral("SELECT ID FROM UserList WHERE ") + condition.sql
                          + (limit > 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString()));
            for (const QVariant& value : condition.binds)
                query.addBindValue(value);
            if (!query.exec()) {
                m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
                return false;
            }
            while (query.next())
                ids << query.value(0).toLongLong();
            std::sort(ids.begin(), ids.end());
            return true;
        };
        DrawRandom::Pool pool;
        pool.probe = [this, condition, known, readPool](const QList<qint64>& probes, QList<qint64>& eligible) {
            // The whole-pool read is tried at most once per pool: it either fills set or marks
            // large, and neither is ever reset.
            if (!known->set && !known->large && known->probes >= smallPoolAfterProbes
                && known->hits * smallPoolHitPercent < known->probes) {
                QList<qint64> ids;
                if (!readPool(ids, smallPoolRows + 1))
                    return false;
                // Up to 20000 IDs are kept both as a set for probes and as the sorted list for
                // list(). A larger pool is marked large and keeps being probed in the database.
                if (ids.size() <= smallPoolRows) {
                    known->set = QSet<qint64>(ids.begin(), ids.end());
                    known->sorted = ids;
                } else {
                    known->large = true;
                }
            }
            // Once the pool is cached, probes are answered here without touching the counters,
            // which have served their purpose.
            if (known->set) {
                for (qint64 id : probes) {
                    if (known->set->contains(id))
                        eligible << id;
                }
                return true;
            }
            // The probed IDs travel as one JSON array bound to a single placeholder, ahead of the
            // condition's binds. Repeated probes collapse through DISTINCT, and the name column is
            // left empty because only IDs are used.
            QStringList texts;
            texts.reserve(probes.size());
            for (qint64 id : probes)
                texts << QString::number(id);
            QList<Candidate> rows;
            // The probes come through a subquery that names only its value: json_each's own "id" column
            // would otherwise make the condition's ID ambiguous.
            if (!runCandidates(QStringLiteral("SELECT DISTINCT u.ID, '' FROM (SELECT value AS probeId FROM json_each(?)) AS p "
                                              "CROSS JOIN UserList AS u ON u.ID = p.probeId WHERE ") + condition.sql,
                               QVariantList{QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']')}
                                   + condition.binds,
                               rows))
                return false;
            for (const Candidate& row : rows)
                eligible << row.id;
            // Only probes answered by the database count: after 64 probes with no row, the next
            // call reads the pool.
            known->probes += int(probes.size());
            known->hits += int(rows.size());
            return true;
        };
        // Returns the cached sorted IDs when the pool was read small, otherwise a fresh read
        // without a limit, sorted by readPool.
        pool.list = [known, readPool](QList<qint64>& ids) {
            if (known->set) {
                ids = known->sorted;
                return true;
            }
            return readPool(ids, 0);
        };
        return pool;
    };

    QList<qint64> ids;
    bool probed = false;
    // The range is chosen first, labelled "in"; probed is kept for lastChoiceProbed.
    if (!DrawRandom::choose(key, QStringLiteral("in"), low, span, m_probeThreshold, count,
                            poolOf(eligibility(rule, false)), ids, &probed))
        return false;
    m_lastChoiceProbed = probed;
    // Too few inside the range: every one of them, topped up by a uniform choice outside it (the two
    // conditions never hold for the same row).
    const int inside = int(ids.size());
    // The top-up needs a fallback, so range types 1 to 4, and a rule that does not draw only
    // inside. Asking for 10 with 7 found inside requests 3 labelled "out". m_lastToppedUp counts
    // how far ids grew, for example 2 if only 2 were found.
    if (inside < count && fallbackRange(rule) && !rule.onlyInRange) {
        if (!DrawRandom::choose(key, QStringLiteral("out"), low, span, m_probeThreshold, count - inside,
                                poolOf(eligibility(rule, true)), ids))
            return false;
        m_lastToppedUp = int(ids.size()) - inside;
    }
    // No winner, so no name lookup.
    if (ids.isEmpty())
        return true;
    // Names of the chosen, in the order chosen.
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    QList<Candidate> named;
    // ORDER BY p.key, the array index in json_each, keeps the chosen order. An ID without a
    // UserList row yields no name.
    if (!runCandidates(QStringLiteral("SELECT u.ID, u.UserName FROM json_each(?) AS p CROSS JOIN UserList AS u "
                                      "ON u.ID = p.value ORDER BY p.key"),
                       {QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']')}, named))
        return false;
    // out is only replaced once the names were read, so a failing lookup leaves it empty from the
    // clear above.
    out = named;
    return true;
}

bool DrawQueries::scrollNames(const DrawRule& rule, int count, QList<Candidate>& out)
{
    out.clear();
    if (count <= 0)
        return true;
    Condition condition = baseCondition(rule);
    const std::optional<Condition> primary = primaryRange(rule);
    if (rule.onlyInRange && primary) {
        // Nobody outside the range can win, so nobody outside it scrolls past either.
        condition.sql += QLatin1String(" AND ") + primary->sql;
        condition.binds += primary->binds;
    } else if (rule.rangeType == 2 && rule.rangeNum1 != 0) {
        condition.sql += QLatin1String(" AND DiffNum IN (?, 0)");
        condition.binds << rule.rangeNum1;
    }
    qint64 low = 0;
    qint64 span = 0;
    if (!idSpan(low, span))
        return false;
    // Large tables are probed first. Only an empty probe result falls back to ordering every
    // eligible row; a short non-empty result is returned as it is.
    if (span >= m_probeThreshold) {
        if (!probe(condition, low, span, count, out))
            return false;
        if (!out.isEmpty())
            return true;
    }
    return ordered(condition, count, out);
}

bool DrawQueries::keyNames(int keyAsc, QStringList& out)
{
    out.clear();
    QSqlQuery query(m_db.db());
    // Several rows may share a key code; all their names come back in ID order.
    query.prepare(QStringLiteral("SELECT KeyName FROM KeyBoard WHERE KeyAsc = ? ORDER BY ID ASC"));
    query.addBindValue(keyAsc);
    if (!query.exec()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    while (query.next())
        out << query.value(0).toString();
    return true;
}

bool DrawQueries::sampleName(std::optional<QString>& out)
{
    // Small lists are counted whole; large ones by the names at 600 random IDs, so the first Start
    // after opening costs the same for a hundred thousand participants as for a million.
    QSqlQuery span(m_db.db());
    // An empty table gives NULL for both, read as 0, so width is 1 and the whole-table count below
    // finds no names.
    if (!span.exec(QStringLiteral("SELECT (SELECT min(ID) FROM UserList), (SELECT max(ID) FROM UserList)")) || !span.next()) {
        m_lastError = DatabaseError::describe(span.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    const qint64 low = span.value(0).toLongLong();
    const qint64 width = span.value(1).toLongLong() - low + 1;
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    bool counted = true;
    // Above 20000 IDs, 600 probes each take the first ID at or above a random point and record its
    // name length. Row 0 of the recursion carries no point and is filtered out, and MATERIALIZED
    // keeps the sample evaluated once.
    if (width > 20000) {
        query.prepare(QStringLiteral(
            "WITH RECURSIVE probe(n, x) AS (SELECT 0, NULL UNION ALL "
            "SELECT n + 1, ? + abs(random() % ?) FROM probe WHERE n < 600), "
            "sample(len) AS MATERIALIZED (SELECT (SELECT length(UserName) FROM UserList WHERE ID >= probe.x "
            "ORDER BY ID LIMIT 1) FROM probe WHERE x IS NOT NULL) "
            "SELECT len, COUNT(*) FROM sample WHERE len IS NOT NULL GROUP BY len ORDER BY len"));
        query.addBindValue(low);
        query.addBindValue(width);
        counted = query.exec();
    } else {
        // Otherwise every name's length is counted.
        counted = query.exec(QStringLiteral("SELECT length(UserName), COUNT(*) FROM UserList GROUP BY 1 ORDER BY 1"));
    }
    if (!counted) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    QList<std::pair<qint64, qint64>> lengths;
    qint64 total = 0;
    while (query.next()) {
        lengths.append({query.value(0).toLongLong(), query.value(1).toLongLong()});
        total += lengths.last().second;
    }
    out.reset();
    if (total == 0)
        return true;
    // The shortest length covering at least 95 of every 100 counted names: 50 names of length 2,
    // 45 of length 3 and 5 of length 10 reach 95 at length 3, so 3 is chosen.
    qint64 length = lengths.last().first;
    qint64 covered = 0;
    for (const auto& [chars, count] : lengths) {
        covered += count;
        if (covered * 100 >= total * 95) {
            length = chars;
            break;
        }
    }
    QSqlQuery name(m_db.db());
    // Any name of that length serves; if none is found, out stays nullopt and the call still
    // succeeds.
    name.prepare(QStringLiteral("SELECT UserName FROM UserList WHERE length(UserName) = ? LIMIT 1"));
    name.addBindValue(length);
    if (!name.exec()) {
        m_lastError = DatabaseError::describe(name.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    if (name.next())
        out = name.value(0).toString();
    return true;
}

bool DrawQueries::photos(QStringList& out)
{
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    // A NULL UserPhoto also fails the <> comparison and is skipped; ORDER BY rowid gives the
    // table's own order.
    if (!query.exec(QStringLiteral("SELECT UserPhoto FROM UserList WHERE UserPhoto <> '' ORDER BY rowid"))) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取抽奖数据"), m_db.db());
        return false;
    }
    out.clear();
    while (query.next())
        out << query.value(0).toString();
    return true;
}
