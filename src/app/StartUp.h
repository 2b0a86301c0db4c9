#pragma once

#include "WinsIndex.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class DialogService;
class InstanceLock;
class MainDatabase;
class MainSettings;

// Start-up before the main window shows: home folder, single instance, main database, settings.
namespace StartUp {
// Takes the single-instance lock of home first and only then fills a home that has no config.ini, so two
// copies started at once never fill the same folder. False after reporting ("程序已经在运行!!", or what
// keeps the folder from being used) when the program cannot go on.
bool openHome(const QString& home, InstanceLock& lock, DialogService& dialogs,
              const std::function<void(const QUrl&)>& openUrl);

// Told while the index of wins of a large home is built on opening it (a home written by an earlier
// version): show before that work, hide after it.
struct IndexNotice {
    std::function<void()> show;
    std::function<void()> hide;
    qint64 minimumRows = WinsIndex::noticeRows;    // participants from which the work is announced
};

// Opens the home's database and reads section "main". On failure shows the load-error report and
// returns false.
bool load(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
          const std::function<void(const QUrl&)>& openUrl, const IndexNotice& indexNotice = {});
}
