#include "StartUp.h"

#include "DialogService.h"
#include "HomeFolder.h"
#include "IniFile.h"
#include "InstanceLock.h"
#include "LiveCopyScratch.h"
#include "LoadErrorReport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "SettingsFileRepair.h"
#include "WinsIndex.h"

#include <QDir>

namespace StartUp {

bool openHome(const QString& home, InstanceLock& lock, DialogService& dialogs,
              const std::function<void(const QUrl&)>& openUrl)
{
    if (!lock.acquire(dialogs))
        return false;
    // Database copies a killed run left in the temporary folder.
    LiveCopyScratch::removeStale(QDir::tempPath());
    QString error;
    if (!HomeFolder::ensureFilled(home, &error)) {
        LoadErrorReport::show(dialogs, {}, LoadErrorReport::HomeFolderError, error, openUrl);
        return false;
    }
    return true;
}

bool load(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
          const std::function<void(const QUrl&)>& openUrl, const IndexNotice& indexNotice)
{
    const QString iniPath = home + QStringLiteral("config.ini");
    // A damaged settings file never keeps the event from opening: kept beside, replaced by the defaults with
    // whatever could still be read, and said once.
    QString repairText;
    switch (SettingsFileRepair::repair(iniPath, &repairText)) {
    case SettingsFileRepair::Outcome::Intact:
        break;
    case SettingsFileRepair::Outcome::Repaired:
        dialogs.message(DialogService::Icon::Warning, QStringLiteral("提示"), repairText);
        break;
    case SettingsFileRepair::Outcome::Failed:
        LoadErrorReport::show(dialogs, {}, LoadErrorReport::SettingsError, repairText, openUrl);
        return false;
    }
    // The report page address is read on its own so that it is known even when section "main" is broken.
    const QString reportSite = ReadIniValue(QStringLiteral("main"), QStringLiteral("errorReportUrl"), iniPath);

    QString error;
    bool shown = false;
    bool opened = false;
    {
        const WinsIndex::LongWorkNotice notice([&] {
            if (indexNotice.show)
                indexNotice.show();
            shown = true;
        }, indexNotice.minimumRows);
        opened = db.open(home, &error);
    }
    if (shown && indexNotice.hide)
        indexNotice.hide();
    if (!opened) {
        LoadErrorReport::show(dialogs, reportSite, LoadErrorReport::DatabaseError, error, openUrl);
        return false;
    }
    if (!MainSettings::load(iniPath, settings, &error)) {
        db.close();
        LoadErrorReport::show(dialogs, reportSite, LoadErrorReport::SettingsError, error, openUrl);
        return false;
    }
    return true;
}

}
