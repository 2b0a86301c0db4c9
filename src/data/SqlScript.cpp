/*
 * Splits SQL script text into statements in one left-to-right scan. The scan drops comments,
 * carries quoted text and bracketed names through unchanged and asks sqlite3_complete whether a
 * ";" ends a statement. run executes the pieces in order inside one SqlTransaction, whose
 * destructor rolls back unless the commit succeeds.
 */
#include "SqlScript.h"

#include "SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace SqlScript {

QStringList splitStatements(const QString& script)
{
    QStringList statements;
    QString current;
    // Trims the collected text and drops it when empty, so ";;" or a trailing comment adds no
    // empty statement.
    auto finish = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };

    const qsizetype length = script.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < length ? script.at(i + 1) : QChar();
        // The inner loop stops on the "\n" itself, which the outer ++i then skips, so a newline is
        // added in its place.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < length && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? length : end + 1;
            current += QLatin1Char(' ');
            continue;
        }
        // A ";" ends the statement only where SQLite says the statement is complete: inside a trigger's
        // BEGIN ... END it separates the body's statements.
        if (c == QLatin1Char(';')) {
            current += c;
            // The whole collected text is checked each time: a trigger's "...BEGIN INSERT ...;" is
            // incomplete until "END;" arrives. The ";" is then chopped before the statement is
            // stored.
            if (sqlite3_complete(current.toUtf8().constData())) {
                current.chop(1);
                finish();
            }
            continue;
        }
        QChar closing;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            closing = c;
        else if (c == QLatin1Char('['))
            closing = QLatin1Char(']');
        current += c;
        if (closing.isNull())
            continue;
        // Quoted text up to its closing mark; a doubled quote stays inside the text.
        for (++i; i < length; ++i) {
            current += script.at(i);
            if (script.at(i) == closing) {
                // Only quotes double; 'it''s' stays one literal, while "]" always closes a
                // bracketed name.
                if (closing != QLatin1Char(']') && i + 1 < length && script.at(i + 1) == closing) {
                    current += script.at(++i);
                    continue;
                }
                break;
            }
        }
    }
    finish();
    return statements;
}

bool run(QSqlDatabase db, const QString& script, QString* errorText)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive()) {
        if (errorText)
            *errorText = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    for (const QString& statement : splitStatements(script)) {
        if (!query.exec(statement)) {
            if (errorText)
                *errorText = QStringLiteral("%1\n%2").arg(query.lastError().text(), statement.left(200));
            return false;
        }
    }
    query.finish();
    if (!transaction.commit()) {
        if (errorText)
            *errorText = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace SqlScript
