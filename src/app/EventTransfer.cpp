/*
 * Connects event package work to dialogs and progress windows. Export asks for a file and writes
 * the package. Import from the main window asks for a file, checks it fully and asks before
 * replacing, then only records the file's absolute path for the next start. importAtStart does the
 * actual replacement. Each long operation runs inside a ProgressWindow scoped to its own block, so
 * the window is gone before any result dialog appears.
 */
#include "EventTransfer.h"

#include "DialogService.h"
#include "EventPackage.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include <memory>

namespace EventTransfer {

namespace {

const QString packageFilter = QStringLiteral("活动包 (*.zip)|*.zip");
const QString replaceQuestion = QStringLiteral("导入活动将替换当前的活动（抽奖名单、奖项、中奖结果、模板和设置）。\n"
                                               "当前的活动会先保存为 History 文件夹中的活动包。\n\n确定要导入吗？");
// Set only by importFromMain after the operator agrees; read through restartImport.
QString s_restartImport;

// A progress window for work that reads or writes a whole event; its "取消" answers false to the work.
class ProgressWindow
{
public:
    // Without a QApplication, m_dialog stays null and the callback never reports a cancel.
    ProgressWindow(const QString& text, QWidget* parent)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        m_dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("取消"), 0, 1000, parent);
        m_dialog->setWindowTitle(QStringLiteral("活动打包"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        // The window appears only when the work is expected to take longer than 300 ms.
        m_dialog->setMinimumDuration(300);
        m_dialog->setAutoClose(false);
        m_dialog->setAccessibleName(text);
        m_dialog->setValue(0);
    }

    EventPackage::Progress progress()
    {
        // The callback captures this, so it must not outlive the window; each caller here uses it
        // only inside the block that owns the window.
        return [this](qint64 done, qint64 total) {
            if (!m_dialog)
                return true;
            // Scales to the dialog's 0 to 1000 range: 3 of 4 done sets 750; a total of 0 shows 0.
            m_dialog->setValue(total > 0 ? int(done * 1000 / total) : 0);
            // Events are processed so the dialog repaints and a click on 取消 is seen before
            // wasCanceled is read.
            QCoreApplication::processEvents();
            return !m_dialog->wasCanceled();
        };
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

QString argumentValue(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Accepts both "NAME VALUE" and "NAME=VALUE"; the first match wins, and a bare name as the
        // last argument yields nothing.
        if (arguments.at(i) == name && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (arguments.at(i).startsWith(name + QLatin1Char('=')))
            return arguments.at(i).mid(name.size() + 1);
    }
    return {};
}

} // namespace

QString importArgument(const QStringList& arguments)
{
    const QString file = argumentValue(arguments, QStringLiteral("--import-event"));
    // A relative path is made absolute against the current folder, e.g. "pkg.zip" given in /tmp
    // becomes "/tmp/pkg.zip".
    return file.isEmpty() ? file : QFileInfo(file).absoluteFilePath();
}

bool replaceConfirmed(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--replace-event"));
}

bool importAtStart(const QString& home, const QString& package, bool alreadyConfirmed, DialogService& dialogs,
                   QWidget* progressParent)
{
    // The question is asked only when the home already holds an event and the operator has not
    // agreed before; No leaves the home untouched.
    if (EventPackage::hasEvent(home) && !alreadyConfirmed
        && !dialogs.question(DialogService::Icon::Question, QStringLiteral("导入活动"), replaceQuestion))
        return false;
    QString error;
    QString replaced;
    bool imported = false;
    {
        ProgressWindow window(QStringLiteral("正在检查并导入活动包……"), progressParent);
        imported = EventPackage::importEvent(package, home, &error, &replaced, {}, window.progress());
    }
    if (!imported) {
        dialogs.error(QStringLiteral("活动包未能导入，当前活动没有改变。\n\n%1").arg(error));
        return false;
    }
    dialogs.info(replaced.isEmpty()
                     ? QStringLiteral("活动已导入。")
                     : QStringLiteral("活动已导入。原来的活动已保存为：\n%1").arg(QDir::toNativeSeparators(replaced)));
    return true;
}

void exportFromMain(const QString& home, DialogService& dialogs, QWidget* parent)
{
    const QString proposed = QDir::homePath() + QLatin1Char('/') + EventPackage::defaultFileName(QDateTime::currentDateTime());
    const QString path = dialogs.saveFileName(QStringLiteral("导出活动"), packageFilter, proposed);
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        ProgressWindow window(QStringLiteral("正在导出活动……"), parent);
        written = EventPackage::exportEvent(home, path, &error, window.progress());
    }
    if (!written) {
        dialogs.error(QStringLiteral("活动未能导出：%1").arg(error));
        return;
    }
    dialogs.info(QStringLiteral("活动已导出到：\n%1\n\n在另一台电脑上用“导入活动”打开它，抽奖从这里继续。")
                     .arg(QDir::toNativeSeparators(path)));
}

bool importFromMain(const QString& home, DialogService& dialogs, QWidget* parent)
{
    const QString path = dialogs.openFileName(QStringLiteral("导入活动"), packageFilter, QDir::homePath());
    if (path.isEmpty())
        return false;
    QString error;
    bool checked = false;
    {
        ProgressWindow window(QStringLiteral("正在检查活动包……"), parent);
        // The package is checked completely before the question, so a damaged file is refused
        // while the current event stays as it is.
        checked = EventPackage::check(path, nullptr, &error, {}, window.progress());
    }
    if (!checked) {
        dialogs.error(QStringLiteral("活动包未能导入，当前活动没有改变。\n\n%1").arg(error));
        return false;
    }
    Q_UNUSED(home);
    if (!dialogs.question(DialogService::Icon::Question, QStringLiteral("导入活动"),
                          replaceQuestion + QStringLiteral("\n程序将重新启动以打开导入的活动。")))
        return false;
    // Returning true tells the caller to quit; restartImport then gives this absolute path to the
    // next start.
    s_restartImport = QFileInfo(path).absoluteFilePath();
    return true;
}

QString restartImport()
{
    return s_restartImport;
}

} // namespace EventTransfer
