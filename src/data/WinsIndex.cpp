#include "WinsIndex.h"

#include "SqlTransaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace WinsIndex {

namespace {

// The pieces of a JxID text split at "|", as a JSON array of strings: json_quote escapes whatever the
// text holds, and "|" never occurs inside an escape, so the array is always valid.
QString piecesOf(const QString& jxId)
{
    return QStringLiteral("('[' || replace(json_quote(%1), '|', '\",\"') || ']')").arg(jxId);
}

QString barsIn(const QString& jxId)
{
    return QStringLiteral("(length(%1) - length(replace(%1, '|', '')))").arg(jxId);
}

// The prizes a JxID holds: every piece with a "|" on both sides (not the first or the last piece) that is
// a prize ID in its plain form, exactly the P for which "|P|" occurs in the text.
QString prizesOf(const QString& jxId)
{
    return QStringLiteral("json_each(%1) AS piece WHERE piece.key > 0 AND piece.key < %2 "
                          "AND piece.value GLOB '[1-9]*' AND piece.value NOT GLOB '*[^0-9]*' "
                          "AND length(piece.value) <= 18")
        .arg(piecesOf(jxId), barsIn(jxId));
}

// True for a list made of entries only ("|3||15|": each a prize ID without leading zeros), which holds
// as many prizes as half its number of "|" unless one is repeated.
QString isPlainList(const QString& jxId)
{
    const QString joined = QStringLiteral("replace(%1, '||', ',')").arg(jxId);
    return QStringLiteral("(%1 GLOB '|[1-9]*|' AND substr(%1, 2, length(%1) - 2) NOT GLOB '*[^0-9,]*' "
                          "AND instr(%1, ',,') = 0 AND instr(%1, ',0') = 0)")
        .arg(joined);
}

const QString holdsAnyEntry = QStringLiteral("GLOB '*|*|*'");

// Adds the wins of the participant row named row; source names the table it comes from, if any.
QString insertWinsOf(const QString& row, const QString& source = {})
{
    return QStringLiteral("INSERT OR IGNORE INTO UserWins (PrizeID, UserID, UpdateTime) "
                          "SELECT CAST(piece.value AS INTEGER), %1.ID, %1.UpdateTime FROM %2")
        .arg(row, source)
        + prizesOf(row + QStringLiteral(".JxID"));
}

struct SchemaObject {
    QString type;
    QString name;
    QString sql;
};

// Every object of the index, in creation order. Triggers run inside the statement that changes UserList,
// so the index can never be left behind by a crash; recursive_triggers (set by the connection) makes the
// delete trigger fire for rows that INSERT OR REPLACE overwrites.
QList<SchemaObject> schema()
{
    return {
        {QStringLiteral("table"), QStringLiteral("UserWins"),
         QStringLiteral("CREATE TABLE UserWins (PrizeID INTEGER NOT NULL, UserID INTEGER NOT NULL, UpdateTime TEXT, "
                        "PRIMARY KEY (PrizeID, UserID)) WITHOUT ROWID")},
        {QStringLiteral("index"), QStringLiteral("UserWins_Newest"),
         QStringLiteral("CREATE INDEX UserWins_Newest ON UserWins (PrizeID, UpdateTime DESC, UserID)")},
        {QStringLiteral("index"), QStringLiteral("UserWins_User"),
         QStringLiteral("CREATE INDEX UserWins_User ON UserWins (UserID, UpdateTime)")},
        {QStringLiteral("trigger"), QStringLiteral("UserWins_Insert"),
         QStringLiteral("CREATE TRIGGER UserWins_Insert AFTER INSERT ON UserList WHEN NEW.JxID %1 BEGIN %2; END")
             .arg(holdsAnyEntry, insertWinsOf(QStringLiteral("NEW")))},
        {QStringLiteral("trigger"), QStringLiteral("UserWins_Delete"),
         QStringLiteral("CREATE TRIGGER UserWins_Delete AFTER DELETE ON UserList WHEN OLD.JxID %1 "
                        "BEGIN DELETE FROM UserWins WHERE UserID = OLD.ID; END")
             .arg(holdsAnyEntry)},
        {QStringLiteral("trigger"), QStringLiteral("UserWins_Update"),
         QStringLiteral("CREATE TRIGGER UserWins_Update AFTER UPDATE OF ID, JxID, UpdateTime ON UserList "
                        "WHEN (OLD.JxID %1 OR NEW.JxID %1) AND (OLD.JxID IS NOT NEW.JxID "
                        "OR OLD.UpdateTime IS NOT NEW.UpdateTime OR OLD.ID IS NOT NEW.ID) "
                        "BEGIN DELETE FROM UserWins WHERE UserID = OLD.ID; %2; END")
             .arg(holdsAnyEntry, insertWinsOf(QStringLiteral("NEW")))},
        // Participants holding a prize, for rebuilding and checking the index without reading the others.
        {QStringLiteral("index"), QStringLiteral("UserList_Winners"),
         QStringLiteral("CREATE INDEX UserList_Winners ON UserList (ID, JxID, UpdateTime) WHERE JxID %1")
             .arg(holdsAnyEntry)},
        // Range rules of the draw: who in a DiffNum range may win, without reading a participant's row.
        {QStringLiteral("index"), QStringLiteral("UserList_DiffNum"),
         QStringLiteral("CREATE INDEX UserList_DiffNum ON UserList (DiffNum, UserStatus, JxID)")},
        // The longest name, the sample of the scrolling blocks.
        {QStringLiteral("index"), QStringLiteral("UserList_NameLength"),
         QStringLiteral("CREATE INDEX UserList_NameLength ON UserList (length(UserName))")},
        // The check-in service's lookup by name (outer blanks and case ignored), kept by every writer of the list.
        {QStringLiteral("index"), QStringLiteral("UserList_CheckInName"),
         QStringLiteral("CREATE INDEX UserList_CheckInName ON UserList (lower(trim(UserName)))")},
        // The photo list of the draw screen.
        {QStringLiteral("index"), QStringLiteral("UserList_Photos"),
         QStringLiteral("CREATE INDEX UserList_Photos ON UserList (ID) WHERE UserPhoto <> ''")},
    };
}

bool fail(const QString& text, QString* errorText)
{
    if (errorText)
        *errorText = text;
    return false;
}

bool run(QSqlQuery& query, const QString& sql, QString* errorText)
{
    if (query.exec(sql))
        return true;
    return fail(query.lastError().text(), errorText);
}

// True when every object exists with the definition of this version.
bool schemaCurrent(QSqlDatabase db, bool& current, QString* errorText)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("SELECT type, name, sql FROM sqlite_master"), errorText))
        return false;
    QHash<QString, QString> present;
    while (query.next())
        present.insert(query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString(),
                       query.value(2).toString().simplified());
    current = true;
    for (const SchemaObject& object : schema()) {
        if (present.value(object.type + QLatin1Char(' ') + object.name) != object.sql.simplified())
            current = false;
    }
    return true;
}

