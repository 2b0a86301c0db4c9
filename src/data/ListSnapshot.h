#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>

struct sqlite3;

// A copy of the participant list kept by the draw's record (at the seal, and for each change recorded
// after it): the rows read in one pass in ID order, hashed into the list digest as they stream by, and kept
// compactly in DrawListPack: each value tagged (null, integer, text), parts of partRows rows compressed.
// A million participants take a few MB instead of a second copy of the table. The export decodes the
// rows to the same values a table copy held, so the record's file is unchanged.
struct ListSnapshot {
    static constexpr int partRows = 32768;
    // Told rows done, called every partRows rows.
    using Progress = std::function<void(qint64 done)>;

    qint64 count = 0;
    QString digest;   // SHA-256 (hex) of the rows' canonical lines
    QList<QByteArray> parts;

    // Reads UserList through connection (inside the caller's transaction, if any). cancel, when given and
    // set, stops the read (false with an empty errorText).
    static bool read(sqlite3* connection, ListSnapshot& out, QString* errorText, const Progress& progress = {},
                     const std::atomic_bool* cancel = nullptr);
    // The SQLite connection under a Qt connection; null for another driver.
    static sqlite3* handleOf(const QSqlDatabase& db);

    // Stores the parts as snapshot snap (inside the caller's transaction).
    bool store(QSqlDatabase db, qint64 snap, QString* errorText) const;
    // Every row of snapshot snap in ID order: ID, UserName, UserPart, DiffNum, UserStatus, JxID. False on
    // a database error or a damaged part; rowsFound tells whether the snapshot has any part at all.
    static bool forEachRow(QSqlDatabase db, qint64 snap, const std::function<void(const QVariantList&)>& row,
                           bool* rowsFound, QString* errorText);
};
