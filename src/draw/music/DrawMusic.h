#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class MusicPlayer;

// The draw screen's music: one player switched between four kinds of music (background, scrolling,
// win sound, winner playback) as the draw proceeds, with the looping timer tmM (100 ms).
//
// The draw screen creates one DrawMusic when it loads (the player lives as long as it does) and calls:
//   onOpened()           the movie reported "loaduserok" with "ok": reads section music of config.ini and
//                        starts the background music from the beginning
//   onDrawStarted()      Start chose winners and the names scroll
//   onNoCandidate()      Start found nobody to draw
//   onResultShown()      "stoplucksub": the winners are recorded and shown
//   onCleared()          Clear abandoned the running draw
//   onCancelled()        Cancel undid the last recorded batch
//   onPlaybackStarted()  after the first step of the winner playback ("btnPlayLuck")
//   onPlaybackStopped()  "luckplaystop"
//   onMinimised() / onRestored()   the window was minimised / restored
//   setMuted(bool) or setVolume(int)   "btnSoundOn" (mute) / "btnSoundOff"; every later music keeps it
// Every call fails silently: a missing or unplayable file leaves the screen quiet.
class DrawMusic final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawMusic)
public:
    enum class Kind { None, Background, Start, Luck, Play };

    static constexpr int volumeOn = 0;
    static constexpr int volumeMuted = -10000;
    static constexpr int tickInterval = 100;

    // home: the home folder, ending in "/". Plays through a clsMusic.
    explicit DrawMusic(const QString& home, QObject* parent = nullptr);
    // With the player supplied (tests).
    DrawMusic(const QString& home, std::unique_ptr<MusicPlayer> player, QObject* parent = nullptr);
    ~DrawMusic() override;

    void onOpened();
    void onDrawStarted();
    void onNoCandidate();
    void onResultShown();
    void onCleared();
    void onCancelled();
    void onPlaybackStarted();
    void onPlaybackStopped();
    void onMinimised();
    void onRestored();
    void setMuted(bool muted);
    // Hundredths of a decibel: 0 full, -10000 silent.
    void setVolume(int volume);
    int volume() const { return m_volume; }

    // One run of tmM: keeps the background position and loops or hands over music that has ended.
    void tick();
    bool isTimerActive() const { return m_tmM.isActive(); }

    MusicPlayer& player() { return *m_player; }
    Kind currentKind() const { return m_current; }
    QString currentFile() const { return m_currentFile; }
    // Whole seconds at which the background music resumes.
    int savedBackgroundPosition() const { return m_savedBackground; }
    QString backgroundFile() const { return m_bgFile; }
    QString startFile() const { return m_startFile; }
    QString luckFile() const { return m_luckFile; }
    QString playFile() const { return m_playFile; }

private:
    void readSettings();
    QString musicPath(const QString& key) const;
    static bool isPresent(const QString& path);
    void start(Kind kind, double position);
    void resumeBackground();
    QString fileOf(Kind kind) const;

    QString m_home;
    std::unique_ptr<MusicPlayer> m_player;
    QTimer m_tmM;

    int m_isBgMusic = 0;
    int m_isStartMusic = 0;
    int m_isLuckMusic = 0;
    int m_isPlayMusic = 0;
    QString m_bgFile;
    QString m_startFile;
    QString m_luckFile;
    QString m_playFile;

    Kind m_current = Kind::None;
    QString m_currentFile;
    int m_savedBackground = 0;
    int m_volume = volumeOn;
    bool m_pausedByMinimising = false;
    bool m_resumeOnRestore = false;
    bool m_timerBeforeMinimising = false;
};
