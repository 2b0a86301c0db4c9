// The check-in service under load and under attack, over loopback, at each list size given:
//  - check-ins: phones at once (each its own address, as on a hall's network), each opening the page and posting
//    its name; check-ins per second, answer times (median / p99), and that every acknowledged one is stored;
//  - page: connections fetching the page on keep-alive for a few seconds; requests per second;
//  - slow attack: connections dripping a header byte every 3 s (reconnecting when closed) while guests check in at
//    a steady rate; the longest answer a guest waited;
//  - hostile requests (with --attacks): header floods, many header lines, Range, huge bodies, forged forms,
//    enumeration; the statuses and the growth of this process's memory.
// Loops are bounded in count and time; traffic goes to 127.0.0.1 only.
#include "BenchOptions.h"
#include "CheckInServer.h"
#include "HomeFolder.h"
#include "LoopbackHttp.h"
#include "MainDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace LoopbackHttp;

namespace {

// Picks the value at rank round(share × (n − 1)) of the sorted copy, clamped to the last index;
// the vector is taken by value, so sorting leaves the caller's order alone. With 5 values, share
// 0.5 gives 2.5 → index 2 (the middle) and 0.99 gives 4.46 → index 4 (the largest). An empty list
// gives 0.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5))];
}

// Resident memory of this process in MB.
double residentMb()
{
    // Reads the Linux status file of this process; if it is unreadable or has no VmRSS line, the
    // result is 0 rather than an error.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // VmRSS is given in kB: "VmRSS:   20480 kB" → "20480" → 20.0 MB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

std::string address(int n)
{
    return "127.1." + std::to_string(n / 200) + "." + std::to_string(n % 200 + 1);
}

// Replaces the whole guest list in one transaction with guests named 来宾1..来宾N, which are the names
// the check-in loops post. None of them has a DiffNum, a prize or a status. Returns false at the
// first insert that fails.
bool fillList(MainDatabase& db, int participants)
{
    db.db().transaction();
    QSqlQuery query(db.db());
    query.exec(QStringLiteral("DELETE FROM UserList"));
    query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                                 "VALUES (?, ?, ?, 0, '', '', 0)"));
    for (int i = 1; i <= participants; ++i) {
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("来宾%1").arg(i));
        // Zero-pads i % 10000 to four digits, so i = 7 gives "E7 市场部 13800000007".
        query.addBindValue(QStringLiteral("E%1 市场部 1380000%2").arg(i).arg(i % 10000, 4, 10, QLatin1Char('0')));
        if (!query.exec())
            return false;
    }
    return db.db().commit();
}

// Counts from one burst: seconds is the wall time of the whole burst and answers holds each
// phone's post time in ms. ok counts replies with status 200 that contain 签到成功, and failed counts
// the rest.
struct Burst {
    double seconds = 0;
    std::vector<double> answers;
    int ok = 0;
    int failed = 0;
};

// `phones` phones, `parallel` at a time, phone n checking in participant first + n.
Burst checkIns(int port, const std::string& path, int phones, int parallel, int first, int participants)
{
    // Lanes take phone indices from a shared atomic counter, so each index is used exactly once
    // and a slow lane does not hold back the others.
    Burst burst;
    std::mutex mutex;
    std::atomic<int> next{0};
    QElapsedTimer whole;
    whole.start();
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < parallel; ++lane) {
        lanes.emplace_back([&, lane] {
            for (int phone = next++; phone < phones; phone = next++) {
                // Spreads the phones evenly over the list. The product is taken in 64 bits because
                // 100000 × 1000000 overflows int. Example: participants 10000, phones 2000, first
                // 0, phone 3 → 3 × 10000 / 2000 = 15 → 来宾16. While phones ≤ participants, the
                // mapping is strictly increasing, so no guest is posted twice.
                const int participant = 1 + (first + int(qint64(phone) * participants / phones)) % participants;
                // Every phone of a lane shares that lane's address, which is why main turns off
                // the desk's per-address limits.
                Phone browser(port, path, address(lane));
                browser.open();
                // The timer starts after open(), so each answer time covers only the name post,
                // not the page fetch.
                QElapsedTimer timer;
                timer.start();
                const Reply answer = browser.checkIn("来宾" + std::to_string(participant));
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                const bool ok = answer.status == 200 && answer.body.find("签到成功") != std::string::npos;
                // One lock guards both the shared vector and the counters; the timing above is
                // taken outside it, so waiting for the lock does not count.
                std::lock_guard lock(mutex);
                burst.answers.push_back(ms);
                (ok ? burst.ok : burst.failed)++;
            }
        });
    }
    for (std::thread& lane : lanes)
        lane.join();
    burst.seconds = double(whole.nsecsElapsed()) / 1e9;
    return burst;
}

