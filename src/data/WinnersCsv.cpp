#include "WinnersCsv.h"

#include "MainDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace WinnersCsv {

namespace {

const QString lineEnd = QStringLiteral("\r\n");
const QString heading = QStringLiteral("序号,奖项名称,奖品成名,中奖名单,备注");
constexpr qsizetype writeChunk = 64 * 1024;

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

QString unusedBackupPath(const QString& home, const QDateTime& now)
{
    const QString path = backupPath(home, now);
    const QString stem = path.chopped(4);   // without ".tmp"
    QString candidate = path;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QStringLiteral("%1-%2.tmp").arg(stem).arg(n);
    return candidate;
}

QString csvHeading()
{
    return heading + lineEnd;
}

QString csvLine(const WinnersWalk::Row& row)
{
    const QStringList fields{QString::number(row.number), csvField(row.jxName), csvField(row.jpName),
                             csvField(row.userName), csvField(row.userPart)};
    return fields.join(QLatin1Char(',')) + lineEnd;
}

bool writeFile(MainDatabase& db, const QList<WinnersWalk::Prize>& prizeList, const QString& path, QString* errorText)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("无法创建文件夹 %1").arg(folder);
        return false;
    }
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    QByteArray pending = QByteArray("\xEF\xBB\xBF") + csvHeading().toUtf8();
    const auto flush = [&] {
        written = written && file.write(pending) == pending.size();
        pending.clear();
    };
    QString readError;
    const bool read = written && WinnersWalk::forEachRow(db, prizeList, [&](const WinnersWalk::Row& row) {
        pending += csvLine(row).toUtf8();
        if (pending.size() > writeChunk)
            flush();
    }, &readError);
    if (written && !read) {
        file.cancelWriting();
        if (errorText)
            *errorText = readError;
        return false;
    }
    flush();
    if (!written || !file.commit()) {
        if (errorText)
            *errorText = QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool writeBackup(MainDatabase& db, const QString& home, const QDateTime& now, QString* errorText, QString* writtenPath)
{
    QList<WinnersWalk::Prize> prizeList;
    if (!WinnersWalk::prizes(db, prizeList, errorText))
        return false;
    const QString path = unusedBackupPath(home, now);
    if (!writeFile(db, prizeList, path, errorText))
        return false;
    if (writtenPath)
        *writtenPath = path;
    return true;
}

} // namespace WinnersCsv
