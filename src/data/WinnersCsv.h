#pragma once

#include "WinnersWalk.h"

#include <QDateTime>
#include <QList>
#include <QString>

class MainDatabase;

// The results file, written by the export, the end-of-draw save and the backups made before results are
// erased: a heading line and one line per row of the walk of results, comma-separated, CR LF, UTF-8 with a
// byte-order mark (spreadsheet programs then read the Chinese text). Rows are written as they are read.
namespace WinnersCsv {
// yyyy M d h m, numbers without leading zeros and without separators.
QString timeStamp(const QDateTime& now);
// History/ + timeStamp + .tmp under home.
QString backupPath(const QString& home, const QDateTime& now);
// backupPath, or with "-2", "-3" ... before ".tmp" when that file exists: the name has no separators, so two
// times can share it (two backups in one minute, or 2027-1-11 11:01 and 2027-11-1 11:01), and a backup is
// never overwritten.
QString unusedBackupPath(const QString& home, const QDateTime& now);

QString csvHeading();
// One line of the file; values holding a comma, quote or line break are quoted.
QString csvLine(const WinnersWalk::Row& row);

// Writes every winner of prizeList to path, creating the folder when missing; the file replaces an older
// one only once it is complete, and is read back (size and number of lines) before true is returned.
// False with a Chinese description naming the file (or the database's error) on failure.
bool writeFile(MainDatabase& db, const QList<WinnersWalk::Prize>& prizeList, const QString& path,
               QString* errorText);
// True when the file at path has expectedBytes bytes and expectedRecords lines (a line break inside a
// quoted value does not end a line); else false with a description naming the file.
bool verifyFile(const QString& path, qint64 expectedBytes, qint64 expectedRecords, QString* errorText);
// Writes all results to unusedBackupPath; the path written goes to writtenPath.
bool writeBackup(MainDatabase& db, const QString& home, const QDateTime& now, QString* errorText,
                 QString* writtenPath = nullptr);
}
