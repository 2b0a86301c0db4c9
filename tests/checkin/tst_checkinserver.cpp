/*
 * Drives CheckInServer over real loopback sockets. startServer() runs it on the fixture's home
 * from port 18080, with a fresh token, one-second deadline and idle limits and a connection cap,
 * and keeps the page path it serves. Tests talk to it through LoopbackHttp, either as phones that
 * open the page and post its form with token and cookie, or as raw sockets from chosen 127.x
 * addresses. These send malformed, oversized, slow or silent requests. Afterwards a test checks
 * the CheckIn table and usually that a normal phone is still served.
 */
#include "CheckInFixture.h"
#include "CheckInServer.h"
#include "LoopbackHttp.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>
#include <vector>

using namespace LoopbackHttp;

class TestCheckInServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void servesThePageAndNothingElse();
    void checksInThroughTheForm();
    void formNeedsThePagesTokenAndCookie_data();
    void formNeedsThePagesTokenAndCookie();
    void phoneSeesOnlyItsOwnCheckIn();
    void boundedRequests_data();
    void boundedRequests();
    void slowClientsMeetTheDeadline_data();
    void slowClientsMeetTheDeadline();
    void connectionsPerAddressAndInAll();
    void stopDuringAnAttackReturnsAtOnce();
    void takenPortMovesToTheNextAndStopFreesIt();

private:
    bool startServer(int connections = 512);
    Reply get(const std::string& path) { return LoopbackHttp::exchange(server->port(), getRequest(path)); }
    // Whether the server closed fd within ms (reads until end of stream).
    static bool closedWithin(int fd, int ms);
    // Whether the server has closed fd (what it sent before is read and dropped).
    static bool isClosed(int fd);

    std::unique_ptr<CheckInFixture> f;
    std::unique_ptr<CheckInServer> server;
    std::string page;
};

void TestCheckInServer::init()
{
    f = std::make_unique<CheckInFixture>();
    QVERIFY(f->init());
    QVERIFY(startServer());
}

bool TestCheckInServer::startServer(int connections)
{
    // Replaces any running server. The port may move past 18080 when that one is taken, so tests
    // use server->port() and page, never constants.
    server = std::make_unique<CheckInServer>();
    CheckInServer::Options options;
    options.token = CheckInServer::newToken();
    options.port = 18080;
    options.desk.perSecond = 0;
    // Both limits are one second, so the slow-client tests end quickly.
    options.deadlineSeconds = 1;
    options.idleSeconds = 1;
    options.connections = connections;
    QString error;
    if (!server->start(f->home.path(), options, &error)) {
        qWarning() << error;
        return false;
    }
    // The page path holds the random token, and every request meant to be served must use it.
    page = server->path().toStdString();
    return true;
}

void TestCheckInServer::cleanup()
{
    server.reset();
    f.reset();
}

bool TestCheckInServer::closedWithin(int fd, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // readAll stops at end of stream or after ms, so an elapsed time under ms means the server
    // closed the socket.
    readAll(fd, ms);
    return timer.elapsed() < ms;
}

bool TestCheckInServer::isClosed(int fd)
{
    char buffer[4096];
    for (;;) {
        // Without blocking: EAGAIN means open with nothing to read, 0 or another error means
        // closed. Any data is dropped and the loop reads again.
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
        if (n < 0)
            return false;
    }
}

