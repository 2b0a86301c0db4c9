#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QVariantAnimation>

#include <algorithm>

#include <functional>

// Qt's animation clock, driven by the test. QML Timers, animations and Behaviors all run on this clock,
// so a movie loaded after the clock is made moves only when the test says: advance(ms) runs the frames
// of ms milliseconds at once, delivering the events posted between them. Nothing waits in real time,
// and a step of 550 ms is 550 ms of the movie's time on any machine, however loaded.
//
// Make one per test process (a member of the test object), before any movie loads.
class ManualAnimationClock final
{
public:
    static constexpr int frameMs = 16;   // one frame of a 60 Hz screen

    ManualAnimationClock()
    {
        m_driver.install();
        // While only pauses run (QML Timers are pauses), Qt lets the driver rest and waits for the
        // next one on a real timer; an endless animation keeps every wait on this clock.
        m_keepAlive.setStartValue(0.0);
        m_keepAlive.setEndValue(1.0);
        m_keepAlive.setDuration(1000);
        m_keepAlive.setLoopCount(-1);
        m_keepAlive.start();
        QCoreApplication::processEvents();
    }
    ~ManualAnimationClock()
    {
        m_keepAlive.stop();
        m_driver.uninstall();
    }
    Q_DISABLE_COPY_MOVE(ManualAnimationClock)

    // The movie's time since the clock was made, in ms.
    qint64 now() const { return m_driver.elapsed(); }

    // Moves the clock by ms, a frame at a time; the events posted by a frame (a Timer's trigger,
    // Qt.callLater, a signal queued to the host) are delivered before the next.
    void advance(int ms)
    {
        for (int done = 0; done < ms;) {
            const int step = std::min(frameMs, ms - done);
            frame(step);
            done += step;
        }
    }

    // Moves the clock frame by frame until condition holds, for at most limitMs of the movie's time;
    // returns whether it holds. For what the movie does after a time that the test need not pin.
    bool advanceUntil(const std::function<bool()>& condition, int limitMs)
    {
        QCoreApplication::processEvents();
        for (int done = 0; !condition(); done += frameMs) {
            if (done >= limitMs)
                return false;
            frame(frameMs);
        }
        return true;
    }

private:
    class Driver final : public QAnimationDriver
    {
    public:
        // Frames come from the test only.
        void advance() override {}
        qint64 elapsed() const override { return m_time; }
        void step(int ms)
        {
            m_time += ms;
            advanceAnimation();
        }

    private:
        qint64 m_time = 0;
    };

    void frame(int ms)
    {
        // Animations started by the last frame's events join the clock first.
        QCoreApplication::processEvents();
        m_driver.step(ms);
        QCoreApplication::processEvents();
    }

    Driver m_driver;
    QVariantAnimation m_keepAlive;
};
