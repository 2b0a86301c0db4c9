/*
 * Runs the phone check-in web service. libmicrohttpd serves one page path on a socket bound here,
 * a database thread answers posted forms through CheckInDesk, and a sweeper thread closes
 * connections left idle past their deadline. A GET returns the form with a device cookie and a
 * token derived from it. A POST is checked for size, origin and token, then queued with its
 * connection suspended; the database thread stores the answer in the shared Exchange and resumes
 * the connection, and onRequest is called again to send the page. Impl holds all that the
 * callbacks and threads share, guarded by its mutex, and stop() hands the slow shutdown to a
 * detached thread.
 */
#include "CheckInServer.h"

#include "MainDatabase.h"

#include <QAtomicInteger>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Gives each start's database connection a unique name, since Qt registers one name only once at a
// time.
QAtomicInteger<quint64> connectionCounter;

// Form bodies beyond this many bytes are refused, whether announced in Content-Length or streamed.
constexpr size_t largestBody = 4096;
constexpr size_t largestHead = 16 * 1024;
constexpr int mostHeaderLines = 100;
// Per connection: the head (refused beyond largestHead; the library refuses what does not fit at all) and the
// answer's header lines.
constexpr size_t connectionMemory = 32 * 1024;
constexpr int listenBacklog = 256;
// The library's thread pool: onRequest and the connection callbacks run on these threads and meet
// the database thread under Impl::mutex.
constexpr int serverThreads = 2;
// At most this many forms go into one transaction; the rest wait for the next loop.
constexpr int largestBatch = 256;
constexpr size_t longestQueue = 4096;   // forms waiting for the database; beyond it a phone is told to retry
// The cookie holding the phone's 32-hex-digit device id.
const char* const deviceCookie = "orvanta_device";

using Clock = std::chrono::steady_clock;

// Random bytes from the system generator as lowercase hex. fillRange writes bytes / 4 words, and
// the callers pass 16 and 32; 16 bytes give the 32 characters the cookie pattern requires.
QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toHex());
}

