#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class DialogService;
class MainDatabase;
class MainSettings;

// Start-up before the main window shows: home folder, single instance, main database, settings.
namespace StartUp {
// Opens the home's database and reads section "main". On failure shows the load-error report and
// returns false.
bool load(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
          const std::function<void(const QUrl&)>& openUrl);
}
