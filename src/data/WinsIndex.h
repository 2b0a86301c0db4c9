#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The index of wins: one row (PrizeID, UserID, UpdateTime) per prize a participant's won-prize list
// (UserList.JxID) holds, so that counts, winners and progress read an index instead of testing every
// participant's text. JxID stays the stored truth; triggers on UserList keep UserWins in step inside
// the same statement as every change of JxID, whichever window or tool makes it.
//
// A prize P counts as held exactly when the text "|P|" occurs in JxID (P written without leading zeros),
// which is how every query of the won-prize list has always matched it.
namespace WinsIndex {

// What ensure() found: nothing to do, or the index created anew.
enum class Outcome { Unchanged, Created };

// Creates the table, its triggers and the indexes of UserList the draw queries need, when missing or
// made by another version (filled from JxID). When every definition is current the rows are trusted:
// the triggers in the file keep them, whoever writes. Cost independent of the participants then.
// False with errorText on a database error.
bool ensure(QSqlDatabase db, Outcome* outcome = nullptr, QString* errorText = nullptr);

// True when UserWins holds exactly the wins written in JxID (also false on a database error). Reads every
// participant holding a prize: for checks and tools, not for opening a home.
bool agrees(QSqlDatabase db, QString* errorText = nullptr);

// Refills UserWins from JxID in one transaction.
bool rebuild(QSqlDatabase db, QString* errorText = nullptr);

// Participants from which building the index takes long enough (about 0.15 s per 100,000) to tell the operator.
inline constexpr qint64 noticeRows = 100000;

// While one lives, ensure() calls notice just before it creates or rebuilds the index over a participant
// table of at least minimumRows rows (start-up shows a small window through it).
class LongWorkNotice final
{
public:
    explicit LongWorkNotice(std::function<void()> notice, qint64 minimumRows = noticeRows);
    ~LongWorkNotice();
    LongWorkNotice(const LongWorkNotice&) = delete;
    LongWorkNotice& operator=(const LongWorkNotice&) = delete;

    // Calls the notice of the living object, when there is one and db holds enough participants.
    static void announce(QSqlDatabase db);

private:
    std::function<void()> m_notice;
    qint64 m_minimumRows;
    LongWorkNotice* m_outer;
};

}
