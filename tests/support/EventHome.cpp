/*
 * Implements the event fixture over the home folder's database and config.ini. open() and init()
 * must run before any builder. The builders insert rows into UserList, JPList and CheckIn through
 * exec(). Each builder takes the next free ID when none is given. The readers query those same
 * tables back through value().
 */
#include "EventHome.h"

#include "IniFile.h"
#include "TestSql.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

namespace {

// Text columns the builders leave unset hold '' as the program's own rows do, never NULL.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

}

bool EventHome::open()
{
    // Short-circuits in order: the database is opened only in a valid home, and settings load only
    // after the database opened.
    return home.isValid() && db.open(home.path()) && MainSettings::load(iniPath(), settings, nullptr);
}

bool EventHome::init()
{
    // The lists are emptied only after open() succeeded, so a failed open never touches the
    // database.
    return open() && emptyEventLists(db);
}

QString EventHome::ini(const QString& section, const QString& key) const
{
    return ReadIniValue(section, key, iniPath());
}

QString EventHome::iniText() const
{
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool EventHome::blockSettingsFile()
{
    // A folder is made under the file's own name, so the mkdir depends on the remove having
    // succeeded first.
    return QFile::remove(iniPath()) && QDir().mkdir(iniPath());
}

bool EventHome::blockDatabase()
{
    return exec(QStringLiteral("PRAGMA query_only = ON"));
}

bool EventHome::exec(const QString& sql, const QVariantList& binds)
{
    return tryExec(db, sql, binds);
}

QVariant EventHome::value(const QString& sql, const QVariantList& binds)
{
    return firstValue(db, sql, binds);
}

qint64 EventHome::addParticipant(const NewParticipant& row)
{
    // The next free ID is the highest plus one: IDs 3 and 7 give 8, and an empty table gives
    // IFNULL's 0 + 1 = 1.
    const qint64 id = row.id != 0 ? row.id : value(QStringLiteral("SELECT IFNULL(MAX(ID), 0) + 1 FROM UserList")).toLongLong();
    // An invalid QVariant binds as NULL, so an empty updateTime stores NULL rather than ''.
    const QVariant updateTime = row.updateTime.isEmpty() ? QVariant() : QVariant(row.updateTime);
    const bool stored = exec(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, "
                                            "UserStatus, UpdateTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             {id, text(row.name), text(row.remark), row.diffNum, text(row.photo), text(row.jxId), row.status, updateTime});
    return stored ? id : 0;
}

bool EventHome::addParticipants(int count, const std::function<NewParticipant(int)>& row)
{
    if (!db.db().transaction())
        return false;
    // Calls row(1) through row(count); a count of 0 or less adds nothing and commits an empty
    // transaction.
    for (int n = 1; n <= count; ++n) {
        if (addParticipant(row(n)) == 0) {
            // Rolling back undoes the rows already inserted in this batch, so a failed batch
            // leaves no partial list.
            db.db().rollback();
            return false;
        }
    }
    return db.db().commit();
}

bool EventHome::addParticipants(int count, int diffNum)
{
    return addParticipants(count, [diffNum](int n) {
        return NewParticipant{.name = QStringLiteral("P%1").arg(n), .diffNum = diffNum};
    });
}

qint64 EventHome::addPrize(const NewPrize& row)
{
    // When order is 0, OrderNum takes the ID, so a new prize with ID 4 gets OrderNum 4.
    const qint64 id = row.id != 0 ? row.id : value(QStringLiteral("SELECT IFNULL(MAX(ID), 0) + 1 FROM JPList")).toLongLong();
    const bool stored = exec(QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, "
                                            "isReLuck, RangeType, RangeNum1, RangeNum2, JXHave) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {id, text(row.name), row.winners, row.batches, text(row.item), text(row.photo), row.order != 0 ? row.order : id,
                              row.isReLuck, row.rangeType, row.rangeNum1, row.rangeNum2, row.have});
    return stored ? id : 0;
}

bool EventHome::checkIn(qint64 id, const QString& time)
{
    return exec(QStringLiteral("INSERT OR IGNORE INTO CheckIn (UserID, CheckTime, Device) VALUES (?, ?, '')"), {id, time});
}

QString EventHome::jxIdOf(qint64 participantId)
{
    return value(QStringLiteral("SELECT JxID FROM UserList WHERE ID = ?"), {participantId}).toString();
}

int EventHome::statusOf(qint64 participantId)
{
    return value(QStringLiteral("SELECT UserStatus FROM UserList WHERE ID = ?"), {participantId}).toInt();
}

int EventHome::winnerCount(qint64 prizeId)
{
    // The pipes keep IDs apart: prize 5 searches for "|5|", which "|15|" does not contain.
    return value(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE instr(JxID, ?) > 0"),
                 {QStringLiteral("|%1|").arg(prizeId)}).toInt();
}

qint64 EventHome::participantCount()
{
    return ::participantCount(db);
}

qint64 EventHome::checkedIn()
{
    return value(QStringLiteral("SELECT COUNT(*) FROM CheckIn")).toLongLong();
}
