#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class MainDatabase;

// The won-prize list (JxID): "|" + prize ID + "|" per prize won, "无" after a forfeit.
namespace WonPrizeList {
inline const QString forfeited = QStringLiteral("无");
QString entry(qint64 prizeId);                      // "|5|"
// "|3||5|" -> "0,3,5,0" for an ID-in-list condition; "无" or empty -> "0,0".
QString idListCondition(const QString& jxId);
QList<qint64> prizeIds(const QString& jxId);
}

// Result codes of UserList.UserStatus.
enum UserStatusCode { StatusNormal = 0, StatusForfeited = 1, StatusCollected = 2, StatusWon = 3 };

// The result operations every window shares. They keep the invariants: code 3 exactly when JxID holds
// an entry, code 1 exactly when JxID is "无", code 0 with an empty list. Each returns false on a database
// error, with the description in errorText.
namespace ResultOperations {
// Runs inside an operation's transaction after its statement and before the commit (the draw's public
// record appends its entry there); false, with errorText, rolls the operation back.
using Journal = std::function<bool(QString* errorText)>;

// Appends P's entry to each participant's list, code 3, UpdateTime = when (to the second), all in one
// statement. The caller then stores P as selJxid in config.ini.
bool recordWinners(MainDatabase& db, const QList<qint64>& participantIds, qint64 prizeId,
                   const QDateTime& when, QString* errorText = nullptr, const Journal& journal = {});
// Removes every entry of prize P from the given participants' lists (all of its winners when ids is
// empty); a list left empty gets code 0, a list keeping other prizes keeps its code.
bool removePrize(MainDatabase& db, qint64 prizeId, const QList<qint64>& participantIds = {},
                 QString* errorText = nullptr, const Journal& journal = {});
// JxID "无" and code 1: every prize of those participants is dropped at once.
bool forfeit(MainDatabase& db, const QList<qint64>& participantIds, QString* errorText = nullptr,
             const Journal& journal = {});
// Empty list and code 0 for every participant, forfeits included. The caller then sets selJxid to 0.
bool resetAll(MainDatabase& db, QString* errorText = nullptr, const Journal& journal = {});

struct WinnerRow {
    qint64 id = 0;
    QString userName;
    QString userPart;
    int userStatus = 0;
    QDateTime updateTime;
};
// Winners of prize P, newest first by UpdateTime, ties by ID ascending.
QList<WinnerRow> winnersOf(MainDatabase& db, qint64 prizeId, QString* errorText = nullptr);

struct PrizeStatistics {
    qint64 prizeCount = 0;
    qint64 totalWinners = 0;   // SUM(JXNum)
    qint64 totalBatches = 0;   // SUM(JXGroup)
};
// Refuses, naming the first such prize, when a prize's JXNum or JXGroup lies outside 1..maxPrizeCount.
bool prizeStatistics(MainDatabase& db, PrizeStatistics& out, QString* errorText = nullptr);

// The largest number of winners or batches of a prize (six digits in the prize dialogs).
constexpr qint64 maxPrizeCount = 999999;
// value as a count of winners or batches when it is a whole number within 1..maxPrizeCount.
std::optional<qint64> prizeCount(const QVariant& value);
// Empty when value is such a count; else the message naming the prize (jxName), the field ("奖品名额",
// "抽奖批次") and the value read.
QString prizeCountProblem(const QString& jxName, const QString& field, const QVariant& value);
// Number of (participant, prize) wins over all prizes in OrderNum order; forfeits count for nothing.
bool countWins(MainDatabase& db, qint64& out, QString* errorText = nullptr);
// The progress text: "0%" without prizes, else round-half-even(wins / quota * 100) + "%".
QString progressText(qint64 prizeCount, qint64 wins, qint64 quota);
}
