#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Runs SQL text files (schema, initial rows, templates) statement by statement.
// Statements end with ";" outside quotes and comments where SQLite finds the statement complete
// (sqlite3_complete), so a trigger's BEGIN ... END stays one statement; comments are dropped.
namespace SqlScript {
QStringList splitStatements(const QString& script);
// Runs every statement of script in one transaction; on the first failure everything is rolled back
// and errorText names the failing statement.
bool run(QSqlDatabase db, const QString& script, QString* errorText = nullptr);
}
