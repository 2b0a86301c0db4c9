/*
 * Builds the "增加奖项" dialog, with a group of prize fields beside a group holding the picture box,
 * and the 添加 and 取消 buttons. On 添加 the input is validated, where a name or a pending picture is
 * enough. The next prize id is then taken, the pending picture is stored under that id, and only
 * after that is the record added. The dialog is accepted with the id kept for addedId(), while any
 * failing step leaves it open.
 */
#include "frmAddJP.h"

#include "DialogService.h"
#include "PrizeFields.h"
#include "PrizeForm.h"
#include "PrizePictureBox.h"
#include "PrizeQueries.h"
#include "PrizeStyle.h"
#include "SharedHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pairs of a description and its patterns, separated by '|', handed to the picture box together
// with the "拍照" caption.
const QString fileFilter = QStringLiteral(
    "图片文件(*.png,*.jpg,*.gif,*.bmp)|*.png;*.jpg;*.gif;*.bmp|PNG Files(*.png)|*.png|JPG Files(*.jpg)|*.jpg|"
    "GIF Files(*.gif)|*.gif|BMP Files(*.bmp)|*.bmp");
}

frmAddJP::frmAddJP(MainDatabase& db, const QString& home, DialogService& dialogs, Stage* preview, QWidget* parent)
    : QDialog(parent), m_db(db), m_home(home), m_dialogs(dialogs)
{
    CenterOnFirstShow(this);
    setObjectName(QStringLiteral("frmAddJP"));
    setWindowTitle(QStringLiteral("增加奖项"));
    setStyleSheet(PrizeStyle::sheet());

    auto* fieldsFrame = new QGroupBox(QStringLiteral("奖项设置"), this);
    fieldsFrame->setObjectName(QStringLiteral("fraJX"));
    m_fields = new PrizeFields(fieldsFrame);
    m_fields->setMinimumWidth(280);
    auto* fieldsColumn = new QVBoxLayout(fieldsFrame);
    fieldsColumn->addWidget(m_fields);
    fieldsColumn->addStretch();

    auto* pictureFrame = new QGroupBox(QStringLiteral("奖品图片"), this);
    pictureFrame->setObjectName(QStringLiteral("fraPhoto"));
    m_picture = new PrizePictureBox(m_dialogs, QStringLiteral("拍照"), fileFilter, preview, pictureFrame);
    auto* pictureColumn = new QVBoxLayout(pictureFrame);
    pictureColumn->addWidget(m_picture);
    pictureColumn->addStretch();

    auto* add = new QPushButton(QStringLiteral("添加"), this);
    add->setObjectName(QStringLiteral("cmdAdd"));
    add->setAccessibleName(add->text());
    add->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAccessibleName(cancel->text());
    connect(add, &QPushButton::clicked, this, &frmAddJP::add);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* frames = new QHBoxLayout;
    frames->addWidget(fieldsFrame, 1);
    frames->addWidget(pictureFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addLayout(frames);
    column->addLayout(buttons);
    // Fixed at the size the finished layouts ask for, so this has to come after every widget and
    // layout is in place.
    setFixedSize(sizeHint());
}

void frmAddJP::setCamera(CameraCapture camera)
{
    m_picture->setCamera(std::move(camera));
}

void frmAddJP::add()
{
    PrizeForm::Values values;
    // The fields are told whether a picture is pending because under NameOrPicture a prize without
    // a name passes only when it has a picture; on success values feeds record() below.
    if (const auto problem = PrizeForm::validate(m_fields->input(!m_picture->pending().isNone()),
                                                 PrizeForm::NameRule::NameOrPicture, values)) {
        m_dialogs.info(problem->message);
        m_fields->focusField(problem->field);
        return;
    }

    PrizeQueries queries(m_db);
    PrizeRecord prize = m_fields->record(values);
    // The id is taken first because storePending is given prize.id for the picture it stores.
    if (!queries.nextId(prize.id)) {
        m_dialogs.error(queries.lastError());
        return;
    }
    const std::optional<QString> picture = m_picture->storePending(m_home, prize.id, false);
    // Without a stored picture path nothing is added and the dialog stays open; no message is
    // shown here.
    if (!picture)
        return;
    prize.jpPhoto = *picture;
    if (!queries.add(prize)) {
        m_dialogs.error(queries.lastError());
        return;
    }
    // Set only after the record was added, so addedId() stays 0 for a dialog that was cancelled or
    // failed.
    m_addedId = prize.id;
    accept();
}
