/*
 * Keeps an append-only, hash-chained record of a draw in the main database. Each entry is a
 * compact JSON line carrying its number n and prev (the hash of the entry before), stored beside
 * its own SHA-256. Triggers on the participant, prize and check-in tables flag changes, which
 * recordChanges turns into list, prizes, checkin and triggers entries before the next recorded
 * step. A seal or reseal commits to a fresh secret seed by its hash. segment() walks back to the
 * latest seal to decide what is allowed now, and reveal() publishes the seed. ensure() must create
 * the schema before any other call.
 */
#include "DrawRecord.h"

#include "DatabaseError.h"
#include "DrawRandom.h"
#include "ListSnapshot.h"
#include "MainDatabase.h"
#include "SqlTransaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// Names the action in every storage error of this file: fail() puts it first, and describe()
// inserts it after its prefix.
const QString recordWork = QStringLiteral("读写公证记录");
// The prev of entry 1, with the same 64-character width as a SHA-256 hex hash.
const QString zeroHash = QString(64, QLatin1Char('0'));

// repairSchema runs these in this order, and each statement can safely be run again. The tally row
// is seeded from existing batch and abandon entries only when it is absent. Each trigger on
// UserList or JPList needs that table to exist already, since SQLite refuses a trigger on a
// missing table. The DrawRecord_ triggers fire only once the record holds an entry, so nothing is
// flagged before the first seal. The DrawSealing triggers fire only while a DrawSealing row
// exists.
const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS DrawRecord (Seq INTEGER PRIMARY KEY, Kind TEXT NOT NULL, Line TEXT NOT NULL, "
    "Hash TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS DrawSecret (ID INTEGER PRIMARY KEY CHECK (ID = 1), Seed TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS DrawListRow (Snap INTEGER NOT NULL, ID INTEGER NOT NULL, UserName TEXT, "
    "UserPart TEXT, DiffNum INTEGER, UserStatus INTEGER, JxID TEXT, PRIMARY KEY (Snap, ID)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS DrawChanged (What TEXT PRIMARY KEY)",
    // List copies kept compactly (ListSnapshot); DrawListRow holds those of earlier versions.
    "CREATE TABLE IF NOT EXISTS DrawListPack (Snap INTEGER NOT NULL, Part INTEGER NOT NULL, Data BLOB NOT NULL, "
    "PRIMARY KEY (Snap, Part))",
    // The Start path reads the record by kind and the number of Starts made, neither by a scan.
    "CREATE INDEX IF NOT EXISTS DrawRecord_Kind ON DrawRecord (Kind, Seq)",
    "CREATE TABLE IF NOT EXISTS DrawRecordTally (ID INTEGER PRIMARY KEY CHECK (ID = 1), Starts INTEGER NOT NULL)",
    "INSERT INTO DrawRecordTally (ID, Starts) SELECT 1, (SELECT COUNT(*) FROM DrawRecord WHERE Kind IN ('batch', "
    "'abandon')) WHERE NOT EXISTS (SELECT 1 FROM DrawRecordTally)",
    "CREATE TRIGGER IF NOT EXISTS DrawRecordTally_Insert AFTER INSERT ON DrawRecord WHEN NEW.Kind IN ('batch', "
    "'abandon') BEGIN UPDATE DrawRecordTally SET Starts = Starts + 1 WHERE ID = 1; END",
    "CREATE TRIGGER IF NOT EXISTS DrawRecordTally_Delete AFTER DELETE ON DrawRecord WHEN OLD.Kind IN ('batch', "
    "'abandon') BEGIN UPDATE DrawRecordTally SET Starts = Starts - 1 WHERE ID = 1; END",
    // While the list is read for a seal elsewhere (beginSeal() to finishSeal()), a change to it makes that
    // reading stale.
    "CREATE TABLE IF NOT EXISTS DrawSealing (ID INTEGER PRIMARY KEY CHECK (ID = 1), Touched INTEGER NOT NULL)",
    "CREATE TRIGGER IF NOT EXISTS DrawSealing_UserInsert AFTER INSERT ON UserList "
    "WHEN EXISTS (SELECT 1 FROM DrawSealing) BEGIN UPDATE DrawSealing SET Touched = 1; END",
    "CREATE TRIGGER IF NOT EXISTS DrawSealing_UserDelete AFTER DELETE ON UserList "
    "WHEN EXISTS (SELECT 1 FROM DrawSealing) BEGIN UPDATE DrawSealing SET Touched = 1; END",
    "CREATE TRIGGER IF NOT EXISTS DrawSealing_UserUpdate AFTER UPDATE OF ID, UserName, UserPart, DiffNum, JxID, "
    "UserStatus ON UserList WHEN EXISTS (SELECT 1 FROM DrawSealing) BEGIN UPDATE DrawSealing SET Touched = 1; END",
    "CREATE TABLE IF NOT EXISTS DrawResultChanged (ID INTEGER PRIMARY KEY)",
    // Changes after the seal that no recorded operation explains: recorded before the next Start.
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_UserInsert AFTER INSERT ON UserList "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) BEGIN INSERT OR IGNORE INTO DrawChanged VALUES ('list'); END",
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_UserDelete AFTER DELETE ON UserList "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) BEGIN INSERT OR IGNORE INTO DrawChanged VALUES ('list'); END",
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_UserUpdate AFTER UPDATE OF ID, UserName, UserPart, DiffNum "
    "ON UserList WHEN EXISTS (SELECT 1 FROM DrawRecord) AND (OLD.ID IS NOT NEW.ID "
    "OR OLD.UserName IS NOT NEW.UserName COLLATE BINARY OR OLD.UserPart IS NOT NEW.UserPart COLLATE BINARY "
    "OR OLD.DiffNum IS NOT NEW.DiffNum) "
    "BEGIN INSERT OR IGNORE INTO DrawChanged VALUES ('list'); END",
    // A result (JxID, UserStatus) changed: the recorded operation that made it names its participants and
    // takes them off this log; whoever is left was changed outside a draw and is recorded with the list.
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_ResultUpdate AFTER UPDATE OF JxID, UserStatus ON UserList "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) AND (OLD.JxID IS NOT NEW.JxID OR OLD.UserStatus IS NOT NEW.UserStatus) "
    "BEGIN INSERT OR IGNORE INTO DrawResultChanged VALUES (NEW.ID); END",
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_PrizeInsert AFTER INSERT ON JPList "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) BEGIN INSERT OR IGNORE INTO DrawChanged VALUES ('prizes'); END",
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_PrizeDelete AFTER DELETE ON JPList "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) BEGIN INSERT OR IGNORE INTO DrawChanged VALUES ('prizes'); END",
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_PrizeUpdate AFTER UPDATE OF ID, OrderNum, JXName, JPName, JXNum, "
    "JXGroup, isReLuck, RangeType, RangeNum1, RangeNum2, RangeOnly ON JPList "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) BEGIN INSERT OR IGNORE INTO DrawChanged VALUES ('prizes'); END",
};

