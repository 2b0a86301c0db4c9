#pragma once

#include <QWidget>

// The small window on screen while the index of wins of a large home is built at start-up, before the
// main window exists.
class IndexBusyWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit IndexBusyWindow(QWidget* parent = nullptr);

    // Shows the window in the middle of the screen and paints it at once: the work that follows keeps the
    // event loop busy.
    void showNow();

    static QString message();
};
