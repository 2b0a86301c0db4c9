/*
 * Erases all draw results and can first back them up as CSV. The reset is journalled through
 * DrawRecord, and afterwards selJxid in home's config.ini is set to 0. Each failure is shown
 * through dialogs and stops everything after it.
 */
#include "ResultsReset.h"

#include "DialogService.h"
#include "MainSettings.h"
#include "DrawRecord.h"
#include "ResultOperations.h"

namespace ResultsReset {

bool resetAllResults(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
                     bool keepBackup, const QDateTime& now)
{
    QString error;
    if (keepBackup) {
        QList<WinnersWalk::Prize> prizeList;
        if (!WinnersWalk::prizes(db, prizeList, &error)) {
            dialogs.error(error);
            return false;
        }
        // With no prizes there is nothing to back up, so the reset is refused rather than run
        // without its backup.
        if (prizeList.isEmpty()) {
            dialogs.warning(QStringLiteral("没有奖项导出失败!"));
            return false;
        }
        // The backup is read back by the writer before anything it protects is erased.
        if (!WinnersCsv::writeFile(db, prizeList, unusedBackupPath(home, now), &error)) {
            dialogs.error(QStringLiteral("中奖记录备份失败，所有中奖记录保持原样，没有清除。\n\n") + error);
            return false;
        }
    }
    DrawRecord record(db);
    const auto journal = [&record](QString* errorText) { return record.appendReset(errorText); };
    // catchUp must succeed before resetAll runs, and the short-circuit skips the reset when it
    // fails. resetAll calls journal so that the reset is appended through the same DrawRecord.
    if (!record.catchUp(&error) || !ResultOperations::resetAll(db, &error, journal)) {
        dialogs.error(error);
        return false;
    }
    // Reached only after the results were actually cleared.
    settings.set(home + QStringLiteral("config.ini"), QStringLiteral("selJxid"), QStringLiteral("0"));
    return true;
}

}
