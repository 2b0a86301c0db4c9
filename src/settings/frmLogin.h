#pragma once

#include "SettingsDialog.h"

class DialogService;
class MainDatabase;
class QLineEdit;

// The password prompt "密码验证". Accepted once the administrator password is entered; the opener then goes
// where loginPurpose says: "setluck" the settings page, "setpass" the password settings.
class frmLogin final : public SettingsDialog
{
    Q_OBJECT
public:
    frmLogin(MainDatabase& db, DialogService& dialogs, const QString& loginPurpose, QWidget* parent = nullptr);

    QString loginPurpose() const { return m_loginPurpose; }
    void confirm();

private:
    MainDatabase& m_db;
    DialogService& m_dialogs;
    QString m_loginPurpose;
    QLineEdit* m_txtPwd = nullptr;
};
