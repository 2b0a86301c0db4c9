/*
 * Runs a modal dialog that takes one camera picture and saves it as a JPEG. A timer calls
 * tmConnectTick every connectInterval ms: the first tick builds the device through the factory,
 * and each tick retries open() until it succeeds. "拍照" plays the shutter sound and starts an
 * asynchronous capture. onCaptured shows the still, releases the camera and relabels the buttons
 * "保存"/"重拍". "重拍" restarts the timer, so the camera is built again. "保存" writes the picture to the
 * temporary path and accepts. Every way out goes through done(), which stops the timer and frees
 * the camera.
 */
#include "frmCamre.h"

#include "DialogService.h"
#include "SharedHelpers.h"
#include "clsMusic.h"
#include "modSavePic.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The captions also serve as the dialog's state: cmdOKClick and cmdCancelClick branch on the
// button's current text, so a caption must stay the same wherever it is set and compared.
const QString captionTake = QStringLiteral("拍照");
const QString captionSave = QStringLiteral("保存");
const QString captionCancel = QStringLiteral("取消");
const QString captionRetake = QStringLiteral("重拍");
} // namespace

frmCamre::frmCamre(DialogService& dialogs, const QString& home, CameraFactory cameraFactory,
                   const QString& cameraCaller, QWidget* parent)
    : QDialog(parent)
    , m_dialogs(dialogs)
    , m_home(home)
    , m_cameraFactory(std::move(cameraFactory))
    , m_cameraCaller(cameraCaller)
{
    setObjectName(QStringLiteral("frmCamre"));
    setWindowTitle(QStringLiteral("拍照"));

    m_picCamera = new QWidget(this);
    m_picCamera->setObjectName(QStringLiteral("picCamera"));
    m_picCamera->setFixedSize(600, 450);
    m_picCamera->setAttribute(Qt::WA_StyledBackground);
    m_picCamera->setStyleSheet(QStringLiteral("#picCamera { background-color: black; }"));

    m_labState = new QLabel(QStringLiteral("正在开启摄像头..."), m_picCamera);
    m_labState->setObjectName(QStringLiteral("labState"));
    m_labState->setStyleSheet(QStringLiteral("color: #a0a0a0; font-size: 15px;"));
    m_labState->setAlignment(Qt::AlignCenter);
    // A 50-pixel band across the middle of the 600x450 preview area, rows 200 to 250.
    m_labState->setGeometry(0, 200, 600, 50);

    // Covers the whole preview area and stays hidden until a picture arrives, so the live preview
    // shows through until then.
    m_picStill = new QLabel(m_picCamera);
    m_picStill->setObjectName(QStringLiteral("picStill"));
    m_picStill->setGeometry(0, 0, 600, 450);
    m_picStill->setAlignment(Qt::AlignCenter);
    m_picStill->setStyleSheet(QStringLiteral("background-color: black;"));
    m_picStill->hide();

    m_cmdOK = new QPushButton(captionTake, this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setMinimumSize(110, 34);
    // Enter takes the picture or saves it; Cancel is kept from becoming the default when it has
    // the focus.
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(captionCancel, this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setMinimumSize(110, 34);
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmCamre::cmdOKClick);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmCamre::cmdCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addSpacing(30);
    buttons->addWidget(m_cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 12);
    layout->setSpacing(12);
    layout->addWidget(m_picCamera);
    layout->addLayout(buttons);
    // The dialog keeps the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_timer.setInterval(connectInterval);
    connect(&m_timer, &QTimer::timeout, this, &frmCamre::tmConnectTick);

    adjustSize();
    CenterOnFirstShow(this, parent ? parent->window() : nullptr);
    // Taking a picture stays disabled until tmConnectTick has opened the camera. The first try
    // comes one interval (1000 ms) after start, not at once.
    m_cmdOK->setEnabled(false);
    m_timer.start();
}

frmCamre::~frmCamre()
{
    // Covers a dialog destroyed without passing through done().
    releaseCamera();
}

QString frmCamre::temporaryPicture(const QString& home)
{
    return home + QStringLiteral("Photos/camertemp.jpg");
}

QString frmCamre::takePicture(DialogService& dialogs, const QString& home, CameraFactory cameraFactory,
                              const QString& cameraCaller, QWidget* parent)
{
    // The dialog lives only for this call: exec() blocks until it closes, and the camera is
    // released before the path is returned.
    frmCamre dialog(dialogs, home, std::move(cameraFactory), cameraCaller, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.savedPicture();
}

// Without a factory the timer is not stopped, so the failure text is set again on every tick.
void frmCamre::tmConnectTick()
{
    if (!m_cameraFactory) {
        m_labState->setText(QStringLiteral("打开摄像头失败..."));
        return;
    }
    // The device is created once and kept between failed opens; its signals are connected only at
    // creation, so retries never connect them twice.
    if (!m_camera) {
        m_camera = m_cameraFactory();
        if (!m_camera) {
            m_labState->setText(QStringLiteral("打开摄像头失败..."));
            return;
        }
        connect(m_camera.get(), &CameraDevice::captured, this, &frmCamre::onCaptured);
        connect(m_camera.get(), &CameraDevice::captureFailed, this, &frmCamre::onCaptureFailed);
    }
    QString error;
    // The preview area widget is passed to the device along with the open request.
    if (!m_camera->open(m_picCamera, &error)) {
        // The timer keeps running: the next tick tries again (a camera plugged in later is found).
        m_labState->setText(QStringLiteral("打开摄像头失败..."));
        m_labState->show();
        return;
    }
    // Once open, no further attempts are made; hiding the label uncovers the preview.
    m_timer.stop();
    m_labState->hide();
    m_cmdOK->setEnabled(true);
}

void frmCamre::cmdOKClick()
{
    if (m_cmdOK->text() == captionTake) {
        // A second click while a capture is pending, or a click after the camera was released,
        // does nothing.
        if (!hasCamera() || m_waitingForPicture)
            return;
        playShutter();
        m_waitingForPicture = true;
        // Stays disabled until onCaptured or onCaptureFailed answers.
        m_cmdOK->setEnabled(false);
        m_camera->capture();
        return;
    }

    // "保存"
    const QString target = temporaryPicture(m_home);
    // Removing the old file first means a failed write leaves no file at target, because
    // SavePicture writes nothing when it fails.
    QFile::remove(target);
    modSavePic::SavePicture(m_still, target, QStringLiteral(".jpg"), modSavePic::defaultQuality,
                            modSavePic::defaultColorDepth, modSavePic::defaultCompression, m_dialogs);
    // SavePicture's result is not checked: the path is handed over either way, after SavePicture
    // has shown any error itself.
    m_savedPicture = target;
    accept();
}

void frmCamre::cmdCancelClick()
{
    if (m_cmdCancel->text() == captionCancel) {
        reject();
        return;
    }
    // "重拍": back to connecting; the next tick reconnects.
    m_still = QImage();
    m_picStill->clear();
    m_picStill->hide();
    m_cmdOK->setText(captionTake);
    m_cmdCancel->setText(captionCancel);
    m_cmdOK->setEnabled(false);
    m_labState->setText(QStringLiteral("正在开启摄像头..."));
    m_labState->show();
    m_timer.start();
}

void frmCamre::onCaptured(const QImage& picture)
{
    // Signals that arrive when no capture was requested are ignored.
    if (!m_waitingForPicture)
        return;
    m_waitingForPicture = false;
    m_still = picture;
    // Only the shown copy is scaled; m_still keeps the full picture for saving. For example,
    // 1280x720 becomes 600x337 and is centred.
    m_picStill->setPixmap(QPixmap::fromImage(picture.scaled(m_picStill->size(), Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation)));
    m_picStill->show();
    m_picStill->raise();
    // The camera is freed while the still is on screen, so hasCamera() is false until a retake
    // reconnects.
    releaseCamera();
    m_cmdOK->setText(captionSave);
    m_cmdCancel->setText(captionRetake);
    m_cmdOK->setEnabled(true);
}

void frmCamre::onCaptureFailed(const QString& errorText)
{
    if (!m_waitingForPicture)
        return;
    m_waitingForPicture = false;
    m_dialogs.message(DialogService::Icon::Warning, QStringLiteral("警告"),
                      QStringLiteral("拍照失败,请重试!\n") + errorText);
    // Re-enabled only if the camera is still open; otherwise the button stays disabled.
    m_cmdOK->setEnabled(hasCamera());
}

void frmCamre::releaseCamera()
{
    if (m_camera) {
        // Signals are cut before closing, so a late captured or captureFailed cannot reach the
        // dialog during or after teardown.
        m_camera->disconnect(this);
        m_camera->close();
        m_camera.reset();
    }
}

void frmCamre::playShutter()
{
    const QString sound = m_home + QStringLiteral("sys/1.wav");
    // With no sound file the picture is taken silently.
    if (!QFile::exists(sound))
        return;
    // The player is created on first use and reused for later shots.
    if (!m_shutter)
        m_shutter = std::make_unique<clsMusic>();
    m_shutter->setFilename(sound);
    m_shutter->Play();
}

// Accept, reject, Esc and the window's close button all end here, so retries stop and the camera
// is freed before exec() returns.
void frmCamre::done(int result)
{
    m_timer.stop();
    releaseCamera();
    QDialog::done(result);
}
