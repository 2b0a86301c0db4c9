#pragma once

// A small HTTP/1.1 client over loopback for the check-in tests and bench: raw requests (hostile ones too),
// a source address of 127.x.y.z of one's choice (the service limits connections per address), and a phone
// that opens the page and posts its form as a browser does (cookie and form token).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <string>

namespace LoopbackHttp {

struct Reply {
    int status = 0;   // 0: no answer
    std::map<std::string, std::string> headers;   // names in lower case
    std::string body;
    std::string header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// A connected socket from `from` to 127.0.0.1:port; -1 when refused.
inline int connectFrom(int port, const std::string& from = "127.0.0.1")
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Everything the server sends until it closes or timeoutMs pass without a byte.
inline std::string readAll(int fd, int timeoutMs)
{
    std::string data;
    char buffer[16384];
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) <= 0)
            break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        data.append(buffer, size_t(n));
    }
    return data;
}

inline Reply parse(const std::string& data)
{
    Reply reply;
    const size_t headEnd = data.find("\r\n\r\n");
    if (data.compare(0, 5, "HTTP/") != 0 || headEnd == std::string::npos)
        return reply;
    reply.status = std::atoi(data.c_str() + data.find(' ') + 1);
    size_t line = data.find("\r\n") + 2;
    while (line < headEnd) {
        const size_t end = data.find("\r\n", line);
        const std::string text = data.substr(line, end - line);
        const size_t colon = text.find(':');
        if (colon != std::string::npos) {
            std::string name = text.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            size_t value = colon + 1;
            while (value < text.size() && text[value] == ' ')
                ++value;
            reply.headers[name] = text.substr(value);
        }
        line = end + 2;
    }
    reply.body = data.substr(headEnd + 4);
    return reply;
}

// One raw request on a connection of its own; the answer read until the server closes.
inline Reply exchange(int port, const std::string& request, int timeoutMs = 5000, const std::string& from = "127.0.0.1")
{
    const int fd = connectFrom(port, from);
    if (fd < 0)
        return {};
    sendAll(fd, request);
    const Reply reply = parse(readAll(fd, timeoutMs));
    close(fd);
    return reply;
}

inline std::string urlEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

inline std::string getRequest(const std::string& path, const std::string& cookie = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
         + (cookie.empty() ? std::string() : "Cookie: " + cookie + "\r\n") + "\r\n";
}

inline std::string postRequest(const std::string& path, const std::string& body, const std::string& cookie = {},
                               const std::string& extraHeaders = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
         + (cookie.empty() ? std::string() : "Cookie: " + cookie + "\r\n") + extraHeaders
         + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A phone's browser: opens the page (keeping its cookie and the form's token) and posts the form.
class Phone
{
public:
    Phone(int port, std::string path, std::string from = "127.0.0.1")
        : m_port(port)
        , m_path(std::move(path))
        , m_from(std::move(from))
    {
    }

    Reply open()
    {
        Reply page = exchange(m_port, getRequest(m_path, cookie), 10000, m_from);
        const std::string set = page.header("set-cookie");
        if (!set.empty())
            cookie = set.substr(0, set.find(';'));
        const std::string mark = "name=\"t\" value=\"";
        const size_t at = page.body.find(mark);
        if (at != std::string::npos)
            token = page.body.substr(at + mark.size(), page.body.find('"', at + mark.size()) - at - mark.size());
        return page;
    }

    Reply checkIn(const std::string& name, const std::string& code = {})
    {
        if (token.empty())
            open();
        const std::string body = "t=" + token + "&name=" + urlEncode(name) + "&code=" + urlEncode(code);
        return exchange(m_port, postRequest(m_path, body, cookie), 10000, m_from);
    }

    std::string cookie;
    std::string token;

private:
    int m_port;
    std::string m_path;
    std::string m_from;
};

} // namespace LoopbackHttp
