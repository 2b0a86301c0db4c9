#pragma once

#include "CheckInDesk.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

// The check-in service: an HTTP server on every network interface of the laptop (and loopback) that
// answers GET and POST of /c/<token> and nothing else. Requests are read on the server's own threads; the
// lookups and writes run one at a time on a database thread with its own connection to the main database,
// so a phone is answered while the window thread is busy (a draw, a modal dialog). Nothing here reaches
// the list, the prizes, the settings or the draw.
class CheckInServer final : public QObject
{
    Q_OBJECT
public:
    struct Options {
        CheckInDesk::Options desk;
        int port = 8080;
        // Ports tried after `port` when it is taken.
        int portAttempts = 20;
        QString token;
        // A client that sends nothing for this long is dropped (slow clients do not hold a thread).
        int readTimeoutSeconds = 5;
    };

    explicit CheckInServer(QObject* parent = nullptr);
    ~CheckInServer() override;
    Q_DISABLE_COPY_MOVE(CheckInServer)

    // Opens the main database of home and listens; false with errorText when no port of the range is
    // free or the database cannot be opened.
    bool start(const QString& homeFolder, const Options& options, QString* errorText = nullptr);
    void stop();
    bool isRunning() const;
    int port() const { return m_port; }
    QString path() const;   // "/c/" + token

    // The page a phone sees (also used for the screenshot of the draw screen's page).
    static QByteArray phonePage(const CheckInDesk::Answer* answer, CheckInStore::Code code);
    static QString newToken();

signals:
    // A participant checked in (emitted on the database thread; connect with a queued connection).
    void checkedIn();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
};
