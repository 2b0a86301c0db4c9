// Changes results, participants and prizes of the home given on the command line without end, printing a
// line after each change; the test kills it with SIGKILL wherever it happens to be.
#include "MainDatabase.h"
#include "ResultOperations.h"
#include "SqlTransaction.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cstdio>
#include <unistd.h>

namespace {

// Returns count IDs from 1 to below inclusive, drawn with repeats; an ID may belong to a deleted
// participant. With below = 3000, bounded gives 0 to 2999, so the IDs run from 1 to 3000.
QList<qint64> someIds(QRandomGenerator& random, qint64 below, int count)
{
    QList<qint64> ids;
    for (int i = 0; i < count; ++i)
        ids << 1 + qint64(random.bounded(quint64(below)));
    return ids;
}

// IFNULL turns the NULL that max gives on an empty table into 0; a failed query also gives 0.
qint64 largestId(MainDatabase& db)
{
    QSqlQuery query(db.db());
    return query.exec(QStringLiteral("SELECT IFNULL(max(ID), 0) FROM UserList")) && query.next()
        ? query.value(0).toLongLong() : 0;
}

// An import in one transaction: count participants, every fourth holding a prize.
bool import(MainDatabase& db, QRandomGenerator& random, int count)
{
    // Committed only at the end, so a kill inside the loop leaves none of the batch in the file.
    SqlTransaction transaction(db.db());
    QSqlQuery query(db.db());
    query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, JxID, UserStatus, UpdateTime) "
                                 "VALUES (?, ?, '', ?, ?, ?, '2027-01-01 20:00:00')"));
    // New IDs continue above the largest, so on an empty table the batch is 1 to count.
    const qint64 first = largestId(db) + 1;
    for (qint64 id = first; id < first + count; ++id) {
        const bool winner = id % 4 == 0;
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("人%1").arg(id));
        query.addBindValue(int(random.bounded(10)));
        // Every fourth ID gets one prize from 1 to 20, since bounded(1, 21) excludes 21.
        query.addBindValue(winner ? QStringLiteral("|%1|").arg(random.bounded(1, 21)) : QString());
        query.addBindValue(winner ? 3 : 0);
        if (!query.exec())
            return false;
    }
    return transaction.commit();
}

}

// Exit codes: 2 without a home argument, 3 when the home does not open, 4 when the first import
// fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    MainDatabase db;
    if (!db.open(QString::fromLocal8Bit(argv[1])))
        return 3;
    // Seeded with the process ID, so each run of the helper changes different rows.
    QRandomGenerator random(quint32(::getpid()));
    // Only a home with fewer than 3000 participants gets the first import, so later runs on the
    // same home skip it.
    if (largestId(db) < 3000 && !import(db, random, 3000))
        return 4;

    for (int step = 0;; ++step) {
        // max keeps the bound at least 1, so someIds never asks for an empty range.
        const qint64 top = std::max<qint64>(largestId(db), 1);
        const qint64 prize = random.bounded(1, 21);
        QSqlQuery query(db.db());
        // The seven kinds of change come in turn; their results are not checked, and a failed step
        // just moves on to the next.
        switch (step % 7) {
        case 0: ResultOperations::recordWinners(db, someIds(random, top, 40), prize, QDateTime::currentDateTime()); break;
        // Steps 1, 15, 29 (odd) remove the prize from up to 200 drawn participants; steps 8, 22
        // (even) pass an empty list.
        case 1: ResultOperations::removePrize(db, prize, step % 2 ? someIds(random, top, 200) : QList<qint64>{}); break;
        case 2: ResultOperations::forfeit(db, someIds(random, top, 30)); break;
        case 3: import(db, random, 2000); break;
        case 4:
            // Removes one residue of fifty, about a fiftieth of the participants.
            query.prepare(QStringLiteral("DELETE FROM UserList WHERE ID % 50 = ?"));
            query.addBindValue(random.bounded(50));
            query.exec();
            break;
        case 5:
            // A prize edit of another window: one long statement over many rows.
            query.prepare(QStringLiteral("UPDATE UserList SET JxID = IFNULL(JxID, '') || ?, UserStatus = 3, "
                                         "UpdateTime = datetime('now') WHERE ID % 3 = ?"));
            query.addBindValue(QStringLiteral("|%1|").arg(prize));
            query.addBindValue(random.bounded(3));
            query.exec();
            break;
        default:
            // The default case is steps 6, 13, 20, 27 and so on; every third of them (20, 41, 62)
            // resets all results, the others remove one prize.
            if (step % 21 == 20)
                ResultOperations::resetAll(db);
            else
                ResultOperations::removePrize(db, prize);
            break;
        }
        // Printed only after the change returns and flushed at once, so each line the test counts
        // stands for a finished change.
        std::printf("%d\n", step);
        std::fflush(stdout);
    }
}
