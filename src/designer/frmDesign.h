#pragma once

#include "TemplateDatabase.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>

class BlockStylePanel;
class DialogService;
class MainSettings;
class PageRenderer;
class PlayStylePanel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QScrollBar;
class QStackedWidget;
class QTabBar;
class QToolBar;
class Stage;
class TemplateWorkingCopy;
class frmSkinBack;

// What the designer needs from the main window.
struct DesignerContext {
    QString home;   // ends in "/"
    MainSettings& settings;
    QString iniPath;
    DialogService& dialogs;
    QString mainTitle;
    QString subtitle;
    // Sample of the block preview: the longest participant name, or "演示文字".
    QString sampleName = QStringLiteral("演示文字");
};

// "模板编辑": edits the working copy of one template on the designer movie. Every change is written to the
// working copy at once; save copies it over the template, close asks first, restore brings back the factory copy.
class frmDesign final : public QDialog
{
    Q_OBJECT
public:
    // stage replaces the designer movie (tests); without it the window creates its QuickStage.
    frmDesign(TemplateWorkingCopy& copy, const DesignerContext& context, QWidget* parent = nullptr, Stage* stage = nullptr);
    ~frmDesign() override;

    // Opens the connection on the working copy; false after an error box when it cannot be opened.
    bool openWorkingCopy();

    // Modal dialogs the designer opens (editors, restore window) run through this; tests replace it.
    using DialogRunner = std::function<int(QDialog&)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // The user operations.
    void addText();
    void addScrollText();
    void addPicture();
    void addAnimation();
    void moveLayer(bool up);
    void editSelected();
    void deleteSelected();
    void setFixedVisible(const QString& name, bool visible);
    void setZoom(int percent);
    void switchTab(int index);
    bool saveDesign();
    void restoreTemplate();
    void reloadDb();
    // Change test: the save button is enabled exactly when the working copy differs from the template.
    void isDbRefrash();

    Stage* stage() const { return m_stage; }
    TemplateDatabase& database() { return m_db; }
    QString selectedName() const { return m_selectedName; }
    bool isSaveEnabled() const;
    int nextX() const { return m_nextX; }
    int nextY() const { return m_nextY; }
    int pageWidth() const { return m_pageW; }
    int pageHeight() const { return m_pageH; }
    QMenu* contextMenu() const { return m_menu; }
    BlockStylePanel* blockPanel() const { return m_blockPanel; }
    PlayStylePanel* playPanel() const { return m_playPanel; }

    static const QStringList& fixedNames();

    // Closing (window close, "退出设计", Esc) asks about unsaved changes first.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildElementPanel();
    void onStageCommand(const QString& command, const QString& args);
    void onLoaded();
    void onSelected(const QString& args);
    void onChanged(const QString& args);
    void updateSelectionTools();
    void renderPage();
    void addPictureKind(bool animation);
    void advancePlacement();
    QString newName(const QString& prefix) const;
    std::optional<int> newDepth();
    void layoutStage();
    void setSaveEnabled(bool enabled);
    // Asks about unsaved changes, settles the files and deletes the working copy; false keeps the designer open.
    bool closeDesigner();

    TemplateWorkingCopy& m_copy;
    DesignerContext m_ctx;
    TemplateDatabase m_db;
    Stage* m_stage = nullptr;
    QWidget* m_stageWidget = nullptr;
    std::unique_ptr<PageRenderer> m_renderer;
    DialogRunner m_runDialog;

    QString m_selectedName;
    QString m_editTarget;
    int m_pageW = 1024;
    int m_pageH = 768;
    int m_zoom = 100;
    int m_nextX = 50;
    int m_nextY = 50;
    bool m_isLoading = false;
    bool m_closed = false;

    QToolBar* m_tbToolBar = nullptr;
    QAction* m_saveAction = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_panelHeader = nullptr;
    QStackedWidget* m_sidePanels = nullptr;
    QLabel* m_titleBar = nullptr;
    QToolBar* m_toolAdd = nullptr;
    QToolBar* m_toolbarObj = nullptr;
    QAction* m_layerUp = nullptr;
    QAction* m_layerDown = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_delete = nullptr;
    QComboBox* m_comboSize = nullptr;
    QWidget* m_pageArea = nullptr;
    QLabel* m_loadingBox = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QLabel* m_statusMsg = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_menuEdit = nullptr;
    QAction* m_menuDelete = nullptr;
    QAction* m_menuUp = nullptr;
    QAction* m_menuDown = nullptr;
    QMap<QString, QCheckBox*> m_fixedBoxes;
    BlockStylePanel* m_blockPanel = nullptr;
    PlayStylePanel* m_playPanel = nullptr;
};