void TestCheckInServer::servesThePageAndNothingElse()
{
    const Reply got = get(page);
    QCOMPARE(got.status, 200);
    const QString html = QString::fromStdString(got.body);
    QVERIFY(html.contains(QStringLiteral("<form method=\"post\"")));
    QVERIFY(html.contains(QStringLiteral("name=\"name\"")));
    QVERIFY(html.contains(QStringLiteral("name=\"t\"")));
    QVERIFY(html.contains(QStringLiteral("width=device-width")));
    QVERIFY(!html.contains(QStringLiteral("http")));   // nothing loaded from elsewhere
    QVERIFY(QString::fromStdString(got.header("set-cookie")).startsWith(QStringLiteral("orvanta_device=")));
    // The page must also forbid loading anything by default through its content security policy.
    QVERIFY(got.header("content-security-policy").find("default-src 'none'") != std::string::npos);

    // No list, no settings, no other path: a wrong token, the root and files answer 404.
    const std::string wrongToken = "/c/" + CheckInServer::newToken().toStdString();
    // The root, the bare prefix, a subpath, a file-like name and a traversal path all answer 404,
    // like a wrong token.
    for (const std::string& path : {wrongToken, std::string("/"), std::string("/c/"), page + "/x", std::string("/orvanta.db"),
                                    std::string("/../config.ini")})
        QCOMPARE(get(path).status, 404);
    // Even the right path with another method answers 404.
    QCOMPARE(LoopbackHttp::exchange(server->port(), "DELETE " + page + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status, 404);
    // No ranges: a thousand parts get the page once.
    std::string ranges = "bytes=0-";
    // 1001 ranges in one header; a full 200 body of the page's size shows the header was ignored.
    for (int i = 0; i < 1000; ++i)
        ranges += ",0-";
    const Reply ranged = LoopbackHttp::exchange(server->port(), "GET " + page + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: " + ranges + "\r\n\r\n");
    QCOMPARE(ranged.status, 200);
    QCOMPARE(ranged.body.size(), got.body.size());
    QCOMPARE(f->checkedIn(), 0);
}

void TestCheckInServer::checksInThroughTheForm()
{
    // The spy records emissions of checkedIn for the check after the form post.
    QSignalSpy checkedIn(server.get(), &CheckInServer::checkedIn);
    Phone phone(server->port(), page);
    // The name with markup checks in participant 5, and the reply must carry it escaped, never as
    // live tags.
    Reply answer = phone.checkIn("<b>赵&六</b>");
    QCOMPARE(answer.status, 200);
    QString html = QString::fromStdString(answer.body);
    QVERIFY(html.contains(QStringLiteral("签到成功，祝您好运！")));
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;赵&amp;六&lt;/b&gt;")));
    QVERIFY(!html.contains(QStringLiteral("<b>赵")));
    // Polled, since the server's count need not be current yet when the reply arrives.
    QTRY_COMPARE(server->checkedInCount(), 1);
    QCOMPARE(server->participantCount(), 5);
    QVERIFY(!checkedIn.isEmpty());
    QCOMPARE(f->checkedIn(), 1);

    // A shared name alone reads like a name not on the list; the retry form keeps the name and asks the second item.
    Phone second(server->port(), page);
    answer = second.checkIn("李四");
    const Reply unknown = Phone(server->port(), page).checkIn("不在名单");
    QCOMPARE(answer.status, unknown.status);
    html = QString::fromStdString(answer.body);
    QVERIFY(html.contains(QStringLiteral("没有找到与您填写的信息相符的参会人员")));
    QVERIFY(html.contains(QStringLiteral("name=\"code\"")));
    QVERIFY(html.contains(QStringLiteral("value=\"李四\"")));
    // Cuts the text from the message paragraph's opening tag up to the first </p>, so the two
    // failures compare by wording alone.
    const auto message = [](const std::string& body) { return body.substr(body.find("<p id=\"msg\""), body.find("</p>") - body.find("<p id=\"msg\"")); };
    QCOMPARE(message(unknown.body), message(answer.body));
    // The same phone then adds the remark 2222 and checks in the second 李四.
    QCOMPARE(second.checkIn("李四", "2222").status, 200);
    QCOMPARE(f->checkedIn(), 2);
}

void TestCheckInServer::formNeedsThePagesTokenAndCookie_data()
{
    QTest::addColumn<bool>("cookie");
    QTest::addColumn<bool>("rightToken");
    QTest::addColumn<QByteArray>("extraHeaders");
    QTest::addColumn<int>("status");

    // Only the page's own form with its cookie and matching token passes, optionally with a
    // same-origin Origin. A missing cookie, another phone's token, a foreign or null Origin and a
    // cross-site fetch get 403.
    QTest::newRow("the page's own form") << true << true << QByteArray() << 200;
    QTest::newRow("same origin") << true << true << QByteArray("Origin: http://127.0.0.1\r\n") << 200;
    QTest::newRow("no cookie") << false << true << QByteArray() << 403;
    QTest::newRow("another phone's token") << true << false << QByteArray() << 403;
    QTest::newRow("another origin") << true << true << QByteArray("Origin: http://evil.example\r\n") << 403;
    QTest::newRow("opaque origin") << true << true << QByteArray("Origin: null\r\n") << 403;
    QTest::newRow("cross-site") << true << true << QByteArray("Sec-Fetch-Site: cross-site\r\n") << 403;
}

void TestCheckInServer::formNeedsThePagesTokenAndCookie()
{
    QFETCH(bool, cookie);
    QFETCH(bool, rightToken);
    QFETCH(QByteArray, extraHeaders);
    QFETCH(int, status);
    Phone phone(server->port(), page);
    Phone other(server->port(), page);
    // Both phones open the page to get their own token and cookie. The post is then built by hand
    // so that each part can be left out or swapped.
    QCOMPARE(phone.open().status, 200);
    QCOMPARE(other.open().status, 200);
    const std::string body = "t=" + (rightToken ? phone.token : other.token) + "&name=" + urlEncode("王五");
    const Reply answer = LoopbackHttp::exchange(server->port(), postRequest(page, body, cookie ? phone.cookie : std::string(), extraHeaders.toStdString()));
    QCOMPARE(answer.status, status);
    // Accepted posts write one row, refused ones none.
    QCOMPARE(f->checkedIn(), status == 200 ? 1 : 0);
    if (status != 200) {
        // The refusal carries a fresh form, so pressing "签到" on it works.
        QVERIFY(QString::fromStdString(answer.body).contains(QStringLiteral("请在签到页面上填写并提交")));
        QVERIFY(QString::fromStdString(answer.body).contains(QStringLiteral("value=\"王五\"")));
    }
}

void TestCheckInServer::phoneSeesOnlyItsOwnCheckIn()
{
    Phone phone(server->port(), page);
    QCOMPARE(phone.checkIn("王五").status, 200);
    for (const char* name : {"张三", "王五", "不在名单"}) {
        const Reply again = phone.checkIn(name);
        QCOMPARE(again.status, 200);
        QVERIFY(QString::fromStdString(again.body).contains(QStringLiteral("本机已签到：王五")));
        // Once the phone is bound, the answer carries only the message, with no form to try again.
        QVERIFY(!QString::fromStdString(again.body).contains(QStringLiteral("<form")));
    }
    QCOMPARE(f->checkedIn(), 1);
    // The Device column holds the cookie's value after '=', which ties the row to this phone.
    QCOMPARE(f->value(QStringLiteral("SELECT Device FROM CheckIn WHERE UserID = 4")).toString().toStdString(),
             phone.cookie.substr(phone.cookie.find('=') + 1));
}

void TestCheckInServer::boundedRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");   // 0: refused (an error status, or closed before the client could read one)

    // PAGE stands for the page's path, made by init() after the rows.
    const QByteArray host = "Host: 127.0.0.1\r\nConnection: close\r\n";
    auto get = [&](const QByteArray& headers) { return "GET PAGE HTTP/1.1\r\n" + host + headers + "\r\n"; };
    auto post = [&](const QByteArray& headers, const QByteArray& body) { return "POST PAGE HTTP/1.1\r\n" + host + headers + "\r\n" + body; };
    QByteArray lines100, lines101;
    // 98 X-A lines plus the Host and Connection lines give the 100 header lines the first row is
    // named for.
    for (int i = 0; i < 98; ++i)
        lines100 += "X-A" + QByteArray::number(i) + ": 1\r\n";
    lines101 = lines100 + "X-B: 1\r\nX-C: 1\r\nX-D: 1\r\n";
    QTest::newRow("100 header lines") << get(lines100) << 200;
    QTest::newRow("101 header lines") << get(lines101) << 431;
    // One 15 KB header passes and 17 KB is refused with 431, so the head limit lies between them;
    // at 1 MB the server may close before answering.
    QTest::newRow("15 KB head") << get("X-Big: " + QByteArray(15 * 1024, 'b') + "\r\n") << 200;
    QTest::newRow("17 KB head") << get("X-Big: " + QByteArray(17 * 1024, 'b') + "\r\n") << 431;
    QTest::newRow("1 MB head") << get("X-Big: " + QByteArray(1024 * 1024, 'b') + "\r\n") << 0;
    QTest::newRow("2,000 short header lines") << get(QByteArray("X: 1\r\n").repeated(2000)) << 431;
    // A 20 KB request line may be refused, or the connection closed before a status arrives.
    QTest::newRow("20 KB request line") << "GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n" + host + "\r\n" << 0;
    // A Content-Length beyond any 64-bit integer and a 5000-byte body both get 413. A chunked body
    // of 0x2000 (8192) bytes and a negative length may be refused in any way.
    QTest::newRow("large body announced") << post("Content-Length: 99999999999999999999\r\n", {}) << 413;
    QTest::newRow("body of 5 KB") << post("Content-Length: 5000\r\n", QByteArray(5000, 'x')) << 413;
    QTest::newRow("chunked body beyond 4 KB") << post("Transfer-Encoding: chunked\r\n", "2000\r\n" + QByteArray(0x2000, 'x') + "\r\n0\r\n\r\n") << 0;
    QTest::newRow("negative length") << post("Content-Length: -5\r\n", "name=x") << 0;
    // Bytes that are not HTTP at all, a TLS hello or zeros, must be refused.
    QTest::newRow("TLS hello") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\r\n\r\n") << 0;
    QTest::newRow("zero bytes") << QByteArray(2000, '\0') << 0;
}

void TestCheckInServer::boundedRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    // A five-second timeout, so a server that never answers fails the row rather than hanging the
    // test.
    const Reply answer = LoopbackHttp::exchange(server->port(), request.replace("PAGE", QByteArray::fromStdString(page)).toStdString(), 5000);
    // Rows with status 0 accept either a connection closed without a status or any error status.
    if (status == 0)
        QVERIFY2(answer.status == 0 || answer.status >= 400, qPrintable(QString::number(answer.status)));
    else
        QCOMPARE(answer.status, status);
    QCOMPARE(f->checkedIn(), 0);
    // After every row a normal phone must still check in.
    QCOMPARE(Phone(server->port(), page).checkIn("王五").status, 200);   // still serving
}

