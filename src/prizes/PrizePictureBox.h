#pragma once

#include "PrizePicture.h"

#include <QWidget>
#include <optional>

class DialogService;
class QToolButton;
class Stage;

// The picture of a prize being edited: a 189 x 152 preview Stage playing the image-preview movie and the
// photo toolbar (camera, choose a file, clear). Holds the pending picture until the window saves it.
class PrizePictureBox final : public QWidget
{
    Q_OBJECT
public:
    // preview: a Stage supplied by the caller (tests), else the image-preview movie is created here.
    PrizePictureBox(DialogService& dialogs, const QString& cameraCaption, const QString& fileFilter,
                    Stage* preview = nullptr, QWidget* parent = nullptr);

    void setCamera(CameraCapture camera);
    const PendingPicture& pending() const { return m_pending; }
    // Shows the picture (or none) and makes it the pending one.
    void setPending(const PendingPicture& pending);
    void setToolsEnabled(bool enabled);
    // Puts the pending picture in place for prize id (PrizePicture::store) and tells the operator what went
    // wrong; the JPPhoto to store, or nullopt when the picture could not be copied.
    std::optional<QString> storePending(const QString& home, qint64 id, bool deleteOldOnNone);

    void takePicture();
    void choosePicture();
    void clearPicture();

private:
    void showPreview(const QString& absolutePath);
    void handleStageCommand(const QString& command, const QString& args);

    DialogService& m_dialogs;
    QString m_fileFilter;
    Stage* m_stage = nullptr;
    QList<QToolButton*> m_tools;
    CameraCapture m_camera;
    PendingPicture m_pending;
};
