/*
 * Exports the winners list as an .xlsx workbook by streaming it to a separate helper program. Each
 * row from WinnersWalk::forEachRow is joined into a line by WinnersXlsxStream::joinLine and piped
 * to the helper, which writes a ".part" file beside the target. The part file is renamed over the
 * target only when the walk, the pipe and the helper's exit all succeed; otherwise it is removed,
 * and the helper's standard error goes into the message. setWriterProgram overrides the program
 * that writerProgram returns.
 */
#include "WinnersXlsx.h"

#include "HelperProgram.h"
#include "WinnersXlsxStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace WinnersXlsx {

namespace {

// Empty unless setWriterProgram was called, in which case writerProgram returns it instead of
// locating the helper.
QString s_program;
constexpr qsizetype writeChunk = 256 * 1024;

// Values that convert to a valid QDateTime are written in ISO form, other non-null values as
// stored, and null as an empty cell.
QString timeText(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QDateTime time = value.toDateTime();
    return time.isValid() ? time.toString(Qt::ISODate) : value.toString();
}

bool fail(QString* errorText, const QString& why)
{
    if (errorText)
        *errorText = why;
    return false;
}

} // namespace

QStringList heading()
{
    return {QStringLiteral("序号"), QStringLiteral("奖项名称"), QStringLiteral("奖品成名"), QStringLiteral("中奖名单"),
            QStringLiteral("备注"), QStringLiteral("中奖时间")};
}

bool isWorkbookPath(const QString& path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

void setWriterProgram(const QString& program)
{
    s_program = program;
}

QString writerProgram()
{
    if (!s_program.isEmpty())
        return s_program;
#ifdef ORVANTA_XLSX_WRITER_BUILT
    return locateHelperProgram(QStringLiteral("orvanta-xlsx-writer"), QStringLiteral(ORVANTA_XLSX_WRITER_BUILT));
#else
    return locateHelperProgram(QStringLiteral("orvanta-xlsx-writer"), {});
#endif
}

bool writeFile(MainDatabase& db, const QList<WinnersWalk::Prize>& prizeList, const QString& path, QString* errorText)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(errorText, QStringLiteral("无法创建文件夹 %1").arg(folder));
    const QString program = writerProgram();
    const QString missing = QStringLiteral("找不到写入 .xlsx 文件的组件 orvanta-xlsx-writer，请重新安装本程序。");
    // A missing or non-executable helper gets the same reinstall message as one that fails to
    // start.
    if (!QFileInfo(program).isExecutable())
        return fail(errorText, missing);

    // The workbook is written beside the target and moved over it once complete.
    const QString partial = path + QStringLiteral(".part");
    // A part file left by an earlier run is removed before the helper starts.
    QFile::remove(partial);
    QProcess writer;
    // Standard output is discarded and standard error is kept for the error message; the process
    // is opened write-only because only its input is fed.
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    writer.setStandardOutputFile(QProcess::nullDevice());
    writer.start(program, {QFileInfo(partial).absoluteFilePath()}, QIODevice::WriteOnly);
    if (!writer.waitForStarted())
        return fail(errorText, missing);

    bool piped = true;
    QByteArray pending = WinnersXlsxStream::joinLine(heading()).toUtf8() + '\n';
    // Each flush waits, up to 30 seconds per wait, until the helper has taken every buffered byte,
    // so the buffer stays near one chunk. After a failed write, later data is dropped.
    const auto flush = [&] {
        if (piped && !pending.isEmpty()) {
            piped = writer.write(pending) == pending.size();
            while (piped && writer.bytesToWrite() > 0)
                piped = writer.waitForBytesWritten(30000);
        }
        pending.clear();
    };
    QString readError;
    const bool read = WinnersWalk::forEachRow(db, prizeList, [&](const WinnersWalk::Row& row) {
        pending += WinnersXlsxStream::joinLine({QString::number(row.number), row.jxName, row.jpName, row.userName,
                                                row.userPart, timeText(row.updateTime)}).toUtf8() + '\n';
        if (pending.size() > writeChunk)
            flush();
    }, &readError);
    // After a database error the rest is not sent, but the write channel is still closed so the
    // helper can end.
    if (read)
        flush();
    writer.closeWriteChannel();
    // The wait has no time limit, so a helper that never exits blocks here.
    const bool finished = writer.waitForFinished(-1);
    const QString writerError = QString::fromUtf8(writer.readAllStandardError()).trimmed();
    // A crash or a non-zero exit code counts as failure even when every byte was piped.
    const bool complete = read && piped && finished && writer.exitStatus() == QProcess::NormalExit
        && writer.exitCode() == 0;
    if (!complete) {
        QFile::remove(partial);
        // A database error is reported in preference to the helper's message.
        if (!read)
            return fail(errorText, readError);
        return fail(errorText, QStringLiteral("无法写入文件 %1: %2").arg(path, writerError));
    }
    // rename() replaces an older file in one step: the folder never lacks a complete workbook.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return fail(errorText, QStringLiteral("无法写入文件 %1").arg(path));
    }
    return true;
}

} // namespace WinnersXlsx
