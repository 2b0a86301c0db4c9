/*
 * Shows every dialog of the program with Qt widgets, with Chinese button and label texts set
 * explicitly. Each dialog is parented to owner(), so it stays in front of whichever window is
 * active, and it is centred over placement() by the Centred wrapper when first shown. Apart from
 * the single non-modal notice, the dialogs run modally with exec and return their result directly.
 * toQtFilter converts filter strings written as alternating descriptions and patterns separated by
 * "|" into Qt's ";;"-separated form before any file dialog sees them.
 */
#include "QtDialogService.h"

#include "SharedHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QUrl>

namespace {

// A dialog that places itself over the main window once its final size is known.
template <class Dialog>
class Centred : public Dialog
{
public:
    // mainWindow is kept for centring; the remaining arguments go unchanged to the wrapped
    // dialog's constructor.
    template <class... Args>
    explicit Centred(const QWidget* mainWindow, Args&&... args)
        : Dialog(std::forward<Args>(args)...)
        , m_main(mainWindow)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        Dialog::showEvent(event);
        // Spontaneous shows come from the window system, for example when restoring a minimised
        // window, so only the program's own show recentres the dialog, once its size is final.
        if (!event->spontaneous())
            CenterOnMain(this, m_main);
    }

private:
    // This is a plain pointer held only for the dialog's modal lifetime, during which the window
    // it names is expected to stay alive.
    const QWidget* m_main;
};

// The save dialog asks in Chinese before replacing an existing file.
class SaveDialog final : public Centred<QFileDialog>
{
public:
    using Centred<QFileDialog>::Centred;

    // saveFileName turns off Qt's own overwrite prompt, so this override is the only confirmation.
    // No is the default button, and any answer other than Yes keeps the dialog open.
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && QFileInfo(files.first()).isFile()) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("提示"),
                            QStringLiteral("文件“%1”已存在，要替换它吗？").arg(QFileInfo(files.first()).fileName()),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
            box.button(QMessageBox::No)->setText(QStringLiteral("否"));
            box.setDefaultButton(QMessageBox::No);
            if (box.exec() != QMessageBox::Yes)
                return;
        }
        QFileDialog::accept();
    }
};

QMessageBox::Icon toQtIcon(DialogService::Icon icon)
{
    switch (icon) {
    case DialogService::Icon::Information: return QMessageBox::Information;
    case DialogService::Icon::Warning: return QMessageBox::Warning;
    case DialogService::Icon::Critical: return QMessageBox::Critical;
    case DialogService::Icon::Question: return QMessageBox::Question;
    }
    // This is reached only for a value outside the four handled cases.
    return QMessageBox::NoIcon;
}

void translateButtons(QDialogButtonBox* box)
{
    if (!box)
        return;
    // Each button is renamed only if the box has it.
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
        ok->setText(QStringLiteral("确定"));
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
        cancel->setText(QStringLiteral("取消"));
}

