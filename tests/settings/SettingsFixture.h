#pragma once

// The settings windows' tests run on the shipped home as it is (EventHome::open()); what is their own
// here: pictures of the windows and the check of their accessible names.

#include "EventHome.h"

#include <QAccessible>
#include <QApplication>
#include <QPixmap>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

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
