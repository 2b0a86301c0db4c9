#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class MainDatabase;
class DialogService;

// All results walked the same way by the winners list, the export and the printout: every prize in
// OrderNum order, and for each its winners newest first. A winner of two prizes is listed twice.
namespace WinnersExport {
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

// A prize as the results list it, with its number of winners.
struct Prize {
    qint64 id = 0;
    QString jxName;
    QString jpName;
    qint64 quota = 0;      // JXNum
    qint64 winners = 0;
};
// Every prize in OrderNum order.
bool prizes(MainDatabase& db, QList<Prize>& out, QString* errorText = nullptr);
// Up to limit winners of the prize from offset on (all of them when limit is negative), numbered from
// firstNumber on, read through the index of wins.
bool rowsOf(MainDatabase& db, const Prize& prize, qint64 offset, qint64 limit, int firstNumber, QList<Row>& out,
            QString* errorText = nullptr);
// Hands every result row to visit, one prize after the other, without holding them all.
bool forEachRow(MainDatabase& db, const QList<Prize>& prizeList, const std::function<void(const Row&)>& visit,
                QString* errorText = nullptr);

// record/中奖记录 + yyyy M d h m + .csv (no leading zeros, no separators) under home.
QString defaultExportPath(const QString& home, const QDateTime& now);
// History/ + yyyy M d h m + .tmp under home.
QString backupPath(const QString& home, const QDateTime& now);
// The comma-separated file text (heading line and one line per row, CR LF); values holding a comma,
// quote or line break are quoted.
QString csvText(const Results& results);
QString csvHeading();
QString csvLine(const Row& row);

// Exports to path (the default path under home when empty), creating the folder when missing.
// Messages: "没有奖项导出失败!" without prizes, "导出名单完毕" when showMessage, errors titled "错误".
// True when the file was written.
bool exportWinners(MainDatabase& db, DialogService& dialogs, const QString& home, const QString& path,
                   bool showMessage, const QDateTime& now = QDateTime::currentDateTime());
}
