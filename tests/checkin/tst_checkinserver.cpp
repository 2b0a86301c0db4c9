#include "CheckInFixture.h"
#include "CheckInServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <httplib.h>

#include <memory>

class TestCheckInServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void servesThePageAndNothingElse();
    void checksInThroughTheForm();
    void phoneCookieCarriesTheDeviceRule();
    void refusesLargeBodies();
    void survivesHostileRequests();
    void slowClientDoesNotHoldUpOthers();
    void takenPortMovesToTheNextAndStopFreesIt();

private:
    httplib::Result post(const QString& name, const QString& code = {}, const std::string& cookie = {});
    QByteArray raw(const QByteArray& request, int waitMs = 3000);

    std::unique_ptr<CheckInFixture> f;
    std::unique_ptr<CheckInServer> server;
    std::unique_ptr<httplib::Client> client;
    std::string page;
};

void TestCheckInServer::init()
{
    f = std::make_unique<CheckInFixture>();
    QVERIFY(f->init());
    server = std::make_unique<CheckInServer>();
    CheckInServer::Options options;
    options.token = CheckInServer::newToken();
    options.port = 18080;
    options.desk.perSecond = 0;
    options.readTimeoutSeconds = 2;
    QString error;
    QVERIFY2(server->start(f->home.path(), options, &error), qPrintable(error));
    QVERIFY(server->port() >= 18080);
    page = server->path().toStdString();
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    client->set_read_timeout(10, 0);
}

void TestCheckInServer::cleanup()
{
    client.reset();
    server.reset();
    f.reset();
}

httplib::Result TestCheckInServer::post(const QString& name, const QString& code, const std::string& cookie)
{
    httplib::Params params{{"name", name.toStdString()}, {"code", code.toStdString()}};
    httplib::Headers headers;
    if (!cookie.empty())
        headers.emplace("Cookie", cookie);
    return client->Post(page.c_str(), headers, params);
}

QByteArray TestCheckInServer::raw(const QByteArray& request, int waitMs)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(server->port()));
    if (!socket.waitForConnected(3000))
        return "no connection";
    socket.write(request);
    socket.waitForBytesWritten(3000);
    QByteArray answer;
    while (socket.waitForReadyRead(waitMs))
        answer += socket.readAll();
    return answer;
}

void TestCheckInServer::servesThePageAndNothingElse()
{
    const httplib::Result got = client->Get(page.c_str());
    QVERIFY(got);
    QCOMPARE(got->status, 200);
    const QString html = QString::fromStdString(got->body);
    QVERIFY(html.contains(QStringLiteral("<form method=\"post\"")));
    QVERIFY(html.contains(QStringLiteral("name=\"name\"")));
    QVERIFY(html.contains(QStringLiteral("width=device-width")));
    QVERIFY(!html.contains(QStringLiteral("http")));   // nothing loaded from elsewhere
    QVERIFY(QString::fromStdString(got->get_header_value("Set-Cookie")).startsWith(QStringLiteral("orvanta_device=")));
    QVERIFY(got->get_header_value("Content-Security-Policy").find("default-src 'none'") != std::string::npos);

    // No list, no settings, no other path: a wrong token, the root and files answer 404.
    const std::string wrongToken = "/c/" + CheckInServer::newToken().toStdString();
    for (const std::string& path : {wrongToken, std::string("/"), std::string("/c/"), page + "/x",
                                    std::string("/orvanta.db"), std::string("/../config.ini")}) {
        const httplib::Result other = client->Get(path.c_str());
        QVERIFY(other);
        QCOMPARE(other->status, 404);
    }
    QCOMPARE(client->Delete(page.c_str())->status, 404);
    httplib::Params params{{"name", "王五"}};
    QCOMPARE(client->Post(wrongToken.c_str(), params)->status, 404);
    QCOMPARE(f->checkedIn(), 0);
}

void TestCheckInServer::checksInThroughTheForm()
{
    QSignalSpy checkedIn(server.get(), &CheckInServer::checkedIn);
    httplib::Result answer = post(QStringLiteral("<b>赵&六</b>"));
    QVERIFY(answer);
    QCOMPARE(answer->status, 200);
    QString html = QString::fromStdString(answer->body);
    QVERIFY(html.contains(QStringLiteral("签到成功，祝您好运！")));
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;赵&amp;六&lt;/b&gt;")));
    QVERIFY(!html.contains(QStringLiteral("<b>赵")));
    QVERIFY(checkedIn.wait(2000) || checkedIn.size() == 1);
    QCOMPARE(f->checkedIn(), 1);

    answer = post(QStringLiteral("李四"));
    QCOMPARE(answer->status, 409);
    html = QString::fromStdString(answer->body);
    QVERIFY(html.contains(QStringLiteral("名单中有同名人员")));
    QVERIFY(html.contains(QStringLiteral("name=\"code\"")));   // the second box appears
    QCOMPARE(post(QStringLiteral("李四"), QStringLiteral("2222"), "orvanta_device=0123456789abcdef0123456789abcdef")->status, 200);
    QCOMPARE(post(QStringLiteral("不在名单"))->status, 404);
    QCOMPARE(f->checkedIn(), 2);
}

