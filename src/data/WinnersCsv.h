#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class MainDatabase;

// All results walked the same way by the winners list, the export, the printout and the backups written
// before results are erased: every prize in OrderNum order, and for each its winners newest first. A winner
// of two prizes is listed twice.
namespace WinnersCsv {
struct Row {
    int number = 0;          // running number from 1 across all prizes
    qint64 prizeId = 0;
    QString jxName;
    QString jpName;
    qint64 userId = 0;
    QString userName;
    QString userPart;
    int userStatus = 0;
};
struct Results {
    bool hasPrize = false;
    qint64 totalQuota = 0;   // SUM(JXNum)
    QList<Row> rows;
};
bool collect(MainDatabase& db, Results& out, QString* errorText = nullptr);

// yyyy M d h m, numbers without leading zeros and without separators.
QString timeStamp(const QDateTime& now);
// History/ + timeStamp + .tmp under home.
QString backupPath(const QString& home, const QDateTime& now);
// The comma-separated file text (heading line and one line per row, CR LF); values holding a comma,
// quote or line break are quoted.
QString csvText(const Results& results);
// Writes the text as UTF-8 with a byte-order mark (spreadsheet programs then read the Chinese text),
// creating the folder when missing. False with a Chinese description on failure.
bool writeFile(const QString& path, const Results& results, QString* errorText);
// The backup of all results under History/, written before results are erased: backupPath, or with
// "-2", "-3", ... before ".tmp" when a backup of the same minute exists. The path written goes to writtenPath.
bool writeBackup(MainDatabase& db, const QString& home, const QDateTime& now, QString* errorText,
                 QString* writtenPath = nullptr);
}
