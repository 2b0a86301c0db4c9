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

bool collect(MainDatabase& db, Results& out, QString* errorText)
{
    out = Results();
    QSqlQuery prizes(db.db());
    prizes.setForwardOnly(true);
    if (!prizes.exec(QStringLiteral("SELECT ID, JXName, JPName, JXNum FROM JPList ORDER BY OrderNum ASC, ID ASC"))) {
        if (errorText)
            *errorText = prizes.lastError().text();
        return false;
    }
    struct Prize {
        qint64 id;
        QString jxName;
        QString jpName;
    };
    QList<Prize> list;
    while (prizes.next()) {
        list << Prize{prizes.value(0).toLongLong(), prizes.value(1).toString(), prizes.value(2).toString()};
        out.totalQuota += prizes.value(3).toLongLong();
    }
    out.hasPrize = !list.isEmpty();

    int number = 0;
    for (const Prize& prize : list) {
        QString error;
        const QList<ResultOperations::WinnerRow> winners = ResultOperations::winnersOf(db, prize.id, &error);
        if (!error.isEmpty()) {
            if (errorText)
                *errorText = error;
            return false;
        }
        for (const ResultOperations::WinnerRow& winner : winners) {
            Row row;
            row.number = ++number;
            row.prizeId = prize.id;
            row.jxName = prize.jxName;
            row.jpName = prize.jpName;
            row.userId = winner.id;
            row.userName = winner.userName;
            row.userPart = winner.userPart;
            row.userStatus = winner.userStatus;
            out.rows << row;
        }
    }
    return true;
}

QString defaultExportPath(const QString& home, const QDateTime& now)
{
    return home + QStringLiteral("record/中奖记录") + timeStamp(now) + QStringLiteral(".csv");
}

QString backupPath(const QString& home, const QDateTime& now)
{
    return home + QStringLiteral("History/") + timeStamp(now) + QStringLiteral(".tmp");
}

QString csvText(const Results& results)
{
    QString text = heading + lineEnd;
    for (const Row& row : results.rows) {
        const QStringList fields{QString::number(row.number), CsvText::field(row.jxName), CsvText::field(row.jpName),
                                 CsvText::field(row.userName), CsvText::field(row.userPart)};
        text += fields.join(QLatin1Char(',')) + lineEnd;
    }
    return text;
}

bool exportWinners(MainDatabase& db, DialogService& dialogs, const QString& home, const QString& path,
                   bool showMessage, const QDateTime& now)
{
    Results results;
    QString error;
    if (!collect(db, results, &error)) {
        dialogs.error(error);
        return false;
    }
    if (!results.hasPrize) {
        dialogs.warning(QStringLiteral("没有奖项导出失败!"));
        return false;
    }

    const QString target = path.isEmpty() ? defaultExportPath(home, now) : path;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        dialogs.error(QStringLiteral("无法创建文件夹 %1").arg(folder));
        return false;
    }
    // UTF-8 with a byte-order mark, so spreadsheet programs read the Chinese text correctly.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + csvText(results).toUtf8();
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        dialogs.error(QStringLiteral("无法写入文件 %1: %2").arg(target, file.errorString()));
        return false;
    }
    if (showMessage)
        dialogs.info(QStringLiteral("导出名单完毕"));
    return true;
}

} // namespace WinnersExport
