/*
 * Opens the event's main SQLite database on a uniquely named Qt connection. The connection is
 * opened only once the file is nonempty and holds the required tables. The connection is then
 * tuned, and columns, tables and indexes added by later releases are brought in. MainDatabase
 * keeps that connection for the helpers NextFreeId, RecordExists and JoinValues. These build SQL
 * around table and column names that must match a plain identifier pattern, and they record
 * failures in m_lastError. MainDatabaseCheck::checkFile runs a separate read-only integrity check
 * on any file under its own temporary connection name.
 */
#include "MainDatabase.h"
#include "MainDatabaseCheck.h"

#include "DrawRecord.h"

#include "DatabaseError.h"
#include "WinsIndex.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Atomic, so each connection name is unique across instances and threads: "orvanta_main_0",
// "orvanta_check_1", and so on.
QAtomicInteger<quint64> connectionCounter;

// Checked case-insensitively against sqlite_master, both when opening and in checkFile.
const QStringList requiredTables = {QStringLiteral("UserList"), QStringLiteral("JPList"),
                                    QStringLiteral("KeyBoard"), QStringLiteral("UPassWord")};

// Table and column names come from the program's own code; anything else is refused rather than quoted.
bool isIdentifier(const QString& name)
{
    // For example "UserList" and "_x1" pass, while "User List", "1ID" or anything with quotes or
    // semicolons is refused.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

bool comparesWithoutCase(const QString& column)
{
    // These two columns are matched with COLLATE NOCASE in RecordExists, so "li" finds "Li".
    return column.compare(QLatin1String("UserName"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("UserPart"), Qt::CaseInsensitive) == 0;
}

// Columns of JPList added after the first release, with the value that keeps an older home's meaning.
// RangeOnly: 0 tops a range up from outside it when too few are left inside (as before), 1 draws only
// inside the range. CheckInOnly: -1 follows the draw wizard's "仅抽取已签到人员", 0 draws everybody,
// 1 only participants who checked in.
bool ensurePrizeColumns(QSqlDatabase& db, QString* problem)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(JPList)"))) {
        *problem = DatabaseError::describe(query.lastError(), QStringLiteral("升级奖项表"), db);
        return false;
    }
    QStringList present;
    // Column 1 of table_info is the column name.
    while (query.next())
        present << query.value(1).toString();
    const struct {
        const char* name;
        const char* definition;
    } added[] = {{"RangeOnly", "ALTER TABLE JPList ADD COLUMN RangeOnly INTEGER DEFAULT 0"},
                 {"CheckInOnly", "ALTER TABLE JPList ADD COLUMN CheckInOnly INTEGER DEFAULT -1"}};
    // Only missing columns are added, so running this on an upgraded file changes nothing. ADD
    // COLUMN with a DEFAULT gives existing rows that value.
    for (const auto& column : added) {
        if (present.contains(QLatin1String(column.name), Qt::CaseInsensitive))
            continue;
        if (!query.exec(QLatin1String(column.definition))) {
            *problem = DatabaseError::describe(query.lastError(), QStringLiteral("升级奖项表"), db);
            return false;
        }
    }
    return true;
}

// CheckIn: who is in the hall. One row per participant (the first check-in counts), written by the check-in
// service; Device is the phone's cookie token. A deleted participant's check-in goes with the row, so that a
// replaced list never inherits check-ins through reused IDs.
bool ensureCheckInTable(QSqlDatabase& db, QString* problem)
{
    QSqlQuery query(db);
    // IF NOT EXISTS makes every statement harmless to repeat at each open.
    for (const char* sql : {"CREATE TABLE IF NOT EXISTS CheckIn (UserID INTEGER PRIMARY KEY, CheckTime TEXT NOT NULL, "
                            "Device TEXT NOT NULL DEFAULT '')",
                            "CREATE INDEX IF NOT EXISTS CheckIn_Device ON CheckIn (Device)",
                            "CREATE TRIGGER IF NOT EXISTS CheckIn_ParticipantGone AFTER DELETE ON UserList "
                            "BEGIN DELETE FROM CheckIn WHERE UserID = OLD.ID; END"}) {
        if (!query.exec(QLatin1String(sql))) {
            *problem = DatabaseError::describe(query.lastError(), QStringLiteral("建立签到表"), db);
            return false;
        }
    }
    return true;
}

