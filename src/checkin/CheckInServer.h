#pragma once

#include "CheckInDesk.h"

#include <QObject>
#include <QString>
#include <memory>

// The check-in service: an HTTP server (libmicrohttpd) on every network interface of the laptop (and loopback)
// that answers GET and POST of /c/<token> and nothing else, bounded against hostile phones: a request head of
// at most 16 KB and 100 header lines, a whole request within a deadline, a few connections per address and a
// global cap (the oldest idle closed first), short keep-alive. Lookups and writes run on a database thread of
// their own that answers the forms waiting together in one transaction; a phone waiting for it holds no thread.
// Starting and stopping return at once whatever the clients do; the server's threads end in the background.
// Nothing here reaches the list, the prizes, the settings or the draw.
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
        // Head and body of a request within this many seconds of the connection or of its previous answer.
        int deadlineSeconds = 10;
        // A connection silent for this long is closed.
        int idleSeconds = 5;
        int connectionsPerAddress = 8;
        int connections = 512;
    };

    explicit CheckInServer(QObject* parent = nullptr);
    ~CheckInServer() override;
    Q_DISABLE_COPY_MOVE(CheckInServer)

    // Opens the main database of home and listens; false with errorText when no port of the range is
    // free or the database cannot be opened.
    bool start(const QString& homeFolder, const Options& options, QString* errorText = nullptr);
    // Returns at once: the port is free when it returns; connections and the database thread end behind it.
    void stop();
    bool isRunning() const;
    int port() const { return m_port; }
    QString path() const;   // "/c/" + token

    // Kept by the service while it runs (counted once at the start and after recount()); -1 until known.
    qint64 checkedInCount() const;
    qint64 participantCount() const;
    // Counts again (after the list changed); checkedIn() follows.
    void recount();
    CheckInDesk::Trouble trouble() const;

    // The page a phone sees: the form (carrying formToken and the name typed), or the answer.
    static QByteArray phonePage(const CheckInDesk::Answer* answer, CheckInStore::Code code, const QString& formToken = {},
                                const QString& typedName = {}, const QString& typedCode = {});
    static QString newToken();

signals:
    // Participants checked in or the counts changed (emitted on the database thread; connect queued).
    void checkedIn();
    // Check-ins could not be written or were held (emitted on the database thread; connect queued).
    void troubleChanged();

public:
    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
    int m_port = 0;
};
