#pragma once

#include "AppContext.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class BulkToolDialog;
class QLabel;
class InterfaceTabPage;
class LinkLabel;
class PictureButton;
class TabStrip;
class frmStart;

// The main window: a borderless 757 x 448 window with the start page (two large buttons, tool strip) and the
// settings panel that slides down over it with three tabs (participants, prizes, interface).
class frmMain final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int panelHiddenTop = -247;
    static constexpr int panelShownTop = 96;
    static constexpr int panelStep = 30;

    explicit frmMain(AppContext& context, QWidget* parent = nullptr);

    // Calls other windows make back into the main window.
    void tjJX();
    void getLuckPos();
    void AddUserRefrash();
    void showSet();
    void reFrashObj();

    // Settings panel slide: one tick of the 10 ms timer.
    void panelTick();
    void hideSet();
    int panelTop() const;
    bool isPanelMoving() const { return m_panelTimer.isActive(); }
    frmStart* drawScreen() const;

    void selectTab(int index);
    int currentTab() const;

    // The reset button of the tool strip.
    void resetAllResults();
    // "查看中奖详情": the winners list, modal.
    void showWinnersList();
    // The start button: hides this window and opens the draw screen; shown again when it closes.
    void openDrawScreen();

    // Shortcut links of the participants tab to the bulk participant tools.
    void importFromExcel();
    void importFromTxt();
    void importPhotos();
    void generateNumbers();

    QString progressText() const { return m_progress; }
    qint64 totalQuota() const { return m_totalQuota; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildBanner();
    void buildStartPage();
    void buildToolStrip();
    void buildSettingsPanel();
    QWidget* buildParticipantsPage();
    QWidget* buildPrizesPage();
    QWidget* buildInterfacePage();
    void layoutStatistics();
    PictureButton* makeToolIcon(const QString& objectName, const QString& picture, const QString& tip, int left);
    bool passwordGuardsSettings();
    void runBulkTool(BulkToolDialog& tool);

    AppContext& m_context;
    QWidget* m_panel = nullptr;
    TabStrip* m_tabs = nullptr;
    QList<QWidget*> m_pages;
    QList<QLabel*> m_statLabels;
    QLabel* m_prizeIntro = nullptr;
    InterfaceTabPage* m_interfaceTab = nullptr;
    QLabel* m_progressStrip = nullptr;
    QLabel* m_progressPanel = nullptr;
    QTimer m_panelTimer;
    int m_panelDirection = 0;
    qint64 m_totalQuota = 0;
    qint64 m_prizeCount = 0;
    QString m_progress = QStringLiteral("0%");
    QPointer<frmStart> m_drawScreen;
};
