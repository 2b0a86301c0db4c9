#pragma once

// The large event both benchmarks measure, generated once per size and kept under /tmp between runs:
// participants with names of 3 to 6 characters, a tenth of them holding one of ten finished prizes; DiffNum 1..9
// except for one participant in a thousand, who holds 777. Prizes still to draw cover every range rule,
// with and without isReLuck, and three rules that only that 0.1% meets.
#include "HomeFolder.h"
#include "MainDatabase.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <cstdio>

namespace BenchHome {

inline constexpr int finishedPrizes = 10;
inline constexpr int firstOpenPrize = 11;
inline constexpr int rareDiffNum = 777;

struct OpenPrize {
    const char* label;
    int isReLuck;
    int rangeType;
    int n1;
    int n2;
};
// The prizes still to draw, IDs firstOpenPrize on, in this order.
inline const OpenPrize openPrizes[] = {
    {"rule 0", 0, 0, 0, 0},
    {"rule 0, isReLuck", 1, 0, 0, 0},
    {"rule 1 (> 5)", 0, 1, 5, 0},
    {"rule 2 (= 3)", 0, 2, 3, 0},
    {"rule 3 (< 5)", 1, 3, 5, 0},
    {"rule 4 (2..7)", 0, 4, 2, 7},
    {"rule 1, 0.1% (> 776)", 0, 1, rareDiffNum - 1, 0},
    {"rule 2, 0.1% (= 777)", 0, 2, rareDiffNum, 0},
    {"rule 4, 0.1% (776..778)", 1, 4, rareDiffNum - 1, rareDiffNum + 1},
};
inline constexpr int openPrizeCount = int(sizeof(openPrizes) / sizeof(openPrizes[0]));

inline bool fill(MainDatabase& db, int participants)
{
    QSqlDatabase connection = db.db();
    QSqlQuery query(connection);
    if (!connection.transaction())
        return false;
    query.exec(QStringLiteral("DELETE FROM UserList"));
    query.exec(QStringLiteral("DELETE FROM JPList"));
    query.prepare(QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck, "
                                 "RangeType, RangeNum1, RangeNum2, JXHave) VALUES (?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, 0)"));
    const int winnersEach = participants / 10 / finishedPrizes;
    for (int i = 0; i < finishedPrizes + openPrizeCount; ++i) {
        const bool finished = i < finishedPrizes;
        const OpenPrize rule = finished ? OpenPrize{"", 0, 0, 0, 0} : openPrizes[i - finishedPrizes];
        for (const QVariant& v : QVariantList{i + 1, QStringLiteral("奖项%1").arg(i + 1), finished ? winnersEach : 1000,
                                              finished ? 10 : 100, QStringLiteral("奖品%1").arg(i + 1), i + 1,
                                              rule.isReLuck, rule.rangeType, rule.n1, rule.n2})
            query.addBindValue(v);
        if (!query.exec())
            return false;
    }

    static const QStringList family{"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "欧阳", "司马"};
    static const QStringList given{"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "艳", "志明", "建国"};
    QRandomGenerator random(20270122);
    query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus, "
                                 "UpdateTime) VALUES (?, ?, ?, ?, '', ?, ?, ?)"));
    for (int id = 1; id <= participants; ++id) {
        const bool winner = id % 10 == 0;
        query.addBindValue(id);
        query.addBindValue(family.at(random.bounded(family.size())) + given.at(random.bounded(given.size()))
                           + (id % 3 == 0 ? given.at(id % given.size()) : QString()));
        query.addBindValue(QStringLiteral("部门%1").arg(id % 40));
        query.addBindValue(id % 1000 == 7 ? rareDiffNum : 1 + int(random.bounded(9)));
        query.addBindValue(winner ? QStringLiteral("|%1|").arg((id / 10) % finishedPrizes + 1) : QString());
        query.addBindValue(winner ? 3 : 0);
        query.addBindValue(winner ? QStringLiteral("2027-01-22 20:%1:%2").arg((id / 60) % 60, 2, 10, QLatin1Char('0'))
                                        .arg(id % 60, 2, 10, QLatin1Char('0'))
                                  : QVariant());
        if (!query.exec())
            return false;
    }
    if (!connection.commit())
        return false;
    return query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// A fresh copy of the cached home of that size in target (a folder ending in "/"); the cache is built
// when missing. False with a message on stderr.
inline bool prepare(int participants, const QString& target)
{
    const QString cache = QStringLiteral("/tmp/orvanta-bench-home-v1-%1/").arg(participants);
    const QString cachedDb = cache + QLatin1String(MainDatabase::fileName);
    if (!QFile::exists(cachedDb)) {
        std::printf("building a home of %d participants in %s (once) ...\n", participants, qPrintable(cache));
        std::fflush(stdout);
        QDir(cache).removeRecursively();
        QString error;
        MainDatabase db;
        const QString building = cache.chopped(1) + QStringLiteral(".part/");
        QDir(building).removeRecursively();
        if (!HomeFolder::writeDefaults(building, &error) || !db.open(building, &error) || !fill(db, participants)) {
            std::fprintf(stderr, "cannot build the home: %s\n", qPrintable(error + db.db().lastError().text()));
            return false;
        }
        db.close();
        if (!QDir().rename(building, cache))
            return false;
    }
    {
        // A cache made by an earlier build gets this version's index once, not in every copy.
        MainDatabase cached;
        QString error;
        if (!cached.open(cache, &error)) {
            std::fprintf(stderr, "cannot open the cached home: %s\n", qPrintable(error));
            return false;
        }
        QSqlQuery(cached.db()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // The copy first: the defaults keep a database that is already there.
    const QString targetDb = target + QLatin1String(MainDatabase::fileName);
    QDir().mkpath(target);
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(targetDb + suffix);
    QString error;
    if (!QFile::copy(cachedDb, targetDb) || !HomeFolder::writeDefaults(target, &error)) {
        std::fprintf(stderr, "cannot write the home: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

}
