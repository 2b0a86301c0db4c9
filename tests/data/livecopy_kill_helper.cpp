// Records a batch in the home given on the command line, asks the live copy for a refresh into FOLDER,
// prints "refreshed" once it is told the package is written and kills itself with SIGKILL.
//   livecopy_kill_helper HOME FOLDER
// With --journal: the live copy keeps its journal; after the first package it prints "based", then records
// one winner after another (participant 10000 + i), printing "recorded i" once each is committed and
// asking for a refresh, until it is killed from outside.
//   livecopy_kill_helper HOME FOLDER --journal
#include "LiveCopy.h"
#include "MainDatabase.h"
#include "ResultOperations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlQuery>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int journalRun(MainDatabase& db, const QString& home, const QString& folder)
{
    QSqlQuery query(db.db());
    if (!query.exec(QStringLiteral("SELECT ID FROM JPList ORDER BY OrderNum LIMIT 1")) || !query.next())
        return 4;
    const qint64 prize = query.value(0).toLongLong();
    LiveCopy copy(home);
    copy.setDatabase(&db);
    copy.setFolder(folder);
    QEventLoop wait;
    QObject::connect(&copy, &LiveCopy::finished, &wait, &QEventLoop::quit);
    copy.refresh();
    wait.exec();
    std::printf("based\n");
    std::fflush(stdout);
    for (int i = 1; i <= 100000; ++i) {
        QSqlQuery insert(db.db());
        insert.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart) VALUES (?, ?, '1')"));
        insert.addBindValue(10000 + i);
        insert.addBindValue(QStringLiteral("来宾%1").arg(i));
        if (!insert.exec() || !ResultOperations::recordWinners(db, {10000 + i}, prize, QDateTime::currentDateTime()))
            return 5;
        std::printf("recorded %d\n", i);
        std::fflush(stdout);
        copy.refresh();
        wait.exec();
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString home = QString::fromLocal8Bit(argv[1]);
    MainDatabase db;
    if (!db.open(home))
        return 3;
    if (argc > 3 && qstrcmp(argv[3], "--journal") == 0)
        return journalRun(db, home, QString::fromLocal8Bit(argv[2]));
    QSqlQuery query(db.db());
    if (!query.exec(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart) VALUES (9001, '张三', '1')"))
        || !query.exec(QStringLiteral("SELECT ID FROM JPList ORDER BY OrderNum LIMIT 1")) || !query.next())
        return 4;
    if (!ResultOperations::recordWinners(db, {9001}, query.value(0).toLongLong(), QDateTime::currentDateTime()))
        return 5;
    LiveCopy copy(home);
    copy.setFolder(QString::fromLocal8Bit(argv[2]));
    QObject::connect(&copy, &LiveCopy::finished, [](bool ok) {
        std::printf("%s\n", ok ? "refreshed" : "failed");
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
    });
    copy.refresh();
    return app.exec();
}