// Who checks in or leaves after the seal; folded into a "checkin" entry before the next Start or recorded
// operation. Op 1: checked in, 0: check-in removed. Created only where the check-in table exists.
const char* const checkInSchema[] = {
    "CREATE TABLE IF NOT EXISTS DrawCheckInLog (Seq INTEGER PRIMARY KEY, Op INTEGER NOT NULL, UserID INTEGER NOT NULL)",
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_CheckInInsert AFTER INSERT ON CheckIn "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) BEGIN INSERT INTO DrawCheckInLog (Op, UserID) VALUES (1, NEW.UserID); END",
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_CheckInDelete AFTER DELETE ON CheckIn "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) BEGIN INSERT INTO DrawCheckInLog (Op, UserID) VALUES (0, OLD.UserID); END",
    "CREATE TRIGGER IF NOT EXISTS DrawRecord_CheckInUpdate AFTER UPDATE OF UserID ON CheckIn "
    "WHEN EXISTS (SELECT 1 FROM DrawRecord) AND OLD.UserID IS NOT NEW.UserID BEGIN "
    "INSERT INTO DrawCheckInLog (Op, UserID) VALUES (0, OLD.UserID); "
    "INSERT INTO DrawCheckInLog (Op, UserID) VALUES (1, NEW.UserID); END",
};

// Eleven columns ordered by ID, so the prize digest does not depend on how rows are stored.
// prizeState reads exactly these eleven.
const QString prizeColumns = QStringLiteral(
    "SELECT ID, OrderNum, JXName, JPName, JXNum, JXGroup, isReLuck, RangeType, RangeNum1, RangeNum2, RangeOnly "
    "FROM JPList ORDER BY ID");

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

QJsonArray idArray(const QList<qint64>& ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(id);
    return array;
}

// Follows canonicalLine's rule (null, string, otherwise a 64-bit integer). The JSON rows written
// beside a digest therefore carry the same values the digest was computed from.
QJsonValue jsonOf(const QVariant& value)
{
    if (value.isNull())
        return QJsonValue::Null;
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return value.toLongLong();
}

// Tab and newline are escaped because canonicalLine uses them to end fields and lines. Doubling
// each backslash keeps every escape reversible: text holding a backslash followed by n can't be
// read back as an escaped newline.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

}

DrawRecord::DrawRecord(MainDatabase& db)
    : m_db(db)
{
}