QString cookieDevice(const char* header)
{
    if (!header)
        return {};
    // Only a cookie of exactly 32 lowercase hex digits is taken; anything else leaves the device
    // empty, which callers treat as a phone without a cookie.
    static const QRegularExpression pattern(QStringLiteral("(?:^|;\\s*)%1=([0-9a-f]{32})(?:;|$)").arg(QLatin1String(deviceCookie)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    return match.hasMatch() ? match.captured(1) : QString();
}

// application/x-www-form-urlencoded
QHash<QString, QString> formFields(const std::string& body)
{
    QHash<QString, QString> fields;
    const QList<QByteArray> pairs = QByteArray::fromStdString(body).split('&');
    // '+' becomes a blank before percent-decoding, so an encoded %2B stays a plus. For a repeated
    // key the first value wins.
    for (QByteArray pair : pairs) {
        pair.replace('+', ' ');
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = QByteArray::fromPercentEncoding(pair.left(equals < 0 ? pair.size() : equals));
        const QByteArray value = equals < 0 ? QByteArray() : QByteArray::fromPercentEncoding(pair.mid(equals + 1));
        if (!fields.contains(QString::fromUtf8(key)))
            fields.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    return fields;
}

QString addressText(MHD_Connection* connection)
{
    // The peer's numeric address as text, the key of the desk's rate limits; it is empty when the
    // library cannot tell it.
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

// A listening socket of our own: its backlog is ours, and stop() closes it at once.
int listenOn(int port)
{
    // Close-on-exec keeps the socket out of programs started later, and SO_REUSEADDR lets a
    // restarted service bind a port whose old connections are still closing.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    // Bound on all IPv4 interfaces, so phones on the local network reach it.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, listenBacklog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The answer to one request, waiting for the database when it is a form.
struct Exchange {
    std::string body;
    bool bodyTooLarge = false;
    // waiting: queued for the database; ready: answer filled in, so the next onRequest call sends
    // it.
    bool waiting = false;
    bool ready = false;
    MHD_Connection* connection = nullptr;   // while suspended; cleared when the library ends the request
    CheckInDesk::Answer answer;
    // The device id from the cookie, or a fresh one when the phone had none.
    QString device;
    bool newDevice = false;
    // The typed values, echoed back into the form's fields on the answer page.
    QString name;
    QString code;
};

struct Form {
    CheckInDesk::Request request;
    // Shared with the library's per-request holder, so the Exchange lives until both the database
    // thread and the request are done with it.
    std::shared_ptr<Exchange> exchange;
};

// One open connection, for the deadline and the global cap.
struct Peer {
    // The socket that the sweeper or onConnection shut down to force a close.
    int fd = -1;
    Clock::time_point since;   // the connection opened or its last answer went out
    bool busy = false;         // waiting for the database: not idle, not late
    // Set once the socket is shut down, so it is not picked again while the library closes it.
    bool closing = false;
};

} // namespace

struct CheckInServer::Impl {
    CheckInServer* owner = nullptr;   // cleared by stop(); guarded by mutex
    MHD_Daemon* daemon = nullptr;
    int listenFd = -1;
    QString token;
    std::string pagePath;
    CheckInStore::Code code = CheckInStore::Code::None;
    // 32 random bytes per start: the form tokens hang on it, so pages served before a new start
    // carry tokens that are no longer accepted.
    QByteArray secret;
    Options options;

    std::mutex mutex;
    // Set by stop() or a failed start. The database thread and the sweeper leave their loops on
    // it, and no new form is queued.
    bool stopping = false;
    std::unordered_map<MHD_Connection*, Peer> peers;
    // Forms whose connections are suspended until their answer: all are resumed before the library stops.
    std::unordered_map<Exchange*, std::shared_ptr<Exchange>> suspended;
    // Set at the end of retire(); stop() waits on retiredWake for it.
    bool retired = false;
    std::condition_variable retiredWake;

    // The database thread and its queue.
    std::thread database;
    std::condition_variable wake;
    std::deque<Form> forms;
    // Asks the database thread to reread both counts; set when the thread starts and by recount().
    bool recountWanted = false;
    // -1 until the database thread has counted; the GUI side reads them without the mutex.
    std::atomic<qint64> checkedIn{-1};
    std::atomic<qint64> participants{-1};
    CheckInDesk::Trouble trouble;   // guarded by mutex

    std::thread sweeper;
    std::condition_variable sweeperWake;

    QString formToken(const QString& device) const
    {
        // The first 32 hex digits of HMAC-SHA256 over the device id with this start's secret. The
        // page carries it in field t, and a POST must return the same value for its cookie.
        return QString::fromLatin1(
            QMessageAuthenticationCode::hash(device.toLatin1(), secret, QCryptographicHash::Sha256).toHex().left(32));
    }

    void emitChecked()
    {
        // The owner is read under the mutex, so no signal reaches a CheckInServer after stop() has
        // cleared it.
        std::lock_guard lock(mutex);
        if (owner)
            emit owner->checkedIn();
    }

    void runDatabase(const QString& connectionName, const QString& dbPath, std::promise<QString>* opened);
    void sweep();
    void retire();
};

namespace {

void respond(MHD_Connection* connection, int status, const QByteArray& body, const char* type, const QString& setCookie = {})
{
    // MUST_COPY lets the library keep its own copy of the body, so the caller's buffer need not
    // outlive the call; the response is released here once queued.
    MHD_Response* response = MHD_create_response_from_buffer(size_t(body.size()), const_cast<char*>(body.constData()),
                                                              MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, "Content-Type", type);
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, "X-Frame-Options", "DENY");
    // The policy allows only inline style and data images, matching the page phonePage builds, and
    // lets the form post only to its own origin.
    MHD_add_response_header(response, "Content-Security-Policy",
                            "default-src 'none'; style-src 'unsafe-inline'; img-src data:; form-action 'self'; "
                            "frame-ancestors 'none'");
    // The cookie is set only for a new device id. Max-Age 604800 is seven days, and Path=/c/ keeps
    // it to the check-in paths.
    if (!setCookie.isEmpty())
        MHD_add_response_header(response, "Set-Cookie",
                                QStringLiteral("%1=%2; Path=/c/; Max-Age=604800; HttpOnly; SameSite=Strict")
                                    .arg(QLatin1String(deviceCookie), setCookie)
                                    .toLatin1()
                                    .constData());
    MHD_queue_response(connection, unsigned(status), response);
    MHD_destroy_response(response);
}

MHD_Result respondText(MHD_Connection* connection, int status, const char* text)
{
    respond(connection, status, QByteArray(text), "text/plain; charset=utf-8");
    return MHD_YES;
}

struct HeadSize {
    size_t bytes = 0;
};

MHD_Result countHeader(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    auto* size = static_cast<HeadSize*>(cls);
    // Adds each header's name and value, plus four bytes per line, to the head size checked in
    // onRequest.
    size->bytes += std::strlen(key) + (value ? std::strlen(value) : 0) + 4;
    return MHD_YES;
}

void onConnection(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code)
{
    auto* impl = static_cast<CheckInServer::Impl*>(cls);
    std::lock_guard lock(impl->mutex);
    // Closed connections leave the table, so the sweeper and the cap see only open ones.
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        impl->peers.erase(connection);
        return;
    }
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    // Every new connection starts idle, with its clock at the moment it opened.
    impl->peers[connection] = Peer{info ? int(info->connect_fd) : -1, Clock::now(), false, false};
    // Near the cap, the oldest idle connection makes room for the newcomer.
    if (int(impl->peers.size()) > impl->options.connections - 8) {
        // With connections 200, the 193rd open connection shuts down the oldest one that is
        // neither waiting for the database nor already closing.
        Peer* oldest = nullptr;
        for (auto& [other, peer] : impl->peers) {
            if (other != connection && !peer.busy && !peer.closing && (!oldest || peer.since < oldest->since))
                oldest = &peer;
        }
        if (oldest && oldest->fd >= 0) {
            // shutdown, not close: the library notices the dead socket, closes it itself and sends
            // the closed notification that erases the entry.
            shutdown(oldest->fd, SHUT_RDWR);
            oldest->closing = true;
        }
    }
}

void onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode)
{
    auto* impl = static_cast<CheckInServer::Impl*>(cls);
    // The holder allocated in onRequest; its shared_ptr is dropped here, while a queued Form may
    // still hold the Exchange.
    auto* exchange = static_cast<std::shared_ptr<Exchange>*>(*context);
    std::lock_guard lock(impl->mutex);
    // Clearing the connection under the mutex keeps the database thread and retire() from resuming
    // a request the library has already ended.
    if (exchange) {
        (*exchange)->connection = nullptr;
        delete exchange;
        *context = nullptr;
    }
    // The connection is idle again, and its deadline counts from this answer.
    auto found = impl->peers.find(connection);
    if (found != impl->peers.end()) {
        found->second.busy = false;
        found->second.since = Clock::now();
    }
}

MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* uploadData, size_t* uploadSize, void** context)
{
    auto* impl = static_cast<CheckInServer::Impl*>(cls);
    // First call for a request, with only the headers in. A response queued here ends the request;
    // returning MHD_YES without one lets the body arrive.
    if (!*context) {
        auto* holder = new std::shared_ptr<Exchange>(std::make_shared<Exchange>());
        *context = holder;
        HeadSize head;
        const int lines = MHD_get_connection_values(connection, MHD_HEADER_KIND, countHeader, &head);
        // More than mostHeaderLines headers, or headers and URL together beyond largestHead bytes,
        // get 431.
        if (lines > mostHeaderLines || head.bytes + std::strlen(url) > largestHead)
            return respondText(connection, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "431");
        // Only the exact path carrying the start's token is served; every other path gets 404.
        if (impl->pagePath != url)
            return respondText(connection, MHD_HTTP_NOT_FOUND, "404");
        Exchange& exchange = **holder;
        exchange.device = cookieDevice(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Cookie"));
        if (std::strcmp(method, "GET") == 0) {
            QString cookie;
            // A phone without a valid cookie gets a fresh device id, sent back as the cookie with
            // the page.
            if (exchange.device.isEmpty())
                exchange.device = cookie = randomHex(16);
            respond(connection, MHD_HTTP_OK, CheckInServer::phonePage(nullptr, impl->code, impl->formToken(exchange.device)),
                    "text/html; charset=utf-8", cookie);
            return MHD_YES;
        }
        if (std::strcmp(method, "POST") != 0)
            return respondText(connection, MHD_HTTP_NOT_FOUND, "404");
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length");
        // More than six digits in Content-Length is refused before strtoul, so huge values are
        // never parsed; 999999 passes the length test but still exceeds largestBody.
        if (length && (std::strlen(length) > 6 || std::strtoul(length, nullptr, 10) > largestBody))
            return respondText(connection, MHD_HTTP_CONTENT_TOO_LARGE, "413");
        return MHD_YES;
    }
    // Later calls bring the body chunks, then one call with no data once the body is complete, and
    // another after the database thread resumes the connection.
    const std::shared_ptr<Exchange> exchange = *static_cast<std::shared_ptr<Exchange>*>(*context);
    if (*uploadSize > 0) {
        if (exchange->body.size() + *uploadSize > largestBody)
            return MHD_NO;   // a body beyond its limit (chunked) closes the connection
        exchange->body.append(uploadData, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    // Resumed with an answer: the page with the result and the typed values.
    if (exchange->ready) {
        const CheckInDesk::Answer& answer = exchange->answer;
        respond(connection, answer.httpStatus,
                CheckInServer::phonePage(&answer, impl->code, impl->formToken(exchange->device), exchange->name, exchange->code),
                "text/html; charset=utf-8");
        return MHD_YES;
    }
    // A call while the form is still queued changes nothing.
    if (exchange->waiting)
        return MHD_YES;

    const QHash<QString, QString> fields = formFields(exchange->body);
    // The typed values are cut to 100 characters, the same limit as the form's maxlength.
    exchange->name = fields.value(QStringLiteral("name")).left(100);
    exchange->code = fields.value(QStringLiteral("code")).left(100);
    // Only the page's own form is taken: the phone's cookie, the token the page carried for it, no other origin.
    const char* origin = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Origin");
    const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Host");
    const char* site = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Sec-Fetch-Site");
    const bool foreignOrigin = origin && (!host || std::strcmp(origin, "null") == 0 || std::string(origin) != std::string("http://") + host);
    const bool crossSite = site && std::strcmp(site, "cross-site") == 0;
    if (exchange->device.isEmpty() || foreignOrigin || crossSite
        || fields.value(QStringLiteral("t")) != impl->formToken(exchange->device)) {
        // A refused form is answered at once with a page carrying a valid token for this device,
        // so pressing again posts a form that passes.
        QString cookie;
        if (exchange->device.isEmpty())
            exchange->device = cookie = randomHex(16);
        CheckInDesk::Answer refused;
        refused.outcome = CheckInDesk::Outcome::Missing;
        refused.httpStatus = MHD_HTTP_FORBIDDEN;
        refused.message = QStringLiteral("请在签到页面上填写并提交（手机浏览器需允许 Cookie）。请再按一次“签到”。");
        // The code box stays when the setting needs it or the phone had typed one.
        refused.askForCode = impl->code != CheckInStore::Code::None || !exchange->code.isEmpty();
        respond(connection, refused.httpStatus,
                CheckInServer::phonePage(&refused, impl->code, impl->formToken(exchange->device), exchange->name, exchange->code),
                "text/html; charset=utf-8", cookie);
        return MHD_YES;
    }
    Form form{{exchange->name, exchange->code, exchange->device, addressText(connection)}, exchange};
    {
        std::lock_guard lock(impl->mutex);
        // A full queue of longestQueue forms, or a stopping server, gives an immediate 503 without
        // suspending the connection.
        if (impl->stopping || impl->forms.size() >= longestQueue) {
            CheckInDesk::Answer busy;
            busy.httpStatus = MHD_HTTP_SERVICE_UNAVAILABLE;
            busy.message = QStringLiteral("签到暂时没有成功，请稍后再试。");
            respond(connection, busy.httpStatus, CheckInServer::phonePage(&busy, impl->code, impl->formToken(exchange->device),
                                                                          exchange->name, exchange->code),
                    "text/html; charset=utf-8");
            return MHD_YES;
        }
        // All of this, the suspension included, happens under the mutex that the database thread
        // takes before resuming, so a resume can never come before its suspend.
        exchange->waiting = true;
        exchange->connection = connection;
        auto peer = impl->peers.find(connection);
        if (peer != impl->peers.end())
            peer->second.busy = true;
        MHD_suspend_connection(connection);
        // Kept in suspended so that retire() can resume the connection if the database thread
        // never answers it.
        impl->suspended.emplace(exchange.get(), exchange);
        impl->forms.push_back(std::move(form));
    }
    impl->wake.notify_one();
    return MHD_YES;
}

} // namespace

void CheckInServer::Impl::runDatabase(const QString& connectionName, const QString& dbPath, std::promise<QString>* opened)
{
    // The store and the desk are built on this thread, which owns the SQLite connection for its
    // whole life, as Qt's database connections need.
    std::optional<CheckInStore> store;
    std::optional<CheckInDesk> desk;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(dbPath);
        // Writes wait up to 5000 ms for a lock held by another connection to the same file.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QString problem;
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // WAL with full sync. A failure of either, or a missing CheckIn table, is reported
            // back and ends the thread.
            for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
                if (!query.exec(QLatin1String(pragma)))
                    problem = query.lastError().text();
            }
            if (problem.isEmpty() && !query.exec(QStringLiteral("SELECT 1 FROM CheckIn LIMIT 1")))
                problem = query.lastError().text();
        }
        if (problem.isEmpty()) {
            store.emplace(db);
            desk.emplace(*store, options.desk);
        }
        const bool ok = problem.isEmpty();
        // Hands the result to start(), which is waiting for it. The promise lives on start()'s
        // stack, so it is not touched again after this.
        opened->set_value(problem);
        if (ok) {
            // The first pass counts participants and check-ins before any form is answered.
            recountWanted = true;
            int recordedBefore = 0;
            int troubleBefore = 0;
            for (;;) {
                std::vector<Form> batch;
                bool recount = false;
                {
                    std::unique_lock lock(mutex);
                    // A stop ends the loop at once, even with forms queued; retire() answers
                    // those.
                    wake.wait(lock, [this] { return stopping || !forms.empty() || recountWanted; });
                    if (stopping)
                        break;
                    // The recount flag is taken and cleared under the mutex, so a request made
                    // during a count is not lost.
                    recount = std::exchange(recountWanted, false);
                    while (!forms.empty() && int(batch.size()) < largestBatch) {
                        batch.push_back(std::move(forms.front()));
                        forms.pop_front();
                    }
                }
                if (recount) {
                    participants = store->participantCount();
                    checkedIn = store->checkedInCount();
                    emitChecked();
                }
                if (batch.empty())
                    continue;
                std::vector<CheckInDesk::Request> requests;
                requests.reserve(batch.size());
                for (const Form& form : batch)
                    requests.push_back(form.request);
                const std::vector<CheckInDesk::Answer> answers = desk->answer(requests);
                // The check-ins committed by this batch, taken as the growth of desk->recorded()
                // since the last pass.
                const int recorded = desk->recorded() - std::exchange(recordedBefore, desk->recorded());
                // The count is advanced only once it has been read; while it is still -1, nothing
                // is added.
                if (recorded > 0 && checkedIn >= 0)
                    checkedIn += recorded;
                const CheckInDesk::Trouble& seen = desk->trouble();
                const int troubleNow = seen.failedPhones + seen.heldCheckIns;
                {
                    std::lock_guard lock(mutex);
                    trouble = seen;
                    // Answers are handed over under the mutex. A connection is resumed only while
                    // not stopping and still alive; otherwise retire() resumes it, and a ready one
                    // keeps its answer.
                    for (size_t i = 0; i < batch.size(); ++i) {
                        Exchange& exchange = *batch[i].exchange;
                        exchange.answer = answers[i];
                        exchange.ready = true;
                        if (!stopping && exchange.connection) {
                            MHD_resume_connection(exchange.connection);
                            suspended.erase(&exchange);
                        }
                    }
                    // checkedIn is signalled only for batches that wrote something, and
                    // troubleChanged only when failures plus holds differ from the last batch.
                    if (owner && recorded > 0)
                        emit owner->checkedIn();
                    if (owner && troubleNow != troubleBefore)
                        emit owner->troubleChanged();
                }
                troubleBefore = troubleNow;
            }
        }
        // The desk and the store go before the connection closes, and the QSqlDatabase handle
        // leaves scope before removeDatabase, which expects no handle in use.
        desk.reset();
        store.reset();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void CheckInServer::Impl::sweep()
{
    std::unique_lock lock(mutex);
    // deadlineSeconds bounds how long an open connection may sit idle, counted from its opening or
    // its last answer.
    const auto deadline = std::chrono::seconds(options.deadlineSeconds);
    while (!stopping) {
        // Checks every 200 ms; retire() wakes it early so it can end.
        sweeperWake.wait_for(lock, std::chrono::milliseconds(200));
        const Clock::time_point now = Clock::now();
        for (auto& [connection, peer] : peers) {
            // Connections waiting for the database are exempt; a late one is shut down once and
            // marked closing.
            if (!peer.busy && !peer.closing && peer.fd >= 0 && now - peer.since > deadline) {
                shutdown(peer.fd, SHUT_RDWR);
                peer.closing = true;
            }
        }
    }
}

void CheckInServer::Impl::retire()
{
    // Both threads leave once they see stopping, which the caller set under the mutex, and they
    // are joined before the library is touched.
    sweeperWake.notify_all();
    wake.notify_all();
    if (sweeper.joinable())
        sweeper.join();
    if (database.joinable())
        database.join();
    if (daemon) {
        {
            std::lock_guard lock(mutex);
            for (auto& [key, exchange] : suspended) {
                // A form answered after the stop keeps its answer (its check-in is written); the others never ran.
                if (!exchange->ready) {
                    // A form the database thread never answered gets a 503 page saying check-in is
                    // over.
                    exchange->answer = {};
                    exchange->answer.httpStatus = MHD_HTTP_SERVICE_UNAVAILABLE;
                    exchange->answer.message = QStringLiteral("签到已结束，如有疑问请联系工作人员。");
                    exchange->ready = true;
                }
                if (exchange->connection)
                    MHD_resume_connection(exchange->connection);
            }
            suspended.clear();
        }
        MHD_stop_daemon(daemon);
        daemon = nullptr;
    }
    std::lock_guard lock(mutex);
    // Marks the end for a stop() that may still be waiting.
    retired = true;
    retiredWake.notify_all();
}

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
    // The page path exists only while running; its token is the one given to start().
    return m_impl ? QStringLiteral("/c/") + m_impl->token : QString();
}

bool CheckInServer::isRunning() const
{
    return bool(m_impl);
}

qint64 CheckInServer::checkedInCount() const
{
    // -1 when stopped or not yet counted.
    return m_impl ? m_impl->checkedIn.load() : -1;
}

qint64 CheckInServer::participantCount() const
{
    return m_impl ? m_impl->participants.load() : -1;
}

void CheckInServer::recount()
{
    if (!m_impl)
        return;
    {
        std::lock_guard lock(m_impl->mutex);
        // Only a flag: the database thread does the counting between batches.
        m_impl->recountWanted = true;
    }
    m_impl->wake.notify_one();
}

CheckInDesk::Trouble CheckInServer::trouble() const
{
    if (!m_impl)
        return {};
    std::lock_guard lock(m_impl->mutex);
    return m_impl->trouble;
}

bool CheckInServer::start(const QString& homeFolder, const Options& options, QString* errorText)
{
    // A running service is stopped first, so each object has at most one live Impl.
    stop();
    // The token becomes part of the path: 16 to 64 letters, digits, '_' or '-'. newToken's 32 hex
    // digits fit.
    static const QRegularExpression tokenPattern(QStringLiteral("^[A-Za-z0-9_-]{16,64}$"));
    if (!tokenPattern.match(options.token).hasMatch()) {
        if (errorText)
            *errorText = QStringLiteral("签到地址的口令无效。");
        return false;
    }
    auto impl = std::make_shared<Impl>();
    impl->owner = this;
    impl->options = options;
    impl->token = options.token;
    impl->pagePath = "/c/" + options.token.toStdString();
    impl->code = options.desk.code;
    // 64 random hex digits decoded to 32 bytes.
    impl->secret = QByteArray::fromHex(randomHex(32).toLatin1());

    // The database thread opens its own connection; start() waits until it is open (or failed).
    const QString connectionName = QStringLiteral("orvanta_checkin_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    std::promise<QString> opened;
    std::future<QString> openedResult = opened.get_future();
    // The thread gets a raw pointer. Impl is kept alive by the local shared_ptr here, and later by
    // m_impl or the retiring thread, each of which joins this thread before letting go.
    impl->database = std::thread([impl = impl.get(), connectionName, dbPath = homeFolder + QLatin1String(MainDatabase::fileName),
                                  &opened] { impl->runDatabase(connectionName, dbPath, &opened); });
    // Blocks until the thread has opened the database or failed.
    const QString problem = openedResult.get();
    // Used on every later failure: it stops and joins the threads before start() returns false.
    auto abandon = [&] {
        {
            std::lock_guard lock(impl->mutex);
            impl->stopping = true;
        }
        impl->retire();
    };
    if (!problem.isEmpty()) {
        abandon();
        if (errorText)
            *errorText = QStringLiteral("无法打开主数据库用于签到：%1").arg(problem);
        return false;
    }

    // Tries consecutive ports: with port 8080 and portAttempts 3, it tries 8080 to 8082, stopping
    // past 65535. A count below 1 still tries once.
    const int attempts = std::max(1, options.portAttempts);
    int bound = 0;
    for (int attempt = 0; attempt < attempts && impl->listenFd < 0; ++attempt) {
        const int candidate = options.port + attempt;
        if (candidate > 65535)
            break;
        impl->listenFd = listenOn(candidate);
        if (impl->listenFd >= 0)
            bound = candidate;
    }
    if (impl->listenFd < 0) {
        abandon();
        if (errorText)
            *errorText = QStringLiteral("端口 %1 到 %2 都已被占用，请换一个端口。").arg(options.port).arg(options.port + attempts - 1);
        return false;
    }
    // The library takes the socket bound here and polls with epoll on a pool of serverThreads
    // threads. It needs ALLOW_SUSPEND_RESUME for the queued forms, and the limits come from
    // options.
    impl->daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, onRequest, impl.get(),
        MHD_OPTION_LISTEN_SOCKET, MHD_socket(impl->listenFd), MHD_OPTION_THREAD_POOL_SIZE, unsigned(serverThreads),
        MHD_OPTION_CONNECTION_LIMIT, unsigned(options.connections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        unsigned(options.connectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT, unsigned(options.idleSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionMemory, MHD_OPTION_NOTIFY_CONNECTION, onConnection, impl.get(),
        MHD_OPTION_NOTIFY_COMPLETED, onCompleted, impl.get(), MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_END);
    if (!impl->daemon) {
        // The library never took the socket, so it is closed here.
        close(impl->listenFd);
        abandon();
        if (errorText)
            *errorText = QStringLiteral("签到服务无法启动（端口 %1）。").arg(bound);
        return false;
    }
    // The sweeper starts only once the library runs, and m_impl is set last, so isRunning() is
    // true only after a full start.
    impl->sweeper = std::thread([impl = impl.get()] { impl->sweep(); });
    m_port = bound;
    m_impl = std::move(impl);
    return true;
}

void CheckInServer::stop()
{
    if (!m_impl)
        return;
    // Moving m_impl out makes isRunning() false and has every getter return its empty value at
    // once.
    std::shared_ptr<Impl> impl = std::move(m_impl);
    m_port = 0;
    {
        std::lock_guard lock(impl->mutex);
        impl->stopping = true;
        // With owner cleared, no signal is emitted toward this object any more, even from a batch
        // still finishing.
        impl->owner = nullptr;
    }
    // The port is free when this returns; the connections and the threads end behind it.
    // The listening socket stops listening at once (a new server may bind the port); the library closes
    // it when it stops, so it is never closed twice.
    shutdown(impl->listenFd, SHUT_RDWR);
    // The detached thread holds a shared_ptr, so Impl lives until retire() has joined both threads
    // and stopped the library.
    std::thread([impl] { impl->retire(); }).detach();
    // Usually all is over within milliseconds; a client or a locked database never holds the caller longer.
    std::unique_lock lock(impl->mutex);
    impl->retiredWake.wait_for(lock, std::chrono::milliseconds(150), [&] { return impl->retired; });
}

QByteArray CheckInServer::phonePage(const CheckInDesk::Answer* answer, CheckInStore::Code code, const QString& formToken,
                                    const QString& typedName, const QString& typedCode)
{
    // A new check-in, or an earlier one from this phone, ends the page: the message and the name
    // are shown, and no form.
    const bool done = answer && (answer->outcome == CheckInDesk::Outcome::CheckedIn
                                 || answer->outcome == CheckInDesk::Outcome::PhoneDone);
    // The second box shows when the setting needs it or the answer asks for it; it is required
    // only in the first case.
    const bool showCode = code != CheckInStore::Code::None || (answer && answer->askForCode);
    QString body;
    if (answer) {
        // "ok" marks a new check-in, "info" an earlier one from this phone, and "bad" every
        // refusal.
        const QString kind = answer->outcome == CheckInDesk::Outcome::CheckedIn ? QStringLiteral("ok")
                           : done                                                ? QStringLiteral("info")
                                                                                 : QStringLiteral("bad");
        body += QStringLiteral("<p id=\"msg\" class=\"%1\">%2</p>").arg(kind, answer->message.toHtmlEscaped());
        if (done)
            body += QStringLiteral("<p id=\"who\" class=\"who\">%1</p>").arg(answer->userName.toHtmlEscaped());
    }
    if (!done) {
        // Every value put into the page is HTML-escaped, and the hidden field t carries the form
        // token that the POST must return.
        body += QStringLiteral(
                    "<form method=\"post\" autocomplete=\"on\"><input type=\"hidden\" name=\"t\" value=\"%1\">"
                    "<label for=\"name\">姓名</label>"
                    "<input id=\"name\" name=\"name\" maxlength=\"100\" required autocomplete=\"name\" value=\"%2\">")
                    .arg(formToken.toHtmlEscaped(), typedName.toHtmlEscaped());
        if (showCode)
            body += QStringLiteral("<label for=\"code\">%1</label>"
                                   "<input id=\"code\" name=\"code\" maxlength=\"100\" value=\"%2\"%3>")
                        .arg(CheckInDesk::codeLabel(code).toHtmlEscaped(), typedCode.toHtmlEscaped(),
                             code != CheckInStore::Code::None ? QStringLiteral(" required") : QString());
        body += QStringLiteral("<button type=\"submit\">签到</button></form>");
    }
    // The style block is inline, which the Content-Security-Policy sent by respond() allows.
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
