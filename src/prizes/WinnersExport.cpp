#include "WinnersExport.h"

#include "DialogService.h"
#include "MainDatabase.h"

namespace WinnersExport {

QString defaultExportPath(const QString& home, const QDateTime& now)
{
    return home + QStringLiteral("record/中奖记录") + WinnersCsv::timeStamp(now) + QStringLiteral(".csv");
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
    if (!WinnersCsv::writeFile(target, results, &error)) {
        dialogs.error(error);
        return false;
    }
    if (showMessage)
        dialogs.info(QStringLiteral("导出名单完毕"));
    return true;
}

} // namespace WinnersExport