void TestCheckInServer::slowClientsMeetTheDeadline_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("drip");   // sent a byte every 200 ms

    // The slow head never finishes its header. The slow body sends only part of its announced 100
    // bytes. The silent one sends nothing at all.
    QTest::newRow("slow head") << QByteArray("GET ") << QByteArray("/c/x HTTP/1.1\r\nHost: x\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    QTest::newRow("slow body") << QByteArray("POST PAGE HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n")
                               << QByteArray("name=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    QTest::newRow("silent") << QByteArray() << QByteArray();
}

void TestCheckInServer::slowClientsMeetTheDeadline()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, drip);
    // Twenty slow connections from twenty addresses; a deadline of one second for the whole request.
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        // Twenty source addresses keep the per-address cap out of the way.
        const int fd = connectFrom(server->port(), "127.0.3." + std::to_string(i + 1));
        QVERIFY(fd >= 0);
        sendAll(fd, QByteArray(start).replace("PAGE", QByteArray::fromStdString(page)).toStdString());
        slow.push_back(fd);
    }
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(Phone(server->port(), page).checkIn("王五").status, 200);
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));   // not held behind them
    // A byte every 200 ms keeps each read alive; the deadline still closes them all within 2 s.
    int closed = 0;
    // Up to 15 ticks of 200 ms. Each tick sends the next drip byte to every socket and counts
    // those already closed, and the loop ends early once all are closed.
    for (int tick = 0; tick < 15 && closed < int(slow.size()); ++tick) {
        closed = 0;
        for (int fd : slow) {
            if (tick < drip.size())
                send(fd, drip.constData() + tick, 1, MSG_NOSIGNAL);
            if (isClosed(fd))
                ++closed;
        }
        QTest::qWait(200);
    }
    QCOMPARE(closed, int(slow.size()));
    // Three seconds covers the one-second deadline plus polling and the phone's own exchange.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    for (int fd : slow)
        close(fd);
    // Only the phone's check-in was written; the slow posts wrote nothing.
    QCOMPARE(f->checkedIn(), 1);
}

