#pragma once

#include "BulkToolDialog.h"

#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;

// Turns picture files into participants: name and remark from the file name ("张三.jpg", "张三,宣传部.jpg"),
// the picture stored as the participant's photo, optionally shrunk to fit a square bound.
class frmPhotoToUser final : public BulkToolDialog
{
    Q_OBJECT
public:
    frmPhotoToUser(MainDatabase& db, const QString& home, DialogService& dialogs, QWidget* parent = nullptr);

    // "选择..": asks for the pictures; cancelling keeps the list.
    void chooseFiles();
    void setFiles(const QStringList& paths);
    QStringList files() const { return m_files; }
    void startImport();

protected:
    QString runningQuestion() const override { return QStringLiteral("照片正在导入中，确认要退出么？"); }

private:
    void updateBound();

    QStringList m_files;

    QRadioButton* m_optAppend = nullptr;
    QRadioButton* m_optReplace = nullptr;
    QLabel* m_labStatus = nullptr;
    QPushButton* m_cmdChoose = nullptr;
    QProgressBar* m_prgImport = nullptr;
    QCheckBox* m_chkShrink = nullptr;
    QSlider* m_sldSize = nullptr;
    QLabel* m_labBound = nullptr;
    QPlainTextEdit* m_txtResult = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdOk = nullptr;
};
