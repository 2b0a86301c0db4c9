#pragma once

#include "IniFile.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"

#include <QAccessible>
#include <QApplication>
#include <QPixmap>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

// A fresh default home with its database and section main loaded, for the settings windows.
class SettingsFixture
{
public:
    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;

    bool init()
    {
        return home.isValid() && db.open(home.path()) && MainSettings::load(iniPath(), settings, nullptr);
    }
    QString iniPath() const { return home.file(QStringLiteral("config.ini")); }
    QString ini(const QString& section, const QString& key) const { return ReadIniValue(section, key, iniPath()); }
    QString iniText() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The settings file can no longer be written, as on a read-only or full disk (a folder takes its
    // place, which stops a writer even when the tests run as root).
    bool blockSettingsFile()
    {
        return QFile::remove(iniPath()) && QDir().mkdir(iniPath());
    }
    // Every write to the database fails from now on.
    bool blockDatabase()
    {
        QSqlQuery query(db.db());
        return query.exec(QStringLiteral("PRAGMA query_only = ON"));
    }

    QStringList texts() const { return dialogs.texts(); }
};

// Shows window in the program's style and, when ORVANTA_SHOTS_DIR is set, saves its picture there.
inline void takeShot(QWidget* window, const QString& name)
{
    QFile style(QStringLiteral(ORVANTA_APP_STYLE));
    if (style.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPixmap picture = window->grab();
    QVERIFY(!picture.isNull());
    const QString shots = qEnvironmentVariable("ORVANTA_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(picture.save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
}

// Every control of window a user can press or fill has an accessible name.
inline void verifyAccessibleNames(QWidget* window, const QStringList& objectNames)
{
    for (const QString& name : objectNames) {
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(face, qPrintable(name));
        QVERIFY2(!face->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(name));
    }
}
