#pragma once

#include "MainDatabase.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Another program holding the main database: a second connection keeps an exclusive lock until the
// lock is destroyed, and the program's own connection gives up at once instead of waiting for it.
class DatabaseLock final
{
public:
    explicit DatabaseLock(MainDatabase& db)
        : m_file(db.db().databaseName())
    {
        QSqlQuery(db.db()).exec(QStringLiteral("PRAGMA busy_timeout=0"));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        other.setDatabaseName(m_file);
        m_held = other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~DatabaseLock()
    {
        {
            QSqlDatabase other = QSqlDatabase::database(m_connection, false);
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool isHeld() const { return m_held; }
    // The database file as the messages name it.
    QString shownFile() const { return QDir::toNativeSeparators(m_file); }

private:
    const QString m_connection = QStringLiteral("test_database_lock");
    QString m_file;
    bool m_held = false;
};
