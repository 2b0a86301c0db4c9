#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The CheckIn table of the main database: who checked in, when, from which phone. Works on any open
// connection to the main database (the window's or the check-in service's own). Every value is bound;
// each check-in is one transaction, durable when it returns (the database runs with synchronous=FULL).
class CheckInStore final
{
public:
    // The second item a phone gives besides the name (setting checkInCode).
    enum class Code { None = 0, Remark = 1, RemarkTail = 2, DiffNum = 3 };

    struct Lookup {
        enum Kind { Found, NotFound, Ambiguous, Error } kind = NotFound;
        qint64 id = 0;
        QString userName;   // as stored, for the answer to the phone that found it
    };

    struct Record {
        enum Kind { Recorded, AlreadyCheckedIn, PhoneUsed, Error } kind = Error;
        QDateTime time;   // of this check-in, or of the earlier one
    };

    explicit CheckInStore(const QSqlDatabase& db);

    // The participant with this name (ignoring case and outer blanks) and second item. With Code::None
    // two people of one name are Ambiguous; with a code, the code must match exactly one of them.
    Lookup find(const QString& name, const QString& code, Code kind);
    // Checks the participant in from device. A device that checked in somebody else is refused unless
    // manyPerPhone. The participant's earlier check-in is kept (AlreadyCheckedIn with its time).
    Record checkIn(qint64 participantId, const QString& device, const QDateTime& time, bool manyPerPhone);

    // Checked-in participants that still exist, and all participants; -1 on an error.
    qint64 checkedInCount();
    qint64 participantCount();
    // Time of the participant's check-in; nullopt when not checked in (or on an error).
    std::optional<QDateTime> checkInTime(qint64 participantId);
    bool clear();
    // For the record of a draw: the IDs of the checked-in participants that still exist, ascending, and the
    // SHA-256 of their decimal texts joined by "," (so a replay can tell who was eligible). Empty digest on
    // an error.
    QByteArray checkedInDigest(QList<qint64>* ids = nullptr);
    QString lastError() const { return m_lastError; }

    static QString timeText(const QDateTime& time);

private:
    qint64 scalar(const QString& sql);

    QSqlDatabase m_db;
    QString m_lastError;
};
