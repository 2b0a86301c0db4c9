#pragma once

#include "MusicPlayer.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVideoWidget>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;

// The program's media player: one object plays one file. Every member swallows its errors: with no file,
// a missing or an unplayable file the player stays silent and every read returns 0.
//
// Opening a file is asynchronous underneath: until it is open (isLoading()), a position written is kept
// and applied once the length is known, and Play() takes effect as soon as the file is open.
// StopPlaying() keeps the position; Play() at the end of the file starts it from the beginning.
class clsMusic final : public QObject, public MusicPlayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(clsMusic)
public:
    static constexpr int minVolume = -10000;
    static constexpr int maxVolume = 0;
    static constexpr int minBalance = -10000;
    static constexpr int maxBalance = 10000;
    static constexpr double minSpeed = 0.1;

    explicit clsMusic(QObject* parent = nullptr);
    ~clsMusic() override;

    QString Filename() const override { return m_filename; }
    // Releases the previous file and opens this one at position 0, with volume 0, balance 0 and speed 1.
    void setFilename(const QString& filename) override;

    void Play() override;
    void Pause() override;
    void StopPlaying() override;
    // 0 stopped, 1 playing, 2 paused.
    int State() const override;

    // Seconds. Writing clamps to 0..Duration().
    double Position() const override;
    void setPosition(double seconds) override;
    double Duration() const override;

    // Hundredths of a decibel, -10000..0.
    int Volume() const override { return m_volume; }
    void setVolume(int volume) override;
    // -10000 (left) .. 10000 (right). Kept and reported; the audio output mixes both channels evenly.
    int Balance() const { return m_balance; }
    void setBalance(int balance);
    // Playback rate; values below 0.1 become 0.1.
    double Speed() const { return m_speed; }
    void setSpeed(double speed);

    bool HasAudio() const;
    bool HasVideo() const;
    // Source picture size, 0 without video.
    int Width() const;
    int Height() const;
    // The window that shows the picture of a video file.
    QWidget* Window() const { return m_window; }
    void setWindow(QWidget* window);

    bool isLoading() const override;

    // Linear output gain 0..1 for a volume in hundredths of a decibel.
    static float linearGain(int volume);

private:
    void release();
    void onMediaStatus();
    void finishOpening(quint64 generation);
    void attachVideo();
    bool isOpen() const;
    QSize videoSize() const;

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QVideoWidget> m_videoWidget;
    QString m_filename;
    int m_state = Stopped;
    bool m_failed = false;
    // From a Filename write until the file is open and what was asked meanwhile is carried out.
    bool m_opening = false;
    quint64 m_generation = 0;
    bool m_hasPending = false;
    double m_pendingPosition = 0.0;
    int m_volume = 0;
    int m_balance = 0;
    double m_speed = 1.0;
};