namespace {

// Unlike fail(), the message comes from DatabaseError::describe. It therefore names the database
// file and gives a reason chosen from the engine's result code.
bool run(QSqlQuery& query, const QString& statement, QSqlDatabase& db, QString* errorText)
{
    if (query.exec(statement))
        return true;
    if (errorText)
        *errorText = DatabaseError::describe(query.lastError(), recordWork, db);
    return false;
}

// Every trigger that flags changes for the record ("DrawRecord_..."): a name missing from the database while
// the record exists was dropped. The bookkeeping triggers (the Start tally, the seal's reading) are made
// again with the schema.
QStringList expectedTriggers(bool withCheckIn)
{
    QStringList names;
    auto collect = [&names](const char* statement) {
        const QString text = QLatin1String(statement);
        // The sixth space-separated word is the trigger name. In "CREATE TRIGGER IF NOT EXISTS
        // DrawRecord_UserInsert AFTER ..." words 0 to 4 are keywords, so every trigger statement
        // above must keep that exact prefix.
        const QString name = text.section(QLatin1Char(' '), 5, 5);
        if (text.startsWith(QLatin1String("CREATE TRIGGER")) && name.startsWith(QLatin1String("DrawRecord_")))
            names << name;
    };
    for (const char* statement : schema)
        collect(statement);
    if (withCheckIn) {
        for (const char* statement : checkInSchema)
            collect(statement);
    }
    return names;
}

// Notes the record's triggers that are missing (flags "trigger:NAME", recorded with the next entry) and
// makes every table and trigger of the record. A home of the version whose UserUpdate trigger also
// watched the results gets the current pair without a note.
bool repairSchema(QSqlDatabase db, bool always, QString* errorText)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CheckIn'"), db, errorText))
        return false;
    // The check-in triggers can exist, and are expected, only where the CheckIn table exists.
    const bool withCheckIn = query.next();
    if (!run(query, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'DrawRecord'"), db, errorText))
        return false;
    // Without the DrawRecord table there is nothing to compare. missing stays empty, and every
    // statement below runs.
    const bool haveTables = query.next();
    QStringList missing;
    bool upgrade = false;
    bool recordExists = false;
    if (haveTables) {
        if (!run(query, QStringLiteral("SELECT EXISTS (SELECT 1 FROM DrawRecord)"), db, errorText) || !query.next())
            return false;
        // Only a record that has entries gets notes. Before the first entry, the triggers would
        // not have fired anyway.
        recordExists = query.value(0).toBool();
        // In LIKE, an underscore matches any single character. The '!' escape makes it literal, so
        // only names starting with DrawRecord_ are listed.
        if (!run(query, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'DrawRecord!_%' ESCAPE '!'"), db, errorText))
            return false;
        QStringList present;
        while (query.next()) {
            present << query.value(0).toString();
            // An existing UserUpdate trigger whose SQL mentions JxID is the older kind. It is
            // dropped below, so the IF NOT EXISTS statement recreates it in the current form and
            // leaves results to ResultUpdate.
            if (query.value(0).toString() == QLatin1String("DrawRecord_UserUpdate")
                && query.value(1).toString().contains(QLatin1String("JxID")))
                upgrade = true;
        }
        for (const QString& name : expectedTriggers(withCheckIn)) {
            if (!present.contains(name))
                missing << name;
        }
        if (upgrade && !run(query, QStringLiteral("DROP TRIGGER DrawRecord_UserUpdate"), db, errorText))
            return false;
    }
    // Fast path for catchUp and reveal when every expected trigger is present. ensure() passes
    // always and reruns the whole schema.
    if (!always && missing.isEmpty() && haveTables)
        return true;
    for (const char* statement : schema) {
        if (!run(query, QLatin1String(statement), db, errorText))
            return false;
    }
    if (withCheckIn) {
        for (const char* statement : checkInSchema) {
            if (!run(query, QLatin1String(statement), db, errorText))
                return false;
        }
    }
    // Each missing name becomes a "trigger:NAME" flag, which the next recordChanges turns into a
    // triggers entry. After the upgrade the gaps are expected, so they are not noted.
    if (recordExists && !upgrade) {
        for (const QString& name : missing) {
            if (!run(query, QStringLiteral("INSERT OR IGNORE INTO DrawChanged VALUES ('trigger:%1')").arg(name), db, errorText))
                return false;
        }
    }
    return true;
}

}

// Runs every schema statement regardless of what is present, and still notes any record trigger
// found missing.
bool DrawRecord::ensure(QSqlDatabase db, QString* errorText)
{
    return repairSchema(db, true, errorText);
}

// Always returns false, so callers can write return fail(...). A non-empty detail follows what
// after a blank line.
bool DrawRecord::fail(const QString& what, const QString& detail, QString* errorText)
{
    if (errorText)
        *errorText = detail.isEmpty() ? what : what + QStringLiteral("\n\n详细信息：") + detail;
    return false;
}

// Writes one field per value, separated by tabs and ending in a newline. Example: the values 5,
// the text a\N and null give 5<tab>a\\N<tab>\N<newline>. Escaping doubles the text's backslash, so
// it can't collide with the null marker \N.
QByteArray DrawRecord::canonicalLine(const QVariantList& values)
{
    QByteArray line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += '\t';
        const QVariant& value = values.at(i);
        if (value.isNull())
            line += "\\N";
        else if (value.typeId() == QMetaType::QString)
            line += escaped(value.toString());
        else
            line += QByteArray::number(value.toLongLong());
    }
    line += '\n';
    return line;
}

// Takes the first 16 hex digits of the entry hash in upper case, in groups of four. Example: a
// hash starting 0123456789abcdef gives 0123-4567-89AB-CDEF.
QString DrawRecord::sealCode(const QString& entryHash)
{
    const QString head = entryHash.left(16).toUpper();
    return QStringList{head.mid(0, 4), head.mid(4, 4), head.mid(8, 4), head.mid(12, 4)}.join(QLatin1Char('-'));
}

// Any entry counts as sealed. writeSeal writes the first entry, and every other writer in this
// file first checks for an entry or a seal.
bool DrawRecord::sealed(bool& out, QString* errorText)
{
    QSqlQuery query(m_db.db());
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM DrawRecord)")) || !query.next())
        return fail(recordWork, query.lastError().text(), errorText);
    out = query.value(0).toBool();
    return true;
}

// Chains the entry onto the record. n is the last Seq plus one (1 on an empty record), and prev is
// the last entry's Hash, or zeroHash. The stored Hash is the SHA-256 of the exact compact line, so
// rehashing the Line column reproduces it.
bool DrawRecord::append(QJsonObject entry, QString* errorText, qint64* entryNo)
{
    QSqlQuery last(m_db.db());
    if (!last.exec(QStringLiteral("SELECT Seq, Hash FROM DrawRecord ORDER BY Seq DESC LIMIT 1")))
        return fail(recordWork, last.lastError().text(), errorText);
    qint64 seq = 1;
    QString prev = zeroHash;
    if (last.next()) {
        seq = last.value(0).toLongLong() + 1;
        prev = last.value(1).toString();
    }
    // Both overwrite anything the caller put under these keys, so the caller can't set the chain.
    entry.insert(QStringLiteral("n"), seq);
    entry.insert(QStringLiteral("prev"), prev);
    // A reveal carries no time: as the last line of a file nothing after it covers its bytes, and every
    // member it has is checked.
    if (!entry.contains(QStringLiteral("time")) && entry.value(QStringLiteral("kind")).toString() != QLatin1String("reveal"))
        entry.insert(QStringLiteral("time"), now());
    // QJsonObject keeps its keys sorted, so the line's bytes do not depend on the order in which
    // members were inserted.
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact);
    QSqlQuery insert(m_db.db());
    insert.prepare(QStringLiteral("INSERT INTO DrawRecord (Seq, Kind, Line, Hash) VALUES (?, ?, ?, ?)"));
    insert.addBindValue(seq);
    insert.addBindValue(entry.value(QStringLiteral("kind")).toString());
    insert.addBindValue(QString::fromUtf8(line));
    insert.addBindValue(DrawRandom::sha256Hex(line));
    if (!insert.exec())
        return fail(recordWork, insert.lastError().text(), errorText);
    // The operation being recorded explains every change its own statements flagged.
    QSqlQuery clear(m_db.db());
    // DrawResultChanged is left alone here, because appendOperation removes only the results its
    // entry explains.
    if (!clear.exec(QStringLiteral("DELETE FROM DrawChanged")))
        return fail(recordWork, clear.lastError().text(), errorText);
    if (entryNo)
        *entryNo = seq;
    return true;
}

