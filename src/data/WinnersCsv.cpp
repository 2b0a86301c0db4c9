#include "WinnersCsv.h"

#include "MainDatabase.h"
#include "ResultOperations.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace WinnersCsv {

namespace {

const QString lineEnd = QStringLiteral("\r\n");
const QString heading = QStringLiteral("序号,奖项名称,奖品成名,中奖名单,备注");

// A value holding a separator, a quote or a line break is quoted so it stays one field.
QString csvField(const QString& value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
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

QString timeStamp(const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    return QString::number(date.year()) + QString::number(date.month()) + QString::number(date.day())
        + QString::number(time.hour()) + QString::number(time.minute());
}

QString backupPath(const QString& home, const QDateTime& now)
{
    return home + QStringLiteral("History/") + timeStamp(now) + QStringLiteral(".tmp");
}

QString csvText(const Results& results)
{
    QString text = heading + lineEnd;
    for (const Row& row : results.rows) {
        const QStringList fields{QString::number(row.number), csvField(row.jxName), csvField(row.jpName),
                                 csvField(row.userName), csvField(row.userPart)};
        text += fields.join(QLatin1Char(',')) + lineEnd;
    }
    return text;
}

bool writeFile(const QString& path, const Results& results, QString* errorText)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("无法创建文件夹 %1").arg(folder);
        return false;
    }
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + csvText(results).toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (errorText)
            *errorText = QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool writeBackup(MainDatabase& db, const QString& home, const QDateTime& now, QString* errorText, QString* writtenPath)
{
    Results results;
    if (!collect(db, results, errorText))
        return false;
    const QString first = backupPath(home, now);
    QString path = first;
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = first.chopped(4) + QLatin1Char('-') + QString::number(copy) + QStringLiteral(".tmp");
    if (!writeFile(path, results, errorText))
        return false;
    if (writtenPath)
        *writtenPath = path;
    return true;
}

} // namespace WinnersCsv
