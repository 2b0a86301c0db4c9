#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// The one connection of the process to the main database (participants, prizes, hotkeys, password).
// WAL journal with synchronous=FULL: a recorded result survives a crash or power cut.
class MainDatabase
{
public:
    static constexpr const char* fileName = "orvanta.db";

    MainDatabase() = default;
    ~MainDatabase();
    Q_DISABLE_COPY_MOVE(MainDatabase)

    // Opens home + fileName; false with errorText when the file is missing or not a valid database.
    bool open(const QString& homeFolder, QString* errorText = nullptr);
    void close();
    QSqlDatabase db() const;
    QString lastError() const { return m_lastError; }

    // Largest value of column plus 1; 1 for an empty table. std::nullopt on a database error (lastError()).
    std::optional<qint64> NextFreeId(const QString& table, const QString& column);
    // True when a row has column1 = value1 and column2 = value2 (UserName/UserPart ignore case).
    // column2 or value2 "Null": only column1 is compared. skipId > 0 ignores that row.
    bool RecordExists(const QString& table, const QString& column1, const QString& column2,
                      const QVariant& value1, const QVariant& value2, qint64 skipId);
    // Values of column for rows meeting condition (a fixed SQL text whose "?" take binds), each followed
    // by separator; nulls as empty text; empty text on no row or any error. Rows come in ID order unless
    // the condition ends with an ORDER BY of its own.
    QString JoinValues(const QString& column, const QString& table, const QString& condition,
                       const QString& separator, const QVariantList& binds = {});

private:
    // Opens the connection and checks it; the problem's description, or empty text.
    QString prepareConnection(const QString& path);

    QString m_connectionName;
    QString m_lastError;
};
