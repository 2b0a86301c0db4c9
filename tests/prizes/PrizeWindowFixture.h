#pragma once

#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingStage.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

// A temporary home with empty participant and prize tables, the dialog double and a recording preview Stage.
struct PrizeWindowFixture {
    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    RecordingStage preview;

    bool init()
    {
        if (!home.isValid() || !db.open(home.path()) || !MainSettings::load(iniPath(), settings, nullptr))
            return false;
        QSqlQuery query(db.db());
        return query.exec(QStringLiteral("DELETE FROM UserList")) && query.exec(QStringLiteral("DELETE FROM JPList"));
    }

    QString iniPath() const { return home.file(QStringLiteral("config.ini")); }

    void addPrize(qint64 id, const QString& name, qint64 orderNum, qint64 winners = 3, qint64 batches = 1,
                  int isReLuck = 1, int rangeType = 0, qint64 n1 = 0, qint64 n2 = 0, const QString& photo = {})
    {
        exec(db,
             QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck, "
                            "RangeType, RangeNum1, RangeNum2, JXHave) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 5)"),
             {id, name, winners, batches, QStringLiteral("奖品") + name, photo, orderNum, isReLuck, rangeType, n1, n2});
    }

    void addParticipant(qint64 id, const QString& name, const QString& jxId = {}, int status = 0,
                        const QString& time = QStringLiteral("2027-01-01 20:00:00"))
    {
        exec(db, QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, JxID, UserStatus, UpdateTime) "
                                "VALUES (?, ?, '', ?, ?, ?)"),
             {id, name, jxId, status, time});
    }

    QVariant value(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery query(db.db());
        query.prepare(sql);
        for (const QVariant& v : binds)
            query.addBindValue(v);
        if (!query.exec() || !query.next())
            return {};
        return query.value(0);
    }

    QString jxIdOf(qint64 id) { return value(QStringLiteral("SELECT JxID FROM UserList WHERE ID = ?"), {id}).toString(); }
    int statusOf(qint64 id) { return value(QStringLiteral("SELECT UserStatus FROM UserList WHERE ID = ?"), {id}).toInt(); }
};

template <typename T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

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