void TestCheckInServer::phoneCookieCarriesTheDeviceRule()
{
    const std::string phone = "orvanta_device=00112233445566778899aabbccddeeff";
    QCOMPARE(post(QStringLiteral("王五"), {}, phone)->status, 200);
    const httplib::Result second = post(QStringLiteral("张三"), {}, phone);
    QCOMPARE(second->status, 403);
    QVERIFY(QString::fromStdString(second->body).contains(QStringLiteral("每台手机只能为一人签到")));
    // A phone without the cookie gets one with its first answer.
    const httplib::Result fresh = post(QStringLiteral("张三"));
    QCOMPARE(fresh->status, 200);
    QVERIFY(fresh->has_header("Set-Cookie"));
    QCOMPARE(f->value(QStringLiteral("SELECT Device FROM CheckIn WHERE UserID = 4")).toString(),
             QStringLiteral("00112233445566778899aabbccddeeff"));
}

void TestCheckInServer::refusesLargeBodies()
{
    const std::string big = "name=" + std::string(5000, 'x');
    const httplib::Result answer = client->Post(page.c_str(), big, "application/x-www-form-urlencoded");
    QVERIFY(answer);
    QCOMPARE(answer->status, 413);
    QCOMPARE(f->checkedIn(), 0);
}

void TestCheckInServer::survivesHostileRequests()
{
    const QByteArray host = "Host: 127.0.0.1\r\n";
    const QList<QByteArray> hostile = {
        "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage-tls-hello\r\n\r\n",
        "GET\r\n\r\n",
        "POST " + QByteArray::fromStdString(page) + " HTTP/1.1\r\n" + host + "Content-Length: -5\r\n\r\nname=x",
        "POST " + QByteArray::fromStdString(page) + " HTTP/1.1\r\n" + host + "Content-Length: 99999999999999999999\r\n\r\n",
        "POST " + QByteArray::fromStdString(page) + " HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\nZZZ\r\nname=x\r\n0\r\n\r\n",
        "GET " + QByteArray(20000, 'a') + " HTTP/1.1\r\n" + host + "\r\n",
        "GET " + QByteArray::fromStdString(page) + " HTTP/1.1\r\n" + host + "X-Big: " + QByteArray(100000, 'b') + "\r\n\r\n",
        "GET " + QByteArray::fromStdString(page) + " HTTP/1.1\r\n" + host + "Cookie: orvanta_device=" + QByteArray(3000, 'f') + "\r\n\r\n",
        QByteArray(2000, '\0'),
    };
    for (const QByteArray& request : hostile) {
        const QByteArray answer = raw(request, 2500);
        QVERIFY2(!answer.startsWith("HTTP/1.1 200") || request.contains("Cookie"), answer.left(80).constData());
        QVERIFY(!answer.contains("签到成功"));
    }
    // Still serving, and nothing was written.
    QCOMPARE(f->checkedIn(), 0);
    const httplib::Result after = post(QStringLiteral("王五"));
    QVERIFY(after);
    QCOMPARE(after->status, 200);
}

void TestCheckInServer::slowClientDoesNotHoldUpOthers()
{
    // Twenty connections that send half a request and then nothing.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 20; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(server->port()));
        QVERIFY(socket->waitForConnected(3000));
        socket->write("POST " + QByteArray::fromStdString(page) + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nname=");
        socket->waitForBytesWritten(1000);
        slow.push_back(std::move(socket));
    }
    QElapsedTimer timer;
    timer.start();
    const httplib::Result answer = post(QStringLiteral("王五"));
    QVERIFY(answer);
    QCOMPARE(answer->status, 200);
    // The slow ones are dropped after the read timeout and wrote nothing.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    for (auto& socket : slow) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->waitForDisconnected(5000);
    }
    QCOMPARE(f->checkedIn(), 1);
}

void TestCheckInServer::takenPortMovesToTheNextAndStopFreesIt()
{
    QTcpServer blocker;
    QVERIFY(blocker.listen(QHostAddress::Any, 0));
    CheckInServer second;
    CheckInServer::Options options;
    options.token = CheckInServer::newToken();
    options.port = blocker.serverPort();
    QString error;
    QVERIFY2(second.start(f->home.path(), options, &error), qPrintable(error));
    QVERIFY(second.port() > options.port);
    QVERIFY(second.port() < options.port + options.portAttempts);

    options.portAttempts = 1;
    CheckInServer third;
    QVERIFY(!third.start(f->home.path(), options, &error));
    QVERIFY(error.contains(QString::number(options.port)));
    QVERIFY(!third.isRunning());

    const int freed = server->port();
    server->stop();
    QVERIFY(!server->isRunning());
    QVERIFY(!httplib::Client("127.0.0.1", freed).Get(page.c_str()));
    // The same port serves again at the next start.
    options.port = freed;
    options.portAttempts = 1;
    QVERIFY2(server->start(f->home.path(), options, &error), qPrintable(error));
    QCOMPARE(server->port(), freed);
}

QTEST_GUILESS_MAIN(TestCheckInServer)
#include "tst_checkinserver.moc"