// Stores the current list under entryNo, the Seq the following list entry must get, so exportTo
// finds the rows beside that entry. count and digest are the values that entry records.
bool DrawRecord::snapshotList(qint64 entryNo, qint64& count, QString& digest, QString* errorText)
{
    ListSnapshot list;
    QString detail;
    sqlite3* connection = ListSnapshot::handleOf(m_db.db());
    if (!connection || !ListSnapshot::read(connection, list, &detail) || !list.store(m_db.db(), entryNo, &detail))
        return fail(recordWork, detail, errorText);
    count = list.count;
    digest = list.digest;
    return true;
}

// Appends to rows rather than replacing them. Each prize row goes into rows as JSON and, as one
// canonical line, into a running SHA-256, so digest covers every row in ID order.
bool DrawRecord::prizeState(QJsonArray& rows, QString& digest, QString* errorText)
{
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    if (!query.exec(prizeColumns))
        return fail(recordWork, query.lastError().text(), errorText);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (query.next()) {
        QVariantList values;
        QJsonArray row;
        for (int i = 0; i < 11; ++i) {
            values << query.value(i);
            row.append(jsonOf(query.value(i)));
        }
        hash.addData(canonicalLine(values));
        rows.append(row);
    }
    digest = QString::fromLatin1(hash.result().toHex());
    return true;
}

bool DrawRecord::segment(Segment& out, QString* errorText)
{
    // Reset first, so a record without any seal still returns success with every field empty.
    out = {};
    QSqlQuery query(m_db.db());
    query.setForwardOnly(true);
    // Walks back from the last entry to the seal that opened the current part of the record.
    if (!query.exec(QStringLiteral("SELECT Seq, Kind, Line FROM DrawRecord WHERE Kind IN ('seal', 'reseal', 'reveal', "
                                   "'public', 'nopublic') ORDER BY Seq DESC")))
        return fail(recordWork, query.lastError().text(), errorText);
    // Newest entries come first. A reveal met before any seal marks the current part revealed. A
    // public or nopublic entry marks the number decided, and the first seal or reseal met ends the
    // walk. Example: seal 1, public 2, batch 3, reveal 4 gives sealEntry 1, revealed, and a
    // decision with entry 2's number. started then comes from entry 3.
    while (query.next()) {
        const QString kind = query.value(1).toString();
        if (kind == QLatin1String("reveal")) {
            if (!out.sealEntry)
                out.revealed = true;
        } else if (kind == QLatin1String("public") || kind == QLatin1String("nopublic")) {
            out.publicDecided = true;
            if (kind == QLatin1String("public"))
                out.publicNumber = QJsonDocument::fromJson(query.value(2).toString().toUtf8())
                                       .object()
                                       .value(QStringLiteral("number"))
                                       .toString();
        } else {
            out.sealEntry = query.value(0).toLongLong();
            break;
        }
    }
    if (!out.sealEntry)
        return true;
    // A Start of the current part is any batch or abandon entry after its seal. These are the same
    // kinds the Start tally counts.
    QSqlQuery starts(m_db.db());
    starts.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM DrawRecord WHERE Seq > ? AND Kind IN ('batch', 'abandon'))"));
    starts.addBindValue(out.sealEntry);
    if (!starts.exec() || !starts.next())
        return fail(recordWork, starts.lastError().text(), errorText);
    out.started = starts.value(0).toBool();
    return true;
}

// There are three cases. An unrevealed seal needs nothing. A revealed seal gets a reseal with a
// fresh seed. With no seal yet, the list is read inside the same transaction as the first seal, so
// the sealed list is the one committed with it.
bool DrawRecord::ensureSealed(QString* errorText)
{
    Segment current;
    if (!segment(current, errorText))
        return false;
    if (current.sealEntry && !current.revealed)
        return true;
    QSqlDatabase db = m_db.db();
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return fail(recordWork, db.lastError().text(), errorText);
    if (current.sealEntry) {
        if (!writeReseal(errorText))
            return false;
    } else {
        ListSnapshot list;
        QString detail;
        sqlite3* connection = ListSnapshot::handleOf(db);
        if (!connection || !ListSnapshot::read(connection, list, &detail))
            return fail(recordWork, detail, errorText);
        if (!writeSeal(list, errorText))
            return false;
    }
    if (!transaction.commit())
        return fail(recordWork, db.lastError().text(), errorText);
    return true;
}

namespace {

// Stores one row (ID 1) holding the seed as hex text. A reseal replaces the earlier seed, which by
// then is already in the record's reveal entry, because ensureSealed reseals only a revealed part.
bool storeSeed(QSqlDatabase db, const QByteArray& seed)
{
    QSqlQuery secret(db);
    secret.prepare(QStringLiteral("INSERT OR REPLACE INTO DrawSecret (ID, Seed) VALUES (1, ?)"));
    secret.addBindValue(QString::fromLatin1(seed.toHex()));
    return secret.exec();
}

} // namespace

// The seed of the record so far is public: the rest of the evening gets a new one, committed to here,
// chained to everything before (inside the caller's transaction).
bool DrawRecord::writeReseal(QString* errorText)
{
    QSqlDatabase db = m_db.db();
    const QByteArray seed = DrawRandom::freshSeed();
    if (!storeSeed(db, seed))
        return fail(recordWork, db.lastError().text(), errorText);
    QJsonArray prizes;
    QString prizeDigest;
    // Pending changes are recorded before the reseal, so they are chained into the old seed's
    // part. A reseal records only a participant count, with no list digest.
    if (!recordChanges(errorText) || !prizeState(prizes, prizeDigest, errorText))
        return false;
    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM UserList")) || !count.next())
        return fail(recordWork, count.lastError().text(), errorText);
    return append({{QStringLiteral("kind"), QStringLiteral("reseal")},
                   {QStringLiteral("algorithm"), QStringLiteral("orvanta-draw/1")},
                   {QStringLiteral("participants"), count.value(0).toLongLong()},
                   {QStringLiteral("prizes"), prizes.size()},
                   {QStringLiteral("prizeDigest"), prizeDigest},
                   {QStringLiteral("prizeList"), prizes},
                   {QStringLiteral("commitment"), DrawRandom::commitment(seed)}},
                  errorText);
}

