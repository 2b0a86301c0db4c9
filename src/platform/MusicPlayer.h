#pragma once

#include <QString>

// What the draw screen needs of a media player. Units: seconds for positions, hundredths of a decibel for
// the volume (0 full, -10000 silent). Implemented by clsMusic; tests put a scripted player in its place.
class MusicPlayer
{
public:
    enum PlayState { Stopped = 0, Playing = 1, Paused = 2 };

    virtual ~MusicPlayer() = default;

    virtual QString Filename() const = 0;
    virtual void setFilename(const QString& filename) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void StopPlaying() = 0;
    virtual int State() const = 0;
    virtual double Position() const = 0;
    virtual void setPosition(double seconds) = 0;
    virtual double Duration() const = 0;
    virtual int Volume() const = 0;
    virtual void setVolume(int volume) = 0;
    // True while a file just set is still being opened: its length is not known yet and the player
    // neither plays nor has ended.
    virtual bool isLoading() const = 0;
};
