/*
 * Checks the selected draw template before the draw screen opens and, when TemplateCheck reports a
 * problem, tries remedies in order. First, after a question, it restores the factory copy from
 * skin/bak/. Then it offers each other readable template in name order and writes the chosen one
 * to selSkinName. Restoring first renames the damaged file aside and tries to move it back when
 * the copy fails. Each path ends in one Outcome, and a dialog reports each failure.
 */
#include "DrawTemplateGuard.h"

#include "CheckedFile.h"
#include "DialogService.h"
#include "MainSettings.h"
#include "TemplateCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DrawTemplateGuard {

namespace {

QString templatePath(const QString& home, const QString& name)
{
    // For home "/h/" and name "red" this gives "/h/skin/red.jsk".
    return home + QStringLiteral("skin/") + name + QStringLiteral(".jsk");
}

// The damaged file stays beside the template under a name no other file has.
QString keptDamagedPath(const QString& path)
{
    QString kept = path + QStringLiteral(".damaged");
    // Numbering starts at 2, so the names tried read NAME.jsk.damaged, NAME.jsk.damaged-2,
    // NAME.jsk.damaged-3, ... until one is free.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = path + QStringLiteral(".damaged-%1").arg(n);
    return kept;
}

bool restoreFactoryCopy(const QString& path, const QString& factory, QString* errorText)
{
    const QString kept = keptDamagedPath(path);
    // Only an existing file is moved aside; a missing template goes straight to the copy.
    if (QFileInfo::exists(path) && !QFile::rename(path, kept)) {
        *errorText = QStringLiteral("无法把损坏的模板文件另存为“%1”。").arg(kept);
        return false;
    }
    QString copyError;
    if (!CheckedFile::copy(factory, path, &copyError)) {
        // Tries to return the damaged file to the template's name before the failure is reported;
        // the result of this rename is not checked.
        QFile::rename(kept, path);
        *errorText = QStringLiteral("无法把出厂模板“%1”复制为“%2”。\n\n%3").arg(factory, path, copyError);
        return false;
    }
    // Adds owner write permission to the restored template, so later edits can save over it.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    return true;
}

} // namespace

Outcome ensureReadable(const QString& home, const QString& iniPath, MainSettings& settings, DialogService& dialogs)
{
    const QString name = settings.selSkinName.trimmed();
    const QString path = templatePath(home, name);
    const QString problem = TemplateCheck::problemOf(path);
    if (problem.isEmpty())
        return Outcome::Ready;

    const QString refused = QStringLiteral("模板“%1”无法使用，抽奖界面没有打开。\n\n%2").arg(name, problem);
    const QString factory = home + QStringLiteral("skin/bak/") + name + QStringLiteral(".jsk");
    // The factory copy is offered only for a non-empty name whose skin/bak/ file itself passes the
    // check; declining falls through to the other templates.
    if (!name.isEmpty() && TemplateCheck::problemOf(factory).isEmpty()
        && dialogs.question(DialogService::Icon::Warning, QStringLiteral("警告"),
                            refused + QStringLiteral("\n\n是否用出厂模板恢复“%1”并开始抽奖？（损坏的文件会另存在它旁边，"
                                                     "模板上的修改将回到出厂状态。）").arg(name))) {
        QString error;
        if (!restoreFactoryCopy(path, factory, &error)) {
            dialogs.error(error);
            return Outcome::Refused;
        }
        return Outcome::Restored;
    }

    // Each other template is offered in turn, in name order, until the operator accepts one.
    QStringList others = QDir(home + QStringLiteral("skin")).entryList({QStringLiteral("*.jsk")}, QDir::Files, QDir::Name);
    bool offered = false;
    for (const QString& file : others) {
        const QString other = file.chopped(4);
        // chopped(4) cuts ".jsk" off to get the name; the selected template and templates that
        // fail the check are skipped.
        if (other == name || !TemplateCheck::problemOf(templatePath(home, other)).isEmpty())
            continue;
        offered = true;
        if (dialogs.question(DialogService::Icon::Question, QStringLiteral("提示"),
                             QStringLiteral("模板“%1”无法使用。是否改用模板“%2”开始抽奖？").arg(name, other))) {
            if (!settings.set(iniPath, QStringLiteral("selSkinName"), other)) {
                dialogs.error(QStringLiteral("无法把所选模板写入配置文件“%1”。").arg(iniPath));
                return Outcome::Refused;
            }
            return Outcome::Switched;
        }
    }
    // The closing message appears only when nothing was offered; an operator who declined offers
    // has already seen the template named in them.
    if (!offered)
        dialogs.message(DialogService::Icon::Critical, QStringLiteral("错误"),
                        refused + QStringLiteral("\n\n没有其他可以使用的模板，也没有可用的出厂模板。"));
    return Outcome::Refused;
}

}