// The first seal, of list (read in the caller's transaction, or unchanged since it was read) and of the
// prizes and check-ins of now, inside the caller's transaction.
bool DrawRecord::writeSeal(const ListSnapshot& list, QString* errorText)
{
    QSqlDatabase db = m_db.db();
    const QByteArray seed = DrawRandom::freshSeed();
    if (!storeSeed(db, seed))
        return fail(recordWork, db.lastError().text(), errorText);
    QSqlQuery clear(db);
    // Copies and flags from before the seal mean nothing to the new record. list.store then files
    // the rows as snapshot 1, the Seq that append gives the seal while the record is empty.
    for (const char* table : {"DrawListRow", "DrawListPack", "DrawSealing", "DrawChanged", "DrawResultChanged"}) {
        if (!clear.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)))
            return fail(recordWork, db.lastError().text(), errorText);
    }
    QString detail;
    if (!list.store(db, 1, &detail))
        return fail(recordWork, detail, errorText);
    QJsonArray prizes;
    QString prizeDigest;
    if (!prizeState(prizes, prizeDigest, errorText))
        return false;
    QJsonArray checkedIn;
    // Also empties DrawCheckInLog, since the full set recorded here covers every earlier check-in.
    if (!checkedInAtSeal(checkedIn, errorText))
        return false;
    QJsonObject entry{{QStringLiteral("kind"), QStringLiteral("seal")},
                      {QStringLiteral("algorithm"), QStringLiteral("orvanta-draw/1")},
                      {QStringLiteral("participants"), list.count},
                      {QStringLiteral("listDigest"), list.digest},
                      {QStringLiteral("prizes"), prizes.size()},
                      {QStringLiteral("prizeDigest"), prizeDigest},
                      {QStringLiteral("prizeList"), prizes},
                      {QStringLiteral("commitment"), DrawRandom::commitment(seed)},
                      {QStringLiteral("checkedIn"), checkedIn}};
    return append(entry, errorText);
}

// When nothing is sealed, out stays empty and the call succeeds. Fields absent from the line come
// back empty or zero: a reseal records no listDigest, and time is whatever append stamped.
bool DrawRecord::seal(std::optional<Seal>& out, QString* errorText)
{
    out.reset();
    Segment current;
    if (!segment(current, errorText))
        return false;
    if (!current.sealEntry)
        return true;
    QSqlQuery query(m_db.db());
    query.prepare(QStringLiteral("SELECT Seq, Line, Hash, Kind FROM DrawRecord WHERE Seq = ?"));
    query.addBindValue(current.sealEntry);
    if (!query.exec() || !query.next())
        return fail(recordWork, query.lastError().text(), errorText);
    const QJsonObject entry = QJsonDocument::fromJson(query.value(1).toString().toUtf8()).object();
    Seal seal;
    seal.entry = query.value(0).toLongLong();
    seal.resealed = query.value(3).toString() == QLatin1String("reseal");
    seal.revealed = current.revealed;
    seal.code = sealCode(query.value(2).toString());
    seal.time = entry.value(QStringLiteral("time")).toString();
    seal.participants = entry.value(QStringLiteral("participants")).toInteger();
    seal.prizes = entry.value(QStringLiteral("prizes")).toInteger();
    seal.listDigest = entry.value(QStringLiteral("listDigest")).toString();
    seal.prizeDigest = entry.value(QStringLiteral("prizeDigest")).toString();
    seal.commitment = entry.value(QStringLiteral("commitment")).toString();
    out = seal;
    return true;
}

// Schema repair and the change entries share one transaction, which is committed only after both
// succeed.
bool DrawRecord::catchUp(QString* errorText)
{
    QSqlDatabase db = m_db.db();
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return fail(recordWork, db.lastError().text(), errorText);
    if (!repairSchema(db, false, errorText) || !recordChanges(errorText))
        return false;
    if (!transaction.commit())
        return fail(recordWork, db.lastError().text(), errorText);
    return true;
}

