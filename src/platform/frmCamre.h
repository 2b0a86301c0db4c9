#pragma once

#include "CameraDevice.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

class DialogService;
class QLabel;
class QPushButton;
class clsMusic;

// The camera dialog: a live preview of the first camera, one still picture taken, shown, retaken or saved
// as home + "Photos/camertemp.jpg". The window that opens it receives the picture through takePicture().
//
// States: connecting (timer running, "拍照" disabled), previewing ("拍照" enabled), taken (still shown,
// the buttons read "保存" and "重拍"). The camera is held only while connecting or previewing.
class frmCamre final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int connectInterval = 1000;

    frmCamre(DialogService& dialogs, const QString& home, CameraFactory cameraFactory, const QString& cameraCaller,
             QWidget* parent = nullptr);
    ~frmCamre() override;

    // Opens the dialog modally for the window named cameraCaller ("frmAddUser", "frmAdminUser", "frmJP",
    // "frmAddJP"). Returns the path of the picture handed over (home + "Photos/camertemp.jpg") after
    // "保存", or empty text when the dialog was cancelled. When writing failed, the path is still handed
    // over after the error message and names no file; the caller reports that when it copies it.
    static QString takePicture(DialogService& dialogs, const QString& home, CameraFactory cameraFactory,
                               const QString& cameraCaller, QWidget* parent);

    // home + "Photos/camertemp.jpg".
    static QString temporaryPicture(const QString& home);

    QString cameraCaller() const { return m_cameraCaller; }
    // The picture handed over, empty until "保存".
    QString savedPicture() const { return m_savedPicture; }
    bool isConnecting() const { return m_timer.isActive(); }
    bool hasCamera() const { return m_camera && m_camera->isOpen(); }

    // One tick of the connection timer: tries to open the camera; on success stops the timer.
    void tmConnectTick();
    // The two buttons, by their caption.
    void cmdOKClick();
    void cmdCancelClick();

protected:
    void done(int result) override;

private:
    void onCaptured(const QImage& picture);
    void onCaptureFailed(const QString& errorText);
    void releaseCamera();
    void playShutter();

    DialogService& m_dialogs;
    QString m_home;
    CameraFactory m_cameraFactory;
    QString m_cameraCaller;
    std::unique_ptr<CameraDevice> m_camera;
    std::unique_ptr<clsMusic> m_shutter;
    QTimer m_timer;
    QImage m_still;
    QString m_savedPicture;
    bool m_waitingForPicture = false;

    QWidget* m_picCamera = nullptr;
    QLabel* m_picStill = nullptr;
    QLabel* m_labState = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
