#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class MainDatabase;
class MainSettings;
class DialogService;
class PrinterService;

// What start-up hands to the main window: the home folder, the open main database, section "main" of the
// settings, the dialog and printer services and the way web pages are opened.
struct AppContext {
    QString home;            // ends in "/"
    QString iniPath;         // home + "config.ini"
    MainDatabase& db;
    MainSettings& settings;
    DialogService& dialogs;
    PrinterService& printer;
    std::function<void(const QUrl&)> openUrl;
};
