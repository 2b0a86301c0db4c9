#pragma once

#include "CameraDevice.h"
#include "PhotoPanel.h"
#include "UserListTable.h"

#include <QDialog>
#include <functional>

class DialogService;
class MainDatabase;
class MainSettings;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeView;
class Stage;
class UserListModel;

// "抽奖名单 - 管理": the participants one page of 1000 at a time, with search, four sorts, the edit panel
// (name, remark, distinguishing number, photo), batch distinguishing number, deletion with the photo
// files, export of the page and the doors to the add dialog and the four bulk tools.
class frmAdminUser final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;

    enum class BulkTool { Excel, Text, Photos, Numbers };
    // Opens a bulk tool; path is the chosen file for Excel and Text, empty otherwise. When the tool ends
    // with "确定" the opener lists again with rdUserLst({}, {}, 1).
    using BulkToolHandler = std::function<void(BulkTool tool, const QString& path)>;

    frmAdminUser(MainDatabase& db, MainSettings& settings, const QString& home, const QString& iniPath,
                 DialogService& dialogs, CameraFactory cameraFactory,
                 const PhotoPanel::StageFactory& stageFactory = {}, QWidget* parent = nullptr);
    ~frmAdminUser() override;

    // Lists the page wanted of the rows whose name contains search; selects and loads the row of
    // selectKey ("K" + ID) when it is on the page.
    void rdUserLst(const QString& selectKey, const QString& search, qint64 page);

    void setBulkToolHandler(BulkToolHandler handler) { m_bulkTool = std::move(handler); }

    qint64 currentPage() const { return m_page; }
    qint64 pageCount() const { return m_pageCount; }
    QString pendingPhoto() const { return m_photo->pendingPhoto(); }
    Stage* previewStage() const { return m_photo->stage(); }
    UserListModel* model() const { return m_model; }
    // The row key selected in the list, empty when none.
    QString selectedKey() const;

    // Operations behind the controls.
    void loadUser(int row);
    void saveEdit();
    void batchDiffNum();
    void deleteChecked();
    void exportPage();
    void addUser();
    void toggleSelectAll();
    void openBulkTool(BulkTool tool);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildEditPanel();
    void buildBottom();
    void layoutWindow();
    void setEditEnabled(bool enabled);
    void selectRow(int row);
    void onStageCommand(const QString& command, const QString& args);
    void onCurrentRowChanged();
    QString searchText() const;
    void writeStatistics(qint64 total);

    MainDatabase& m_db;
    MainSettings& m_settings;
    QString m_home;
    QString m_iniPath;
    DialogService& m_dialogs;
    CameraFactory m_cameraFactory;
    PhotoPanel::StageFactory m_stageFactory;
    BulkToolHandler m_bulkTool;

    qint64 m_page = 1;
    qint64 m_pageCount = 0;
    bool m_listing = false;

    QToolBar* m_toolbar = nullptr;
    QCheckBox* m_chkAll = nullptr;
    QToolButton* m_cmdAll = nullptr;
    QLineEdit* m_txtSearch = nullptr;
    QComboBox* m_comboSort = nullptr;
    QComboBox* m_comboCheckIn = nullptr;
    QTreeView* m_list = nullptr;
    UserListModel* m_model = nullptr;

    QGroupBox* m_fraEdit = nullptr;
    QLineEdit* m_txtName = nullptr;
    QLineEdit* m_txtPart = nullptr;
    QLineEdit* m_txtNum = nullptr;
    PhotoPanel* m_photo = nullptr;
    QPushButton* m_cmdSave = nullptr;

    QLabel* m_labTotal = nullptr;
    QLabel* m_labLuck = nullptr;
    QLabel* m_labForfeit = nullptr;
    QWidget* m_stats = nullptr;
    QLabel* m_labPage = nullptr;
    QPushButton* m_cmdPrev = nullptr;
    QPushButton* m_cmdNext = nullptr;
    QPushButton* m_cmdBatch = nullptr;
    QPushButton* m_cmdExport = nullptr;
};
