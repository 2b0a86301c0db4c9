#include "CheckInServer.h"

#include "MainDatabase.h"

#include <QAtomicInteger>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace {

QAtomicInteger<quint64> connectionCounter;

constexpr size_t largestBody = 4096;
constexpr int serverThreads = 16;
const char* const deviceCookie = "orvanta_device";

// Runs jobs one after another on a thread of its own, which owns the database connection.
class DatabaseThread
{
public:
    ~DatabaseThread() { finish(); }

    void begin(std::function<void()> first, std::function<void()> last)
    {
        m_last = std::move(last);
        m_thread = std::thread([this, first = std::move(first)] {
            first();
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(m_mutex);
                    m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                    if (m_jobs.empty())
                        break;
                    job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                }
                job();
            }
            m_last();
        });
    }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    // Runs the jobs already posted, then ends the thread.
    void finish()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
        m_stopping = false;
    }

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::function<void()> m_last;
};

QString cookieDevice(const std::string& header)
{
    static const QRegularExpression pattern(QStringLiteral("(?:^|;\\s*)%1=([0-9a-f]{32})(?:;|$)").arg(QLatin1String(deviceCookie)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header.c_str(), qsizetype(header.size())));
    return match.hasMatch() ? match.captured(1) : QString();
}

QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toHex());
}

void setCommonHeaders(httplib::Response& response)
{
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; img-src data:; form-action 'self'; "
                        "frame-ancestors 'none'");
}

} // namespace

struct CheckInServer::Impl {
    httplib::Server server;
    std::thread listener;
    DatabaseThread database;
    std::optional<CheckInStore> store;
    std::optional<CheckInDesk> desk;
    QString connectionName;
    QString token;
    CheckInStore::Code code = CheckInStore::Code::None;
    std::atomic<bool> running{false};
};

CheckInServer::CheckInServer(QObject* parent)
    : QObject(parent)
{
}

CheckInServer::~CheckInServer()
{
    stop();
}

QString CheckInServer::newToken()
{
    return randomHex(16);
}

QString CheckInServer::path() const
{
    return m_impl ? QStringLiteral("/c/") + m_impl->token : QString();
}

bool CheckInServer::isRunning() const
{
    return m_impl && m_impl->running;
}

bool CheckInServer::start(const QString& homeFolder, const Options& options, QString* errorText)
{
    stop();
    static const QRegularExpression tokenPattern(QStringLiteral("^[A-Za-z0-9_-]{16,64}$"));
    if (!tokenPattern.match(options.token).hasMatch()) {
        if (errorText)
            *errorText = QStringLiteral("签到地址的口令无效。");
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->token = options.token;
    impl->code = options.desk.code;
    impl->connectionName = QStringLiteral("orvanta_checkin_%1").arg(connectionCounter.fetchAndAddRelaxed(1));

    // The database thread opens its own connection; start() waits until it is open (or failed).
    const QString dbPath = homeFolder + QLatin1String(MainDatabase::fileName);
    std::promise<QString> opened;
    Impl* state = impl.get();
    impl->database.begin(
        [state, dbPath, &opened, desk = options.desk] {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), state->connectionName);
            db.setDatabaseName(dbPath);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            QString problem;
            if (!db.open()) {
                problem = db.lastError().text();
            } else {
                QSqlQuery query(db);
                for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
                    if (!query.exec(QLatin1String(pragma)))
                        problem = query.lastError().text();
                }
                if (problem.isEmpty() && !query.exec(QStringLiteral("SELECT 1 FROM CheckIn LIMIT 1")))
                    problem = query.lastError().text();
            }
            if (problem.isEmpty()) {
                state->store.emplace(db);
                state->desk.emplace(*state->store, desk);
            }
            opened.set_value(problem);
        },
        [state] {
            state->desk.reset();
            state->store.reset();
            {
                QSqlDatabase db = QSqlDatabase::database(state->connectionName, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(state->connectionName);
        });
    const QString problem = opened.get_future().get();
    if (!problem.isEmpty()) {
        impl->database.finish();
        if (errorText)
            *errorText = QStringLiteral("无法打开主数据库用于签到：%1").arg(problem);
        return false;
    }

    httplib::Server& server = impl->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
    server.set_payload_max_length(largestBody);
    server.set_read_timeout(options.readTimeoutSeconds, 0);
    server.set_write_timeout(options.readTimeoutSeconds, 0);
    server.set_keep_alive_timeout(2);
    server.set_keep_alive_max_count(20);
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        setCommonHeaders(response);
        if (response.body.empty())
            response.set_content(std::to_string(response.status), "text/plain; charset=utf-8");
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        setCommonHeaders(response);
        response.set_content("Error", "text/plain; charset=utf-8");
    });

    const std::string pagePath = "/c/" + options.token.toStdString();
    server.Get(pagePath, [state](const httplib::Request& request, httplib::Response& response) {
        setCommonHeaders(response);
        if (cookieDevice(request.get_header_value("Cookie")).isEmpty())
            response.set_header("Set-Cookie", QStringLiteral("%1=%2; Path=/c/; Max-Age=604800; HttpOnly; SameSite=Strict")
                                                  .arg(QLatin1String(deviceCookie), randomHex(16)).toStdString());
        const QByteArray page = phonePage(nullptr, state->code);
        response.set_content(page.constData(), size_t(page.size()), "text/html; charset=utf-8");
    });
    server.Post(pagePath, [this, state](const httplib::Request& request, httplib::Response& response) {
        setCommonHeaders(response);
        QString device = cookieDevice(request.get_header_value("Cookie"));
        if (device.isEmpty()) {
            device = randomHex(16);
            response.set_header("Set-Cookie", QStringLiteral("%1=%2; Path=/c/; Max-Age=604800; HttpOnly; SameSite=Strict")
                                                  .arg(QLatin1String(deviceCookie), device).toStdString());
        }
        const QString name = QString::fromStdString(request.get_param_value("name"));
        const QString code = QString::fromStdString(request.get_param_value("code"));
        const QString address = QString::fromStdString(request.remote_addr);
        auto answered = std::make_shared<std::promise<CheckInDesk::Answer>>();
        std::future<CheckInDesk::Answer> future = answered->get_future();
        state->database.post([this, state, answered, name, code, device, address] {
            CheckInDesk::Answer answer = state->desk->answer(name, code, device, address);
            if (answer.outcome == CheckInDesk::Outcome::CheckedIn)
                emit checkedIn();
            answered->set_value(answer);
        });
        const CheckInDesk::Answer answer = future.get();
        response.status = answer.httpStatus;
        const QByteArray page = phonePage(&answer, state->code);
        response.set_content(page.constData(), size_t(page.size()), "text/html; charset=utf-8");
    });

    int bound = 0;
    for (int attempt = 0; attempt < std::max(1, options.portAttempts) && bound == 0; ++attempt) {
        const int candidate = options.port + attempt;
        if (candidate > 65535)
            break;
        if (server.bind_to_port("0.0.0.0", candidate))
            bound = candidate;
    }
    if (bound == 0) {
        impl->database.finish();
        if (errorText)
            *errorText = QStringLiteral("端口 %1 到 %2 都已被占用，请换一个端口。")
                             .arg(options.port).arg(options.port + std::max(1, options.portAttempts) - 1);
        return false;
    }
    impl->running = true;
    impl->listener = std::thread([state] { state->server.listen_after_bind(); });
    // The library's stop() does nothing until the loop runs: a stop right after this start would otherwise
    // leave the listener running for ever.
    for (int waited = 0; !impl->server.is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_port = bound;
    m_impl = std::move(impl);
    return true;
}