// Turns pending flags into entries in a fixed order: a triggers entry for dropped triggers, then
// prizes, then list, then check-ins. Example: the flags prizes and trigger:DrawRecord_PrizeInsert
// give a triggers entry naming that trigger, then a prizes entry and a list entry, because a
// missing trigger forces both full copies.
bool DrawRecord::recordChanges(QString* errorText)
{
    QSqlDatabase db = m_db.db();
    QSqlQuery flags(db);
    if (!flags.exec(QStringLiteral("SELECT What FROM DrawChanged ORDER BY What")))
        return fail(recordWork, flags.lastError().text(), errorText);
    QStringList changed;
    QJsonArray dropped;
    while (flags.next()) {
        const QString what = flags.value(0).toString();
        if (what.startsWith(QLatin1String("trigger:")))
            dropped.append(what.mid(8));
        else
            changed << what;
    }
    if (!flags.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM DrawResultChanged)")) || !flags.next())
        return fail(recordWork, flags.lastError().text(), errorText);
    // Result changes that no recorded operation explained are recorded through the list copy.
    if (flags.value(0).toBool())
        changed << QStringLiteral("list");
    bool checkIns = false;
    if (!checkInsPending(checkIns, errorText))
        return false;
    if (changed.isEmpty() && dropped.isEmpty() && !checkIns)
        return true;
    bool isSealed = false;
    if (!sealed(isSealed, errorText))
        return false;
    // Before the first seal nothing is recorded and the flags stay, since the triggers only fire
    // once the record has an entry.
    if (!isSealed)
        return true;
    if (!dropped.isEmpty()) {
        // Whatever happened while a trigger was missing went unflagged: a full copy of the list and the
        // prizes follows, for the verifiers to compare with what the record explains.
        if (!append({{QStringLiteral("kind"), QStringLiteral("triggers")}, {QStringLiteral("missing"), dropped}}, errorText))
            return false;
        changed << QStringLiteral("list") << QStringLiteral("prizes");
    }
    if (changed.contains(QLatin1String("prizes"))) {
        QJsonArray prizes;
        QString digest;
        if (!prizeState(prizes, digest, errorText))
            return false;
        if (!append({{QStringLiteral("kind"), QStringLiteral("prizes")},
                     {QStringLiteral("prizes"), prizes.size()},
                     {QStringLiteral("prizeDigest"), digest},
                     {QStringLiteral("prizeList"), prizes}},
                    errorText))
            return false;
    }
    if (changed.contains(QLatin1String("list"))) {
        QSqlQuery last(db);
        // The list entry's future Seq. append also assigns MAX(Seq) + 1 and nothing is appended in
        // between, so the snapshot and the entry share a number.
        if (!last.exec(QStringLiteral("SELECT IFNULL(MAX(Seq), 0) + 1 FROM DrawRecord")) || !last.next())
            return fail(recordWork, last.lastError().text(), errorText);
        const qint64 entryNo = last.value(0).toLongLong();
        qint64 count = 0;
        QString digest;
        if (!snapshotList(entryNo, count, digest, errorText))
            return false;
        if (!append({{QStringLiteral("kind"), QStringLiteral("list")},
                     {QStringLiteral("participants"), count},
                     {QStringLiteral("listDigest"), digest}},
                    errorText))
            return false;
    }
    if (checkIns && !recordCheckIns(errorText))
        return false;
    // append has already emptied DrawChanged. DrawResultChanged is emptied only here, since the
    // list copy now shows those results.
    QSqlQuery clear(db);
    if (!clear.exec(QStringLiteral("DELETE FROM DrawChanged")) || !clear.exec(QStringLiteral("DELETE FROM DrawResultChanged")))
        return fail(recordWork, clear.lastError().text(), errorText);
    return true;
}

// A missing DrawCheckInLog table, as where there is no CheckIn table, means nothing is pending
// rather than an error.
bool DrawRecord::checkInsPending(bool& out, QString* errorText)
{
    out = false;
    QSqlQuery query(m_db.db());
    if (!query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'DrawCheckInLog'")))
        return fail(recordWork, query.lastError().text(), errorText);
    if (!query.next())
        return true;
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM DrawCheckInLog)")) || !query.next())
        return fail(recordWork, query.lastError().text(), errorText);
    out = query.value(0).toBool();
    return true;
}

bool DrawRecord::checkedInAtSeal(QJsonArray& ids, QString* errorText)
{
    QSqlQuery query(m_db.db());
    if (!query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CheckIn'")))
        return fail(recordWork, query.lastError().text(), errorText);
    // Without a CheckIn table, ids stays empty.
    if (!query.next())
        return true;
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT UserID FROM CheckIn ORDER BY UserID")))
        return fail(recordWork, query.lastError().text(), errorText);
    while (query.next())
        ids.append(query.value(0).toLongLong());
    // Check-ins logged before this point are covered by the full set just read, so the log starts
    // over at the seal.
    if (!query.exec(QStringLiteral("DELETE FROM DrawCheckInLog")))
        return fail(recordWork, query.lastError().text(), errorText);
    return true;
}

// The logged check-ins as one entry: per participant the last thing that happened (checked in, or the
// check-in removed), so applying "added" and "removed" to the earlier set gives the set of now.
bool DrawRecord::recordCheckIns(QString* errorText)
{
    QSqlQuery log(m_db.db());
    log.setForwardOnly(true);
    if (!log.exec(QStringLiteral("SELECT Op, UserID FROM DrawCheckInLog ORDER BY Seq")))
        return fail(recordWork, log.lastError().text(), errorText);
    // Later rows overwrite earlier ones for the same participant. Example: the log (1, 7), (0, 7),
    // (1, 9) leaves 7 removed and 9 added. QMap yields both arrays in ascending ID order.
    QMap<qint64, bool> last;
    while (log.next())
        last[log.value(1).toLongLong()] = log.value(0).toInt() == 1;
    QJsonArray added;
    QJsonArray removed;
    for (auto it = last.constBegin(); it != last.constEnd(); ++it)
        (it.value() ? added : removed).append(it.key());
    QSqlQuery clear(m_db.db());
    if (!clear.exec(QStringLiteral("DELETE FROM DrawCheckInLog")))
        return fail(recordWork, clear.lastError().text(), errorText);
    return append({{QStringLiteral("kind"), QStringLiteral("checkin")},
                   {QStringLiteral("added"), added},
                   {QStringLiteral("removed"), removed}},
                  errorText);
}

// True once the record holds any list or prizes entry, or while changes wait to be recorded.
// Pending check-ins do not count.
bool DrawRecord::changedAfterSeal(bool& out, QString* errorText)
{
    QSqlQuery query(m_db.db());
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM DrawRecord WHERE Kind IN ('list', 'prizes')) "
                                   "OR EXISTS (SELECT 1 FROM DrawChanged) OR EXISTS (SELECT 1 FROM DrawResultChanged)"))
        || !query.next())
        return fail(recordWork, query.lastError().text(), errorText);
    out = query.value(0).toBool();
    return true;
}

// Any failure of segment is treated as no number. So is a declined number, whose entry has no
// number member.
std::optional<QString> DrawRecord::publicNumber()
{
    Segment current;
    if (!segment(current) || !current.sealEntry || !current.publicDecided || current.publicNumber.isEmpty())
        return std::nullopt;
    return current.publicNumber;
}

