#pragma once

#include "AppContext.h"

#include <QList>
#include <QStringList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class BulkToolDialog;
class CheckInServer;
class LiveCopy;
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
    ~frmMain() override;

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

    // 实时备份: refreshed after every change of the results or the participants (see requestLiveCopy).
    LiveCopy& liveCopy() { return *m_liveCopy; }
    // Asks for a refresh of the live copy in the background; nothing when no folder is chosen.
    void requestLiveCopy();

    void selectTab(int index);
    int currentTab() const;

    // The reset button of the tool strip.
    void resetAllResults();
    // "查看中奖详情": the winners list, modal.
    void showWinnersList();
    // "管理我的奖项": the prize settings, modal; the prize statistics follow when it closes.
    void openPrizeSettings();
    // The start button: hides this window and opens the draw screen; shown again when it closes.
    void openDrawScreen();
    // The start button: the draw wizard first unless guideHide is 1, then the draw screen.
    void startButtonPressed();
    // The settings button: the settings page, behind the password prompt when the password is on.
    void settingsButtonPressed();
    // Tool strip dialogs.
    void showHotkeySettings();
    void showMusicSettings();
    // wizardCaller: "guidebtn" (tool strip) or "startbtn" (start button, which then opens the draw screen).
    void showGuide(const QString& wizardCaller);
    void showPasswordSettings();
    // "现场签到": the check-in window, modal; the service it starts runs until stopped or the program ends.
    void showCheckIn();
    CheckInServer& checkInServer() { return *m_checkIn; }
    // "已签到 N / M" on the tool strip.
    void refreshCheckInCount();
    QString checkInCountText() const;

    // Set by the shortcut links before they open a bulk participant tool; the list manager clears it when it
    // opens. A tool that finishes while it is set asks for AddUserRefrash.
    bool fromMainWindow() const { return m_fromMainWindow; }
    void setFromMainWindow(bool value) { m_fromMainWindow = value; }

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
    // A failed live copy: told now on the main window, or held until the draw screen closes.
    void liveCopyFailed(const QString& message);
    void buildBanner();
    void buildStartPage();
    void buildToolStrip();
    void buildSettingsPanel();
    QWidget* buildParticipantsPage();
    QWidget* buildPrizesPage();
    QWidget* buildInterfacePage();
    void layoutStatistics();
    PictureButton* makeToolIcon(const QString& objectName, const QString& picture, const QString& tip, int left);
    // The password prompt when the password is on; true when the way is free (loginPurpose "setluck"/"setpass").
    bool passwordAccepted(const QString& loginPurpose);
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
    bool m_fromMainWindow = false;
    LiveCopy* m_liveCopy = nullptr;
    QStringList m_heldNotices;   // live copy failures while the draw screen is open
    std::unique_ptr<CheckInServer> m_checkIn;
    QLabel* m_checkInCount = nullptr;
};
