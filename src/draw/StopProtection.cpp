#include "StopProtection.h"

QString StopProtection::noticeFor(int secondsLeft)
{
    return QStringLiteral("您按键太快了(") + QString::number(secondsLeft) + QStringLiteral("秒)!!");
}

void StopProtection::begin(bool protectionOn, int seconds)
{
    if (!protectionOn)
        return;
    m_seconds = seconds;
    m_counter = 0;
    // Stop stays refused until the tick after the counter reaches the setting, N + 1 seconds in all; the
    // notice tells the whole seconds still to wait, rounded up, so it never reads 0 while refusing.
    setNotice(m_noticeVisible, noticeFor(m_seconds + 1));
    setRunning(true);
}

void StopProtection::tick()
{
    if (!m_running)
        return;
    if (m_counter < m_seconds) {
        ++m_counter;
        setNotice(m_noticeVisible, noticeFor(m_seconds + 1 - m_counter));
        return;
    }
    m_counter = 0;
    setNotice(false, m_noticeText);
    setRunning(false);
}

bool StopProtection::refuseStop(bool protectionOn)
{
    if (!protectionOn || !m_running)
        return false;
    setNotice(true, m_noticeText);
    return true;
}

void StopProtection::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged(running);
}

void StopProtection::setNotice(bool visible, const QString& text)
{
    if (m_noticeVisible == visible && m_noticeText == text)
        return;
    m_noticeVisible = visible;
    m_noticeText = text;
    emit noticeChanged(visible, text);
}
