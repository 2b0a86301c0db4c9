/*
 * Reads and writes the KeyBoard table of hotkeys and names key codes for display. load, clashes
 * and setKey return false on a database error and, when errorText is given, put the described
 * error there through fail. keyDisplayName names the supported key codes, and isSupportedKey is
 * defined as having such a name.
 */
#include "HotkeyTable.h"

#include "DatabaseError.h"
#include "MainDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

namespace HotkeyTable {

namespace {
// The engine's error in the operator's words: what failed and which file.
bool fail(const QSqlQuery& query, const QString& what, MainDatabase& db, QString* errorText)
{
    // errorText is optional. Returning false lets each caller write return fail(...) in a single
    // statement.
    if (errorText)
        *errorText = DatabaseError::describe(query.lastError(), what, db.db());
    return false;
}
}

bool load(MainDatabase& db, QList<Row>& rows, QString* errorText)
{
    rows.clear();
    QSqlQuery query(db.db());
    if (!query.exec(QStringLiteral("SELECT ID, KeyName, KeyAsc FROM KeyBoard ORDER BY ID ASC")))
        return fail(query, QStringLiteral("读取热键"), db, errorText);
    // A NULL KeyAsc is read as −1, so an unset key stays apart from every real code.
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString(),
                     query.value(2).isNull() ? -1 : query.value(2).toInt()});
    return true;
}

bool clashes(MainDatabase& db, qint64 id, int code, bool& clash, QString* errorText)
{
    QSqlQuery query(db.db());
    // For IDs 1 and 2, only rows with an ID above 2 count as clashes. For any other ID, every row
    // but its own does. The bound values follow the same split: the ID is bound first and only
    // when it is above 2.
    if (id <= 2)
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM KeyBoard WHERE ID > 2 AND KeyAsc = ?"));
    else
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM KeyBoard WHERE ID <> ? AND KeyAsc = ?"));
    if (id > 2)
        query.addBindValue(id);
    query.addBindValue(code);
    if (!query.exec() || !query.next())
        return fail(query, QStringLiteral("读取热键"), db, errorText);
    clash = query.value(0).toLongLong() > 0;
    return true;
}

bool setKey(MainDatabase& db, qint64 id, int code, QString* errorText)
{
    QSqlQuery query(db.db());
    query.prepare(QStringLiteral("UPDATE KeyBoard SET KeyAsc = ? WHERE ID = ?"));
    query.addBindValue(code);
    query.addBindValue(id);
    if (!query.exec())
        return fail(query, QStringLiteral("保存热键"), db, errorText);
    return true;
}

QString keyDisplayName(int code)
{
    switch (code) {
    case 8: return QStringLiteral("BackSpace键");
    case 13: return QStringLiteral("回车键(Enter)");
    case 32: return QStringLiteral("空格键(Space)");
    case 33: return QStringLiteral("PageUp键");
    case 34: return QStringLiteral("PageDown键");
    case 38: return QStringLiteral("↑键");
    case 40: return QStringLiteral("↓键");
    case 46: return QStringLiteral("Delete键");
    default: break;
    }
    // Codes 48 to 57 and 65 to 90 are used directly as the character, so 65 gives "A键".
    if (code >= 48 && code <= 57)
        return QStringLiteral("数字") + QChar(code);
    if (code >= 65 && code <= 90)
        return QString(QChar(code)) + QStringLiteral("键");
    // Codes 96 to 105 map to digits 0 to 9, so 99 gives "小键盘数字3".
    if (code >= 96 && code <= 105)
        return QStringLiteral("小键盘数字") + QString::number(code - 96);
    return QStringLiteral("不支持该键");
}

bool isSupportedKey(int code)
{
    // Any code that falls through to the fallback text counts as unsupported, so adding a name
    // above also makes that key allowed.
    return keyDisplayName(code) != QStringLiteral("不支持该键");
}

}
