#pragma once

#include "MainDatabase.h"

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
