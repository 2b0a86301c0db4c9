#pragma once

#include "WinnersCsv.h"

#include <QDateTime>
#include <QString>

class DialogService;
class MainDatabase;
class MainSettings;

// Erasing every result (forfeits included) to start the draw over, as the main window's reset and the
// end-of-draw dialog do it.
namespace ResultsReset {
// History/ + yyyy M d h m + .tmp under home, or with "-2", "-3" ... before ".tmp" when that file exists.
using WinnersCsv::unusedBackupPath;
// With keepBackup, the results are first written to History/ (the export format, no message); when that
// copy fails nothing is erased. Then every won-prize list and result code is cleared and selJxid becomes 0.
// False on a failure, which has been reported through dialogs.
bool resetAllResults(MainDatabase& db, MainSettings& settings, const QString& home, DialogService& dialogs,
                     bool keepBackup, const QDateTime& now = QDateTime::currentDateTime());
}
