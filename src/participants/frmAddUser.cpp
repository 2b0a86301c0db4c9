/*
 * Builds the add dialog: a form of name, remark and distinguishing number beside a PhotoPanel,
 * with add and cancel buttons. addUser is the only path that writes. It checks the trimmed name,
 * rejects a name and remark pair already in UserList, takes the next free ID from MainDatabase,
 * stores any pending photo under that ID, then inserts the row. Only a successful insert records
 * m_addedId and accepts the dialog, and the caller reads that ID after exec returns.
 */
#include "frmAddUser.h"

#include "DialogService.h"
#include "MainDatabase.h"
#include "ParticipantPhoto.h"
#include "SharedHelpers.h"
#include "UserListTable.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit* makeEdit(const char* name, const QString& label, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The accessible name is the label without its last character, the trailing colon of labels
    // such as "抽奖名单：".
    edit->setAccessibleName(label.chopped(1));
    return edit;
}

} // namespace

frmAddUser::frmAddUser(MainDatabase& db, const QString& home, DialogService& dialogs, CameraFactory cameraFactory,
                       const PhotoPanel::StageFactory& stageFactory, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_home(home)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmAddUser"));
    setWindowTitle(QStringLiteral("新增 - 抽奖名单"));
    setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: #8a1418; } #labHint { color: #9a6a6c; }"));

    auto* info = new QGroupBox(QStringLiteral("名单信息"), this);
    info->setObjectName(QStringLiteral("fraInfo"));
    const QString nameLabel = QStringLiteral("抽奖名单：");
    const QString partLabel = QStringLiteral("备注信息：");
    const QString numLabel = QStringLiteral("区分编号：");
    m_txtName = makeEdit("txtName", nameLabel, info);
    m_txtName->setMaxLength(255);
    m_txtPart = makeEdit("txtPart", partLabel, info);
    m_txtPart->setMaxLength(255);
    m_txtNum = makeEdit("txtNum", numLabel, info);
    m_txtNum->setText(QStringLiteral("0"));
    m_txtNum->setToolTip(QStringLiteral("用于对抽奖条件进行筛选的标识号码"));
    // Eighteen digits always fit in a qint64, whose largest value has nineteen. Together with the
    // digits-only validator, the box cannot hold a number too large for toLongLong.
    m_txtNum->setMaxLength(18);
    m_txtNum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_txtNum));
    auto* hint = new QLabel(QStringLiteral("提示：如您只抽取文字信息，照片可以保留为空！"), info);
    hint->setObjectName(QStringLiteral("labHint"));
    hint->setWordWrap(true);
    auto* form = new QFormLayout(info);
    form->setContentsMargins(12, 18, 12, 12);
    form->setVerticalSpacing(12);
    for (const auto& [label, edit] : {std::pair{nameLabel, m_txtName}, std::pair{partLabel, m_txtPart},
                                      std::pair{numLabel, m_txtNum}}) {
        auto* text = new QLabel(label, info);
        // The label is made the buddy of its edit, tying the two together for focus and
        // accessibility.
        text->setBuddy(edit);
        form->addRow(text, edit);
    }
    form->addRow(hint);

    auto* photoFrame = new QGroupBox(QStringLiteral("照片信息"), this);
    photoFrame->setObjectName(QStringLiteral("fraPhoto"));
    m_photo = new PhotoPanel({QStringLiteral("拍照 "), QStringLiteral("图片 "), QStringLiteral("清空 "),
                              QStringLiteral("图片文件|*.jpg;*.gif;*.bmp;*.jpeg;*.png"), QStringLiteral("frmAddUser")},
                             dialogs, home, std::move(cameraFactory), stageFactory, photoFrame);
    m_photo->clearPreview();
    auto* photoLayout = new QVBoxLayout(photoFrame);
    photoLayout->setContentsMargins(10, 18, 10, 10);
    photoLayout->addWidget(m_photo);

    auto* cmdAdd = new QPushButton(QStringLiteral("添加"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setMinimumSize(96, 32);
    cmdAdd->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setMinimumSize(96, 32);
    // Only 添加 is the default button, so Enter in a field adds rather than cancels.
    cmdCancel->setAutoDefault(false);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAddUser::addUser);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* frames = new QHBoxLayout;
    frames->setSpacing(12);
    frames->addWidget(info, 1);
    frames->addWidget(photoFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addSpacing(16);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(frames);
    layout->addLayout(buttons);

    setMinimumWidth(560);
    adjustSize();
    CenterOnFirstShow(this, parent ? parent->window() : nullptr);
}

void frmAddUser::addUser()
{
    // Name and remark are trimmed once, so the duplicate check and the insert see the same text.
    const QString name = m_txtName->text().trimmed();
    const QString part = m_txtPart->text().trimmed();
    if (name.isEmpty()) {
        m_dialogs.info(QStringLiteral("请输入抽奖名单!"));
        m_txtName->setFocus();
        return;
    }
    // A matching name and remark pair stops the add before any ID is taken or photo stored.
    if (m_db.RecordExists(QStringLiteral("UserList"), QStringLiteral("UserName"), QStringLiteral("UserPart"), name, part, 0)) {
        m_dialogs.message(DialogService::Icon::Critical, QStringLiteral("新增失败"),
                          QStringLiteral("名单重复,已经存在同样的人员信息"));
        return;
    }
    // No ID means MainDatabase failed. Its lastError is shown and nothing is written.
    const std::optional<qint64> id = m_db.NextFreeId(QStringLiteral("UserList"), QStringLiteral("ID"));
    if (!id) {
        m_dialogs.error(m_db.lastError());
        return;
    }
    bool numeric = false;
    // An empty or non-numeric box leaves numeric false, and the row gets 0.
    const qint64 diffNum = m_txtNum->text().trimmed().toLongLong(&numeric);
    // The photo is stored before the insert because the row must name its file. An empty previous
    // photo is passed, since a new row has none. A photo problem is shown but does not stop the
    // add.
    const ParticipantPhoto::Outcome photo = ParticipantPhoto::apply(m_home, *id, m_photo->pendingPhoto(), QString());
    if (!photo.problem.isEmpty())
        m_dialogs.warning(photo.problem);
    QString error;
    if (!UserListTable::insert(m_db, *id, name, part, numeric ? diffNum : 0, photo.userPhoto, &error)) {
        // On a failed insert the file apply just stored is removed, so no photo is left without
        // its row.
        ParticipantPhoto::removeFile(m_home, photo.userPhoto);
        m_dialogs.error(error);
        return;
    }
    // Set only after a successful insert. On every other path addedId stays 0, which frmAdminUser
    // checks.
    m_addedId = *id;
    accept();
}