// Page requests per second over keep-alive connections.
double pageRate(int port, const std::string& path, int connections, double seconds)
{
    // Each lane keeps one keep-alive connection, sending a GET, reading exactly one reply and
    // repeating. When the connection ends, the lane reconnects until over is set. Eight lanes
    // share each source address.
    std::atomic<long> done{0};
    std::atomic<bool> over{false};
    std::vector<std::thread> lanes;
    // Every request carries the same device cookie, so all lanes look like one returning phone.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: orvanta_device=00112233445566778899aabbccddeeff\r\n\r\n";
    for (int lane = 0; lane < connections; ++lane) {
        lanes.emplace_back([&, lane] {
            while (!over) {
                const int fd = connectFrom(port, address(1000 + lane / 8));
                if (fd < 0)
                    return;
                std::string pending;
                char buffer[16384];
                while (!over) {
                    if (!sendAll(fd, request))
                        break;
                    // One answer: the head, then Content-Length bytes.
                    size_t need = std::string::npos;
                    for (;;) {
                        const size_t headEnd = pending.find("\r\n\r\n");
                        // Once the head is complete, the reply length is worked out a single time
                        // as the head plus its blank line plus Content-Length. For example, a head
                        // ending at 120 with Content-Length 5000 needs 5124 bytes.
                        if (need == std::string::npos && headEnd != std::string::npos) {
                            const size_t at = pending.find("Content-Length: ");
                            need = headEnd + 4 + size_t(std::atol(pending.c_str() + at + 16));
                        }
                        if (need != std::string::npos && pending.size() >= need)
                            break;
                        // A silence of 2 s or a closed socket ends this connection without
                        // counting the reply; the outer loop then reconnects.
                        pollfd wait{fd, POLLIN, 0};
                        if (poll(&wait, 1, 2000) <= 0)
                            break;
                        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                        if (n <= 0)
                            break;
                        pending.append(buffer, size_t(n));
                    }
                    if (need == std::string::npos || pending.size() < need)
                        break;
                    // Only the bytes of this reply are dropped, so any extra bytes already read
                    // stay at the front for the next reply.
                    pending.erase(0, need);
                    ++done;
                }
                close(fd);
            }
        });
    }
    // The main thread only sleeps and then raises over; lanes see it between requests or after a
    // read times out. The rate therefore counts only complete replies over the nominal duration.
    std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
    over = true;
    for (std::thread& lane : lanes)
        lane.join();
    return double(done) / seconds;
}

