#pragma once

#include <QWidget>

// The window's control of that name; the test program stops, naming the control, when it is missing.
template <typename T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("missing control %s", name);
    return found;
}