bool fill(QSqlQuery& query, QString* errorText)
{
    return run(query, QStringLiteral("DELETE FROM UserWins"), errorText)
        && run(query,
               insertWinsOf(QStringLiteral("u"), QStringLiteral("UserList AS u, ")) + QStringLiteral(" AND u.JxID ")
                   + holdsAnyEntry,
               errorText);
}

bool create(QSqlDatabase db, QString* errorText)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return fail(db.lastError().text(), errorText);
    QSqlQuery query(db);
    const QList<SchemaObject> objects = schema();
    for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
        if (!run(query, QStringLiteral("DROP %1 IF EXISTS %2").arg(it->type.toUpper(), it->name), errorText))
            return false;
    }
    for (const SchemaObject& object : objects) {
        if (!run(query, object.sql, errorText))
            return false;
    }
    if (!fill(query, errorText))
        return false;
    if (!transaction.commit())
        return fail(db.lastError().text(), errorText);
    return true;
}

} // namespace

bool rebuild(QSqlDatabase db, QString* errorText)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return fail(db.lastError().text(), errorText);
    QSqlQuery query(db);
    if (!fill(query, errorText))
        return false;
    if (!transaction.commit())
        return fail(db.lastError().text(), errorText);
    return true;
}

bool agrees(QSqlDatabase db, QString* errorText)
{
    // One pass over the participants holding any prize (read from their index alone): every row of the
    // index must be backed by its list and time; a plain list with as many rows as entries then agrees.
    // Rows of participants without any prize show as a difference in the total.
    const QString jxId = QStringLiteral("u.JxID");
    const QString perWinner = QStringLiteral(
        "SELECT count(w.PrizeID) AS held, "
        "sum(w.UpdateTime IS u.UpdateTime AND instr(u.JxID, '|' || w.PrizeID || '|') > 0) AS backed, "
        "%1 AS plain, %2 AS bars "
        "FROM UserList AS u LEFT JOIN UserWins AS w ON w.UserID = u.ID WHERE u.JxID %3 GROUP BY u.ID")
        .arg(isPlainList(jxId), barsIn(jxId), holdsAnyEntry);
    QSqlQuery query(db);
    if (!run(query,
             QStringLiteral("SELECT (SELECT count(*) FROM UserWins) = IFNULL(sum(held), 0), "
                            "IFNULL(sum(held <> backed), 0) = 0, "
                            "IFNULL(sum(NOT plain OR held <> bars / 2), 0) FROM (%1)").arg(perWinner),
             errorText))
        return false;
    if (!query.next())
        return fail(query.lastError().text(), errorText);
    if (!query.value(0).toBool() || !query.value(1).toBool())
        return false;
    if (query.value(2).toLongLong() == 0)
        return true;

    // Lists of any other form (stray text), and plain lists with fewer rows than entries (a repeated prize,
    // or a row missing), are split exactly as the triggers do it.
    const QString odd = QStringLiteral(" AND u.JxID %1 AND (NOT %2 OR %3 / 2 <> "
                                       "(SELECT count(*) FROM UserWins AS c WHERE c.UserID = u.ID))")
                            .arg(holdsAnyEntry, isPlainList(jxId), barsIn(jxId));
    const QString written = QStringLiteral("SELECT CAST(piece.value AS INTEGER), u.ID, u.UpdateTime FROM UserList AS u, ")
        + prizesOf(jxId) + odd;
    const QString indexed = QStringLiteral("SELECT PrizeID, UserID, UpdateTime FROM UserWins WHERE UserID IN "
                                           "(SELECT u.ID FROM UserList AS u WHERE 1") + odd + QLatin1Char(')');
    if (!run(query,
             QStringLiteral("SELECT EXISTS (%1 EXCEPT %2) OR EXISTS (%2 EXCEPT %1)").arg(written, indexed),
             errorText))
        return false;
    if (!query.next())
        return fail(query.lastError().text(), errorText);
    return query.value(0).toInt() == 0;
}

