#pragma once

#include "EventHome.h"
#include "RecordingStage.h"
#include "TestWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// An event home (empty participant and prize lists) with a recording preview Stage for the prize windows.
struct PrizeWindowFixture : EventHome {
    RecordingStage preview;
};

// Every control a user can press or fill carries the name it shows.
inline void verifyAccessibleNames(QWidget& window)
{
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const bool operable = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control)
            || qobject_cast<QComboBox*>(control);
        // Qt's own parts of toolbars and tab bars are not the window's controls.
        const QWidget* parent = control->parentWidget();
        if (!operable || control->objectName().startsWith(QLatin1String("qt_"))
            || (parent && (qobject_cast<const QComboBox*>(parent) || parent->inherits("QTabBar"))))
            continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName() + QLatin1Char(' ')
                                                                  + control->metaObject()->className()));
    }
}

#include <QPainter>

// Saves a picture of the window into ORVANTA_PRIZE_SHOTS (skips without it): the images of the documentation.
inline bool savePicture(QWidget& window, const QString& fileName)
{
    const QString folder = qEnvironmentVariable("ORVANTA_PRIZE_SHOTS");
    if (folder.isEmpty())
        return false;
    QTest::qWait(400);
    return window.grab().save(folder + QLatin1Char('/') + fileName);
}

// A small gift picture for prizes shown in the documentation.
inline void writeGiftPicture(const QString& path, const QColor& colour)
{
    QImage image(240, 200, QImage::Format_RGB32);
    image.fill(QColor(255, 248, 238));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QPen(colour.darker(150), 4));
    painter.drawRoundedRect(50, 70, 140, 110, 8, 8);
    painter.setBrush(QColor(242, 183, 62));
    painter.setPen(Qt::NoPen);
    painter.drawRect(110, 70, 20, 110);
    painter.drawRect(50, 110, 140, 18);
    painter.drawEllipse(QPointF(100, 58), 22, 14);
    painter.drawEllipse(QPointF(140, 58), 22, 14);
    painter.end();
    image.save(path);
}
