#pragma once

#include "SettingsDialog.h"

class DialogService;
class MainDatabase;
class QCheckBox;
class QLineEdit;

// Password settings "密码设置": switches the administrator password on or off and sets a new one; with both
// boxes left empty the stored password stays.
class frmPass final : public SettingsDialog
{
    Q_OBJECT
public:
    frmPass(MainDatabase& db, DialogService& dialogs, QWidget* parent = nullptr);

    void confirm();

private:
    MainDatabase& m_db;
    DialogService& m_dialogs;
    QCheckBox* m_chkPass = nullptr;
    QLineEdit* m_txtPwd1 = nullptr;
    QLineEdit* m_txtPwd2 = nullptr;
};
