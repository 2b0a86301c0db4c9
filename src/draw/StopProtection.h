#pragma once

#include <QObject>
#include <QString>

// Keeps Stop from being pressed too soon after a Start: once begun it runs for N + 1 ticks of one second
// (the window's tmDelay), counting the seconds left down in the notice text; a Stop meanwhile only shows
// the notice panel.
class StopProtection final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // At a Start that chose winners; nothing when protection is off.
    void begin(bool protectionOn, int seconds);
    // One tmDelay tick.
    void tick();
    // A Stop arrives: true (and the notice shows) while protection is on and the timer runs.
    bool refuseStop(bool protectionOn);

    bool isRunning() const { return m_running; }
    bool isNoticeVisible() const { return m_noticeVisible; }
    QString noticeText() const { return m_noticeText; }
    int counter() const { return m_counter; }

    static QString noticeFor(int secondsLeft);

signals:
    void runningChanged(bool running);
    void noticeChanged(bool visible, const QString& text);

private:
    void setRunning(bool running);
    void setNotice(bool visible, const QString& text);

    bool m_running = false;
    bool m_noticeVisible = false;
    QString m_noticeText;
    int m_seconds = 0;
    int m_counter = 0;
};
