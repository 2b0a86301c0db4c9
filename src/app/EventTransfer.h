#pragma once

#include <QString>
#include <QStringList>

class DialogService;
class QWidget;

// The event package (活动打包) as the operator meets it: "导出活动" and "导入活动" of the main window and
// `--import-event FILE` on the command line. The packages themselves are EventPackage's.
namespace EventTransfer {
// The FILE of "--import-event FILE" or "--import-event=FILE"; empty without it.
QString importArgument(const QStringList& arguments);
// "--replace-event": the operator already agreed to replace the home's event (a restart after 导入活动).
bool replaceConfirmed(const QStringList& arguments);

// At start-up, with the home's lock held and before the home is filled: opens the package in home.
// A home holding an event is replaced only after a question (skipped when alreadyConfirmed); the outcome is
// reported. True when the event was imported.
bool importAtStart(const QString& home, const QString& package, bool alreadyConfirmed, DialogService& dialogs,
                   QWidget* progressParent = nullptr);

// 导出活动: asks for the file, writes the package with a progress window, reports the outcome.
void exportFromMain(const QString& home, DialogService& dialogs, QWidget* parent);
// 导入活动: asks for the file, checks it completely, asks before replacing the event; on Yes the program
// is to restart and import it (see restartImport). True when the program should quit now.
bool importFromMain(const QString& home, DialogService& dialogs, QWidget* parent);
// The package the next start is to import, set by importFromMain; empty otherwise.
QString restartImport();
}