// Slow clients from `attackers` connections for as long as `running`; reconnect when closed.
void slowAttack(int port, const std::string& path, int attackers, std::atomic<bool>& running, std::atomic<long>& closedByServer)
{
    // For each attacker this keeps the socket (−1 when not connected) and how many header bytes it
    // has dripped so far.
    std::vector<int> fds(size_t(attackers), -1);
    std::vector<size_t> sent(size_t(attackers), 0);
    // The head never reaches the blank line that ends a header, so the server can only close it,
    // by size or by deadline.
    const std::string head = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(100000, 'a');
    while (running) {
        for (int i = 0; i < attackers && running; ++i) {
            int& fd = fds[size_t(i)];
            if (fd >= 0) {
                char byte;
                // A non-blocking recv that returns 0 means the server closed the connection, and
                // so does a failed send. Either case counts as a close by the server. MSG_NOSIGNAL
                // keeps a closed peer from raising SIGPIPE, and the modulo wraps the offset so the
                // drip never runs past the string.
                if (recv(fd, &byte, 1, MSG_DONTWAIT) == 0 || send(fd, head.data() + sent[size_t(i)] % head.size(), 1, MSG_NOSIGNAL) < 0) {
                    close(fd);
                    fd = -1;
                    ++closedByServer;
                } else {
                    ++sent[size_t(i)];
                }
            }
            // A dropped or newly added attacker reconnects from its own address group (eight per
            // address) and starts the header again from byte 0.
            if (fd < 0) {
                fd = connectFrom(port, address(2000 + i / 8));
                sent[size_t(i)] = 0;
            }
        }
        // One byte per connection every 3 s, slept in 100 ms steps so that clearing running stops
        // the thread within about a tenth of a second.
        for (int wait = 0; wait < 30 && running; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int fd : fds) {
        if (fd >= 0)
            close(fd);
    }
}

void hostileRequests(int port, const std::string& path)
{
    const double before = residentMb();
    // Sends a request start and then repeats one line until total bytes have gone out or a send
    // fails because the server stopped reading. It then reads whatever answer arrives and returns
    // its status with the byte count reached.
    auto flood = [&](const std::string& start, const std::string& line, size_t total) {
        const int fd = connectFrom(port, address(3000));
        sendAll(fd, start);
        size_t sent = 0;
        while (sent < total && sendAll(fd, line))
            sent += line.size();
        const Reply answer = parse(readAll(fd, 3000));
        close(fd);
        return std::make_pair(answer.status, sent);
    };
    const std::string get = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < 4; ++i) {
        // Each line is 9 + 8180 + 2 = 8191 bytes, just under 8 KB; the flood runs four times to
        // show that memory does not build up.
        const auto [status, sent] = flood(get, "X-Flood: " + std::string(8180, 'f') + "\r\n", size_t(256) << 20);
        std::printf("  header flood %d (8 KB lines, up to 256 MB): status %d after %.1f KB sent\n", i + 1, status, double(sent) / 1024);
    }
    {
        // Each line is exactly 6 bytes, so sent / 6 is the number of lines the server accepted.
        const auto [status, sent] = flood(get, "X: 1\r\n", size_t(1) << 20);
        std::printf("  many header lines (up to 1 MB of 6-byte lines): status %d after %zu lines\n", status, sent / 6);
    }
    // Builds 1501 overlapping ranges of the whole page.
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 1500; ++i)
        ranges += ",0-";
    const Reply ranged = LoopbackHttp::exchange(port, "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: " + ranges + "\r\n\r\n", 3000, address(3001));
    std::printf("  Range with 1,500 parts: status %d, %zu bytes back\n", ranged.status, ranged.body.size());
    const Reply huge = LoopbackHttp::exchange(port, postRequest(path, std::string(64 * 1024, 'x')), 3000, address(3002));
    std::printf("  body of 64 KB: status %d\n", huge.status);
    Phone forger(port, path, address(3003));
    forger.open();
    // Uses the real token and cookie of an opened phone, so only the foreign Origin header makes
    // this post different from a valid one.
    const Reply forged = LoopbackHttp::exchange(port, postRequest(path, "t=" + forger.token + "&name=x", forger.cookie, "Origin: http://evil.example\r\n"), 3000, address(3003));
    const Reply noCookie = LoopbackHttp::exchange(port, postRequest(path, "name=" + urlEncode("来宾1")), 3000, address(3003));
    std::printf("  forged origin: status %d; no cookie: status %d\n", forged.status, noCookie.status);
    // Enumeration: one phone that checked in, then real and made-up names; a fresh phone with both.
    std::set<std::string> usedPhone, freshPhone;
    Phone used(port, path, address(3004));
    used.checkIn("来宾2");
    for (const char* name : {"来宾3", "来宾4", "没有这个人", "来宾2"}) {
        const Reply answer = used.checkIn(name);
        usedPhone.insert(std::to_string(answer.status) + answer.body);
        Phone fresh(port, path, address(3005));
        // The made-up name changes on the last round, so a reply that echoes the name still
        // differs there.
        const Reply unknown = fresh.checkIn(std::string(name) == "来宾2" ? "也没有" : "不存在", "E1");
        const Reply wrong = Phone(port, path, address(3005)).checkIn("来宾5", "E1");
        std::string a = std::to_string(unknown.status) + unknown.body, b = std::to_string(wrong.status) + wrong.body;
        // Drops everything from the first value=" on, so echoed form values do not make two
        // otherwise equal answers look different.
        const auto cut = [](std::string text) { return text.substr(0, text.find("value=\"")); };
        freshPhone.insert(cut(a));
        freshPhone.insert(cut(b));
    }
    std::printf("  enumeration: a used phone got %zu different answer(s) for 4 names; failing lookups got %zu different answer(s)\n",
                usedPhone.size(), freshPhone.size());
    // The memory is read again for the growth figure, so that figure may differ slightly from the
    // printed "after" value.
    std::printf("  memory: %.1f MB before, %.1f MB after (growth %.1f MB; goal <= 50 MB)\n", before, residentMb(), residentMb() - before);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("List sizes (default 10000,1000000)."), QStringLiteral("n,..."),
                      QStringLiteral("10000,1000000")});
    parser.addOption({QStringLiteral("phones"), QStringLiteral("Check-ins of the burst (default 2000)."), QStringLiteral("n"), QStringLiteral("2000")});
    parser.addOption({QStringLiteral("parallel"), QStringLiteral("Phones at a time (default 100)."), QStringLiteral("n"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("page-seconds"), QStringLiteral("Seconds of page requests (default 3)."), QStringLiteral("s"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("guests"), QStringLiteral("Guests during the slow attack (default 600)."), QStringLiteral("n"), QStringLiteral("600")});
    parser.addOption({QStringLiteral("attack-seconds"), QStringLiteral("Length of the slow attack (default 60)."), QStringLiteral("s"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("attackers"), QStringLiteral("Slow connections (default 200)."), QStringLiteral("n"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("attacks"), QStringLiteral("Also send the hostile requests.")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("First port to try (default 18900)."), QStringLiteral("port"), QStringLiteral("18900")});
    BenchOptions::process(parser, app, QStringLiteral("The check-in service under load and attack over loopback."));
    // Every list size from 1000 to 1000000 is accepted. Each size runs in its own fresh temporary
    // home, registered for removal if the run is interrupted.
    const QList<int> sizes = BenchOptions::numbers(parser, QStringLiteral("sizes"), 1000, 1000000);
    const int phones = BenchOptions::number(parser, QStringLiteral("phones"), 1, 100000);
    const int parallel = BenchOptions::number(parser, QStringLiteral("parallel"), 1, 400);
    const int pageSeconds = BenchOptions::number(parser, QStringLiteral("page-seconds"), 1, 60);
    const int guests = BenchOptions::number(parser, QStringLiteral("guests"), 0, 10000);
    const int attackSeconds = BenchOptions::number(parser, QStringLiteral("attack-seconds"), 1, 600);
    const int attackers = BenchOptions::number(parser, QStringLiteral("attackers"), 0, 1000);
    const int port = BenchOptions::number(parser, QStringLiteral("port"), 1024, 65000);

    for (const int participants : sizes) {
        QTemporaryDir temporary;
        BenchOptions::removeOnInterrupt(temporary.path());
        const QString home = temporary.path() + QLatin1Char('/');
        QString error;
        MainDatabase db;
        if (!HomeFolder::writeDefaults(home, &error) || !db.open(home, &error) || !fillList(db, participants)) {
            std::fprintf(stderr, "cannot make the home: %s\n", qPrintable(error));
            return 1;
        }
        QElapsedTimer shared;
        shared.start();
        // Reports an empty optional as "error"; the time covers only this query on the freshly
        // filled list.
        const std::optional<bool> sharedNames = CheckInStore(db.db()).hasSharedNames();
        std::printf("shared names in the list (the window asks when it opens): %s in %.1f ms\n",
                    sharedNames ? (*sharedNames ? "yes" : "no") : "error", double(shared.nsecsElapsed()) / 1e6);
        CheckInServer server;
        CheckInServer::Options options;
        options.token = CheckInServer::newToken();
        options.port = port;
        // Each lane checks in many guests from its address here; on a hall's network each phone has its own.
        options.desk.perSecond = 0;
        options.desk.checkInsPerMinute = 0;
        if (!server.start(home, options, &error)) {
            std::fprintf(stderr, "cannot start the service: %s\n", qPrintable(error));
            return 1;
        }
        const std::string path = server.path().toStdString();
        std::printf("== %d participants, port %d, memory %.1f MB\n", participants, server.port(), residentMb());
        std::fflush(stdout);

        // Caps phones at the list size so that each phone posts a different guest and stored can
        // be compared with ok. Lost is ok minus stored, never below 0.
        const Burst burst = checkIns(server.port(), path, std::min(phones, participants), parallel, 0, participants);
        QSqlQuery count(db.db());
        count.exec(QStringLiteral("SELECT COUNT(*) FROM CheckIn"));
        count.next();
        const qint64 stored = count.value(0).toLongLong();
        std::printf("check-ins, %d phones at once: %d in %.2f s = %.0f/s (goal >= 200/s); answer median %.1f ms, p99 %.1f ms, "
                    "longest %.1f ms (goal p99 <= 300 ms); \"签到成功\" %d, failed %d, stored %lld, lost %lld\n",
                    parallel, int(burst.answers.size()), burst.seconds, double(burst.answers.size()) / burst.seconds,
                    percentile(burst.answers, 0.5), percentile(burst.answers, 0.99), percentile(burst.answers, 1.0), burst.ok,
                    burst.failed, stored, std::max<qint64>(0, burst.ok - stored));
        std::fflush(stdout);

        // 100 lanes use source addresses 1000..1012.
        const double rate = pageRate(server.port(), path, 100, pageSeconds);
        std::printf("page, 100 keep-alive connections: %.0f requests/s (goal >= 2,000/s)\n", rate);
        std::fflush(stdout);

        // Skips the slow attack when either count is 0.
        if (guests > 0 && attackers > 0) {
            std::atomic<bool> attacking{true};
            std::atomic<long> closedByServer{0};
            const double before = residentMb();
            std::thread attack([&] { slowAttack(server.port(), path, attackers, attacking, closedByServer); });
            // Gives the attackers 2 s to connect and start dripping before the first guest
            // arrives.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::vector<double> waits;
            int ok = 0;
            QElapsedTimer clock;
            clock.start();
            for (int guest = 0; guest < guests; ++guest) {
                // Spaces the guests evenly over the attack. With 600 guests in 60 s, one is due
                // every 100 ms, so guest 5 is due at 500 ms. The product is taken in 64 bits
                // because 10000 × 600 × 1000 exceeds int.
                const qint64 due = qint64(guest) * attackSeconds * 1000 / guests;
                while (clock.elapsed() < due)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                QElapsedTimer timer;
                timer.start();
                Phone phone(server.port(), path, address(4000 + guest % 400));
                // Guests are taken from the end of the list down, and each wait covers the page
                // fetch plus the post.
                const Reply answer = phone.checkIn("来宾" + std::to_string(participants - guest));
                waits.push_back(double(timer.nsecsElapsed()) / 1e6);
                ok += answer.status == 200 && answer.body.find("签到成功") != std::string::npos ? 1 : 0;
            }
            // Memory is read while the attackers still hold their connections.
            const double during = residentMb();
            attacking = false;
            attack.join();
            const long over2s = std::count_if(waits.begin(), waits.end(), [](double ms) { return ms > 2000; });
            std::printf("slow attack, %d connections dripping a header byte every 3 s for %d s: %d guests, %d answered "
                        "\"签到成功\", page+post median %.1f ms, p99 %.1f ms, longest %.1f ms, %ld over 2 s; attackers closed "
                        "by the deadline %ld times; memory %.1f -> %.1f MB\n",
                        attackers, attackSeconds, guests, ok, percentile(waits, 0.5), percentile(waits, 0.99),
                        percentile(waits, 1.0), over2s, closedByServer.load(), before, during);
            std::fflush(stdout);
        }
        if (parser.isSet(QStringLiteral("attacks"))) {
            std::printf("hostile requests:\n");
            hostileRequests(server.port(), path);
        }
        QElapsedTimer stopping;
        stopping.start();
        server.stop();
        std::printf("stop: %.1f ms\n", double(stopping.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