void TestCheckInServer::connectionsPerAddressAndInAll()
{
    // Eight open connections from one address; the ninth is closed at once, another address is served.
    std::vector<int> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(connectFrom(server->port(), "127.0.4.1"));
        QVERIFY(held.back() >= 0);
    }
    const int ninth = connectFrom(server->port(), "127.0.4.1");
    QVERIFY(ninth >= 0);   // the kernel accepts; the service closes it
    QVERIFY(closedWithin(ninth, 2000));
    close(ninth);
    // A second address on the same server is served while the first has eight open.
    QCOMPARE(Phone(server->port(), page, "127.0.4.2").open().status, 200);
    for (int fd : held)
        close(fd);
    held.clear();   // closed: their numbers may belong to the service's own sockets now

    // A cap of 40 in all: 64 idle connections from eight addresses; the oldest make room, a phone is served.
    server.reset();
    QVERIFY(startServer(40));
    for (int i = 0; i < 64; ++i)
        held.push_back(connectFrom(server->port(), "127.0.5." + std::to_string(i / 8 + 1)));
    // Gives the server time to accept the 64 before the phone connects.
    QTest::qWait(300);
    QCOMPARE(Phone(server->port(), page, "127.0.6.1").checkIn("王五").status, 200);
    int open = 0;
    for (int fd : held) {
        if (!isClosed(fd))
            ++open;
        close(fd);
    }
    // At most 40 of the 64 may still be open after the phone was served.
    QVERIFY2(open <= 40, qPrintable(QString::number(open)));
}