void CheckInServer::stop()
{
    if (!m_impl)
        return;
    m_impl->running = false;
    m_impl->server.stop();
    if (m_impl->listener.joinable())
        m_impl->listener.join();
    m_impl->database.finish();
    m_impl.reset();
    m_port = 0;
}

QByteArray CheckInServer::phonePage(const CheckInDesk::Answer* answer, CheckInStore::Code code)
{
    const bool done = answer && (answer->outcome == CheckInDesk::Outcome::CheckedIn
                                 || answer->outcome == CheckInDesk::Outcome::AlreadyCheckedIn);
    const bool showCode = code != CheckInStore::Code::None || (answer && answer->askForCode);
    QString body;
    if (answer) {
        const QString kind = answer->outcome == CheckInDesk::Outcome::CheckedIn ? QStringLiteral("ok")
                           : done                                                ? QStringLiteral("info")
                                                                                 : QStringLiteral("bad");
        body += QStringLiteral("<p id=\"msg\" class=\"%1\">%2</p>").arg(kind, answer->message.toHtmlEscaped());
        if (done)
            body += QStringLiteral("<p id=\"who\" class=\"who\">%1</p>").arg(answer->userName.toHtmlEscaped());
    }
    if (!done) {
        body += QStringLiteral(
                    "<form method=\"post\" autocomplete=\"on\">"
                    "<label for=\"name\">姓名</label>"
                    "<input id=\"name\" name=\"name\" maxlength=\"100\" required autocomplete=\"name\">")
              ;
        if (showCode)
            body += QStringLiteral("<label for=\"code\">%1</label>"
                                   "<input id=\"code\" name=\"code\" maxlength=\"100\"%2>")
                        .arg(CheckInDesk::codeLabel(code).toHtmlEscaped(),
                             code != CheckInStore::Code::None ? QStringLiteral(" required") : QString());
        body += QStringLiteral("<button type=\"submit\">签到</button></form>");
    }
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>现场签到</title><style>"
        "body{margin:0;font-family:sans-serif;background:#b3121f;color:#222}"
        "main{max-width:420px;margin:0 auto;padding:16px}"
        "h1{color:#ffe9a8;font-size:26px;text-align:center;margin:18px 0}"
        ".card{background:#fff;border-radius:12px;padding:18px}"
        "label{display:block;font-size:17px;margin:12px 0 6px}"
        "input{box-sizing:border-box;width:100%;font-size:20px;padding:10px;border:1px solid #bbb;border-radius:8px}"
        "button{width:100%;margin-top:20px;font-size:21px;padding:12px;border:0;border-radius:8px;background:#d4202c;color:#fff}"
        "p{font-size:18px;line-height:1.5}.ok{color:#127a2a;font-weight:bold;font-size:22px;text-align:center}"
        ".info{color:#8a5a00}.bad{color:#b3121f}.who{text-align:center;font-size:28px;font-weight:bold}"
        "</style></head><body><main><h1>现场签到</h1><div class=\"card\">%1</div></main></body></html>")
                             .arg(body);
    return page.toUtf8();
}