void prepareFileDialog(QFileDialog& dialog, const QString& path)
{
    // Labels can only be replaced on Qt's own dialog, so the native one is turned off.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // A folder path opens that folder. A file path opens its folder, when that folder exists, and
    // preselects the file name even if the file does not.
    if (info.isDir()) {
        dialog.setDirectory(info.absoluteFilePath());
    } else {
        if (info.absoluteDir().exists())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

// "*.csv" gives "csv"; anything else (several dots, wildcards in the suffix) gives nothing.
QString suffixOfFilter(const QString& qtFilter)
{
    // The pattern needs "(*." followed by a suffix without dots or wildcards and ending at a space
    // or ")". "CSV (*.csv *.txt)" gives "csv", while "(*.tar.gz)" gives nothing.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([^*?.\\s)]+)[\\s)]"));
    const QRegularExpressionMatch match = pattern.match(qtFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString firstSelected(const QFileDialog& dialog)
{
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

// Keeps the space bar from pressing the buttons it watches.
class SpaceSwallower final : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QtDialogService::QtDialogService(QWidget* mainWindow)
    : m_mainWindow(mainWindow)
{
}

QWidget* QtDialogService::placement() const
{
    // The dialog parent counts only while it is visible; a hidden one would centre the dialog over
    // empty space.
    if (QWidget* parent = dialogParent(); parent && parent->isVisible())
        return parent;
    return m_mainWindow;
}

QWidget* QtDialogService::owner() const
{
    // Parent to the window in front (the draw screen hides the main window) so the dialog stays on top;
    // placement follows the dialog parent or the main window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* parent = dialogParent())
        return parent;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_mainWindow;
}

void QtDialogService::message(Icon icon, const QString& title, const QString& text)
{
    Centred<QMessageBox> box(placement(), toQtIcon(icon), title, text, QMessageBox::Ok, owner());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

void QtDialogService::notice(const QString& text)
{
    QWidget* over = placement();
    if (!m_notice) {
        // Only one notice exists at a time: later calls reuse it and replace its text.
        // WA_DeleteOnClose deletes it when closed, the QPointer then becomes null, and the next
        // call builds a new one.
        m_notice = new QMessageBox(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, over,
                                   Qt::Tool | Qt::WindowStaysOnTopHint);
        m_notice->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        // Showing without activating and taking no focus keeps keyboard input with the window
        // underneath.
        m_notice->setAttribute(Qt::WA_ShowWithoutActivating);
        m_notice->setWindowModality(Qt::NonModal);
        m_notice->setFocusPolicy(Qt::NoFocus);
        for (QAbstractButton* button : m_notice->buttons())
            button->setFocusPolicy(Qt::NoFocus);
    }
    m_notice->setText(text);
    // The size is adjusted first so that the new text fits before the notice is moved and shown.
    m_notice->adjustSize();
    // The top-left corner of the window it is about: the winners stand in the middle of the show.
    const QRect area = over ? over->frameGeometry() : QRect();
    // Without a window to follow, the notice is left where Qt places it.
    if (area.isValid())
        m_notice->move(area.topLeft() + QPoint(24, 24));
    m_notice->show();
}

void QtDialogService::fileSaved(const QString& text, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    Centred<QMessageBox> box(placement(), QMessageBox::Information, QStringLiteral("提示"),
                             text + QStringLiteral("\n\n文件位置：") + shown, QMessageBox::Ok, owner());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    // The extra button closes the box like Ok does; the folder is opened afterwards only if that
    // button was the one pressed.
    QPushButton* open = box.addButton(QStringLiteral("打开文件夹"), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    // The text is selectable so the shown path can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
    if (box.clickedButton() == open)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

bool QtDialogService::question(Icon icon, const QString& title, const QString& text, Answer defaultAnswer)
{
    Centred<QMessageBox> box(placement(), toQtIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, owner());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    SpaceSwallower swallower;
    // spaceAnswers() decides whether Space may press a button. When it may not, each button
    // filters Space out, so a stray key press cannot answer the question.
    if (!spaceAnswers()) {
        for (QAbstractButton* button : box.buttons())
            button->installEventFilter(&swallower);
    }
    // Only Yes counts as yes; any other way of closing the box returns false.
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogService::openFileName(const QString& title, const QString& filter, const QString& startPath)
{
    Centred<QFileDialog> dialog(placement(), owner(), title, QString(), toQtFilter(filter));
    prepareFileDialog(dialog, startPath);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    // A cancelled dialog returns an empty string.
    return dialog.exec() == QDialog::Accepted ? firstSelected(dialog) : QString();
}

QStringList QtDialogService::openFileNames(const QString& title, const QString& filter, const QString& startPath)
{
    Centred<QFileDialog> dialog(placement(), owner(), title, QString(), toQtFilter(filter));
    prepareFileDialog(dialog, startPath);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString QtDialogService::saveFileName(const QString& title, const QString& filter, const QString& proposedPath)
{
    const QString qtFilter = toQtFilter(filter);
    SaveDialog dialog(placement(), owner(), title, QString(), qtFilter);
    prepareFileDialog(dialog, proposedPath);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwriting is confirmed in SaveDialog::accept instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    // The default suffix comes from the first filter and follows whichever filter is selected
    // later. With "CSV (*.csv)" chosen, a typed "report" becomes "report.csv".
    dialog.setDefaultSuffix(suffixOfFilter(qtFilter.section(QStringLiteral(";;"), 0, 0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& selected) { dialog.setDefaultSuffix(suffixOfFilter(selected)); });
    return dialog.exec() == QDialog::Accepted ? firstSelected(dialog) : QString();
}

QString QtDialogService::existingFolder(const QString& title, const QString& startPath)
{
    Centred<QFileDialog> dialog(placement(), owner(), title);
    prepareFileDialog(dialog, startPath);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
    return dialog.exec() == QDialog::Accepted ? firstSelected(dialog) : QString();
}

std::optional<QString> QtDialogService::inputText(const QString& title, const QString& prompt, const QString& initial)
{
    Centred<QInputDialog> dialog(placement(), owner());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // nullopt marks a cancel, which an empty string could not.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QColor QtDialogService::pickColor(const QColor& initial, bool fullOpen)
{
    // Qt's colour dialog always shows its custom colours, so fullOpen changes nothing here.
    Q_UNUSED(fullOpen);
    // The custom colours are set once per process: slots 0 and 1 get fixed colours and every other
    // slot gets the palette's button colour.
    static bool customColorsSet = false;
    if (!customColorsSet) {
        customColorsSet = true;
        QColorDialog::setCustomColor(0, QColor(150, 200, 250));
        QColorDialog::setCustomColor(1, QColor(0, 0, 0));
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);
        for (int i = 2; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, buttonFace);
    }

    // An invalid initial colour opens the dialog on white; a cancelled dialog returns an invalid
    // QColor.
    Centred<QColorDialog> dialog(placement(), initial.isValid() ? initial : QColor(Qt::white), owner());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("颜色"));
    translateButtons(dialog.findChild<QDialogButtonBox*>());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedColor();
}

QString QtDialogService::toQtFilter(const QString& windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    // Blank input yields no filter string at all.
    if (windowsFilter.trimmed().isEmpty())
        return {};

    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    static const QRegularExpression trailingGroup(QStringLiteral("^(.*?)(\\s*)\\(([^()]*)\\)\\s*$"));
    QStringList filters;
    // Parts are read in description and pattern pairs. "Excel (*.xlsx)|*.xlsx|All|*.*" gives
    // "Excel (*.xlsx);;All (*)": the first description already names its pattern, and "*.*"
    // becomes "*".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        // Patterns may be separated by semicolons, commas or whitespace.
        QStringList patterns = parts.at(i + 1).split(separators, Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        const QString joined = patterns.join(QLatin1Char(' '));

        const QRegularExpressionMatch group = trailingGroup.match(description);
        if (group.hasMatch()) {
            QStringList shown = group.captured(3).split(separators, Qt::SkipEmptyParts);
            for (QString& pattern : shown) {
                if (pattern == QLatin1String("*.*"))
                    pattern = QStringLiteral("*");
            }
            // The bracket group counts as the patterns only if it lists the same patterns in the
            // same order. Otherwise a second group is added, so "Text (*.txt)" with "*.txt;*.log"
            // gives "Text (*.txt) (*.txt *.log)".
            if (shown == patterns) {
                // Keep the description as written, with the patterns in the form Qt reads.
                filters << group.captured(1) + group.captured(2) + QLatin1Char('(') + joined + QLatin1Char(')');
                continue;
            }
        }
        // A pair with an empty description leaves just the pattern list.
        filters << (description.isEmpty() ? joined : description + QStringLiteral(" (") + joined + QLatin1Char(')'));
    }
    // An odd trailing piece (a description without patterns) stands as a pattern list of its own.
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        filters << parts.last().trimmed();
    return filters.join(QStringLiteral(";;"));
}
