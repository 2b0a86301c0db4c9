#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

// The CheckIn table of the main database: who checked in, when, from which phone. Works on any open
// connection to the main database (the window's or the check-in service's own). Every value is bound and
// the statements of the service are prepared once. Check-ins that arrive together are written in one
// transaction (begin, insert..., commit), durable when commit returns (the database runs with synchronous=FULL).
class CheckInStore final
{
public:
    // The second item a phone gives besides the name (setting checkInCode).
    enum class Code { None = 0, Remark = 1, RemarkTail = 2, DiffNum = 3, Pin = 4 };

    // One participant whose name matches a typed name.
    struct Person {
        qint64 id = 0;
        QString userName;   // as stored
        QString remark;
        qint64 diffNum = 0;
    };

    // An earlier check-in of a participant.
    struct Earlier {
        bool exists = false;
        QString device;
        QDateTime time;
    };

    explicit CheckInStore(const QSqlDatabase& db);

    // Everybody whose name is the typed one, ignoring outer blanks, case and width (through the index on
    // lower(trim(UserName))). False on an error.
    bool namesakes(const QString& typedName, QList<Person>& out);
    // The participant the device checked in (the first one); empty when none. False on an error.
    bool deviceOwner(const QString& device, QString& userName);
    bool earlierCheckIn(qint64 participantId, Earlier& out);

    bool begin();
    bool insert(qint64 participantId, const QString& device, const QDateTime& time);
    bool commit();
    void rollback();

    // Checked-in participants that still exist, and all participants; -1 on an error.
    qint64 checkedInCount();
    qint64 participantCount();
    // Whether two participants share a name (ignoring outer blanks and case); nullopt on an error.
    std::optional<bool> hasSharedNames();
    // Time of the participant's check-in; nullopt when not checked in (or on an error).
    std::optional<QDateTime> checkInTime(qint64 participantId);
    bool clear();
    // For the record of a draw: the IDs of the checked-in participants that still exist, ascending, and the
    // SHA-256 of their decimal texts joined by "," (so a replay can tell who was eligible). Empty digest on
    // an error.
    QByteArray checkedInDigest(QList<qint64>* ids = nullptr);
    QString lastError() const { return m_lastError; }

    static QString timeText(const QDateTime& time);
    // The key of the name index for a typed name: outer blanks off, ASCII letters in lower case (as SQLite's
    // lower() and trim() make it).
    static QString nameKey(const QString& name);
    // Case and width folded, outer blanks off: how names and second items are compared.
    static QString folded(const QString& text);

private:
    qint64 scalar(const QString& sql);
    bool prepared(QSqlQuery& query, const char* sql);
    bool failed(const QSqlQuery& query, const QString& action);

    QSqlDatabase m_db;
    QString m_lastError;
    QSqlQuery m_namesakes, m_deviceOwner, m_earlier, m_insert;
};
