/*
 * Builds the preview host and three tool buttons, then tracks the pending photo value as the
 * operator acts. showStored() sets the value from a stored photo. The camera, file and clear
 * buttons replace the value and update the preview. preview() hands a path to the stage as its
 * vbAddImg variable, and the owning window reads pendingPhoto() when it saves.
 */
#include "PhotoPanel.h"

#include "DialogService.h"
#include "ParticipantPhoto.h"
#include "PhotoStore.h"
#include "QuickStage.h"
#include "SharedHelpers.h"
#include "Stage.h"
#include "frmCamre.h"

#include <QHBoxLayout>
#include <QQuickWidget>
#include <QToolButton>
#include <QVBoxLayout>

PhotoPanel::PhotoPanel(const Texts& texts, DialogService& dialogs, const QString& home, CameraFactory cameraFactory,
                       const StageFactory& stageFactory, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_dialogs(dialogs)
    , m_home(home)
    , m_cameraFactory(std::move(cameraFactory))
    , m_pendingPhoto(ParticipantPhoto::pendingNo)
{
    setObjectName(QStringLiteral("photoPanel"));
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("picPreview"));
    host->setFixedSize(189, 152);
    // An empty factory falls back to the QuickStage one; any factory given replaces it. m_stage is
    // a QPointer, so once the stage is gone preview() does nothing.
    m_stage = (stageFactory ? stageFactory : defaultStageFactory())(host);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(4);
    // Each entry gives an object name, caption and slot, so an added entry gives another button
    // wired the same way and listed in m_buttons for setButtonsEnabled().
    const struct {
        const char* name;
        QString caption;
        void (PhotoPanel::*action)();
    } buttons[] = {{"cmdCamera", texts.camera, &PhotoPanel::takePhoto},
                   {"cmdPicture", texts.choose, &PhotoPanel::choosePhoto},
                   {"cmdClearPhoto", texts.clear, &PhotoPanel::clearPhoto}};
    for (const auto& button : buttons) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(QLatin1String(button.name));
        tool->setText(button.caption);
        // A caption may carry padding spaces; the accessible name drops them.
        tool->setAccessibleName(button.caption.trimmed());
        tool->setProperty("photoTool", true);
        tool->setMinimumWidth(56);
        connect(tool, &QToolButton::clicked, this, button.action);
        toolbar->addWidget(tool);
        m_buttons << tool;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(host, 0, Qt::AlignHCenter);
    layout->addLayout(toolbar);
}

PhotoPanel::StageFactory PhotoPanel::defaultStageFactory()
{
    return [](QWidget* host) -> Stage* {
        auto* stage = new QuickStage(QuickStage::Movie::ImagePreview, host);
        stage->widget()->setGeometry(host->rect());
        return stage;
    };
}

void PhotoPanel::preview(const QString& path)
{
    if (m_stage)
        m_stage->setVariable(QStringLiteral("vbAddImg"), path);
}

void PhotoPanel::showStored(const QString& storedPhoto)
{
    if (storedPhoto.trimmed().isEmpty()) {
        // With an empty value only the pending state changes, and the preview keeps whatever it
        // showed.
        m_pendingPhoto = ParticipantPhoto::pendingNo;
        return;
    }
    // fileOf() gives empty text for a value leading outside the home, which clears the preview
    // while the pending value still becomes "yes".
    preview(ParticipantPhoto::fileOf(m_home, storedPhoto));
    m_pendingPhoto = ParticipantPhoto::pendingYes;
}

void PhotoPanel::clearPreview()
{
    preview(QString());
}

void PhotoPanel::setButtonsEnabled(bool enabled)
{
    for (QToolButton* button : std::as_const(m_buttons))
        button->setEnabled(enabled);
}

void PhotoPanel::takePhoto()
{
    const QString picture = frmCamre::takePicture(m_dialogs, m_home, m_cameraFactory, m_texts.cameraCaller, window());
    // An empty result leaves both the preview and the pending value unchanged.
    if (picture.isEmpty())
        return;
    preview(picture);
    m_pendingPhoto = ParticipantPhoto::pendingCamera;
}

void PhotoPanel::choosePhoto()
{
    const QString path = m_dialogs.openFileName(QStringLiteral("添加照片"), m_texts.fileFilter);
    if (path.trimmed().isEmpty())
        return;
    // A cut-off JPEG is turned away here rather than saved. Non-JPEG files and files that cannot
    // be opened pass, as isComplete() reports them complete.
    if (!PhotoStore::isComplete(path)) {
        m_dialogs.warning(QStringLiteral("图片文件“%1”不完整（可能没有下载或复制完整），请重新选择。").arg(FileNameOf(path)));
        return;
    }
    preview(path);
    // The path itself becomes the pending value and is copied into the home only when the window
    // saves.
    m_pendingPhoto = path;
}

void PhotoPanel::clearPhoto()
{
    clearPreview();
    // Unlike clearPreview(), this also drops the photo, so the saved value will delete any stored
    // file.
    m_pendingPhoto = ParticipantPhoto::pendingNo;
}
