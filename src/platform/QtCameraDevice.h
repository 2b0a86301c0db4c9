#pragma once

#include "CameraDevice.h"

#include <QPointer>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoWidget;

// The camera on Qt Multimedia: QCamera on the first video input, QMediaCaptureSession, a QVideoWidget for
// the preview and QImageCapture for the still picture.
class QtCameraDevice final : public CameraDevice
{
    Q_OBJECT
public:
    explicit QtCameraDevice(QObject* parent = nullptr);
    ~QtCameraDevice() override;
    Q_DISABLE_COPY_MOVE(QtCameraDevice)

    bool open(QWidget* previewArea, QString* errorText) override;
    void close() override;
    bool isOpen() const override;
    void capture() override;

    static CameraFactory factory();

private:
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_session = nullptr;
    QImageCapture* m_imageCapture = nullptr;
    QPointer<QVideoWidget> m_preview;
};
