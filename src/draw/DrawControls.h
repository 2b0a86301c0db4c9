#pragma once

#include <QObject>
#include <QString>

#include <functional>

class DialogService;
class DrawEngine;
class MainDatabase;
class MainSettings;
class Stage;
class StopProtection;

// The operator's side of the draw screen: the dispatcher of the Stage's "btnclick" buttons, the hotkeys
// (SubKey) and the window state they depend on (full screen, sound, the playback-scroll toggle). Window
// work (closing, screen modes, dialogs of other windows, printing) is asked for through signals.
class DrawControls final : public QObject
{
    Q_OBJECT
public:
    static constexpr int volumeOn = 0;
    static constexpr int volumeMuted = -10000;

    DrawControls(const QString& home, DrawEngine& engine, StopProtection& protection, Stage& stage,
                 MainDatabase& db, MainSettings& settings, DialogService& dialogs, QObject* parent = nullptr);

    // One "btnclick" argument. Every operation ends silently on a failure.
    void btnclick(const QString& button);
    // Every key release of the draw screen, as a Windows virtual-key code.
    void SubKey(int keyCode);
    // "no" sends "no", anything else "yes".
    void vbCallPlay(const QString& text);
    // An action of the bar pressed somewhere else (the operator console), by its slot name
    // (DrawProtocol::actions): the engine's buttons run as their "btnclick"; the actions the movie's bar
    // keeps itself (sound, screen mode, pausing and ending the playback) are asked of the movie the way
    // their hotkeys ask, so that the bar shows the same state.
    void pressSlot(const QString& slot);

    // Asked before every Start ("btnStart"); false: no Start (the draw screen asks for the public number).
    void setStartGate(std::function<bool()> gate) { m_startGate = std::move(gate); }

    bool isFullScreen() const { return m_fullScreen; }
    bool isMuted() const { return m_muted; }
    int volume() const { return m_muted ? volumeMuted : volumeOn; }
    bool isPlaybackScrollOn() const { return m_playbackScrollOn; }

signals:
    void closeRequested();
    void screenModeRequested(bool fullScreen);
    // The music player's volume in hundredths of a decibel (0 full, -10000 silent).
    void volumeChanged(int volume);
    void forfeitRequested();
    void supplementRequested();
    void printRequested();

private:
    void dispatch(const QString& button);
    void requestStop();
    void togglePlaybackScroll();
    void setStageVariable(const QString& name, const QString& value);

    QString m_home;
    DrawEngine& m_engine;
    StopProtection& m_protection;
    Stage& m_stage;
    MainDatabase& m_db;
    MainSettings& m_settings;
    DialogService& m_dialogs;

    std::function<bool()> m_startGate;
    bool m_fullScreen = true;
    bool m_muted = false;
    bool m_playbackScrollOn = true;
};
