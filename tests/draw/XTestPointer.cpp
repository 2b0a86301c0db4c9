/*
 * Starts a private Xvfb server as a child process, learns its display number through a pipe, and
 * sends synthetic pointer motion and button-1 events to a display over an Xlib connection using
 * XTest. Call start() first, then build an XTestPointer on display(), and check isOpen() before
 * moving or clicking. The server object must outlive every pointer connection to it.
 */
#include "XTestPointer.h"

#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XvfbServer::~XvfbServer()
{
    // m_pid stays -1 if start() was never called or fork failed, so only a started child is killed
    // and then reaped.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

bool XvfbServer::start(const char* screen)
{
    const QByteArray program = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toLocal8Bit();
    if (program.isEmpty())
        return false;
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    // -displayfd: the server picks a free display number and writes it once it accepts clients.
    const QByteArray fd = QByteArray::number(ready[1]);
    m_pid = fork();
    if (m_pid == 0) {
        // The server goes with the test, also when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execl(program.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", screen, "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        // Reached only when execl fails, so the child never returns into the test's code.
        _exit(127);
    }
    // Closing the parent's copy of the write end lets read() return 0 once the child exits without
    // writing, which ends the loop.
    close(ready[1]);
    if (m_pid < 0) {
        close(ready[0]);
        return false;
    }
    QByteArray number;
    pollfd wait{ready[0], POLLIN, 0};
    // Each poll waits up to 20000 ms, and reading stops at the first newline.
    while (!number.endsWith('\n') && poll(&wait, 1, 20000) > 0) {
        char buffer[16];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, got);
    }
    close(ready[0]);
    if (!number.endsWith('\n'))
        return false;
    // For example, a reply of "1\n" becomes ":1".
    m_display = ':' + number.trimmed();
    return true;
}

struct XTestPointer::Connection {
    Display* display = nullptr;
};

XTestPointer::XTestPointer(const QByteArray& display) : m_connection(std::make_unique<Connection>())
{
    m_connection->display = XOpenDisplay(display.constData());
}

XTestPointer::~XTestPointer()
{
    if (m_connection->display)
        XCloseDisplay(m_connection->display);
}

bool XTestPointer::isOpen() const
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // False when XOpenDisplay failed or the server lacks XTest.
    return m_connection->display && XTestQueryExtension(m_connection->display, &event, &error, &major, &minor);
}

void XTestPointer::moveTo(int x, int y)
{
    // XFlush sends the event now, not when Xlib's buffer next fills.
    XTestFakeMotionEvent(m_connection->display, 0, x, y, CurrentTime);
    XFlush(m_connection->display);
}

void XTestPointer::press()
{
    XTestFakeButtonEvent(m_connection->display, 1, True, CurrentTime);
    XFlush(m_connection->display);
}

void XTestPointer::release()
{
    XTestFakeButtonEvent(m_connection->display, 1, False, CurrentTime);
    XFlush(m_connection->display);
}
