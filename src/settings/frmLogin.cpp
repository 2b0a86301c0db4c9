/*
 * Asks for the administrator password and accepts the dialog only when PasswordTable finds the
 * digest of the entry in the database. The constructor builds the masked box and a red hint that
 * names the default password. The hint is shown only while that default's digest is still stored.
 * confirm, wired to the default button, trims the entry, checks it and reports each outcome
 * through the DialogService.
 */
#include "frmLogin.h"

#include "DialogService.h"
#include "PasswordTable.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(MainDatabase& db, DialogService& dialogs, const QString& loginPurpose, QWidget* parent)
    : SettingsDialog(parent), m_db(db), m_dialogs(dialogs), m_loginPurpose(loginPurpose)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("密码验证"));
    setFixedSize(320, 190);

    auto* frame = new QGroupBox(QStringLiteral("请输入管理密码"), this);
    frame->setObjectName(QStringLiteral("fraPwd"));
    m_txtPwd = new QLineEdit(frame);
    m_txtPwd->setObjectName(QStringLiteral("txtPwd"));
    m_txtPwd->setEchoMode(QLineEdit::Password);
    m_txtPwd->setMaxLength(16);
    m_txtPwd->setAlignment(Qt::AlignCenter);
    m_txtPwd->setMinimumHeight(30);
    QFont large = m_txtPwd->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    m_txtPwd->setFont(large);
    nameControl(m_txtPwd, frame->title());
    auto* hint = new QLabel(QStringLiteral("系统默认密码为 %1 ").arg(QString::fromLatin1(PasswordTable::defaultPassword)), frame);
    hint->setObjectName(QStringLiteral("labDefault"));
    hint->setStyleSheet(QStringLiteral("color: #d01010;"));
    hint->setAlignment(Qt::AlignCenter);
    // The default is named only while it still opens the settings: after a change it would only lead
    // to "密码错误".
    bool defaultStored = false;
    // A failed lookup passes no error string and counts as not stored, so a database error only
    // hides the hint and raises no dialog.
    if (!PasswordTable::digestStored(m_db, PasswordTable::digest(QString::fromLatin1(PasswordTable::defaultPassword)),
                                     defaultStored, nullptr))
        defaultStored = false;
    hint->setVisible(defaultStored);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_txtPwd);
    frameLayout->addWidget(hint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    QPushButton* ok = addButtonRow(layout, QStringLiteral("确定"), QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmLogin::confirm);
}

void frmLogin::confirm()
{
    // Spaces around the entry are dropped before hashing, so " abc " is checked the same as "abc".
    const QString entry = m_txtPwd->text().trimmed();
    if (entry.isEmpty()) {
        m_dialogs.message(DialogService::Icon::Warning, QStringLiteral("提示"), QStringLiteral("请输入密码!"));
        m_txtPwd->setFocus();
        return;
    }
    bool stored = false;
    QString error;
    // A database failure shows its error and leaves the typed entry in place, unlike a wrong
    // password, which clears the box.
    if (!PasswordTable::digestStored(m_db, PasswordTable::digest(entry), stored, &error)) {
        m_dialogs.error(error);
        return;
    }
    if (!stored) {
        m_dialogs.message(DialogService::Icon::Critical, QStringLiteral("提示"), QStringLiteral("密码错误"));
        m_txtPwd->clear();
        m_txtPwd->setFocus();
        return;
    }
    accept();
}
