#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The still camera the camera dialog uses: the first video input with a live preview and the capture of
// the current frame. The real device sits on Qt Multimedia; tests use a device that yields known pictures.
class CameraDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CameraDevice() override = default;

    // Connects to the first video input and shows its live picture filling previewArea.
    // False with errorText when there is no camera or it cannot be opened.
    virtual bool open(QWidget* previewArea, QString* errorText) = 0;
    // Disconnects and removes the preview; the device may be opened again.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Takes the current frame; captured() or captureFailed() follows (at once or later).
    virtual void capture() = 0;

signals:
    void captured(const QImage& picture);
    void captureFailed(const QString& errorText);
};

using CameraFactory = std::function<std::unique_ptr<CameraDevice>()>;
