#pragma once

#include "MainDatabase.h"
#include "MainSettings.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

// The fixture chain of the tests, each link adding to the one before:
//   TestHome       an empty home folder written from the shipped defaults;
//   EventHome      that home with its database open, section main of config.ini loaded and the dialog
//                  double, and builders for the event: participants, prizes, check-ins;
//   DrawInProgress (DrawInProgress.h) an event home with a template and a draw engine on a recording Stage.
// Per-folder fixtures derive from the link they need and add only what is their folder's own.

// One participant row to add; fields in the table's column order. ID 0 takes the next free ID.
struct NewParticipant {
    qint64 id = 0;
    QString name{};        // UserName
    QString remark{};      // UserPart
    int diffNum = 0;       // DiffNum
    QString photo{};       // UserPhoto
    QString jxId{};        // won prizes, "|" + prize ID + "|" each
    int status = 0;        // UserStatus
    QString updateTime{};  // UpdateTime; empty stores NULL
};

// One prize row to add; fields in the table's column order. ID 0 takes the next free ID, order 0 the ID.
struct NewPrize {
    qint64 id = 0;
    QString name{};                       // JXName
    qint64 winners = 1;                   // JXNum
    qint64 batches = 1;                   // JXGroup
    QString item = QStringLiteral("奖品");  // JPName
    QString photo{};                      // JPPhoto
    qint64 order = 0;                     // OrderNum
    int isReLuck = 0;
    int rangeType = 0;
    qint64 rangeNum1 = 0;
    qint64 rangeNum2 = 0;
    qint64 have = 0;                      // JXHave
};

class EventHome
{
public:
    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;

    EventHome() = default;
    EventHome(const EventHome&) = delete;
    EventHome& operator=(const EventHome&) = delete;
    virtual ~EventHome() = default;

    // The home as shipped (with the demonstration lists): database open, settings loaded.
    bool open();
    // open() with the participant and prize lists emptied: the event is what the builders add.
    virtual bool init();

    QString iniPath() const { return home.file(QStringLiteral("config.ini")); }
    // One value of config.ini as the program reads it.
    QString ini(const QString& section, const QString& key) const;
    QString iniText() const;
    // The settings file can no longer be written, as on a read-only or full disk (a folder takes its
    // place, which stops a writer even when the tests run as root).
    bool blockSettingsFile();
    // Every write to the database fails from now on.
    bool blockDatabase();

    // One statement with bound values; false, with a warning naming it, when it does not run.
    bool exec(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row; invalid when there is none or the query fails.
    QVariant value(const QString& sql, const QVariantList& binds = {});

    // Builders; each returns the ID it stored (0 when the insert failed, with a warning).
    qint64 addParticipant(const NewParticipant& row);
    qint64 addParticipant(const QString& name, int diffNum = 0)
    {
        return addParticipant({.name = name, .diffNum = diffNum});
    }
    // row(n) for n = 1..count in one transaction.
    bool addParticipants(int count, const std::function<NewParticipant(int)>& row);
    // "P1".."P<count>", all with distinguishing number diffNum.
    bool addParticipants(int count, int diffNum = 0);
    qint64 addPrize(const NewPrize& row);
    qint64 addPrize(const QString& name, qint64 winners, qint64 batches)
    {
        return addPrize({.name = name, .winners = winners, .batches = batches});
    }
    // A check-in of participant id by the desk (no device).
    bool checkIn(qint64 id, const QString& time = QStringLiteral("2016-01-05 08:00:00"));

    // Reading back.
    QString jxIdOf(qint64 participantId);
    int statusOf(qint64 participantId);
    // Participants whose won-prize list holds the prize.
    int winnerCount(qint64 prizeId);
    // -1 when the query fails.
    qint64 participantCount();
    qint64 checkedIn();
    // The texts of every dialog shown so far.
    QStringList messageTexts() const { return dialogs.texts(); }
};