// Read from the tally kept by triggers, so it counts batch and abandon entries across the whole
// record, not only the current part, without scanning it.
bool DrawRecord::startsMade(qint64& out, QString* errorText)
{
    QSqlQuery query(m_db.db());
    if (!query.exec(QStringLiteral("SELECT Starts FROM DrawRecordTally WHERE ID = 1")) || !query.next())
        return fail(recordWork, query.lastError().text(), errorText);
    out = query.value(0).toLongLong();
    return true;
}

bool DrawRecord::publicNumberOpen(bool& out, QString* errorText)
{
    Segment current;
    if (!segment(current, errorText))
        return false;
    // Open when there is no seal or after a reveal, even though decidePublicNumber itself still
    // refuses there. Also open while the current part has neither a decision nor a Start.
    out = !current.sealEntry || current.revealed || (!current.publicDecided && !current.started);
    return true;
}

bool DrawRecord::isRevealed(bool& out, QString* errorText)
{
    Segment current;
    if (!segment(current, errorText))
        return false;
    out = current.sealEntry && current.revealed;
    return true;
}

bool DrawRecord::decidePublicNumber(const QJsonObject& entry, QString* errorText)
{
    Segment current;
    if (!segment(current, errorText))
        return false;
    // The first check that applies picks the message, so a decided number is reported before a
    // Start that has already been made.
    if (!current.sealEntry)
        return fail(QStringLiteral("请先封存名单，再输入公开随机数。"), {}, errorText);
    if (current.revealed)
        return fail(QStringLiteral("种子已经公布，下一次开始抽奖时会重新封存，届时再输入公开随机数。"), {}, errorText);
    if (current.publicDecided)
        return fail(current.publicNumber.isEmpty() ? QStringLiteral("已经选择不使用公开随机数，不能更改。")
                                                   : QStringLiteral("公开随机数已经输入，不能更改。"),
                    {}, errorText);
    if (current.started)
        return fail(QStringLiteral("已经开始抽奖，不能再输入公开随机数。"), {}, errorText);
    QSqlDatabase db = m_db.db();
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return fail(recordWork, db.lastError().text(), errorText);
    if (!append(entry, errorText))
        return false;
    if (!transaction.commit())
        return fail(recordWork, db.lastError().text(), errorText);
    return true;
}

bool DrawRecord::setPublicNumber(const QString& digits, QString* errorText)
{
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]+$"));
    // Accepts only ASCII digits, at least one and at most maxPublicDigits. The text is kept as
    // typed, so 0042 and 42 are different numbers and give different keys.
    if (!allDigits.match(digits).hasMatch() || digits.size() > maxPublicDigits)
        return fail(QStringLiteral("公开随机数只能由1到%1位数字组成。").arg(maxPublicDigits), {}, errorText);
    return decidePublicNumber({{QStringLiteral("kind"), QStringLiteral("public")}, {QStringLiteral("number"), digits}},
                              errorText);
}

bool DrawRecord::declinePublicNumber(QString* errorText)
{
    return decidePublicNumber({{QStringLiteral("kind"), QStringLiteral("nopublic")}}, errorText);
}

bool DrawRecord::reveal(QString* errorText)
{
    QSqlDatabase db = m_db.db();
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return fail(recordWork, db.lastError().text(), errorText);
    Segment current;
    if (!segment(current, errorText))
        return false;
    if (!current.sealEntry)
        return fail(QStringLiteral("这个活动还没有封存，没有种子可以公布。"), {}, errorText);
    // An already revealed part returns success without writing a second entry.
    if (current.revealed)
        return true;
    // Pending changes are recorded first, so the reveal is the last entry of its part. The seed is
    // published as the hex text stored in DrawSecret.
    if (!repairSchema(db, false, errorText) || !recordChanges(errorText))
        return false;
    QSqlQuery secret(db);
    if (!secret.exec(QStringLiteral("SELECT Seed FROM DrawSecret WHERE ID = 1")) || !secret.next())
        return fail(recordWork, secret.lastError().text(), errorText);
    if (!append({{QStringLiteral("kind"), QStringLiteral("reveal")}, {QStringLiteral("seed"), secret.value(0).toString()}},
                errorText))
        return false;
    if (!transaction.commit())
        return fail(recordWork, db.lastError().text(), errorText);
    return true;
}

// Uses whatever seed DrawSecret holds now, with the current part's public number, or an empty one
// when none was given. A missing secret row means no seal was ever written.
bool DrawRecord::startKey(qint64 startSeq, QByteArray& key, QString* errorText)
{
    QSqlQuery query(m_db.db());
    if (!query.exec(QStringLiteral("SELECT Seed FROM DrawSecret WHERE ID = 1")))
        return fail(recordWork, query.lastError().text(), errorText);
    if (!query.next())
        return fail(QStringLiteral("名单尚未封存，不能抽奖。"), {}, errorText);
    const QByteArray seed = QByteArray::fromHex(query.value(0).toString().toLatin1());
    key = DrawRandom::startKey(seed, publicNumber().value_or(QString()), startSeq);
    return true;
}

// Before any seal nothing is recorded, and the call succeeds. A null explained means every result
// is explained, an empty list means none, and otherwise just the listed IDs. Results still flagged
// afterwards are recorded by recordChanges right after this entry.
bool DrawRecord::appendOperation(const QJsonObject& entry, const QList<qint64>* explained, QString* errorText)
{
    bool isSealed = false;
    if (!sealed(isSealed, errorText))
        return false;
    if (!isSealed)
        return true;
    if (!append(entry, errorText))
        return false;
    // The operation explains the results of the participants it names (every participant: a reset);
    // a result changed by anything else is still on the log and goes into the record with the list.
    QSqlQuery query(m_db.db());
    if (!explained) {
        if (!query.exec(QStringLiteral("DELETE FROM DrawResultChanged")))
            return fail(recordWork, query.lastError().text(), errorText);
    } else if (!explained->isEmpty()) {
        QStringList ids;
        for (qint64 id : *explained)
            ids << QString::number(id);
        if (!query.exec(QStringLiteral("DELETE FROM DrawResultChanged WHERE ID IN (%1)").arg(ids.join(QLatin1Char(',')))))
            return fail(recordWork, query.lastError().text(), errorText);
    }
    // append emptied DrawChanged, so anything left here is an unexplained result change.
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM DrawResultChanged) OR EXISTS (SELECT 1 FROM DrawChanged)"))
        || !query.next())
        return fail(recordWork, query.lastError().text(), errorText);
    return !query.value(0).toBool() || recordChanges(errorText);
}

