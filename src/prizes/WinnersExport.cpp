#include "WinnersExport.h"

#include "CsvText.h"
#include "DialogService.h"
#include "MainDatabase.h"
#include "ResultOperations.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace WinnersExport {

namespace {

const QString lineEnd = QStringLiteral("\r\n");
const QString heading = QStringLiteral("序号,奖项名称,奖品成名,中奖名单,备注");

QString timeStamp(const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    return QString::number(date.year()) + QString::number(date.month()) + QString::number(date.day())
        + QString::number(time.hour()) + QString::number(time.minute());
}

} // namespace

bool prizes(MainDatabase& db, QList<Prize>& out, QString* errorText)
{
    out.clear();
    QSqlQuery query(db.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ID, JXName, JPName, JXNum, "
                                   "(SELECT COUNT(*) FROM UserWins WHERE PrizeID = JPList.ID) "
                                   "FROM JPList ORDER BY OrderNum ASC, ID ASC"))) {
        if (errorText)
            *errorText = query.lastError().text();
        return false;
    }
    while (query.next()) {
        out << Prize{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toLongLong(), query.value(4).toLongLong()};
    }
    return true;
}

namespace {

// Runs the winners query of one prize and hands each row to visit.
bool readWinners(MainDatabase& db, const Prize& prize, qint64 offset, qint64 limit, int firstNumber,
                 const std::function<void(const Row&)>& visit, QString* errorText)
{
    QSqlQuery query(db.db());
    query.setForwardOnly(true);
    // The page is cut from the index of wins before any participant row is read.
    query.prepare(QStringLiteral("SELECT u.ID, u.UserName, u.UserPart, u.UserStatus "
                                 "FROM (SELECT UserID, UpdateTime FROM UserWins WHERE PrizeID = ? "
                                 "ORDER BY UpdateTime DESC, UserID ASC LIMIT ? OFFSET ?) AS w "
                                 "CROSS JOIN UserList AS u ON u.ID = w.UserID ORDER BY w.UpdateTime DESC, w.UserID ASC"));
    query.addBindValue(prize.id);
    query.addBindValue(limit < 0 ? qint64(-1) : limit);
    query.addBindValue(offset);
    if (!query.exec()) {
        if (errorText)
            *errorText = query.lastError().text();
        return false;
    }
    int number = firstNumber;
    while (query.next()) {
        Row row;
        row.number = number++;
        row.prizeId = prize.id;
        row.jxName = prize.jxName;
        row.jpName = prize.jpName;
        row.userId = query.value(0).toLongLong();
        row.userName = query.value(1).toString();
        row.userPart = query.value(2).toString();
        row.userStatus = query.value(3).toInt();
        visit(row);
    }
    return true;
}

} // namespace

bool rowsOf(MainDatabase& db, const Prize& prize, qint64 offset, qint64 limit, int firstNumber, QList<Row>& out,
            QString* errorText)
{
    return readWinners(db, prize, offset, limit, firstNumber, [&out](const Row& row) { out << row; }, errorText);
}

bool forEachRow(MainDatabase& db, const QList<Prize>& prizeList, const std::function<void(const Row&)>& visit,
                QString* errorText)
{
    int number = 1;
    for (const Prize& prize : prizeList) {
        int read = 0;
        if (!readWinners(db, prize, 0, -1, number, [&](const Row& row) { ++read; visit(row); }, errorText))
            return false;
        number += read;
    }
    return true;
}

bool collect(MainDatabase& db, Results& out, QString* errorText)
{
    out = Results();
    QList<Prize> list;
    if (!prizes(db, list, errorText))
        return false;
    out.hasPrize = !list.isEmpty();
    for (const Prize& prize : list)
        out.totalQuota += prize.quota;
    return forEachRow(db, list, [&out](const Row& row) { out.rows << row; }, errorText);
}

QString defaultExportPath(const QString& home, const QDateTime& now)
{
    return home + QStringLiteral("record/中奖记录") + timeStamp(now) + QStringLiteral(".csv");
}

QString backupPath(const QString& home, const QDateTime& now)
{
    return home + QStringLiteral("History/") + timeStamp(now) + QStringLiteral(".tmp");
}

QString csvHeading()
{
    return heading + lineEnd;
}

QString csvLine(const Row& row)
{
    const QStringList fields{QString::number(row.number), CsvText::field(row.jxName), CsvText::field(row.jpName),
                             CsvText::field(row.userName), CsvText::field(row.userPart)};
    return fields.join(QLatin1Char(',')) + lineEnd;
}

QString csvText(const Results& results)
{
    QString text = csvHeading();
    for (const Row& row : results.rows)
        text += csvLine(row);
    return text;
}

bool exportWinners(MainDatabase& db, DialogService& dialogs, const QString& home, const QString& path,
                   bool showMessage, const QDateTime& now)
{
    QList<Prize> prizeList;
    QString error;
    if (!prizes(db, prizeList, &error)) {
        dialogs.error(error);
        return false;
    }
    if (prizeList.isEmpty()) {
        dialogs.warning(QStringLiteral("没有奖项导出失败!"));
        return false;
    }

    const QString target = path.isEmpty() ? defaultExportPath(home, now) : path;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        dialogs.error(QStringLiteral("无法创建文件夹 %1").arg(folder));
        return false;
    }
    // UTF-8 with a byte-order mark, so spreadsheet programs read the Chinese text correctly. The rows are
    // written as they are read; the file replaces an older one only once it is complete.
    QSaveFile file(target);
    bool written = file.open(QIODevice::WriteOnly);
    QByteArray pending = QByteArray("\xEF\xBB\xBF") + csvHeading().toUtf8();
    const auto flush = [&] {
        written = written && file.write(pending) == pending.size();
        pending.clear();
    };
    const bool read = written && forEachRow(db, prizeList, [&](const Row& row) {
        pending += csvLine(row).toUtf8();
        if (pending.size() > 64 * 1024)
            flush();
    }, &error);
    if (written && !read) {
        file.cancelWriting();
        dialogs.error(error);
        return false;
    }
    flush();
    if (!written || !file.commit()) {
        dialogs.error(QStringLiteral("无法写入文件 %1: %2").arg(target, file.errorString()));
        return false;
    }
    if (showMessage)
        dialogs.info(QStringLiteral("导出名单完毕"));
    return true;
}

} // namespace WinnersExport
