#include "ResultsReset.h"

#include "DialogService.h"
#include "MainSettings.h"
#include "ResultOperations.h"
#include "WinnersExport.h"

#include <QFileInfo>

namespace ResultsReset {

QString unusedBackupPath(const QString& home, const QDateTime& now)
{
    // The name has no separators, so two times can share it (two resets in one minute, or 2027-1-11 11:01
    // and 2027-11-1 11:01): a backup is never overwritten, the later one takes a suffix.
    const QString path = WinnersExport::backupPath(home, now);
    if (!QFileInfo::exists(path))
        return path;
    const QString stem = path.chopped(4);   // without ".tmp"
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1-%2.tmp").arg(stem).arg(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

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
