#pragma once

#include "CameraDevice.h"
#include "Stage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DialogService;
class QToolButton;

// The photo part of the participant edit panels: a 189 x 152 preview Stage running the image-preview
// movie, the toolbar "拍照", choose a picture, "清空", and the pending photo value (ParticipantPhoto) the
// panel hands to its window when that saves.
class PhotoPanel final : public QWidget
{
    Q_OBJECT
public:
    // Creates the preview Stage inside host; the real one runs the image-preview movie.
    using StageFactory = std::function<Stage*(QWidget* host)>;

    struct Texts {
        QString camera;       // caption of the camera button
        QString choose;       // caption of the file button
        QString clear;        // caption of the clear button
        QString fileFilter;   // filter of the file dialog
        QString cameraCaller; // window name handed to the camera dialog
    };

    PhotoPanel(const Texts& texts, DialogService& dialogs, const QString& home, CameraFactory cameraFactory,
               const StageFactory& stageFactory, QWidget* parent = nullptr);

    static StageFactory defaultStageFactory();

    Stage* stage() const { return m_stage; }
    QString pendingPhoto() const { return m_pendingPhoto; }

    // Shows a stored photo value ("yes") or clears the preview ("no").
    void showStored(const QString& storedPhoto);
    // Clears the preview without changing the pending value.
    void clearPreview();
    void setButtonsEnabled(bool enabled);

    // The three buttons.
    void takePhoto();
    void choosePhoto();
    void clearPhoto();

private:
    void preview(const QString& path);

    Texts m_texts;
    DialogService& m_dialogs;
    QString m_home;
    CameraFactory m_cameraFactory;
    QPointer<Stage> m_stage;
    QString m_pendingPhoto;
    QList<QToolButton*> m_buttons;
};
