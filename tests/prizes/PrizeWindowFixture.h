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
