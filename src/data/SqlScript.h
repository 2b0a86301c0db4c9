#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Runs SQL text files (schema, initial rows, templates) statement by statement.
// Statements end with ";" outside quotes and comments; comments are dropped. Trigger bodies
// (BEGIN ... END holding ";") are not supported.
namespace SqlScript {
QStringList splitStatements(const QString& script);
// Runs every statement of script in one transaction; on the first failure everything is rolled back
// and errorText names the failing statement.
bool run(QSqlDatabase db, const QString& script, QString* errorText = nullptr);
}
