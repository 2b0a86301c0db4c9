#pragma once

#include "MainDatabase.h"
#include "TestWidgets.h"

#include <QSqlQuery>
#include <QStringList>
#include <QWidget>

// What the import tests read back beside the shared fixtures (TestSql.h, TestWidgets.h): the participants
// as "name|remark" rows.
namespace ImportFixture {

using ::child;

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


}
