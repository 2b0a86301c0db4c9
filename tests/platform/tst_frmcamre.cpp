/*
 * Drives the camera dialog frmCamre against a scripted fake camera and a dialog service that
 * records messages instead of showing them. The tests call the dialog's timer tick and button
 * handlers directly rather than waiting on real timers or clicks. Before each test, init gives a
 * fresh FakeCameraScript and an empty recorder, and it deletes any temporary picture left behind,
 * so file checks see only the current test. The script's counters and its present flag show when
 * the dialog opens and releases the camera. The flow under test is: connecting until a tick opens
 * the camera, take, then retake or save.
 */
#include "FakeCamera.h"
#include "ScriptedDialogService.h"
#include "frmCamre.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QColor centreOf(const QString& path)
{
    const QImage image(path);
    // A missing or unreadable file gives an invalid QColor instead of failing here; the caller's
    // comparison then decides.
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

bool near(const QColor& a, const QColor& b)
{
    // Each channel may differ by less than 8, which allows small drift from encoding; for example
    // (0,0,250) still counts as blue.
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

} // namespace

class TestFrmCamre final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_home;
    ScriptedDialogService m_dialogs;
    std::shared_ptr<FakeCameraScript> m_camera;

    QPushButton* button(frmCamre& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QLatin1String(name));
    }
    QString state(frmCamre& dialog) { return dialog.findChild<QLabel*>(QStringLiteral("labState"))->text(); }

private slots:
    void initTestCase()
    {
        // m_home keeps a trailing '/'. The same string goes to the dialog and to
        // frmCamre::temporaryPicture. mkpath also succeeds when the folder already exists.
        m_home = m_dir.path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(m_home + QStringLiteral("Photos")));
    }
    void init()
    {
        m_dialogs.clear();
        m_camera = std::make_shared<FakeCameraScript>();
        // Without this, a picture saved by an earlier test would make the file checks in
        // cancelHandsNothingOver meaningless.
        QFile::remove(frmCamre::temporaryPicture(m_home));
    }

    void opensWithTakeDisabledUntilConnected()
    {
        frmCamre dialog(m_dialogs, m_home, FakeCameraDevice::factory(m_camera), QStringLiteral("frmAddUser"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("拍照"));
        QCOMPARE(button(dialog, "cmdOK")->text(), QStringLiteral("拍照"));
        QCOMPARE(button(dialog, "cmdCancel")->text(), QStringLiteral("取消"));
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("picCamera"))->size(), QSize(600, 450));
        QVERIFY(!button(dialog, "cmdOK")->isEnabled());
        QVERIFY(dialog.isConnecting());
        QCOMPARE(state(dialog), QStringLiteral("正在开启摄像头..."));
        QCOMPARE(m_camera->opened, 0);   // the first attempt comes with the first tick

        // The tick is called by hand. This first tick makes the first open attempt, which ends the
        // connecting state and enables taking a picture.
        dialog.tmConnectTick();
        QVERIFY(!dialog.isConnecting());
        QVERIFY(button(dialog, "cmdOK")->isEnabled());
        QCOMPARE(m_camera->openNow, 1);
    }

    // Take, retake, take again, save: the second picture is written and handed over; the camera is free.
    void retakeThenSaveKeepsTheSecondPicture()
    {
        frmCamre dialog(m_dialogs, m_home, FakeCameraDevice::factory(m_camera), QStringLiteral("frmAdminUser"));
        dialog.tmConnectTick();
        dialog.cmdOKClick();
        QCOMPARE(button(dialog, "cmdOK")->text(), QStringLiteral("保存"));
        QCOMPARE(button(dialog, "cmdCancel")->text(), QStringLiteral("重拍"));
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("picStill"))->isVisibleTo(&dialog));
        QCOMPARE(m_camera->openNow, 0);   // released once the picture is taken

        dialog.cmdCancelClick();   // 重拍
        QCOMPARE(button(dialog, "cmdOK")->text(), QStringLiteral("拍照"));
        QCOMPARE(button(dialog, "cmdCancel")->text(), QStringLiteral("取消"));
        QVERIFY(!button(dialog, "cmdOK")->isEnabled());
        QVERIFY(dialog.isConnecting());
        dialog.tmConnectTick();
        dialog.cmdOKClick();
        dialog.cmdOKClick();   // 保存

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.savedPicture(), frmCamre::temporaryPicture(m_home));
        // The fake's second frame is expected to be blue, so a blue centre shows the saved file
        // holds the retaken picture, not the first one.
        QVERIFY(near(centreOf(dialog.savedPicture()), Qt::blue));
        // On a successful save, nothing is reported through the dialog service.
        QVERIFY(m_dialogs.shown.isEmpty());
        QCOMPARE(m_camera->openNow, 0);
    }

    void cancelHandsNothingOver()
    {
        // takePicture runs the dialog modally and blocks. The steps are queued on a zero timer so
        // they run inside its event loop, then close() dismisses it unsaved.
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<frmCamre*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->tmConnectTick();
            dialog->cmdOKClick();
            dialog->close();
        });
        // An empty string means no picture path was handed back to the caller.
        QCOMPARE(frmCamre::takePicture(m_dialogs, m_home, FakeCameraDevice::factory(m_camera), QStringLiteral("frmAddUser"),
                                       nullptr),
                 QString());
        QVERIFY(!QFile::exists(frmCamre::temporaryPicture(m_home)));
        QCOMPARE(m_camera->openNow, 0);
    }

    // Without a camera the dialog says so and keeps trying each tick; a camera plugged in later is found.
    void noCameraKeepsTrying()
    {
        m_camera->present = false;
        frmCamre dialog(m_dialogs, m_home, FakeCameraDevice::factory(m_camera), QStringLiteral("frmAddUser"));
        // Every tick without a camera retries, shows the failure text, and keeps the take button
        // disabled.
        for (int tick = 0; tick < 3; ++tick) {
            dialog.tmConnectTick();
            QCOMPARE(state(dialog), QStringLiteral("打开摄像头失败..."));
            QVERIFY(dialog.isConnecting());
            QVERIFY(!button(dialog, "cmdOK")->isEnabled());
        }
        // While still connecting, a take request changes nothing: the button keeps its take
        // caption and no message is shown.
        dialog.cmdOKClick();   // refused: nothing to take
        QCOMPARE(button(dialog, "cmdOK")->text(), QStringLiteral("拍照"));
        QVERIFY(m_dialogs.shown.isEmpty());

        m_camera->present = true;
        // A single tick after the camera appears is enough to connect.
        dialog.tmConnectTick();
        QVERIFY(button(dialog, "cmdOK")->isEnabled());
        QVERIFY(!dialog.isConnecting());
    }
};

QTEST_MAIN(TestFrmCamre)
#include "tst_frmcamre.moc"
