#pragma once

#include "MusicPlayer.h"

#include <QHash>
#include <QString>

// A player whose clock the test moves by hand. Files have the lengths the test gives them (60 s by
// default); like a new player, every file starts at full volume. Ended music either stops or, as some
// media frameworks report it, keeps "playing" at its end: finish() covers both.
class FakeMusicPlayer final : public MusicPlayer
{
public:
    QHash<QString, double> durations;
    bool loading = false;

    QString Filename() const override { return m_filename; }
    void setFilename(const QString& filename) override
    {
        m_filename = filename;
        m_state = Stopped;
        m_position = 0.0;
        m_volume = 0;
        ++filenameWrites;
    }
    void Play() override
    {
        if (m_filename.isEmpty())
            return;
        if (m_position == Duration())
            m_position = 0.0;
        m_state = Playing;
    }
    void Pause() override { m_state = Paused; }
    void StopPlaying() override { m_state = Stopped; }
    int State() const override { return m_state; }
    double Position() const override { return m_position; }
    void setPosition(double seconds) override
    {
        // A file still opening has no length yet: the position waits unclamped, as with the real player.
        m_position = loading ? qMax(0.0, seconds) : qBound(0.0, seconds, Duration());
    }
    double Duration() const override
    {
        return m_filename.isEmpty() || loading ? 0.0 : durations.value(m_filename, 60.0);
    }
    int Volume() const override { return m_volume; }
    void setVolume(int volume) override { m_volume = qBound(-10000, volume, 0); }
    bool isLoading() const override { return loading; }

    // The clock moves on while the music plays.
    void advance(double seconds)
    {
        if (m_state == Playing)
            m_position = qMin(m_position + seconds, Duration());
    }
    // The file reaches its end; stopped or still reported as playing.
    void finish(bool stops)
    {
        m_position = Duration();
        if (stops)
            m_state = Stopped;
    }

    int filenameWrites = 0;

private:
    QString m_filename;
    int m_state = Stopped;
    double m_position = 0.0;
    int m_volume = 0;
};
