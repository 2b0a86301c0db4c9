// Serves check-ins for the home given as the first argument, with the token given second, and prints the
// port it listens on; runs until it is killed.
#include "CheckInServer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    CheckInServer server;
    CheckInServer::Options options;
    options.token = QString::fromLocal8Bit(argv[2]);
    options.port = QString::fromLocal8Bit(argv[3]).toInt();
    options.desk.perSecond = 0;
    options.desk.manyPerPhone = true;
    options.desk.checkInsPerMinute = 0;
    QString error;
    if (!server.start(QString::fromLocal8Bit(argv[1]), options, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d\n", server.port());
    std::fflush(stdout);
    return app.exec();
}
