#pragma once

#include "FakeCamera.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "PhotoPanel.h"
#include "RecordingStage.h"
#include "ScriptedDialogService.h"
#include "SqlTransaction.h"
#include "TestHome.h"
#include "TestPictures.h"
#include "frmCamre.h"

#include <QApplication>
#include <QTimer>

#include <QImage>
#include <QSqlQuery>
#include <QTest>

// A fresh home whose participants table is emptied, a scripted dialog service, a fake camera and
// recording preview stages.
class ParticipantsFixture
{
public:
    TestHome home;
    MainDatabase db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    std::shared_ptr<FakeCameraScript> camera = std::make_shared<FakeCameraScript>();

    bool setUp()
    {
        if (!home.isValid() || !db.open(home.path()) || !MainSettings::load(iniPath(), settings, nullptr))
            return false;
        QSqlQuery query(db.db());
        return query.exec(QStringLiteral("DELETE FROM UserList"));
    }
    QString iniPath() const { return home.file(QStringLiteral("config.ini")); }
    CameraFactory cameraFactory() const { return FakeCameraDevice::factory(camera); }
    static PhotoPanel::StageFactory stageFactory()
    {
        return [](QWidget* host) -> Stage* { return new RecordingStage(host); };
    }

    // Adds participants 1..count named prefix + number, remark "部门" + number % 7.
    bool fill(int count, const QString& prefix = QStringLiteral("员工"))
    {
        SqlTransaction transaction(db.db());
        QSqlQuery query(db.db());
        query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= count; ++i) {
            query.addBindValue(i);
            query.addBindValue(prefix + QString::number(i));
            query.addBindValue(QStringLiteral("部门") + QString::number(i % 7));
            query.addBindValue(i % 5);
            if (!query.exec())
                return false;
        }
        return transaction.commit();
    }
    bool add(qint64 id, const QString& name, const QString& part, const QString& photo = {}, int status = 0)
    {
        QSqlQuery query(db.db());
        query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, UserPhoto, UserStatus, JxID) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"));
        for (const QVariant& value : {QVariant(id), QVariant(name), QVariant(part), QVariant(photo), QVariant(status),
                                      QVariant(status == 3 ? QStringLiteral("|1|") : QString())})
            query.addBindValue(value);
        return query.exec();
    }
    QVariant value(qint64 id, const QString& column)
    {
        QSqlQuery query(db.db());
        query.prepare(QStringLiteral("SELECT %1 FROM UserList WHERE ID = ?").arg(column));
        query.addBindValue(id);
        return query.exec() && query.next() ? query.value(0) : QVariant();
    }
    qint64 rowCount()
    {
        QSqlQuery query(db.db());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM UserList")) && query.next() ? query.value(0).toLongLong() : -1;
    }
    static bool writePicture(const QString& path, const QColor& color, const char* format = nullptr)
    {
        return TestPictures::writePicture(path, color, format);
    }
    static bool nearColour(const QString& path, const QColor& color) { return TestPictures::nearColour(path, color); }
    // Answers the camera dialog opened next: take, retake, take again, save.
    static void takeRetakeAndSaveNextCamera(const QString& expectedCaller)
    {
        QTimer::singleShot(0, [expectedCaller] {
            auto* camera = qobject_cast<frmCamre*>(QApplication::activeModalWidget());
            QVERIFY(camera);
            QCOMPARE(camera->cameraCaller(), expectedCaller);
            camera->tmConnectTick();
            camera->cmdOKClick();
            camera->cmdCancelClick();
            camera->tmConnectTick();
            camera->cmdOKClick();
            camera->cmdOKClick();
        });
    }
};
