/*
 * Wraps a QMediaPlayer and QAudioOutput as a MusicPlayer, keeping the requested state (m_state,
 * the pending position) apart from the player's so that calls made while a file loads can be
 * replayed. setFilename() bumps m_generation and starts loading; onMediaStatus() queues
 * finishOpening() once the player leaves loading, and that attaches video, applies the pending
 * seek and the requested play or pause. m_failed, set by a missing file, invalid media or a player
 * error, makes Play, Pause, StopPlaying and setPosition do nothing until the next setFilename().
 */
#include "clsMusic.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>

clsMusic::clsMusic(QObject* parent)
    : QObject(parent)
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &clsMusic::onMediaStatus);
    // Any stop the player reports, whatever its cause, resets the requested state.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            m_state = Stopped;
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError) {
            m_failed = true;
            m_state = Stopped;
        }
    });
}

clsMusic::~clsMusic()
{
    release();
}

void clsMusic::release()
{
    m_player->stop();
    // The output is detached before the widget is deleted; the QPointer then reads null, so
    // attachVideo() makes a new one.
    m_player->setVideoOutput(static_cast<QObject*>(nullptr));
    delete m_videoWidget;
    m_player->setSource(QUrl());
}

void clsMusic::setFilename(const QString& filename)
{
    release();
    m_filename = filename;
    // Finishing calls still queued for the previous file see a different generation and do
    // nothing.
    ++m_generation;
    m_opening = false;
    m_state = Stopped;
    m_failed = false;
    m_hasPending = false;
    m_pendingPosition = 0.0;
    // The resets go through the setters so the player and audio output receive them too.
    setVolume(maxVolume);
    setBalance(0);
    setSpeed(1.0);
    if (filename.isEmpty())
        return;

    QString path = filename;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A missing file is marked failed without giving the player a source.
    if (!QFileInfo(path).isFile()) {
        m_failed = true;
        return;
    }
    m_opening = true;
    m_player->setSource(QUrl::fromLocalFile(path));
    // Caught here in case the player rejects the source before any status signal.
    if (m_player->mediaStatus() == QMediaPlayer::InvalidMedia)
        m_failed = true;
}

bool clsMusic::isOpen() const
{
    // m_opening keeps the file reported as not open until finishOpening() has run, so calls in
    // between are recorded rather than sent to the player.
    if (m_filename.isEmpty() || m_failed || m_opening)
        return false;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

bool clsMusic::isLoading() const
{
    return !m_filename.isEmpty() && !m_failed && !isOpen();
}

void clsMusic::onMediaStatus()
{
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    if (status == QMediaPlayer::InvalidMedia) {
        m_failed = true;
        m_opening = false;
        m_state = Stopped;
        return;
    }
    // The player takes no seek while it reports the file as opened; finish on the next turn of the loop.
    if (m_opening && status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia) {
        const quint64 generation = m_generation;
        // The generation is captured so a call queued before another setFilename() is ignored.
        QMetaObject::invokeMethod(this, [this, generation] { finishOpening(generation); }, Qt::QueuedConnection);
    }
}

// Carries out what was asked for while the file was opening.
void clsMusic::finishOpening(quint64 generation)
{
    if (generation != m_generation || !m_opening || m_failed)
        return;
    m_opening = false;
    attachVideo();
    if (m_hasPending) {
        m_hasPending = false;
        // m_opening is now false, so setPosition() seeks at once and clamps to the known duration.
        setPosition(m_pendingPosition);
    }
    if (m_state == Playing)
        m_player->play();
    else if (m_state == Paused)
        m_player->pause();
}

void clsMusic::Play()
{
    if (m_filename.isEmpty() || m_failed)
        return;
    m_state = Playing;
    // While loading, only the request is kept; finishOpening() starts playback.
    if (!isOpen())
        return;
    const double duration = Duration();
    // Play at or past the end restarts from 0.
    if (duration > 0.0 && Position() >= duration)
        m_player->setPosition(0);
    m_player->play();
}

void clsMusic::Pause()
{
    if (m_filename.isEmpty() || m_failed)
        return;
    m_state = Paused;
    if (isOpen())
        m_player->pause();
}

void clsMusic::StopPlaying()
{
    if (m_filename.isEmpty() || m_failed)
        return;
    // Pausing underneath keeps the position where it is.
    if (isOpen() && m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    m_state = Stopped;
}

int clsMusic::State() const
{
    if (m_filename.isEmpty() || m_failed)
        return Stopped;
    return m_state;
}

double clsMusic::Position() const
{
    if (isLoading())
        return m_hasPending ? m_pendingPosition : 0.0;
    if (!isOpen())
        return 0.0;
    return double(m_player->position()) / 1000.0;
}

void clsMusic::setPosition(double seconds)
{
    if (m_filename.isEmpty() || m_failed || std::isnan(seconds))
        return;
    seconds = std::max(seconds, 0.0);
    if (isLoading()) {
        m_pendingPosition = seconds;
        m_hasPending = true;
        return;
    }
    // With a 60 s file, 90.5 becomes 60 and is sent as 60000 ms; with an unknown duration of 0
    // every seek goes to 0.
    seconds = std::min(seconds, Duration());
    m_player->setPosition(qint64(std::llround(seconds * 1000.0)));
}

double clsMusic::Duration() const
{
    if (!isOpen())
        return 0.0;
    return double(std::max<qint64>(m_player->duration(), 0)) / 1000.0;
}

float clsMusic::linearGain(int volume)
{
    volume = std::clamp(volume, minVolume, maxVolume);
    if (volume == minVolume)
        return 0.0f;
    // 10^(volume/2000): -2000 gives 0.1, -600 about 0.5, 0 gives 1. The minimum maps to exactly 0
    // instead of 10^-5.
    return float(std::pow(10.0, double(volume) / 2000.0));
}

void clsMusic::setVolume(int volume)
{
    m_volume = std::clamp(volume, minVolume, maxVolume);
    m_audio->setVolume(linearGain(m_volume));
}

void clsMusic::setBalance(int balance)
{
    m_balance = std::clamp(balance, minBalance, maxBalance);
}

void clsMusic::setSpeed(double speed)
{
    if (std::isnan(speed))
        return;
    // NaN is ignored; 0.05 becomes 0.1. There is no upper bound.
    m_speed = std::max(speed, minSpeed);
    m_player->setPlaybackRate(m_speed);
}

bool clsMusic::HasAudio() const
{
    return isOpen() && m_player->hasAudio();
}

bool clsMusic::HasVideo() const
{
    return isOpen() && m_player->hasVideo();
}

QSize clsMusic::videoSize() const
{
    if (!HasVideo())
        return {};
    const QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
    return size.isValid() ? size : QSize();
}

int clsMusic::Width() const
{
    return std::max(videoSize().width(), 0);
}

int clsMusic::Height() const
{
    return std::max(videoSize().height(), 0);
}

void clsMusic::setWindow(QWidget* window)
{
    m_window = window;
    attachVideo();
}

void clsMusic::attachVideo()
{
    // Without a window or video nothing happens; setWindow() and finishOpening() both call this,
    // so whichever runs last attaches.
    if (!m_window || !HasVideo())
        return;
    if (!m_videoWidget) {
        // Created once as a child of the window and reused; its geometry fills the window only as
        // sized at this call.
        m_videoWidget = new QVideoWidget(m_window);
        m_player->setVideoOutput(m_videoWidget.data());
    }
    m_videoWidget->setGeometry(0, 0, m_window->width(), m_window->height());
    m_videoWidget->show();
}
