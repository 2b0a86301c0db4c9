#pragma once

#include "BulkToolDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// Import of participants from a text file, one per line: the name before the first separator, the remark
// after it (a .csv file too, its title row skipped on request). The encoding is recognised (UTF-8, UTF-16 with
// or without byte-order mark, else GB18030); text holding NUL characters is refused, over-long lines are cut.
class frmTxtToUser final : public BulkToolDialog
{
    Q_OBJECT
public:
    frmTxtToUser(MainDatabase& db, const QString& home, DialogService& dialogs, const QString& textPath,
                 QWidget* parent = nullptr);

    static QString fileDialogTitle() { return QStringLiteral("导入Txt文件"); }
    static QString fileDialogFilter()
    {
        return QStringLiteral("文本文件(*.txt;*.csv)|*.txt;*.csv;*.TXT;*.CSV");
    }

    void startImport();

protected:
    QString runningQuestion() const override { return QStringLiteral("文件正在导入中，确认要退出么？"); }

private:
    void setChoosing(bool enabled);
    void flushReport();

    QString m_path;
    QString m_pendingReport;

    QLineEdit* m_txtSeparator = nullptr;
    QCheckBox* m_chkTitle = nullptr;
    QGroupBox* m_fraOptions = nullptr;
    QRadioButton* m_optReplace = nullptr;
    QRadioButton* m_optAppend = nullptr;
    QPlainTextEdit* m_txtReport = nullptr;
    QProgressBar* m_prgImport = nullptr;
    QLabel* m_labResult = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdOk = nullptr;
};
