/*
 * Runs a still camera on Qt Multimedia. open builds a camera on the first video input, a capture
 * session, an image capture and an optional preview widget; all of these are children of this
 * object except the preview, which is a child of the given area. Captured images and capture
 * errors are forwarded as the captured and captureFailed signals. close tears everything down and
 * can be called repeatedly; open and the destructor both call it first.
 */
#include "QtCameraDevice.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>
#include <QVideoWidget>

QtCameraDevice::QtCameraDevice(QObject* parent)
    : CameraDevice(parent)
{
}

QtCameraDevice::~QtCameraDevice()
{
    close();
}

CameraFactory QtCameraDevice::factory()
{
    // Each call of the factory makes a new device with no parent, owned by the unique_ptr.
    return [] { return std::make_unique<QtCameraDevice>(); };
}

bool QtCameraDevice::open(QWidget* previewArea, QString* errorText)
{
    // Reopening releases the previous camera before a new one is built.
    close();
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("没有找到摄像头");
        return false;
    }
    m_camera = new QCamera(inputs.first(), this);
    m_session = new QMediaCaptureSession(this);
    m_imageCapture = new QImageCapture(this);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_imageCapture);
    if (previewArea) {
        // The preview is owned by previewArea, which may delete it first; m_preview is a QPointer,
        // so close then finds it null.
        m_preview = new QVideoWidget(previewArea);
        m_preview->setGeometry(previewArea->rect());
        m_preview->setAspectRatioMode(Qt::KeepAspectRatio);
        m_preview->show();
        m_session->setVideoOutput(m_preview.data());
    }
    connect(m_imageCapture, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& picture) { emit captured(picture); });
    connect(m_imageCapture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& text) { emit captureFailed(text); });
    m_camera->start();
    // Only an error already reported right after start is caught here. close runs before
    // returning, so a failed open leaves no objects behind.
    if (m_camera->error() != QCamera::NoError) {
        const QString text = m_camera->errorString();
        close();
        if (errorText)
            *errorText = text;
        return false;
    }
    return true;
}

void QtCameraDevice::close()
{
    // The camera is stopped before the session and capture objects it feeds are deleted.
    if (m_camera)
        m_camera->stop();
    delete m_preview.data();
    delete m_imageCapture;
    delete m_session;
    delete m_camera;
    m_imageCapture = nullptr;
    m_session = nullptr;
    m_camera = nullptr;
}

bool QtCameraDevice::isOpen() const
{
    return m_camera != nullptr;
}

void QtCameraDevice::capture()
{
    // Capture needs an open camera that is ready. Otherwise the failure is reported through
    // captureFailed, so callers always receive one of the two signals.
    if (!m_imageCapture || !m_imageCapture->isReadyForCapture()) {
        emit captureFailed(QStringLiteral("摄像头尚未就绪"));
        return;
    }
    m_imageCapture->capture();
}
