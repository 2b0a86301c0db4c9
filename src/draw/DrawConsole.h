#pragma once

#include "KeyPresses.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

class DrawControls;
class DrawEngine;
class DrawProtocol;
class MainDatabase;
class QLabel;
class QPushButton;
class QTableWidget;

// The operator console ("抽奖控制台"): a normal window on the laptop's screen while the draw screen fills
// the projector. It shows the current prize, the batches, the winners of the last batch unmasked with
// their remark, a small live picture of the projector, the time of day and how long the draw has run; its
// buttons are the actions of the draw screen's bar, enabled as there, and run through the same controls
// (one engine, two views). The draw screen's hotkeys work here too.
class DrawConsole final : public QWidget
{
    Q_OBJECT
public:
    // Winners listed at most; a larger batch ends in a line telling how many more there are.
    static constexpr int maxListed = 1000;
    static constexpr int thumbnailInterval = 250;   // ms: four pictures a second
    static constexpr int thumbnailWidth = 400;

    DrawConsole(MainDatabase& db, DrawEngine& engine, DrawControls& controls, DrawProtocol& protocol,
                QWidget* parent = nullptr);
    ~DrawConsole() override;

    // The picture of the projector at the size asked for; null: no live picture.
    void setPictureSource(std::function<QImage(const QSize&)> source) { m_pictureSource = std::move(source); }
    // What the window shows now, scaled into size. Paints the window's last frame again (a Qt Quick view
    // gives the picture it already rendered) rather than rendering the scene anew, so the show loses no
    // frame to it.
    static QImage scaledPicture(QWidget* window, const QSize& size);
    // Every key release here goes to this handler (the draw screen's hotkeys).
    void setKeyHandler(std::function<void(int)> handler) { m_keyHandler = std::move(handler); }
    // The window close button: the draw screen decides (it asks before it closes both).
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    // Closes for good (the draw screen closed).
    void closeForGood();
    // The operator's notices, shown here rather than on the projector; empty hides them.
    void setRangeNotice(const QString& text);
    void setStopNotice(const QString& text);
    QString noticeText() const;

    // Where the seal panel's controls go while there is a console, and whether they show.
    QWidget* sealControlsHost() const { return m_grpSeal; }
    void showSealControls(bool shown) { m_grpSeal->setVisible(shown); }
    // Check-ins by phone that failed or were held, in red under the state; empty hides it.
    void setCheckInNotice(const QString& text);
    QString checkInNotice() const;

    QPushButton* button(const QString& slot) const { return m_buttons.value(slot); }
    QTableWidget* winnersTable() const { return m_lstLuck; }
    QString prizeText() const;
    QString clockText() const;
    QImage thumbnail() const { return m_thumbnail; }
    // The timers' ticks, callable directly.
    void clockTick();
    void thumbnailTick();
    // The time the elapsed counter starts from (tests fix it).
    void setElapsedStart(qint64 msecsSinceEpoch) { m_startedAt = msecsSinceEpoch; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void refreshPrize();
    void refreshButtons();
    void showWinners(const QList<qint64>& ids);
    void clearWinners(const QString& heading);

    MainDatabase& m_db;
    DrawEngine& m_engine;
    DrawControls& m_controls;
    DrawProtocol& m_protocol;
    std::function<QImage(const QSize&)> m_pictureSource;
    std::function<void(int)> m_keyHandler;
    std::function<void()> m_closeHandler;
    bool m_closingForGood = false;
    KeyPresses m_keys;

    QLabel* m_picPrize = nullptr;
    QLabel* m_labPrize = nullptr;
    QLabel* m_labBatch = nullptr;
    QLabel* m_labState = nullptr;
    QLabel* m_labRange = nullptr;
    QLabel* m_labP = nullptr;
    QLabel* m_labCheckIn = nullptr;
    QLabel* m_picShow = nullptr;
    QLabel* m_labClock = nullptr;
    QLabel* m_labElapsed = nullptr;
    QLabel* m_labLuck = nullptr;
    QTableWidget* m_lstLuck = nullptr;
    QWidget* m_grpSeal = nullptr;
    QHash<QString, QPushButton*> m_buttons;
    QString m_prizePicture;
    QImage m_thumbnail;
    qint64 m_startedAt = 0;
    QTimer m_tmClock;
    QTimer m_tmShow;
};