bool isNullWord(const QString& text)
{
    // Only the exact word "Null" counts; RecordExists treats it as "no second column".
    return text == QLatin1String("Null");
}

} // namespace

MainDatabase::~MainDatabase()
{
    close();
}

bool MainDatabase::open(const QString& homeFolder, QString* errorText)
{
    // Closing first drops any earlier connection, so the object never holds two.
    close();
    // No separator is inserted, so homeFolder is expected to end with one.
    const QString path = homeFolder + QLatin1String(fileName);
    QString problem;
    if (!QFileInfo(path).isFile()) {
        problem = QStringLiteral("找不到主数据库文件 %1").arg(path);
    } else {
        m_connectionName = QStringLiteral("orvanta_main_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
        problem = prepareConnection(path);
    }
    if (problem.isEmpty()) {
        m_lastError.clear();
        return true;
    }
    // On failure the half-prepared connection is removed as well, leaving the object closed with
    // m_lastError set.
    close();
    m_lastError = problem;
    if (errorText)
        *errorText = problem;
    return false;
}

QString MainDatabaseCheck::checkFile(const QString& path)
{
    const QString name = QStringLiteral("orvanta_check_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        QStringList findings;
        if (!db.open()) {
            problem = db.lastError().text();
        } else if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
            problem = query.lastError().text();
        } else {
            // A sound file gives the single row "ok"; otherwise at most three findings are kept
            // for the message.
            while (query.next() && findings.size() < 3)
                findings << query.value(0).toString();
            if (findings != QStringList{QStringLiteral("ok")})
                problem = findings.isEmpty() ? QStringLiteral("quick_check 没有结果") : findings.join(QLatin1String("; "));
        }
        // The same query object is reused for the table list, which the error check above leaves
        // untouched once a problem is set.
        if (problem.isEmpty() && !query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
            problem = query.lastError().text();
        if (problem.isEmpty()) {
            QStringList present;
            while (query.next())
                present << query.value(0).toString();
            for (const QString& table : requiredTables) {
                if (!present.contains(table, Qt::CaseInsensitive)) {
                    problem = QStringLiteral("缺少数据表 %1").arg(table);
                    break;
                }
            }
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString MainDatabase::prepareConnection(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // A file the program refuses is left exactly as it was: nothing below writes before the checks passed
    // (SQLite would turn an empty file into a database at the first write).
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("主数据库文件“%1”是空文件（0 字节），不是有效的数据库，程序没有改动它。"
                              "请用备份的数据库文件替换它。").arg(shown);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    // Waits up to 5000 ms for a lock held by another connection instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return DatabaseError::describe(db.lastError(), QStringLiteral("打开主数据库"), path);

    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        return DatabaseError::describe(query.lastError(), QStringLiteral("读取主数据库"), path);
    QStringList present;
    while (query.next())
        present << query.value(0).toString();
    for (const QString& table : requiredTables) {
        if (!present.contains(table, Qt::CaseInsensitive))
            return QStringLiteral("主数据库“%1”缺少数据表 %2，程序没有改动它。").arg(shown, table);
    }
    // Statement journals stay in memory: every insert or update of UserList fires the wins index's
    // triggers, and a statement journal in a temporary file costs two system calls per page it touches.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=OFF",
                               "PRAGMA recursive_triggers=ON", "PRAGMA temp_store=MEMORY"}) {
        if (!query.exec(QLatin1String(pragma)))
            return DatabaseError::describe(query.lastError(), QStringLiteral("打开主数据库"), path);
    }
    QString upgradeError;
    if (!ensurePrizeColumns(db, &upgradeError))
        return upgradeError;
    if (!ensureCheckInTable(db, &upgradeError))
        return upgradeError;
    QString indexError;
    if (!WinsIndex::ensure(db, nullptr, &indexError))
        return QStringLiteral("无法建立主数据库的中奖索引（数据库文件“%1”）。\n\n详细信息：%2").arg(shown, indexError);
    QString recordError;
    if (!DrawRecord::ensure(db, &recordError))
        return QStringLiteral("无法建立主数据库的公证记录（数据库文件“%1”）。\n\n详细信息：%2").arg(shown, recordError);
    // An empty text means success; any other text is the message open() stores and returns.
    return {};
}

void MainDatabase::close()
{
    if (m_connectionName.isEmpty())
        return;
    {
        // Passing false looks the connection up without opening it again; the inner block releases
        // the handle before removal.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

QSqlDatabase MainDatabase::db() const
{
    // After close() the name is empty, and the returned QSqlDatabase is invalid, so queries on it
    // fail.
    return QSqlDatabase::database(m_connectionName, false);
}

std::optional<qint64> MainDatabase::NextFreeId(const QString& table, const QString& column)
{
    if (!isIdentifier(table) || !isIdentifier(column)) {
        m_lastError = QStringLiteral("无效的表名或列名: %1.%2").arg(table, column);
        return std::nullopt;
    }
    QSqlQuery query(db());
    // Highest value plus one: with IDs 3 and 7 the result is 8. SQLite sorts NULL below any value,
    // so a NULL is read only when no row has a value.
    if (!query.exec(QStringLiteral("SELECT %2 FROM %1 ORDER BY %2 DESC LIMIT 1").arg(table, column))) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取数据"), db());
        return std::nullopt;
    }
    // An empty table, or one where every value is NULL, starts at 1.
    if (!query.next() || query.value(0).isNull())
        return 1;
    return query.value(0).toLongLong() + 1;
}

bool MainDatabase::RecordExists(const QString& table, const QString& column1, const QString& column2,
                                const QVariant& value1, const QVariant& value2, qint64 skipId)
{
    // The second column counts only when neither its name nor its value is "Null". For example,
    // ("UserList", "UserName", "Null", "Li", …) builds "SELECT 1 FROM UserList WHERE UserName = ?
    // COLLATE NOCASE LIMIT 1".
    const bool secondColumn = !isNullWord(column2) && !isNullWord(value2.toString());
    // A refused name gives false without setting m_lastError, the same result as "no such record".
    if (!isIdentifier(table) || !isIdentifier(column1) || (secondColumn && !isIdentifier(column2)))
        return false;

    auto condition = [](const QString& column) {
        return comparesWithoutCase(column) ? column + QLatin1String(" = ? COLLATE NOCASE") : column + QLatin1String(" = ?");
    };
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, condition(column1));
    if (secondColumn)
        sql += QLatin1String(" AND ") + condition(column2);
    // A positive skipId leaves out that row, so a record being edited does not match itself.
    if (skipId > 0)
        sql += QLatin1String(" AND ID <> ?");
    sql += QLatin1String(" LIMIT 1");

    QSqlQuery query(db());
    query.prepare(sql);
    // Values are bound in the order their placeholders were added above.
    query.addBindValue(value1);
    if (secondColumn)
        query.addBindValue(value2);
    if (skipId > 0)
        query.addBindValue(skipId);
    if (!query.exec()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取数据"), db());
        return false;
    }
    return query.next();
}

QString MainDatabase::JoinValues(const QString& column, const QString& table, const QString& condition,
                                 const QString& separator, const QVariantList& binds)
{
    // Only the table is checked here; column and condition go into the statement as given, with
    // binds filling the condition's placeholders.
    if (!isIdentifier(table))
        return {};
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(column, table);
    if (!condition.trimmed().isEmpty())
        sql += QLatin1String(" WHERE ") + condition;
    static const QRegularExpression ownOrder(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    // Rows come in ID order unless the condition brings its own ORDER BY.
    if (!ownOrder.match(condition).hasMatch())
        sql += QLatin1String(" ORDER BY ID");

    QSqlQuery query(db());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取数据"), db());
        return {};
    }
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec()) {
        m_lastError = DatabaseError::describe(query.lastError(), QStringLiteral("读取数据"), db());
        return {};
    }
    QString joined;
    while (query.next())
        joined += query.value(0).toString() + separator;
    return joined;
}
