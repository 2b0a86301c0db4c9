/*
 * Exports the winners list as CSV or an xlsx workbook, and writes or reveals the draw's public
 * record through DrawRecord. exportChosen and exportFromDrawScreen get a path from the save dialog
 * and end in exportWinners. exportWinners reads the prizes, writes the file and, when messages are
 * on, writes the sealed record beside it. revealSeed works on the same record and does not depend
 * on any export.
 */
#include "WinnersExport.h"

#include "DrawRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "DialogService.h"
#include "WinnersCsv.h"
#include "WinnersXlsx.h"

namespace WinnersExport {

QString defaultExportPath(const QString& home, const QDateTime& now)
{
    // home is joined with no separator added, so it must end with one.
    return home + QStringLiteral("record/中奖记录") + WinnersCsv::timeStamp(now) + QStringLiteral(".csv");
}

QString backupPath(const QString& home, const QDateTime& now)
{
    return WinnersCsv::backupPath(home, now);
}

QString recordPathBeside(const QString& winnersPath)
{
    const QFileInfo info(winnersPath);
    // completeBaseName drops only the last suffix, so "a.b.csv" becomes "a.b-公证记录.jsonl" in the
    // same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-公证记录.jsonl"));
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
    // An empty path falls back to the time-stamped CSV under home/record.
    const QString target = path.isEmpty() ? defaultExportPath(home, now) : path;
    // The format is decided only by the target's name as isWorkbookPath judges it, not by the
    // filter the operator chose.
    const bool written = WinnersXlsx::isWorkbookPath(target) ? WinnersXlsx::writeFile(db, prizeList, target, &error)
                                                             : WinnersCsv::writeFile(db, prizeList, target, &error);
    if (!written) {
        dialogs.error(error);
        return false;
    }
    // An export the operator asked for puts the public record next to the winners; during the event it
    // holds no seed ("公布种子" reveals it).
    if (showMessage) {
        DrawRecord record(db);
        std::optional<DrawRecord::Seal> seal;
        // The record is written only when seal() succeeds and reports a seal. A failed seal() read
        // is passed over and the export still counts as done. A failed exportTo returns false even
        // though the winners file is already written.
        if (record.seal(seal, &error) && seal && !record.exportTo(recordPathBeside(target), &error)) {
            dialogs.error(error);
            return false;
        }
    }
    if (showMessage)
        dialogs.fileSaved(QStringLiteral("导出名单完毕"), target);
    return true;
}

bool exportChosen(MainDatabase& db, DialogService& dialogs, const QString& home, const QList<Format>& formats,
                  const QString& proposedName)
{
    // Creates the record folder so the dialog's proposed path exists; mkpath also succeeds when
    // the folder is already there.
    QDir().mkpath(home + QStringLiteral("record"));
    QStringList filters;
    for (Format format : formats)
        filters << QString::fromUtf8(format == Format::Workbook ? workbookFilter : csvFilter);
    const QString path = dialogs.saveFileName(QStringLiteral("导出文件"), filters.join(QLatin1Char('|')),
                                              home + QStringLiteral("record/") + proposedName);
    if (path.isEmpty())
        return false;
    // A chosen export always runs with messages on, which also writes the public record when the
    // event is sealed.
    return exportWinners(db, dialogs, home, path, true);
}

bool exportFromDrawScreen(MainDatabase& db, DialogService& dialogs, const QString& home, const QDateTime& now)
{
    // completeBaseName strips ".csv", so the proposed name is the default time stamp followed by
    // ".xlsx".
    const QString csvName = QFileInfo(defaultExportPath(home, now)).completeBaseName();
    return exportChosen(db, dialogs, home, {Format::Workbook, Format::Csv}, csvName + QStringLiteral(".xlsx"));
}

bool revealSeed(MainDatabase& db, DialogService& dialogs, const QString& home, const QDateTime& now)
{
    DrawRecord record(db);
    std::optional<DrawRecord::Seal> seal;
    QString error;
    if (!record.seal(seal, &error)) {
        dialogs.error(error);
        return false;
    }
    if (!seal) {
        dialogs.warning(QStringLiteral("这个活动还没有封存，没有种子可以公布。"));
        return false;
    }
    // An already revealed seal skips the confirmation, but reveal() is still called.
    if (!seal->revealed
        && !dialogs.question(DialogService::Icon::Warning, QStringLiteral("公布种子"),
                             QStringLiteral("公布种子后，任何人都能用公证记录复算封存码 %1 以来的全部中奖结果，"
                                            "这次封存随之结束；之后再开始抽奖会重新封存，并需要新的公开随机数。\n\n"
                                            "确定要公布种子么？")
                                 .arg(seal->code)))
        return false;
    if (!record.reveal(&error)) {
        dialogs.error(error);
        return false;
    }
    const QString path = dialogs.saveFileName(QStringLiteral("保存公证记录"), QStringLiteral("公证记录 (*.jsonl)|*.jsonl"),
                                              home + QStringLiteral("record/公证记录") + WinnersCsv::timeStamp(now)
                                                  + QStringLiteral(".jsonl"));
    // The seed is already public at this point, so declining to save the record is still success.
    if (path.isEmpty()) {
        dialogs.info(QStringLiteral("种子已公布。之后导出中奖名单时，旁边的公证记录都带有公开的种子。"));
        return true;
    }
    if (!record.exportTo(path, &error)) {
        dialogs.error(error);
        return false;
    }
    dialogs.info(QStringLiteral("种子已公布，公证记录已导出到 %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace WinnersExport
