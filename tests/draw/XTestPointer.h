#pragma once

#include <QByteArray>
#include <memory>

#include <sys/types.h>

// An X server of the test's own (Xvfb, on the display number it picks itself) and the pointer moved and
// clicked through the XTest extension: real pointer events, delivered by the server to the program's
// windows as a user's mouse would. Kept apart from the Qt code: the X headers define names Qt uses.
// The server starts before the application object exists (the platform is chosen then), so it is started
// without Qt's process class.
class XvfbServer final
{
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer();
    // Starts "Xvfb -screen 0 <screen>"; false when there is no Xvfb or it did not come up in 20 s.
    bool start(const char* screen);
    // ":N", once started.
    QByteArray display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
};

class XTestPointer final
{
public:
    explicit XTestPointer(const QByteArray& display);
    ~XTestPointer();
    bool isOpen() const;
    // Absolute screen coordinates of screen 0.
    void moveTo(int x, int y);
    void press();
    void release();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
