#include "SharedHelpers.h"

#include "DialogService.h"
#include "FontSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CenterOnMain(QWidget* window, const QWidget* mainWindow)
{
    if (!window)
        return;
    QRect area;
    if (mainWindow) {
        area = mainWindow->geometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    const int top = std::max(0, area.top() + (area.height() - window->height()) / 2);
    const int left = std::max(0, area.left() + (area.width() - window->width()) / 2);
    window->move(left, top);
}

namespace {

// Watches its window's first Show, before the window's own showEvent, then leaves.
class FirstShowCentring final : public QObject
{
public:
    FirstShowCentring(QWidget* window, const QWidget* mainWindow)
        : QObject(window), m_main(mainWindow), m_hasMain(mainWindow != nullptr)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            // A main window given but gone by now: centre on the screen, as CenterOnMain does without one.
            CenterOnMain(window, m_hasMain ? m_main.data() : window->parentWidget());
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<const QWidget> m_main;
    bool m_hasMain;
};

}

void CenterOnFirstShow(QWidget* window, const QWidget* mainWindow)
{
    if (window)
        new FirstShowCentring(window, mainWindow);
}

void SelectAllText(QLineEdit* edit)
{
    if (edit)
        edit->setSelection(0, edit->text().length());
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo::exists(path);
}

QString FileNameOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString ExtensionOf(const QString& fileNameOrPath)
{
    // Only the file name counts: a dot in a folder name is no extension.
    const QString name = FileNameOf(fileNameOrPath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool IsInsideFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The file itself is not resolved: a link is judged where it stands, and never followed by the callers.
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (root.isEmpty() || parent.isEmpty())
        return false;
    return parent == root || parent.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

bool RemoveFileInside(const QString& path, const QString& home)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || !IsInsideFolder(path, home))
        return false;
    return QFile::remove(path);
}

QStringList ParticipantPhotoFiles(const QString& folder, const QString& home, bool* outsideHome)
{
    if (outsideHome)
        *outsideHome = false;
    // An empty path would name the working folder.
    if (folder.isEmpty() || home.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    const QString resolved = QFileInfo(dir.absolutePath()).canonicalFilePath();
    const QString root = QFileInfo(home).canonicalFilePath();
    if (resolved.isEmpty() || root.isEmpty()
        || (resolved != root && !resolved.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')))) {
        if (outsideHome)
            *outsideHome = true;
        return {};
    }
    static const QRegularExpression photoName(QStringLiteral("^U[0-9]+(\\.[^./\\\\]+)?$"));
    QStringList files;
    const QFileInfoList entries = QDir(resolved).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink() && entry.isFile() && photoName.match(entry.fileName()).hasMatch())
            files << entry.filePath();
    }
    return files;
}

bool DeletePhotoFiles(const QString& folder, const QString& home)
{
    bool outside = false;
    const QStringList files = ParticipantPhotoFiles(folder, home, &outside);
    for (const QString& file : files)
        RemoveFileInside(file, home);
    return !outside;
}

void FillChineseFonts(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->addItems(ChineseFontChoices());
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void SelectComboItem(QComboBox* combo, const QString& text)
{
    if (!combo || combo->count() == 0)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).trimmed() == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(0);
}

namespace {
// However many characters are hidden, the replacement shows at most this often.
constexpr qsizetype maxMaskReplacements = 3;
}

QString MaskText(const QString& text, int left, int right, const QString& replacement)
{
    if (text.isEmpty())
        return {};
    // Counted in characters: a Chinese character or a character outside the basic plane is one.
    const QList<uint> chars = text.toUcs4();
    const qsizetype length = chars.size();
    left = std::max(0, left);
    right = std::max(0, right);
    if (qsizetype(left) + right >= length)
        return text;

    // At most three replacements, however many characters are hidden: a long masked name stays short
    // enough to read instead of shrinking to a line of dots.
    QString result = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), left);
    result += replacement.repeated(std::min<qsizetype>(length - left - right, maxMaskReplacements));
    result += QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + (length - right), right);
    return result;
}

QColor PickColor(DialogService& dialogs, const QColor& initial, bool fullOpen)
{
    return dialogs.pickColor(initial, fullOpen);
}
