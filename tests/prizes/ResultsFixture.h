#pragma once

#include "MainDatabase.h"
#include "ResultOperations.h"
#include "TestSql.h"

#include <QDateTime>
#include <QTest>

// Small results fixture shared by the results tests: three prizes in OrderNum order 二等奖 (ID 2),
// 特等奖 (ID 7, nobody drawn), 一等奖 (ID 1). 甲 won 2, then 乙 won 2, then 甲 and 丙 won 1; 丙 forfeited.
// Listed newest first by the latest win: 1 二等奖 甲, 2 二等奖 乙, 3 一等奖 甲.
namespace ResultsFixture {

inline bool drawSomePrizes(MainDatabase& db)
{
    const QDate day(2027, 1, 1);
    return emptyEventLists(db)
        && tryExec(db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES "
                       "(1, '一等奖', 1, 1, '电脑', 3), (2, '二等奖', 2, 1, '耳机', 1), (7, '特等奖', 1, 1, '汽车', 2)")
        && tryExec(db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES "
                       "(1, ' 甲 ', '研发部'), (2, '乙', NULL), (3, '丙', '')")
        && ResultOperations::recordWinners(db, {1}, 2, QDateTime(day, QTime(20, 0)))
        && ResultOperations::recordWinners(db, {2}, 2, QDateTime(day, QTime(20, 5)))
        && ResultOperations::recordWinners(db, {1, 3}, 1, QDateTime(day, QTime(21, 0)))
        && ResultOperations::forfeit(db, {3});
}

} // namespace ResultsFixture
