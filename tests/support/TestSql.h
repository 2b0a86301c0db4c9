#pragma once

#include "MainDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVariantList>

// Runs one statement with bound values on the test's database; the test fails when it does not run.
inline void exec(MainDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery query(db.db());
    QVERIFY(query.prepare(sql));
    for (const QVariant& value : binds)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(sql));
}

// For fixtures that report instead of failing: runs one statement with bound values; false, with the
// statement and SQLite's text as a warning, when it does not run.
inline bool tryExec(MainDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery query(db.db());
    query.prepare(sql);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// The first column of the first row, or an invalid value when there is none or the query fails; on any
// connection (a template's too).
inline QVariant firstValue(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        return {};
    return query.value(0);
}

inline QVariant firstValue(MainDatabase& db, const QString& sql, const QVariantList& binds = {})
{
    return firstValue(db.db(), sql, binds);
}

// Empties the participant and prize lists: an event the test then builds.
inline bool emptyEventLists(MainDatabase& db)
{
    return tryExec(db, QStringLiteral("DELETE FROM UserList")) && tryExec(db, QStringLiteral("DELETE FROM JPList"));
}

// The rows of the participant list; -1 when the query fails.
inline qint64 participantCount(MainDatabase& db)
{
    const QVariant count = firstValue(db, QStringLiteral("SELECT COUNT(*) FROM UserList"));
    return count.isValid() ? count.toLongLong() : -1;
}
