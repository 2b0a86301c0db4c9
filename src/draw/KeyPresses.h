#pragma once

#include <QSet>

class QKeyEvent;

// The keys pressed on one window and not yet released. The draw screen and the console act on a key's
// release; a release acts only when its press came to the same window, so Esc that closed a dialog in
// front (on its press) does not act again on the window behind it when released there.
class KeyPresses final
{
public:
    void pressed(const QKeyEvent& event);
    // True when the release ends a press seen here; an auto-repeated release never acts.
    bool released(const QKeyEvent& event);
    // The window lost the keyboard: a release that comes later belongs to a press made elsewhere.
    void clear() { m_down.clear(); }

private:
    QSet<int> m_down;
};
