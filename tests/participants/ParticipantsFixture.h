#pragma once

#include "EventHome.h"
#include "FakeCamera.h"
#include "PhotoPanel.h"
#include "RecordingStage.h"
#include "TestPictures.h"
#include "frmCamre.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

// An event home whose participant list is emptied (the shipped prizes stay: a winner's row names prize 1),
// with a fake camera and recording preview stages.
class ParticipantsFixture : public EventHome
{
public:
    std::shared_ptr<FakeCameraScript> camera = std::make_shared<FakeCameraScript>();

    bool init() override { return open() && exec(QStringLiteral("DELETE FROM UserList")); }
    CameraFactory cameraFactory() const { return FakeCameraDevice::factory(camera); }
    static PhotoPanel::StageFactory stageFactory()
    {
        return [](QWidget* host) -> Stage* { return new RecordingStage(host); };
    }

    // Participants 1..count named prefix + number, remark "部门" + number % 7, distinguishing number % 5.
    bool fill(int count, const QString& prefix = QStringLiteral("员工"))
    {
        return addParticipants(count, [&prefix](int n) {
            return NewParticipant{.id = n, .name = prefix + QString::number(n),
                                  .remark = QStringLiteral("部门") + QString::number(n % 7), .diffNum = n % 5};
        });
    }
    using EventHome::value;
    // One column of participant id.
    QVariant value(qint64 id, const QString& column)
    {
        return EventHome::value(QStringLiteral("SELECT %1 FROM UserList WHERE ID = ?").arg(column), {id});
    }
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