void TestCheckInServer::stopDuringAnAttackReturnsAtOnce()
{
    std::vector<int> slow;
    // Four connections per address over 25 addresses, each then left waiting for the rest of a
    // 100-byte body after "name=".
    for (int i = 0; i < 100; ++i)
        slow.push_back(connectFrom(server->port(), "127.0.7." + std::to_string(i / 4 + 1)));
    for (int fd : slow)
        sendAll(fd, "POST " + page + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nname=");
    QTest::qWait(100);
    const int port = server->port();
    QElapsedTimer timer;
    timer.start();
    server->stop();
    // At most 150 ms by construction; the bound leaves room for a loaded machine and still catches a wait on clients.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!server->isRunning());
    // The port is free at once; closing the program (the destructor) during an attack returns at once too.
    QVERIFY(startServer());
    QCOMPARE(server->port(), port);
    for (int fd : slow)
        close(fd);
    slow.clear();
    for (int i = 0; i < 100; ++i) {
        slow.push_back(connectFrom(server->port(), "127.0.8." + std::to_string(i / 4 + 1)));
        // Heads without the closing blank line, so each connection stays open and reading.
        sendAll(slow.back(), "GET " + page + " HTTP/1.1\r\nHost: x\r\n");
    }
    QTest::qWait(100);
    timer.restart();
    // Destroying the server with these 100 pending must also return within the bound.
    server.reset();
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    for (int fd : slow)
        close(fd);
}

void TestCheckInServer::takenPortMovesToTheNextAndStopFreesIt()
{
    // blocker holds a port the system picked, so a server asked for that port must move past it.
    QTcpServer blocker;
    QVERIFY(blocker.listen(QHostAddress::Any, 0));
    CheckInServer second;
    CheckInServer::Options options;
    options.token = CheckInServer::newToken();
    options.port = blocker.serverPort();
    QString error;
    QVERIFY2(second.start(f->home.path(), options, &error), qPrintable(error));
    // The server is expected to try later ports, fewer than portAttempts of them, and take one
    // above the blocked port.
    QVERIFY(second.port() > options.port);
    QVERIFY(second.port() < options.port + options.portAttempts);

    // With a single attempt there is no next port, so start fails and the error names the blocked
    // port.
    options.portAttempts = 1;
    CheckInServer third;
    QVERIFY(!third.start(f->home.path(), options, &error));
    QVERIFY(error.contains(QString::number(options.port)));
    QVERIFY(!third.isRunning());

    const int freed = server->port();
    server->stop();
    QVERIFY(!server->isRunning());
    // Status 0: nothing answers on the freed port after stop().
    QCOMPARE(LoopbackHttp::exchange(freed, getRequest(page)).status, 0);
    // The same port serves again at the next start.
    options.port = freed;
    options.portAttempts = 1;
    // Restarting with one attempt on the freed port proves stop() released it.
    QVERIFY2(server->start(f->home.path(), options, &error), qPrintable(error));
    QCOMPARE(server->port(), freed);
}

QTEST_GUILESS_MAIN(TestCheckInServer)
#include "tst_checkinserver.moc"
