#include "ChineseTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    // Dates, numbers and the dialogs' own formats follow the same language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    return baseLoaded;
}
