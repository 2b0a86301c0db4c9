#pragma once

#include <QString>

class DialogService;
class MainDatabase;
class MainSettings;
class QWidget;

// "编辑模板": makes the working copy of the template and shows the designer modally. A template that
// cannot be opened is named in the message and the factory copy is offered instead.
namespace DesignerLauncher {

// The block preview's sample: the longest participant name, "演示文字" without participants or database.
QString sampleName(MainDatabase* db);

// True when the designer was shown (the caller refreshes its preview).
bool editTemplate(QWidget* parent, const QString& home, const QString& templatePath, MainSettings& settings,
                  DialogService& dialogs, MainDatabase* db);

}
