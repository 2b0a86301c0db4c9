/*
 * Tracks pressed keys so that a release acts only after a press recorded here.
 */
#include "KeyPresses.h"

#include <QKeyEvent>

void KeyPresses::pressed(const QKeyEvent& event)
{
    m_down.insert(event.key());
}

bool KeyPresses::released(const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return false;
    return m_down.remove(event.key());
}
