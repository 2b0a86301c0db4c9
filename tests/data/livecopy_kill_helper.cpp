// Records a batch in the home given on the command line, asks the live copy for a refresh into FOLDER,
// prints "refreshed" once it is told the package is written and kills itself with SIGKILL.
//   livecopy_kill_helper HOME FOLDER
#include "LiveCopy.h"
#include "MainDatabase.h"
#include "ResultOperations.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString home = QString::fromLocal8Bit(argv[1]);
    MainDatabase db;
    if (!db.open(home))
        return 3;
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
