/*
 * Drives one music player through the draw's moods: onOpened reads the music flags and file names
 * from section music of the home's config.ini, and each later event handler chooses which kind to
 * play. start loads the file, reapplies the stored volume and starts the 100 ms timer. Each tick
 * either loops a kind that has ended or hands the win sound back to the background. Until onOpened
 * has run, every flag is 0, so the handlers that check a flag play nothing. Minimising pauses the
 * player and the timer, and restoring brings back only what was running.
 */
#include "DrawMusic.h"

#include "IniFile.h"
#include "clsMusic.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

const QString musicSection = QStringLiteral("music");

// QString::toInt yields 0 for empty or non-numeric text, so a missing or garbled flag reads as
// off; " 1 " reads as 1.
int flagValue(const QString& text)
{
    return text.trimmed().toInt();
}

} // namespace

DrawMusic::DrawMusic(const QString& home, QObject* parent)
    : DrawMusic(home, std::make_unique<clsMusic>(), parent)
{
}

DrawMusic::DrawMusic(const QString& home, std::unique_ptr<MusicPlayer> player, QObject* parent)
    : QObject(parent)
    , m_home(home)
    , m_player(std::move(player))
{
    m_tmM.setInterval(tickInterval);
    connect(&m_tmM, &QTimer::timeout, this, &DrawMusic::tick);
}

DrawMusic::~DrawMusic()
{
    m_tmM.stop();
    m_player->StopPlaying();
}

void DrawMusic::readSettings()
{
    const QString ini = m_home + QStringLiteral("config.ini");
    m_isBgMusic = flagValue(ReadIniValue(musicSection, QStringLiteral("isBgMusic"), ini));
    m_isStartMusic = flagValue(ReadIniValue(musicSection, QStringLiteral("isStartMusic"), ini));
    m_isLuckMusic = flagValue(ReadIniValue(musicSection, QStringLiteral("isLuckMusic"), ini));
    m_isPlayMusic = flagValue(ReadIniValue(musicSection, QStringLiteral("isPlayMusic"), ini));
    m_bgFile = musicPath(QStringLiteral("BgMusicFile"));
    m_startFile = musicPath(QStringLiteral("StartMusicFile"));
    m_luckFile = musicPath(QStringLiteral("LuckMusicFile"));
    m_playFile = musicPath(QStringLiteral("PlayMusicFile"));
}

// The full path of a slot's file, or empty when none is set. Only a plain file name is taken, so the
// music always comes from the home's Music folder.
QString DrawMusic::musicPath(const QString& key) const
{
    const QString name = ReadIniValue(musicSection, key, m_home + QStringLiteral("config.ini")).trimmed();
    if (name.isEmpty() || name == QLatin1String("no") || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return m_home + QStringLiteral("Music/") + name;
}

bool DrawMusic::isPresent(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString DrawMusic::fileOf(Kind kind) const
{
    switch (kind) {
    case Kind::Background:
        return m_bgFile;
    case Kind::Start:
        return m_startFile;
    case Kind::Luck:
        return m_luckFile;
    case Kind::Play:
        return m_playFile;
    case Kind::None:
        break;
    }
    return {};
}

void DrawMusic::start(Kind kind, double position)
{
    const QString file = fileOf(kind);
    // The volume is set again on every start, so a mute chosen earlier carries over to each new
    // piece of music.
    m_player->setFilename(file);
    m_player->setPosition(position);
    m_player->setVolume(m_volume);
    m_player->Play();
    m_current = kind;
    m_currentFile = file;
    if (!m_tmM.isActive())
        m_tmM.start();
}

void DrawMusic::resumeBackground()
{
    start(Kind::Background, m_savedBackground);
}

void DrawMusic::onOpened()
{
    readSettings();
    if (m_isBgMusic == 1 && isPresent(m_bgFile))
        start(Kind::Background, 0);
}

void DrawMusic::onDrawStarted()
{
    if (m_isStartMusic == 1 && isPresent(m_startFile))
        start(Kind::Start, 0);
}

void DrawMusic::onNoCandidate()
{
    if (m_isBgMusic == 1)
        resumeBackground();
}

void DrawMusic::onResultShown()
{
    if (m_isLuckMusic == 1 && isPresent(m_luckFile))
        start(Kind::Luck, 0);
}

void DrawMusic::onCleared()
{
    if (m_isBgMusic == 1)
        resumeBackground();
}

void DrawMusic::onCancelled()
{
    if (m_current != Kind::Background && m_isBgMusic == 1)
        resumeBackground();
}

void DrawMusic::onPlaybackStarted()
{
    // Any nonzero flag enables the playback music, while the other slots need exactly 1.
    if (m_isPlayMusic != 0 && isPresent(m_playFile))
        start(Kind::Play, 0);
}

void DrawMusic::onPlaybackStopped()
{
    if (m_isBgMusic == 1 && isPresent(m_bgFile)) {
        resumeBackground();
    } else {
        m_player->StopPlaying();
        m_tmM.stop();
    }
}

// Only music that is actually playing is paused, so that restoring never replays a sound that had
// already ended; the looping timer rests while the window is minimised either way.
void DrawMusic::onMinimised()
{
    // Repeated minimise notices are ignored, so the first one's record of what was playing is
    // kept.
    if (m_pausedByMinimising)
        return;
    m_pausedByMinimising = true;
    m_resumeOnRestore = m_player->State() == MusicPlayer::Playing;
    if (m_resumeOnRestore)
        m_player->Pause();
    m_timerBeforeMinimising = m_tmM.isActive();
    m_tmM.stop();
}

void DrawMusic::onRestored()
{
    if (!m_pausedByMinimising)
        return;
    m_pausedByMinimising = false;
    if (m_resumeOnRestore)
        m_player->Play();
    // The timer restarts if it had been running or if music resumes, so that a resumed sound still
    // loops or hands over.
    if (m_timerBeforeMinimising || m_resumeOnRestore)
        m_tmM.start();
}

void DrawMusic::setMuted(bool muted)
{
    setVolume(muted ? volumeMuted : volumeOn);
}

void DrawMusic::setVolume(int volume)
{
    // Out-of-range values are pinned to the limits: 500 becomes 0 and -20000 becomes -10000.
    m_volume = std::clamp(volume, volumeMuted, volumeOn);
    m_player->setVolume(m_volume);
}

void DrawMusic::tick()
{
    // Recorded on every tick, before the loading check, so that a later resumeBackground continues
    // from the last whole second seen; for example, 12.6 s is saved as 13.
    if (m_current == Kind::Background)
        m_savedBackground = int(std::lround(m_player->Position()));
    if (m_player->isLoading())
        return;
    // Music counts as ended once the player is stopped or its position has reached the duration;
    // otherwise nothing changes this tick.
    if (m_player->State() != MusicPlayer::Stopped && m_player->Position() != m_player->Duration())
        return;

    m_player->StopPlaying();
    switch (m_current) {
    case Kind::Background:
    case Kind::Start:
    case Kind::Play:
        // These kinds loop from the start of the same file.
        start(m_current, 0);
        break;
    case Kind::Luck:
        // The win sound plays once and then gives way to the background at its saved position, if
        // background music is enabled and its file exists.
        if (m_isBgMusic != 0 && isPresent(m_bgFile))
            resumeBackground();
        break;
    case Kind::None:
        break;
    }
}