// Only a batch explains results, namely those of its winners. Any other kind passes an empty list,
// so a result change it caused stays flagged. A time from the caller is kept; otherwise append
// stamps the current time.
bool DrawRecord::appendDraw(const Draw& draw, QString* errorText)
{
    const QJsonObject rule{{QStringLiteral("reLuck"), draw.excludeEveryWinner ? 1 : 0},
                           {QStringLiteral("rangeType"), draw.rangeType},
                           {QStringLiteral("n1"), draw.rangeNum1},
                           {QStringLiteral("n2"), draw.rangeNum2},
                           {QStringLiteral("onlyInRange"), draw.onlyInRange ? 1 : 0},
                           {QStringLiteral("checkedInOnly"), draw.checkedInOnly}};
    QJsonObject entry{{QStringLiteral("kind"), draw.kind},
                      {QStringLiteral("start"), draw.start},
                      {QStringLiteral("prize"), draw.prizeId},
                      {QStringLiteral("count"), draw.count},
                      {QStringLiteral("rule"), rule},
                      {QStringLiteral("probeFrom"), draw.probeFrom},
                      {QStringLiteral("winners"), idArray(draw.winners)}};
    if (!draw.time.isEmpty())
        entry.insert(QStringLiteral("time"), draw.time);
    const QList<qint64> none;
    return appendOperation(entry, draw.kind == QLatin1String("batch") ? &draw.winners : &none, errorText);
}

bool DrawRecord::appendCancel(qint64 prizeId, const QList<qint64>& ids, QString* errorText)
{
    // A cancel explains the results of exactly the IDs it names.
    return appendOperation({{QStringLiteral("kind"), QStringLiteral("cancel")}, {QStringLiteral("prize"), prizeId},
                            {QStringLiteral("ids"), idArray(ids)}},
                           &ids, errorText);
}

bool DrawRecord::appendForfeit(const QList<qint64>& ids, QString* errorText)
{
    return appendOperation({{QStringLiteral("kind"), QStringLiteral("forfeit")}, {QStringLiteral("ids"), idArray(ids)}},
                           &ids, errorText);
}

bool DrawRecord::appendReset(QString* errorText)
{
    // A reset explains every result, so the whole result log is emptied.
    return appendOperation({{QStringLiteral("kind"), QStringLiteral("reset")}}, nullptr, errorText);
}

bool DrawRecord::exportTo(const QString& path, QString* errorText)
{
    // Changes not recorded yet go in first: the file shows the home as it is.
    if (!catchUp(errorText))
        return false;
    QSqlDatabase db = m_db.db();
    // One read transaction: a consistent state even while another process records.
    SqlTransaction reading(db);
    QSqlQuery entries(db);
    entries.setForwardOnly(true);
    if (!entries.exec(QStringLiteral("SELECT Seq, Kind, Line FROM DrawRecord ORDER BY Seq")))
        return fail(recordWork, entries.lastError().text(), errorText);
    // QSaveFile replaces the target only on commit, so a failed export leaves any existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法写入文件“%1”。").arg(path), file.errorString(), errorText);
    qint64 lastSeq = 0;
    // Lines are written in Seq order. After each seal or list entry comes its list copy as row
    // lines {"kind":"row","snap":N,"r":[...]}, where N is that entry's Seq. Packed copies are read
    // through ListSnapshot; older ones come from DrawListRow.
    while (entries.next()) {
        lastSeq = entries.value(0).toLongLong();
        file.write(entries.value(2).toString().toUtf8());
        file.write("\n");
        const QString kind = entries.value(1).toString();
        if (kind != QLatin1String("seal") && kind != QLatin1String("list"))
            continue;
        const QByteArray head = "{\"kind\":\"row\",\"snap\":" + QByteArray::number(lastSeq) + ",\"r\":";
        const auto writeRow = [&](const QVariantList& values) {
            QJsonArray row;
            for (const QVariant& value : values)
                row.append(jsonOf(value));
            file.write(head);
            file.write(QJsonDocument(row).toJson(QJsonDocument::Compact));
            file.write("}\n");
        };
        bool packed = false;
        QString detail;
        if (!ListSnapshot::forEachRow(db, lastSeq, writeRow, &packed, &detail))
            return fail(recordWork, detail, errorText);
        if (packed)
            continue;
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("SELECT ID, UserName, UserPart, DiffNum, UserStatus, JxID FROM DrawListRow "
                                    "WHERE Snap = ? ORDER BY ID"));
        rows.addBindValue(lastSeq);
        if (!rows.exec())
            return fail(recordWork, rows.lastError().text(), errorText);
        // One list is reused for every row and overwritten column by column in the order ID,
        // UserName, UserPart, DiffNum, UserStatus, JxID.
        QVariantList values(6);
        while (rows.next()) {
            for (int i = 0; i < 6; ++i)
                values[i] = rows.value(i);
            writeRow(values);
        }
    }
    // An empty record is refused before commit, so no empty file is written.
    if (lastSeq == 0)
        return fail(QStringLiteral("这个活动还没有封存，没有公证记录可以导出。"), {}, errorText);
    if (!file.commit())
        return fail(QStringLiteral("无法写入文件“%1”。").arg(path), file.errorString(), errorText);
    return true;
}
