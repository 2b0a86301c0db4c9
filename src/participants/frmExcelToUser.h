#pragma once

#include "BulkToolDialog.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class WorkbookReader;

// Import of participants from one sheet of a workbook (.xls, .xlsx, .ods or .csv): ticked columns form the
// name that scrolls on the draw screen, the others the remark; replaces or appends to the list.
class frmExcelToUser final : public BulkToolDialog
{
    Q_OBJECT
public:
    // The opener has asked for the workbook; the dialog opens it at once.
    frmExcelToUser(MainDatabase& db, const QString& home, DialogService& dialogs, const QString& workbookPath,
                   QWidget* parent = nullptr);
    ~frmExcelToUser() override;

    // The file dialog of the openers.
    static QString fileDialogTitle() { return QStringLiteral("导入Excel文件"); }
    static QString fileDialogFilter();

    void selectSheet(int index);
    void setColumnTicked(int column, bool ticked);
    void refreshPreview();
    void startImport();

    // Not shown when "取消" was pressed while the workbook was being opened.
    int exec() override;

protected:
    QString runningQuestion() const override { return QStringLiteral("文件正在导入中，确认要退出么？"); }

private:
    void openWorkbook(const QString& path);
    // Runs work on a thread of its own while the window's events go on: after a moment the window shows
    // that it is reading and offers "取消". False when the window was closed first; work then finishes
    // unseen and its results are dropped, so it may only touch what it holds itself.
    bool readOffThread(const std::function<void()>& work);
    void loadColumns();
    void updateColumnTitles();
    QList<bool> tickedColumns() const;
    void setChoosing(bool enabled);
    void appendReport(const QString& line);
    void flushReport();

    std::shared_ptr<WorkbookReader> m_book;   // shared with the reading thread while one runs
    bool m_reading = false;
    bool m_openCancelled = false;
    QString m_path;
    int m_sheet = -1;
    int m_columnCount = 0;
    QString m_pendingReport;

    QLabel* m_labPath = nullptr;
    QListWidget* m_lstSheet = nullptr;
    QTreeWidget* m_lstColumns = nullptr;
    QCheckBox* m_chkTitle = nullptr;
    QLineEdit* m_txtJoin = nullptr;
    QRadioButton* m_optReplace = nullptr;
    QRadioButton* m_optAppend = nullptr;
    QGroupBox* m_fraPreview = nullptr;
    QTreeWidget* m_lstPreview = nullptr;
    QPlainTextEdit* m_txtReport = nullptr;
    QProgressBar* m_prgImport = nullptr;
    QLabel* m_labResult = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdOk = nullptr;
};
