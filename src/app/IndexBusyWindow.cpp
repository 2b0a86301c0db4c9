/*
 * A frameless, always-on-top notice window with one fixed message; showNow centres it on its
 * screen and forces a paint before the caller's blocking work begins.
 */
#include "IndexBusyWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

IndexBusyWindow::IndexBusyWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("IndexBusyWindow"));
    setWindowTitle(QStringLiteral("请稍候"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#IndexBusyWindow { background: #fffaf0; border: 2px solid #c8102e; }"
                                 "QLabel { color: #8b0000; font-size: 11pt; }"));
    auto* label = new QLabel(message(), this);
    label->setAccessibleName(message());
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 24, 36, 24);
    layout->addWidget(label);
    setAccessibleName(windowTitle());
}

QString IndexBusyWindow::message()
{
    return QStringLiteral("正在整理名单索引，请稍候…");
}

void IndexBusyWindow::showNow()
{
    adjustSize();
    // The available geometry leaves out panels and taskbars; without a screen the window keeps its
    // position.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
    // Only non-input events are handled here, so the window paints while clicks and keys wait in
    // the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
