#pragma once

#include "MainDatabase.h"

#include <QSqlQuery>
#include <QWidget>
#include <QStringList>

// Reading the participants table back, and finding controls, in the import tests.
namespace ImportFixture {

// The window's control of that name; the test stops when it is missing.
template <typename T> T* child(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("missing control %s", name);
    return widget;
}

inline qint64 count(MainDatabase& db)
{
    QSqlQuery query(db.db());
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM UserList")) && query.next() ? query.value(0).toLongLong() : -1;
}

// "name|remark" per row in ID order.
inline QStringList rows(MainDatabase& db)
{
    QStringList result;
    QSqlQuery query(db.db());
    query.exec(QStringLiteral("SELECT UserName, UserPart FROM UserList ORDER BY ID"));
    while (query.next())
        result << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
    return result;
}

inline bool clear(MainDatabase& db)
{
    QSqlQuery query(db.db());
    return query.exec(QStringLiteral("DELETE FROM UserList")) && query.exec(QStringLiteral("DELETE FROM JPList"));
}

}
