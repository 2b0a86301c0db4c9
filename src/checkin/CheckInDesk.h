#pragma once

#include "CheckInStore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

// What the check-in service answers to the forms phones post, without any HTTP: the lookup, the rules (open,
// one person per phone unless allowed, a few attempts per second per address, bursts of check-ins from one
// address held) and the texts the phone shows. Forms that arrive together are answered as one batch written
// in one transaction. A phone learns nothing about a participant it did not name correctly: every failed
// lookup gives the same answer, and a phone that checked somebody in is only ever told who that was.
class CheckInDesk final
{
public:
    struct Options {
        CheckInStore::Code code = CheckInStore::Code::None;
        bool manyPerPhone = false;
        // Attempts per address: a bucket of `burst` refilled by `perSecond`; 0 switches the limit off.
        double perSecond = 2.0;
        int burst = 6;
        // Check-ins from one address within a minute beyond which further ones are held; 0: no limit.
        int checkInsPerMinute = 30;
        // The event's key of the 签到码 (Code::Pin).
        QByteArray pinKey;
    };

    enum class Outcome { CheckedIn, PhoneDone, NotMatched, Closed, TooFast, Held, Missing, Failed };

    struct Request {
        QString name;
        QString code;
        QString device;
        QString address;
    };

    struct Answer {
        Outcome outcome = Outcome::Failed;
        int httpStatus = 200;
        QString message;    // plain text; the page escapes it
        QString userName;   // the name checked in (CheckedIn, PhoneDone)
        bool askForCode = false;   // show the second item's box on the next form
    };

    // What the operator is shown: check-ins that could not be written and bursts held.
    struct Trouble {
        int failedPhones = 0;
        QString lastFailure;
        int heldCheckIns = 0;
        int heldAddresses = 0;
    };

    CheckInDesk(CheckInStore& store, const Options& options);

    void setOpen(bool open) { m_open = open; }
    bool isOpen() const { return m_open; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    std::vector<Answer> answer(const std::vector<Request>& requests);
    Answer answer(const QString& name, const QString& code, const QString& device, const QString& address);

    // Check-ins recorded by this desk, and what went wrong so far.
    int recorded() const { return m_recorded; }
    const Trouble& trouble() const { return m_trouble; }

    // The label of the second item's box for a setting.
    static QString codeLabel(CheckInStore::Code code);
    // Whether a typed second item names this participant: a whole word of the remark or the last four digits of
    // a phone number in it (Remark, and None for shared names), the remark's end (RemarkTail), the number (DiffNum).
    static bool secondItemMatches(CheckInStore::Code kind, const QString& typed, const CheckInStore::Person& person,
                                  const QByteArray& pinKey = {});
    // The participant's 签到码: four digits derived from the event's key (printed on the invitation list).
    static QString pin(const QByteArray& pinKey, qint64 participantId);

private:
    bool takeAttempt(const QString& address, qint64 now);
    bool holdBurst(const QString& address, qint64 now);
    void answerOne(const Request& request, Answer& result, QList<int>& pending, int index);
    Answer failure(Outcome outcome) const;

    struct Bucket {
        double tokens = 0;
        qint64 lastMs = 0;
    };

    CheckInStore& m_store;
    Options m_options;
    bool m_open = true;
    std::function<QDateTime()> m_clock;
    QHash<QString, Bucket> m_buckets;
    QHash<QString, std::deque<qint64>> m_recentCheckIns;   // per address, ms of the last minute's check-ins
    QHash<QString, bool> m_heldAddresses;
    QHash<QString, QString> m_phonesAnswered;   // device -> name, for phones told about an earlier check-in
    QDateTime m_batchTime;
    int m_recorded = 0;
    Trouble m_trouble;
};
