#include "StartUp.h"

#include "HomeFolder.h"
#include "IniFile.h"
#include "InstanceLock.h"
#include "LoadErrorReport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "WinsIndex.h"

namespace StartUp {

bool openHome(const QString& home, InstanceLock& lock, DialogService& dialogs,
              const std::function<void(const QUrl&)>& openUrl)
{
    if (!lock.acquire(dialogs))
        return false;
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
