/*
 * Lets the administrator switch password protection on or off and optionally set a new password,
 * stored through PasswordTable. The constructor ticks the check box from the stored switch when
 * one exists. The two masked boxes are enabled only while the box is ticked. confirm requires the
 * boxes to match when protection is on, hashes a new password only if one was typed, and saves the
 * switch and the digest in one call.
 */
#include "frmPass.h"

#include "DialogService.h"
#include "PasswordTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPass::frmPass(MainDatabase& db, DialogService& dialogs, QWidget* parent)
    : SettingsDialog(parent), m_db(db), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmPass"));
    setWindowTitle(QStringLiteral("密码设置"));
    setFixedSize(330, 230);

    m_chkPass = new QCheckBox(QStringLiteral("是否启用密码保护"), this);
    m_chkPass->setObjectName(QStringLiteral("chkPass"));
    nameControl(m_chkPass, m_chkPass->text());

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraPwd"));
    m_txtPwd1 = new QLineEdit(frame);
    m_txtPwd1->setObjectName(QStringLiteral("txtPwd1"));
    m_txtPwd2 = new QLineEdit(frame);
    m_txtPwd2->setObjectName(QStringLiteral("txtPwd2"));
    for (QLineEdit* box : {m_txtPwd1, m_txtPwd2}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(16);
        box->setEnabled(false);
    }
    auto* hint = new QLabel(QStringLiteral("保持原密码请保留为空!"), frame);
    hint->setObjectName(QStringLiteral("labHint"));
    hint->setStyleSheet(QStringLiteral("color: #d01010;"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(labelFor(QStringLiteral("输入密码∶"), m_txtPwd1, frame), 0, 0);
    grid->addWidget(m_txtPwd1, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("确认密码∶"), m_txtPwd2, frame), 1, 0);
    grid->addWidget(m_txtPwd2, 1, 1);
    grid->addWidget(hint, 2, 0, 1, 2);
    connect(m_chkPass, &QCheckBox::toggled, this, [this](bool on) {
        m_txtPwd1->setEnabled(on);
        m_txtPwd2->setEnabled(on);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chkPass);
    layout->addWidget(frame);
    QPushButton* ok = addButtonRow(layout, QStringLiteral("确定"), QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmPass::confirm);

    bool exists = false;
    int isPassWord = 0;
    QString error;
    // With no stored switch, or on a read error, the box stays unticked; only a stored value of 1
    // ticks it.
    if (!PasswordTable::readSwitch(m_db, exists, isPassWord, &error))
        m_dialogs.error(error);
    else if (exists)
        m_chkPass->setChecked(isPassWord == 1);
}

void frmPass::confirm()
{
    const bool on = m_chkPass->isChecked();
    const QString first = m_txtPwd1->text().trimmed();
    const QString second = m_txtPwd2->text().trimmed();
    // A mismatch is ignored when protection is off. With the box ticked, "abc" against "abd" stops
    // here and puts the cursor at the end of the second box.
    if (on && first != second) {
        m_dialogs.warning(QStringLiteral("两次输入的密码不一致"));
        m_txtPwd2->setFocus();
        m_txtPwd2->end(false);
        return;
    }
    // Protection off, or blank boxes after trimming, give an empty digest, so no new password is
    // hashed in either case.
    const QString newDigest = on && !first.isEmpty() ? PasswordTable::digest(first) : QString();
    QString error;
    if (!PasswordTable::save(m_db, on ? 1 : 0, newDigest, &error)) {
        m_dialogs.error(error);
        return;
    }
    m_dialogs.message(DialogService::Icon::Information, QStringLiteral("提示"), QStringLiteral("设置成功!"));
    accept();
}
