/*
 * Opens the template designer on a working copy of a template. The copy is made first; when that
 * fails and a factory copy exists, the user may restore the template from it and try once more
 * before the modal designer runs. The preview sample is the longest participant name.
 */
#include "DesignerLauncher.h"

#include "DialogService.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "TemplateWorkingCopy.h"
#include "frmDesign.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace DesignerLauncher {

QString sampleName(MainDatabase* db)
{
    if (db) {
        QSqlQuery q(db->db());
        if (q.exec(QStringLiteral("SELECT UserName FROM UserList ORDER BY length(UserName) DESC LIMIT 1")) && q.next()
            && !q.value(0).toString().isEmpty())
            return q.value(0).toString();
    }
    return QStringLiteral("演示文字");
}

bool editTemplate(QWidget* parent, const QString& home, const QString& templatePath, MainSettings& settings,
                  DialogService& dialogs, MainDatabase* db)
{
    TemplateWorkingCopy copy(home, templatePath);
    QString error;
    if (!copy.create(&error)) {
        if (!copy.factoryCopyExists()) {
            dialogs.error(error);
            return false;
        }
        if (!dialogs.question(DialogService::Icon::Critical, QStringLiteral("错误"),
                              error + QStringLiteral("\n\n是否用出厂备份还原该模板后再编辑?")))
            return false;
        QString restoreError;
        // Restoring and the second create share one error text, and a failure of either ends here
        // without showing the designer.
        if (!copy.restoreTemplateFromFactory(&restoreError) || !copy.create(&restoreError)) {
            dialogs.error(restoreError);
            return false;
        }
    }
    DesignerContext context{home, settings, home + QStringLiteral("config.ini"), dialogs, settings.BT1, settings.BT2,
                            sampleName(db)};
    frmDesign designer(copy, context, parent);
    if (!designer.openWorkingCopy()) {
        // The working copy is closed (with false) before returning, and any error from closing is
        // not reported.
        copy.close(false, &error);
        return false;
    }
    designer.setWindowState(Qt::WindowMaximized);
    designer.exec();
    return true;
}

}
