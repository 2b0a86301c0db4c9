#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class MainDatabase;
class QSqlError;

// A row of JPList as the prize windows edit it.
struct PrizeRecord {
    qint64 id = 0;
    qint64 orderNum = 0;
    QString jxName;
    qint64 jxNum = 0;
    qint64 jxGroup = 0;
    QString jpName;
    QString jpPhoto;      // "Photos/JP" + ID + extension, or empty
    int isReLuck = 0;
    int rangeType = 0;
    qint64 rangeNum1 = 0;
    qint64 rangeNum2 = 0;
    int rangeOnly = 0;    // 1: too few left inside the range draws only those, never from outside
    int checkInOnly = -1; // "仅抽取已签到人员": -1 as the draw wizard says, 1 only checked-in people, 0 everybody
};

// The statements of the prize windows on JPList and, where a prize's winners go with it, on UserList.
// Every value is bound; every change that touches more than one row runs in one transaction, so a crash
// leaves either the state before or the state after it. Each function returns false on a database error
// (lastError()).
class PrizeQueries final
{
public:
    explicit PrizeQueries(MainDatabase& db);

    // All prizes in draw order.
    bool list(QList<PrizeRecord>& out);
    bool find(qint64 id, std::optional<PrizeRecord>& out);
    // True when some participant's won-prize list holds the prize.
    bool hasWinners(qint64 id, bool& out);

    // Writes the edited fields (JXHave becomes 0). With clearWinners the prize's entries leave every
    // won-prize list in the same transaction; a list left empty gets result code 0.
    bool save(const PrizeRecord& prize, bool clearWinners);
    // The next free prize ID (largest + 1, 1 for an empty table).
    bool nextId(qint64& out);
    // Inserts prize with its ID (nextId()) at the end of the draw order; orderNum is set. withRange false
    // leaves the range columns to their defaults (no range).
    bool add(PrizeRecord& prize, bool withRange = true);
    // Clears the winners of the prizes, deletes them and renumbers the rest 1..N in their order.
    bool remove(const QList<qint64>& ids);
    // Swaps the prize with its neighbour one place later (down) or earlier; moved false at either end.
    bool move(qint64 id, bool down, bool& moved);
    // Adds places to a prize; refused (false with lastError()) when the total would pass maxCount.
    bool topUp(qint64 id, qint64 places, qint64 maxCount);

    QString lastError() const { return m_lastError; }

private:
    bool fail(const QString& error);
    // The engine's error in the operator's words, naming the operation under way (m_doing).
    bool fail(const QSqlError& error);
    bool readAll(QList<PrizeRecord>& out);
    bool lookup(qint64 id, std::optional<PrizeRecord>& out);
    bool run(const QString& sql, const QVariantList& binds = {});
    bool clearWinnersOf(qint64 id);

    MainDatabase& m_db;
    QString m_lastError;
    QString m_doing;
};
