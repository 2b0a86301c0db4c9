#pragma once

#include "CheckInStore.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

// What the check-in service answers to one form a phone posts, without any HTTP: the lookup, the rules
// (open, one person per phone unless allowed, a few attempts per second per address) and the texts the
// phone shows. An answer never tells a phone anything about a participant it did not name correctly.
class CheckInDesk final
{
public:
    struct Options {
        CheckInStore::Code code = CheckInStore::Code::None;
        bool manyPerPhone = false;
        // Attempts per address: a bucket of `burst` refilled by `perSecond`; 0 switches the limit off.
        double perSecond = 2.0;
        int burst = 6;
    };

    enum class Outcome { CheckedIn, AlreadyCheckedIn, NotFound, Ambiguous, PhoneUsed, Closed, TooFast, Missing, Failed };

    struct Answer {
        Outcome outcome = Outcome::Failed;
        int httpStatus = 200;
        QString message;    // plain text; the page escapes it
        QString userName;   // the name checked in (CheckedIn, AlreadyCheckedIn)
        bool askForCode = false;   // show the second item's box on the next form
    };

    CheckInDesk(CheckInStore& store, const Options& options);

    void setOpen(bool open) { m_open = open; }
    bool isOpen() const { return m_open; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    Answer answer(const QString& name, const QString& code, const QString& device, const QString& address);

    // The label of the second item's box for a setting (empty: no box at first).
    static QString codeLabel(CheckInStore::Code code);

private:
    bool takeAttempt(const QString& address);

    struct Bucket {
        double tokens = 0;
        qint64 lastMs = 0;
    };

    CheckInStore& m_store;
    Options m_options;
    bool m_open = true;
    std::function<QDateTime()> m_clock;
    QHash<QString, Bucket> m_buckets;
};
