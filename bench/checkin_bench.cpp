// Phones checking in over loopback: a number of phones, a few at a time, each opening the page and posting its
// name; prints the time of the whole burst and the median / 95th percentile of the answers, and checks that
// every phone got "签到成功" and that the CheckIn table holds every one of them.
#include "BenchOptions.h"
#include "CheckInServer.h"
#include "HomeFolder.h"
#include "MainDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("phones"), QStringLiteral("Phones that check in (default 1000)."), QStringLiteral("n"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("parallel"), QStringLiteral("Phones at a time (default 8)."), QStringLiteral("n"), QStringLiteral("8")});
    parser.addOption({QStringLiteral("participants"), QStringLiteral("Participants in the list (default 10000)."), QStringLiteral("n"),
                      QStringLiteral("10000")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("First port to try (default 18900)."), QStringLiteral("port"), QStringLiteral("18900")});
    BenchOptions::process(parser, app, QStringLiteral("Check-ins over loopback: answer times and nothing lost."));
    const int phones = BenchOptions::number(parser, QStringLiteral("phones"), 1, 100000);
    const int parallel = BenchOptions::number(parser, QStringLiteral("parallel"), 1, 64);
    const int participants = BenchOptions::number(parser, QStringLiteral("participants"), phones, 1000000);
    const int port = BenchOptions::number(parser, QStringLiteral("port"), 1024, 65000);

    QTemporaryDir temporary;
    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QLatin1Char('/');
    QString error;
    MainDatabase db;
    if (!HomeFolder::writeDefaults(home, &error) || !db.open(home, &error)) {
        std::fprintf(stderr, "cannot make the home: %s\n", qPrintable(error));
        return 1;
    }
    {
        db.db().transaction();
        QSqlQuery query(db.db());
        query.exec(QStringLiteral("DELETE FROM UserList"));
        query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                                     "VALUES (?, ?, ?, 0, '', '', 0)"));
        for (int i = 1; i <= participants; ++i) {
            query.addBindValue(i);
            query.addBindValue(QStringLiteral("来宾%1").arg(i));
            query.addBindValue(QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')));
            query.exec();
        }
        db.db().commit();
    }

    CheckInServer server;
    CheckInServer::Options options;
    options.token = CheckInServer::newToken();
    options.port = port;
    // Every phone comes from 127.0.0.1 here; on a hall's network each has its own address and limit.
    options.desk.perSecond = 0;
    if (!server.start(home, options, &error)) {
        std::fprintf(stderr, "cannot start the service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d phones, %d at a time, %d participants, port %d\n", phones, parallel, participants, server.port());
    std::fflush(stdout);

    const std::string path = server.path().toStdString();
    std::mutex mutex;
    std::vector<double> pageTimes, postTimes;
    std::atomic<int> next{0}, succeeded{0}, failed{0};
    QElapsedTimer whole;
    whole.start();
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < parallel; ++lane) {
        lanes.emplace_back([&] {
            for (int phone = next++; phone < phones; phone = next++) {
                // Phone n checks in participant n spread over the list; each phone is a new client (no cookie).
                const int participant = 1 + int(qint64(phone) * participants / phones);
                httplib::Client client("127.0.0.1", server.port());
                client.set_read_timeout(10, 0);
                QElapsedTimer timer;
                timer.start();
                const httplib::Result page = client.Get(path.c_str());
                const double pageMs = double(timer.nsecsElapsed()) / 1e6;
                httplib::Headers cookie;
                if (page && page->has_header("Set-Cookie"))
                    cookie.emplace("Cookie", page->get_header_value("Set-Cookie").substr(0, page->get_header_value("Set-Cookie").find(';')));
                const httplib::Params form{{"name", QStringLiteral("来宾%1").arg(participant).toStdString()}};
                timer.restart();
                const httplib::Result answer = client.Post(path.c_str(), cookie, form);
                const double postMs = double(timer.nsecsElapsed()) / 1e6;
                const bool ok = page && page->status == 200 && answer && answer->status == 200
                    && answer->body.find("签到成功") != std::string::npos;
                (ok ? succeeded : failed)++;
                std::lock_guard lock(mutex);
                pageTimes.push_back(pageMs);
                postTimes.push_back(postMs);
            }
        });
    }
    for (std::thread& lane : lanes)
        lane.join();
    const double seconds = double(whole.nsecsElapsed()) / 1e9;
    server.stop();

    QSqlQuery count(db.db());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM CheckIn"));
    count.next();
    const qint64 stored = count.value(0).toLongLong();
    std::printf("burst: %.2f s (goal: within 60 s)\n", seconds);
    std::printf("page (GET):      median %6.2f ms, p95 %6.2f ms, max %6.2f ms\n", percentile(pageTimes, 0.5),
                percentile(pageTimes, 0.95), percentile(pageTimes, 1.0));
    std::printf("check-in (POST): median %6.2f ms, p95 %6.2f ms, max %6.2f ms (goal: p95 <= 50 ms)\n",
                percentile(postTimes, 0.5), percentile(postTimes, 0.95), percentile(postTimes, 1.0));
    std::printf("answered \"签到成功\": %d of %d; failed %d; CheckIn rows: %lld\n", succeeded.load(), phones, failed.load(), stored);
    return succeeded == phones && stored == phones ? 0 : 1;
}
