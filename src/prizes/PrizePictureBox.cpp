/*
 * Lets the operator give a prize a picture by camera, file dialog or clearing, and shows it in a
 * preview stage. The choice is held as the pending picture until the window calls storePending().
 * Each toolbar button ends in setPending(), which records the choice and sends its path to the
 * stage. storePending() hands the picture to PrizePicture::store() and turns the outcome into
 * dialogs. "msg" commands from the stage are shown as messages.
 */
#include "PrizePictureBox.h"

#include "DialogService.h"
#include "QuickStage.h"
#include "Stage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QQuickWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int previewWidth = 189;
constexpr int previewHeight = 152;
}

PrizePictureBox::PrizePictureBox(DialogService& dialogs, const QString& cameraCaption, const QString& fileFilter,
                                 Stage* preview, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_fileFilter(fileFilter)
{
    setObjectName(QStringLiteral("PrizePictureBox"));
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("picPhoto"));
    area->setFixedSize(previewWidth, previewHeight);
    // A caller's stage is used as given and is not put into the preview frame here. Only the
    // created one is sized to fill it.
    if (preview) {
        m_stage = preview;
    } else {
        auto* quick = new QuickStage(QuickStage::Movie::ImagePreview, area);
        quick->widget()->setObjectName(QStringLiteral("imgPreview"));
        quick->widget()->setGeometry(0, 0, previewWidth, previewHeight);
        m_stage = quick;
    }
    connect(m_stage, &Stage::fsCommand, this, &PrizePictureBox::handleStageCommand);

    const struct {
        const char* name;
        QString caption;
        QString tip;
        void (PrizePictureBox::*action)();
    } tools[] = {
        {"toolCamera", cameraCaption, QString(), &PrizePictureBox::takePicture},
        {"toolPick", QStringLiteral("选择"), QStringLiteral("选择奖品图片文件"), &PrizePictureBox::choosePicture},
        {"toolClear", QStringLiteral("清除"), QStringLiteral("清除奖品图片"), &PrizePictureBox::clearPicture},
    };
    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(4);
    // The camera button must stay first in the table: setCamera() sets its tooltip through
    // m_tools.first(). That is why setCamera({}) runs only after this loop.
    for (const auto& tool : tools) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(tool.name));
        button->setText(tool.caption);
        button->setToolTip(tool.tip);
        button->setAccessibleName(tool.caption.trimmed());
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, tool.action);
        toolbar->addWidget(button);
        m_tools << button;
    }
    toolbar->addStretch();
    setCamera({});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area, 0, Qt::AlignHCenter);
    column->addLayout(toolbar);
    // An empty path starts the preview blank while m_pending stays none.
    showPreview({});
}

void PrizePictureBox::handleStageCommand(const QString& command, const QString& args)
{
    if (command == QLatin1String("msg"))
        m_dialogs.message(DialogService::Icon::Information, QStringLiteral("AS 消息"), args);
}

void PrizePictureBox::setCamera(CameraCapture camera)
{
    m_camera = std::move(camera);
    // An empty function counts as no camera, the same test takePicture() makes before calling it.
    m_tools.first()->setToolTip(m_camera ? QStringLiteral("用摄像头拍摄奖品图片") : QStringLiteral("摄像头不可用"));
}

void PrizePictureBox::showPreview(const QString& absolutePath)
{
    m_stage->setVariable(QStringLiteral("vbAddImg"), absolutePath);
}

void PrizePictureBox::setPending(const PendingPicture& pending)
{
    m_pending = pending;
    // Clearing passes none, whose path is empty, so the preview blanks as well.
    showPreview(pending.path);
}

void PrizePictureBox::setToolsEnabled(bool enabled)
{
    for (QToolButton* tool : m_tools)
        tool->setEnabled(enabled);
}

std::optional<QString> PrizePictureBox::storePending(const QString& home, qint64 id, bool deleteOldOnNone)
{
    const PrizePicture::Stored picture = PrizePicture::store(home, id, m_pending, deleteOldOnNone);
    if (!picture.ok) {
        m_dialogs.error(picture.error);
        return std::nullopt;
    }
    // A missing camera picture is only a warning: the returned path is then empty and the prize is
    // stored without a picture.
    if (picture.cameraFailed)
        m_dialogs.warning(QStringLiteral("因拍摄照片失败,照片保存未成功!"));
    return picture.relativePath;
}

void PrizePictureBox::takePicture()
{
    if (!m_camera) {
        m_dialogs.warning(QStringLiteral("摄像头不可用,无法拍照!"));
        return;
    }
    const QString path = m_camera(window());
    // An empty path means the operator cancelled, so the current pending picture is kept.
    if (!path.isEmpty())
        setPending(PendingPicture::camera(path));
}

void PrizePictureBox::choosePicture()
{
    const QString path = m_dialogs.openFileName(QStringLiteral("添加奖品图片"), m_fileFilter).trimmed();
    if (!path.isEmpty())
        setPending(PendingPicture::file(path));
}

void PrizePictureBox::clearPicture()
{
    setPending(PendingPicture::none());
}
