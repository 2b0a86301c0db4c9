/*
 * Writes the winners list as a CSV file through QSaveFile. Lines from WinnersWalk::forEachRow are
 * buffered and written in chunks of about 64 KiB. writeFile counts the bytes and lines it emits;
 * after the commit, verifyFile reads the file back and compares both counts. writeBackup fetches
 * the prizes, picks a History path no existing file uses, and hands both to writeFile.
 */
#include "WinnersCsv.h"

#include "CheckedFile.h"
#include "CsvText.h"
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

} // namespace

// Each part is printed without padding, so the length of the result varies with the values.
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
    // With ".tmp" removed, the candidates become stem-2.tmp, stem-3.tmp and so on.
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

// Only the running number is written as it is; the four text fields go through CsvText::field.
QString csvLine(const WinnersWalk::Row& row)
{
    const QStringList fields{QString::number(row.number), CsvText::field(row.jxName), CsvText::field(row.jpName),
                             CsvText::field(row.userName), CsvText::field(row.userPart)};
    return fields.join(QLatin1Char(',')) + lineEnd;
}

bool writeFile(MainDatabase& db, const QList<WinnersWalk::Prize>& prizeList, const QString& path, QString* errorText)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("无法创建文件夹“%1”，文件“%2”没有保存。").arg(QDir::toNativeSeparators(folder),
                                                                              QDir::toNativeSeparators(path));
        return false;
    }
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    QString writeError = file.errorString();
    // The mark and heading are buffered first and count toward the byte total and as the first
    // record.
    QByteArray pending = QByteArray("\xEF\xBB\xBF") + csvHeading().toUtf8();
    qint64 bytes = 0;
    qint64 records = 1;   // the heading
    // Once a write has failed, later flushes only discard the buffer and the first error text is
    // kept; bytes still counts every buffer.
    const auto flush = [&] {
        if (written && file.write(pending) != pending.size()) {
            written = false;
            writeError = file.errorString();
        }
        bytes += pending.size();
        pending.clear();
    };
    QString readError;
    // The walk runs only when the file opened; memory stays near one chunk plus a line, because
    // the buffer is written once it passes writeChunk.
    const bool read = written && WinnersWalk::forEachRow(db, prizeList, [&](const WinnersWalk::Row& row) {
        pending += csvLine(row).toUtf8();
        ++records;
        if (pending.size() > writeChunk)
            flush();
    }, &readError);
    // A database error discards the unfinished file, so an older file at path stays as it was.
    if (written && !read) {
        file.cancelWriting();
        if (errorText)
            *errorText = readError;
        return false;
    }
    // Writes whatever is left in the buffer after the last full chunk.
    flush();
    if (!written) {
        file.cancelWriting();
        file.commit();
        if (errorText)
            *errorText = CheckedFile::describeWriteError(path, writeError);
        return false;
    }
    if (!CheckedFile::commit(file, errorText))
        return false;
    // Verification reads the file at path after the commit, comparing it with the counts gathered
    // while writing.
    return verifyFile(path, bytes, records, errorText);
}

// Counts CR LF pairs outside quotes. A doubled quote toggles quoted twice, so "a""b" ends
// unquoted, and previous carries across blocks, so a CR LF split between two reads still counts. A
// size of -1 means the file could not be opened.
bool verifyFile(const QString& path, qint64 expectedBytes, qint64 expectedRecords, QString* errorText)
{
    QFile file(path);
    qint64 size = -1;
    qint64 records = 0;
    if (file.open(QIODevice::ReadOnly)) {
        size = file.size();
        bool quoted = false;
        char previous = 0;
        while (!file.atEnd()) {
            const QByteArray block = file.read(writeChunk);
            if (block.isEmpty())
                break;
            for (const char c : block) {
                if (c == '"')
                    quoted = !quoted;
                else if (c == '\n' && previous == '\r' && !quoted)
                    ++records;
                previous = c;
            }
        }
    }
    if (size == expectedBytes && records == expectedRecords)
        return true;
    if (errorText) {
        const QString found = size < 0 ? QStringLiteral("文件无法读回")
                                       : QStringLiteral("读回 %1 字节、%2 行，应为 %3 字节、%4 行")
                                             .arg(size).arg(records).arg(expectedBytes).arg(expectedRecords);
        *errorText = CheckedFile::describeWriteError(path, found);
    }
    return false;
}

bool writeBackup(MainDatabase& db, const QString& home, const QDateTime& now, QString* errorText, QString* writtenPath)
{
    QList<WinnersWalk::Prize> prizeList;
    // When the prizes cannot be read, errorText already holds the database's description.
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
