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
    return home + QStringLiteral("record/中奖记录") + WinnersCsv::timeStamp(now) + QStringLiteral(".csv");
}

QString backupPath(const QString& home, const QDateTime& now)
{
    return WinnersCsv::backupPath(home, now);
}

QString recordPathBeside(const QString& winnersPath)
{
    const QFileInfo info(winnersPath);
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
    const QString target = path.isEmpty() ? defaultExportPath(home, now) : path;
    const bool written = WinnersXlsx::isWorkbookPath(target) ? WinnersXlsx::writeFile(db, prizeList, target, &error)
                                                             : WinnersCsv::writeFile(db, prizeList, target, &error);
    if (!written) {
        dialogs.error(error);
        return false;
    }
    // An export the operator asked for reveals the seed: the public record goes next to the winners.
    if (showMessage) {
        DrawRecord record(db);
        std::optional<DrawRecord::Seal> seal;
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
    QDir().mkpath(home + QStringLiteral("record"));
    QStringList filters;
    for (Format format : formats)
        filters << QString::fromUtf8(format == Format::Workbook ? workbookFilter : csvFilter);
    const QString path = dialogs.saveFileName(QStringLiteral("导出文件"), filters.join(QLatin1Char('|')),
                                              home + QStringLiteral("record/") + proposedName);
    if (path.isEmpty())
        return false;
    return exportWinners(db, dialogs, home, path, true);
}

bool exportFromDrawScreen(MainDatabase& db, DialogService& dialogs, const QString& home, const QDateTime& now)
{
    const QString csvName = QFileInfo(defaultExportPath(home, now)).completeBaseName();
    return exportChosen(db, dialogs, home, {Format::Workbook, Format::Csv}, csvName + QStringLiteral(".xlsx"));
}

} // namespace WinnersExport
