#pragma once

#include "KeyPresses.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class DialogService;
class DrawConsole;
class DrawControls;
class DrawEngine;
class DrawMusic;
class DrawPresentation;
class DrawProtocol;
class MainDatabase;
class MainSettings;
class QFrame;
class QLabel;
class QScreen;
class QuickStage;
class ScreenChoice;
class ListSealer;
class SealPanel;
class Stage;
class StopProtection;
class TemplateDatabase;

// The draw screen: the draw-screen movie on the whole window, the draw engine and the controls wired to
// it, the timers tmAS (name scrolling, 200 ms) and tmDelay (stop protection, 1000 ms) and the notice
// panel picInfo. Not modal; it deletes itself once closed and reports closed() so that the main window
// shows itself again. With two or more screens it fills the projector screen (ScreenChoice) and opens the
// operator console (DrawConsole) on the laptop's screen, where every dialog of the draw then opens;
// screens plugged in or out move both windows and leave the draw as it was.
class frmStart final : public QWidget
{
    Q_OBJECT
public:
    frmStart(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
             QWidget* parent = nullptr);
    // With a Stage supplied by the caller instead of the movie (it must outlive the window).
    frmStart(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs, Stage& stage,
             QWidget* parent = nullptr);
    ~frmStart() override;

    bool loadJx(qint64 prizeId, bool resetButtons);
    void defulteJx(bool resetButtons);
    void reFrashJx(bool hideBlock, bool resetButtons);
    void vbCallPlay(const QString& text);
    void SubKey(int keyCode);
    // "btnAdd" and "btnGiveUp": the supplementary-prize and forfeit dialogs, modal over the screen.
    void openSupplement();
    void openForfeit();

    DrawEngine& engine() { return *m_engine; }
    DrawControls& controls() { return *m_controls; }
    StopProtection& protection() { return *m_protection; }
    DrawPresentation& presentation() { return *m_presentation; }
    DrawMusic& music() { return *m_music; }
    DrawProtocol& drawProtocol() { return *m_drawProtocol; }
    // The operator console; null while there is only one screen.
    DrawConsole* console() const;
    // Shown on the operator console (kept for a console made later).
    void setCheckInNotice(const QString& text);
    // The window dialogs of the draw open over: the console when it is shown, else this screen.
    QWidget* dialogHost();
    // The screen the show is placed on.
    QScreen* showScreen() const;
    // Places the show and the console on the screens there are now.
    void placeOnScreens();
    // Replaces the music controller (tests supply one over a recording player).
    void setMusic(std::unique_ptr<DrawMusic> music);
    bool isFullScreenMode() const { return m_fullScreen; }
    // The stop protection's notice in the window's corner (with one screen; with a console it shows there).
    bool isNoticeVisible() const;
    QString noticeText() const;
    // The line telling the operator that the last batch was topped up from outside the prize's range
    // (on the console, or in a notice beside the show with one screen); empty when there is none.
    QString rangeNoticeText() const;
    // The timers' ticks, callable directly.
    void tmASTick();
    void tmDelayTick();
    SealPanel* sealPanel() const { return m_sealPanel; }
    ListSealer* sealer() const { return m_sealer; }
    bool isSealPanelVisible() const;

signals:
    void closed();
    // Every prize is full: the end-of-draw dialog opens over the screen.
    void allPrizesDrawn();
    void forfeitRequested();
    void supplementRequested();
    // A prize was added or given more places here ("补奖"): totals shown elsewhere are out of date.
    void prizesChanged();
    // Results changed on disk here: a batch recorded or cancelled, a forfeit.
    void resultsChanged();
    void printRequested();
    // The music player's volume (0 or -10000) after a mute button.
    void volumeChanged(int volume);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmStart(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs, Stage* stage,
             QWidget* parent);
    void handleStageCommand(const QString& command, const QString& args);
    void setScreenMode(bool fullScreen);
    void layoutPass();
    QWidget* stageWidget() const;
    void placeSealPanel();
    // The seal panel with the seal made (and any change recorded since), shown until the first Start.
    void showSeal();
    // The seal panel on the projector, and its controls on the console when there is one.
    void showSealPanel(bool shown);
    // Before a Start: the public number given, or its absence chosen ("不使用公开随机数"); after a reveal,
    // the reseal shown first. False: no Start now.
    bool publicNumberSettled();
    // The operator console runs the draw (two screens).
    bool hasConsole() const;

    QString m_home;
    MainDatabase& m_db;
    MainSettings& m_settings;
    DialogService& m_dialogs;
    QWidget* m_picMain = nullptr;
    QuickStage* m_quickStage = nullptr;
    Stage* m_stage = nullptr;
    std::unique_ptr<TemplateDatabase> m_template;
    std::unique_ptr<DrawProtocol> m_drawProtocol;   // before the parts that talk through it
    std::unique_ptr<StopProtection> m_protection;
    std::unique_ptr<DrawEngine> m_engine;
    std::unique_ptr<DrawControls> m_controls;
    std::unique_ptr<DrawPresentation> m_presentation;
    std::unique_ptr<DrawMusic> m_music;
    ScreenChoice* m_screenChoice = nullptr;
    QPointer<DrawConsole> m_console;
    KeyPresses m_keys;
    QString m_checkInNotice;
    QTimer m_tmAS;
    QTimer m_tmDelay;
    QFrame* m_picInfo = nullptr;
    QLabel* m_labP = nullptr;
    QString m_rangeNotice;
    qint64 m_rangeNoticePrize = 0;
    SealPanel* m_sealPanel = nullptr;
    ListSealer* m_sealer = nullptr;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    bool m_fullScreen = true;
    bool m_switching = false;
    bool m_closing = false;
    bool m_musicOpened = false;
    bool m_minimised = false;
};