namespace {
LongWorkNotice* currentNotice = nullptr;
}

LongWorkNotice::LongWorkNotice(std::function<void()> notice, qint64 minimumRows)
    : m_notice(std::move(notice)), m_minimumRows(minimumRows), m_outer(currentNotice)
{
    currentNotice = this;
}

LongWorkNotice::~LongWorkNotice()
{
    currentNotice = m_outer;
}

void LongWorkNotice::announce(QSqlDatabase db)
{
    if (!currentNotice || !currentNotice->m_notice)
        return;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT count(*) FROM UserList")) && query.next()
        && query.value(0).toLongLong() >= currentNotice->m_minimumRows)
        currentNotice->m_notice();
}

bool ensure(QSqlDatabase db, Outcome* outcome, QString* errorText)
{
    // The triggers live in the database file, so every writer keeps the index with the lists: when the
    // definitions are those of this version, the data is trusted and not compared (a comparison costs time
    // in proportion to the participants at every start).
    bool current = false;
    if (!schemaCurrent(db, current, errorText))
        return false;
    if (current) {
        if (outcome)
            *outcome = Outcome::Unchanged;
        return true;
    }
    if (outcome)
        *outcome = Outcome::Created;
    LongWorkNotice::announce(db);
    return create(db, errorText);
}

} // namespace WinsIndex
