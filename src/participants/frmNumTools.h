#pragma once

#include "BulkToolDialog.h"
#include "NumberCodes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// Replaces the participant list by generated codes (prefix, number, suffix), skipping codes that contain
// any of the masked digit strings.
class frmNumTools final : public BulkToolDialog
{
    Q_OBJECT
public:
    frmNumTools(MainDatabase& db, const QString& home, DialogService& dialogs, QWidget* parent = nullptr);

    NumberCodes codes() const;
    QString demoText() const;
    // Recomputes the demo after a change of the start, end, prefix, suffix or fill character.
    void updateDemo(QLineEdit* changed);
    void startGenerating();

protected:
    QString runningQuestion() const override { return QStringLiteral("编号正在生成当中...，确认要退出么？"); }

private:
    QLineEdit* m_txtStart = nullptr;
    QLineEdit* m_txtEnd = nullptr;
    QLineEdit* m_txtPrefix = nullptr;
    QLineEdit* m_txtSuffix = nullptr;
    QCheckBox* m_chkFill = nullptr;
    QLineEdit* m_txtFill = nullptr;
    QLineEdit* m_txtMask = nullptr;
    QLabel* m_labDemo = nullptr;
    QWidget* m_picModes = nullptr;
    QWidget* m_fraResult = nullptr;
    QProgressBar* m_prgCreate = nullptr;
    QPlainTextEdit* m_txtMasked = nullptr;
    QLabel* m_labResult = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdOk = nullptr;
};
