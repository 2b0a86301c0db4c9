#include "ChineseTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QHash>
#include <QTranslator>

namespace {

// Texts of the file dialog that Qt's Chinese catalogue leaves in English: the kinds of entries in its
// list ("Folder", "Drive", ...) come from contexts the catalogue does not cover.
class MissingQtTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        static const QHash<QByteArray, QString> texts{
            {"QAbstractFileIconProvider|Drive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider|Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider|File", QStringLiteral("文件")},
            {"QAbstractFileIconProvider|Directory", QStringLiteral("目录")},
            {"QAbstractFileIconProvider|Alias", QStringLiteral("别名")},
            {"QAbstractFileIconProvider|Shortcut", QStringLiteral("快捷方式")},
            {"QFileSystemModel|Folder", QStringLiteral("文件夹")},
            {"QFileSystemModel|File Folder", QStringLiteral("文件夹")},
            {"QFileSystemModel|Drive", QStringLiteral("驱动器")},
            {"QFileSystemModel|Unknown", QStringLiteral("未知")},
            {"QFileSystemModel|%1 File", QStringLiteral("%1 文件")},
            {"QFileDialog|Show hidden files", QStringLiteral("显示隐藏文件")},
            {"QFileDialog|File name", QStringLiteral("文件名")},
        };
        if (!context || !sourceText)
            return {};
        return texts.value(QByteArray(context) + '|' + sourceText);
    }
};

}

bool InstallChineseTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool baseLoaded = false;
    for (const char* name : {"qtbase", "qtdeclarative", "qtmultimedia"}) {
        auto* translator = new QTranslator(&app);
        if (!translator->load(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China),
                              QLatin1String(name), QStringLiteral("_"), folder)
            || !QCoreApplication::installTranslator(translator)) {
            delete translator;
            continue;
        }
        if (qstrcmp(name, "qtbase") == 0)
            baseLoaded = true;
    }
    // Asked first, so only for what the catalogues above lack.
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
    // Dates, numbers and the dialogs' own formats follow the same language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    return baseLoaded;
}
