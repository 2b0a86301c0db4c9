#include "ResultsReset.h"

#include "DialogService.h"
#include "MainSettings.h"
#include "ResultOperations.h"
#include "WinnersExport.h"

namespace ResultsReset {

bool resetAllResults(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
                     bool keepBackup, const QDateTime& now)
{
    if (keepBackup && !WinnersExport::exportWinners(db, dialogs, home, unusedBackupPath(home, now), false))
        return false;
    QString error;
    if (!ResultOperations::resetAll(db, &error)) {
        dialogs.error(error);
        return false;
    }
    settings.set(home + QStringLiteral("config.ini"), QStringLiteral("selJxid"), QStringLiteral("0"));
    return true;
}

}
