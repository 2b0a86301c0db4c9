/*
 * Builds the operator console window and keeps it in step with the draw. Engine signals refresh
 * the prize, batch and state labels and fill or clear the winners table, and protocol changes
 * re-enable the action buttons. Two timers update the clock and the projector thumbnail while the
 * window is visible. Button clicks go through DrawControls::pressSlot after a fresh
 * DrawProtocol::isEnabled check. Key presses are recorded in a KeyPresses, and completed releases
 * go to the key handler as virtual key codes; closing is routed to the close handler unless
 * closeForGood was called.
 */
#include "DrawConsole.h"

#include "DrawControls.h"
#include "DrawEngine.h"
#include "DrawProtocol.h"
#include "HotkeyTable.h"
#include "KeyCodes.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Maps a DrawEngine state to the state label's text; any state not listed here gets the waiting
// text.
QString stateText(int state)
{
    switch (state) {
    case DrawEngine::Drawing: return QStringLiteral("名单滚动中");
    case DrawEngine::ResultShown: return QStringLiteral("已揭晓本轮中奖名单");
    case DrawEngine::Playback: return QStringLiteral("中奖播放中");
    default: return QStringLiteral("等待开始");
    }
}

// Pads to two decimal digits with a leading zero, so 7 becomes "07"; larger values are not cut, so
// 125 stays "125".
QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

DrawConsole::DrawConsole(MainDatabase& db, DrawEngine& engine, DrawControls& controls, DrawProtocol& protocol,
                         QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_db(db)
    , m_engine(engine)
    , m_controls(controls)
    , m_protocol(protocol)
    , m_startedAt(QDateTime::currentMSecsSinceEpoch())
{
    setObjectName(QStringLiteral("DrawConsole"));
    setWindowTitle(QStringLiteral("抽奖控制台"));
    build();

    // Each engine event redraws what it touches; prizeLoaded also refreshes the buttons.
    connect(&m_engine, &DrawEngine::prizeLoaded, this, [this] { refreshPrize(); refreshButtons(); });
    connect(&m_engine, &DrawEngine::drawStarted, this, [this] {
        clearWinners(QStringLiteral("本轮中奖名单：名单滚动中，按“停 止”揭晓"));
        refreshPrize();
    });
    connect(&m_engine, &DrawEngine::winnersRecorded, this,
            [this](qint64, const QList<qint64>& ids) { showWinners(ids); });
    connect(&m_engine, &DrawEngine::batchCancelled, this, [this] {
        clearWinners(QStringLiteral("本轮中奖名单：已撤消"));
    });
    connect(&m_engine, &DrawEngine::drawAbandoned, this, [this] {
        clearWinners(QStringLiteral("本轮中奖名单：已取消滚动"));
        refreshPrize();
    });
    // Button enablement follows protocol changes; the prize is refreshed too, so the state line
    // keeps up.
    connect(&m_protocol, &DrawProtocol::changed, this, [this] { refreshButtons(); refreshPrize(); });
    // The list shows what the projector shows: a batch hidden there (another prize, a forfeit) goes here too.
    connect(&m_protocol, &DrawProtocol::blocksHidden, this, [this] { clearWinners(QStringLiteral("本轮中奖名单")); });
    // Volume and screen mode change the captions of the sound and screen buttons, which
    // refreshButtons picks from the controls' flags.
    connect(&m_controls, &DrawControls::volumeChanged, this, &DrawConsole::refreshButtons);
    connect(&m_controls, &DrawControls::screenModeRequested, this, &DrawConsole::refreshButtons);

    // The timers are only configured here; showEvent starts them and hideEvent stops them.
    m_tmClock.setInterval(1000);
    m_tmShow.setInterval(thumbnailInterval);
    connect(&m_tmClock, &QTimer::timeout, this, &DrawConsole::clockTick);
    connect(&m_tmShow, &QTimer::timeout, this, &DrawConsole::thumbnailTick);

    // Fills every label once so the window is complete before any engine signal arrives; clockTick
    // sets the clock now rather than after the first second.
    refreshPrize();
    refreshButtons();
    clearWinners(QStringLiteral("本轮中奖名单"));
    clockTick();
}

DrawConsole::~DrawConsole() = default;

void DrawConsole::build()
{
    // Widgets are styled by object name, so changing any setObjectName value below drops that
    // widget's style.
    setStyleSheet(QStringLiteral(
        "#DrawConsole { background: #FBF6EE; }"
        "#labPrize { font-size: 22px; font-weight: bold; color: #8B0000; }"
        "#labBatch { font-size: 16px; color: #333333; }"
        "#labState { font-size: 16px; color: #B22222; font-weight: bold; }"
        "#labRange, #labP { background: #FFF4D6; border: 1px solid #D4A017; border-radius: 4px; padding: 4px 8px;"
        " font-size: 15px; color: #8B4513; }"
        "#labP { color: #B22222; font-weight: bold; }"
        "#labClock { font-size: 28px; font-weight: bold; color: #222222; }"
        "#labElapsed { font-size: 15px; color: #555555; }"
        "#labLuck { font-size: 16px; font-weight: bold; color: #8B0000; }"
        "#picShow { background: black; border: 2px solid #D4A017; }"
        "#picPrize { background: white; border: 1px solid #CCCCCC; }"
        "QPushButton { font-size: 15px; padding: 6px; min-height: 44px; }"
        "QPushButton#console_btnStart, QPushButton#console_btnStop { font-weight: bold; font-size: 17px; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(10);

    // The prize on the left, the projector's picture, clock and elapsed time on the right.
    auto* top = new QHBoxLayout;
    m_picPrize = new QLabel(this);
    m_picPrize->setObjectName(QStringLiteral("picPrize"));
    m_picPrize->setFixedSize(160, 120);
    m_picPrize->setAlignment(Qt::AlignCenter);
    top->addWidget(m_picPrize, 0, Qt::AlignTop);

    auto* prizeColumn = new QVBoxLayout;
    m_labPrize = new QLabel(this);
    m_labPrize->setObjectName(QStringLiteral("labPrize"));
    m_labPrize->setWordWrap(true);
    m_labBatch = new QLabel(this);
    m_labBatch->setObjectName(QStringLiteral("labBatch"));
    m_labBatch->setWordWrap(true);
    m_labState = new QLabel(this);
    m_labState->setObjectName(QStringLiteral("labState"));
    prizeColumn->addWidget(m_labPrize);
    prizeColumn->addWidget(m_labBatch);
    prizeColumn->addWidget(m_labState);
    m_labRange = new QLabel(this);
    m_labRange->setObjectName(QStringLiteral("labRange"));
    m_labRange->setWordWrap(true);
    m_labRange->hide();
    m_labP = new QLabel(this);
    m_labP->setObjectName(QStringLiteral("labP"));
    m_labP->hide();
    prizeColumn->addWidget(m_labRange);
    prizeColumn->addWidget(m_labP);
    m_labCheckIn = new QLabel(this);
    m_labCheckIn->setObjectName(QStringLiteral("labCheckInNotice"));
    m_labCheckIn->setWordWrap(true);
    m_labCheckIn->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold;"));
    m_labCheckIn->hide();
    prizeColumn->addWidget(m_labCheckIn);
    prizeColumn->addStretch();
    top->addLayout(prizeColumn, 1);

    auto* showColumn = new QVBoxLayout;
    m_picShow = new QLabel(this);
    m_picShow->setObjectName(QStringLiteral("picShow"));
    // The thumbnail box is 16:9 plus a 2-pixel border on each side: with width 400 it is 404 by
    // 229 (400 * 9 / 16 = 225, plus 4).
    m_picShow->setFixedSize(thumbnailWidth + 4, thumbnailWidth * 9 / 16 + 4);
    m_picShow->setAlignment(Qt::AlignCenter);
    m_picShow->setToolTip(QStringLiteral("投影画面"));
    m_picShow->setAccessibleName(QStringLiteral("投影画面"));
    auto* clockRow = new QHBoxLayout;
    m_labClock = new QLabel(this);
    m_labClock->setObjectName(QStringLiteral("labClock"));
    m_labElapsed = new QLabel(this);
    m_labElapsed->setObjectName(QStringLiteral("labElapsed"));
    clockRow->addWidget(m_labClock);
    clockRow->addStretch();
    clockRow->addWidget(m_labElapsed);
    showColumn->addWidget(m_picShow);
    showColumn->addLayout(clockRow);
    top->addLayout(showColumn);
    root->addLayout(top);

    // The seal's controls (the public number's box and its buttons) while the projector shows the seal.
    m_grpSeal = new QGroupBox(QStringLiteral("封存与公开随机数"), this);
    m_grpSeal->setObjectName(QStringLiteral("grpSeal"));
    // The group only gets an empty layout here; the seal panel's controls are placed into it
    // through sealControlsHost.
    new QVBoxLayout(m_grpSeal);
    m_grpSeal->hide();
    root->addWidget(m_grpSeal);

    // The bar's actions in the bar's order, eight to a row.
    QList<HotkeyTable::Row> keys;
    // Hotkey rows are read once at build time; the key text is then fixed on each button for the
    // life of the window.
    HotkeyTable::load(m_db, keys, nullptr);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    int index = 0;
    for (const DrawProtocol::Action& action : DrawProtocol::actions()) {
        auto* button = new QPushButton(this);
        // Object names are "console_" plus the slot, which the style sheet's start and stop rules
        // match.
        button->setObjectName(QStringLiteral("console_") + action.slot);
        button->setFocusPolicy(Qt::NoFocus);
        // A fixed key text from the action wins; otherwise the loop does not stop early, so the
        // last matching supported row of the hotkey table supplies the name.
        QString key = action.keyText;
        if (key.isEmpty() && !action.keyName.isEmpty()) {
            for (const HotkeyTable::Row& row : keys) {
                if (row.keyName == action.keyName && HotkeyTable::isSupportedKey(row.keyAsc))
                    key = HotkeyTable::keyDisplayName(row.keyAsc);
            }
        }
        // The key text is kept as a dynamic property so refreshButtons can append it to the
        // caption on every refresh.
        button->setProperty("hotkey", key);
        button->setToolTip(key.isEmpty() ? QString() : QStringLiteral("快捷键：") + key);
        const QString slot = action.slot;
        connect(button, &QPushButton::clicked, this, [this, slot] {
            // The state may have moved on since the button was drawn.
            if (m_protocol.isEnabled(slot))
                m_controls.pressSlot(slot);
            refreshButtons();
        });
        m_buttons.insert(action.slot, button);
        // Eight buttons per row: the tenth action (index 9) lands at row 1, column 1.
        grid->addWidget(button, index / 8, index % 8);
        ++index;
    }
    root->addLayout(grid);

    m_labLuck = new QLabel(this);
    m_labLuck->setObjectName(QStringLiteral("labLuck"));
    root->addWidget(m_labLuck);
    m_lstLuck = new QTableWidget(0, 4, this);
    m_lstLuck->setObjectName(QStringLiteral("lstLuck"));
    m_lstLuck->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("抽奖名单"), QStringLiteral("备注"), QStringLiteral("签到")});
    m_lstLuck->setColumnHidden(3, true);   // shown once anybody has checked in
    m_lstLuck->setAccessibleName(QStringLiteral("本轮中奖名单"));
    m_lstLuck->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstLuck->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstLuck->setFocusPolicy(Qt::NoFocus);
    m_lstLuck->verticalHeader()->hide();
    m_lstLuck->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_lstLuck->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_lstLuck->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_lstLuck->setStyleSheet(QStringLiteral("QTableWidget { font-size: 18px; }"));
    // With no focus and this filter, key events that reach the table are handled as hotkeys
    // instead of moving its selection.
    m_lstLuck->installEventFilter(this);
    root->addWidget(m_lstLuck, 1);

    resize(1100, 720);
}

void DrawConsole::refreshPrize()
{
    const PrizeRow& prize = m_engine.currentPrize();
    // An id of zero or less means no prize; clearing the cached picture path makes the next real
    // prize load its picture again.
    if (prize.id <= 0) {
        m_labPrize->setText(QStringLiteral("当前没有奖项"));
        m_labBatch->clear();
        m_picPrize->clear();
        m_prizePicture.clear();
    } else {
        // The prize name, followed by the prize item in full-width parentheses only when the
        // item's trimmed text is not empty.
        m_labPrize->setText(prize.jpName.trimmed().isEmpty()
                                ? prize.jxName.trimmed()
                                : QStringLiteral("%1（%2）").arg(prize.jxName.trimmed(), prize.jpName.trimmed()));
        const BatchArithmetic::Plan& plan = m_engine.plan();
        // Batches is at least 1, so the line never reads "of 0"; with done 3 and 3 batches, next
        // stays 3.
        const int batches = std::max(1, plan.batches);
        // A place given back (forfeit, more places) is drawn as part of the last batch.
        const int next = std::min(plan.done + 1, batches);
        // Size 0 means the prize is full; remaining is clamped at 0 for display.
        QString batchLine = plan.size > 0
            ? QStringLiteral("第 %1 批 / 共 %2 批　下次开始抽取 %3 人").arg(next).arg(batches).arg(plan.size)
            : QStringLiteral("共 %1 批，已全部抽完").arg(batches);
        batchLine += QStringLiteral("　剩余 %1 个名额（共 %2 个）").arg(std::max(0, plan.remaining)).arg(prize.jxNum);
        m_labBatch->setText(batchLine);
        const QString picture = m_engine.prizePicturePath(prize);
        // The picture file is loaded and rescaled only when its path changes, not on every
        // refresh.
        if (picture != m_prizePicture) {
            m_prizePicture = picture;
            const QPixmap pixmap(picture);
            // A missing or unreadable file gives a null pixmap, and a text placeholder is shown
            // instead.
            if (pixmap.isNull())
                m_picPrize->setText(QStringLiteral("无奖品图片"));
            else
                m_picPrize->setPixmap(pixmap.scaled(m_picPrize->size() - QSize(2, 2), Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
        }
    }
    // The state line is updated on every call, including when there is no prize.
    m_labState->setText(QStringLiteral("状态：") + stateText(m_engine.drawState()));
}

void DrawConsole::refreshButtons()
{
    for (const DrawProtocol::Action& action : DrawProtocol::actions()) {
        QPushButton* button = m_buttons.value(action.slot);
        // Captions come in pairs: the first is for the normal state, the last for sound muted,
        // screen not full or playback scrolling off.
        QString caption = action.captions.first();
        if (action.slot == QLatin1String("sound") && m_controls.isMuted())
            caption = action.captions.last();
        else if (action.slot == QLatin1String("screen") && !m_controls.isFullScreen())
            caption = action.captions.last();
        else if (action.slot == QLatin1String("scroll") && !m_controls.isPlaybackScrollOn())
            caption = action.captions.last();
        const QString key = button->property("hotkey").toString();
        button->setText(key.isEmpty() ? caption : caption + QLatin1Char('\n') + key);
        button->setAccessibleName(caption);
        // Enablement is asked of DrawProtocol on every refresh, so the buttons follow its current
        // state.
        button->setEnabled(m_protocol.isEnabled(action.slot));
    }
}

void DrawConsole::clearWinners(const QString& heading)
{
    m_lstLuck->setRowCount(0);
    m_labLuck->setText(heading);
}

void DrawConsole::showWinners(const QList<qint64>& ids)
{
    QList<PersonRow> people;
    // Only the first maxListed ids are looked up, so a batch of 1500 asks for 1000 people.
    m_engine.queries().people(ids.mid(0, maxListed), people);
    m_lstLuck->setRowCount(0);
    // Rows are cleared first so no old item survives, then sized for the people found plus one
    // overflow row when ids exceed maxListed.
    m_lstLuck->setRowCount(int(people.size()) + (ids.size() > maxListed ? 1 : 0));
    bool checkIns = false;
    m_engine.queries().anyCheckIn(checkIns);
    // The check-in column is shown only when anybody has checked in.
    m_lstLuck->setColumnHidden(3, !checkIns);
    int row = 0;
    for (const PersonRow& person : people) {
        m_lstLuck->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        m_lstLuck->setItem(row, 1, new QTableWidgetItem(person.userName.trimmed()));
        m_lstLuck->setItem(row, 2, new QTableWidgetItem(person.userPart.trimmed()));
        // An empty check time means not checked in; otherwise characters 11 to 15 of the stored
        // time follow the label.
        m_lstLuck->setItem(row, 3, new QTableWidgetItem(person.checkTime.isEmpty()
                                                            ? QStringLiteral("未签到")
                                                            : QStringLiteral("已签到 ") + person.checkTime.mid(11, 5)));
        ++row;
    }
    // The overflow line goes in the name column of the last row: 1200 winners give 1000 names,
    // then a line counting 200 more.
    if (ids.size() > maxListed)
        m_lstLuck->setItem(row, 1, new QTableWidgetItem(QStringLiteral("……另有 %1 人").arg(ids.size() - maxListed)));
    // The heading counts every id in the batch, not only the listed rows.
    m_labLuck->setText(QStringLiteral("本轮中奖名单：%1（%2 人）").arg(m_engine.currentPrize().jxName.trimmed()).arg(ids.size()));
    // The prize and batch lines are redrawn after the winners are filled in.
    refreshPrize();
}

QString DrawConsole::prizeText() const
{
    // The prize, batch and state labels joined by newlines, as they read on screen.
    return m_labPrize->text() + QLatin1Char('\n') + m_labBatch->text() + QLatin1Char('\n') + m_labState->text();
}

QString DrawConsole::clockText() const
{
    return m_labClock->text() + QLatin1Char(' ') + m_labElapsed->text();
}

void DrawConsole::clockTick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_labClock->setText(now.toString(QStringLiteral("HH:mm:ss")));
    // Elapsed seconds are clamped at 0 when the start lies in the future; 3725 seconds shows
    // 01:02:05.
    const qint64 seconds = std::max<qint64>(0, (now.toMSecsSinceEpoch() - m_startedAt) / 1000);
    m_labElapsed->setText(QStringLiteral("抽奖已进行 %1:%2:%3")
                              .arg(twoDigits(seconds / 3600), twoDigits(seconds / 60 % 60), twoDigits(seconds % 60)));
}

void DrawConsole::thumbnailTick()
{
    if (!m_pictureSource)
        return;
    // The source is asked for the box's inner size, 4 pixels smaller than the label; a null image
    // keeps the previous thumbnail on screen.
    const QImage picture = m_pictureSource(m_picShow->size() - QSize(4, 4));
    if (picture.isNull())
        return;
    m_thumbnail = picture;
    m_picShow->setPixmap(QPixmap::fromImage(m_thumbnail));
}

QImage DrawConsole::scaledPicture(QWidget* window, const QSize& size)
{
    // A missing window, a window with no area or an empty target size gives a null image, which
    // thumbnailTick skips.
    if (!window || window->width() <= 0 || window->height() <= 0 || size.isEmpty())
        return {};
    // The target keeps the window's aspect ratio inside size: a 1920 by 1080 window into 400 by
    // 300 gives 400 by 225.
    const QSize target = window->size().scaled(size, Qt::KeepAspectRatio);
    QImage picture(target, QImage::Format_RGB32);
    // Filled black first, so anything the render leaves unpainted stays black.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter's scale maps the window's own coordinates onto the smaller image, so render
    // draws the window at its full logical size.
    painter.scale(double(target.width()) / window->width(), double(target.height()) / window->height());
    // DrawChildren without DrawWindowBackground: the black fill stands in for the background.
    window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void DrawConsole::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The clock always runs while shown; the thumbnail timer starts only if a picture source was
    // set before the window was shown.
    m_tmClock.start();
    if (m_pictureSource)
        m_tmShow.start();
}

void DrawConsole::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tmClock.stop();
    // Both timers stop while hidden, so a hidden console takes no pictures of the projector.
    m_tmShow.stop();
}

void DrawConsole::keyPressEvent(QKeyEvent* event)
{
    // Presses are only recorded; any action fires on release, in keyReleaseEvent.
    m_keys.pressed(*event);
    event->accept();
}

void DrawConsole::keyReleaseEvent(QKeyEvent* event)
{
    // Keys typed into the public number's box are not hotkeys (Esc still asks to quit).
    if (event->key() != Qt::Key_Escape && m_grpSeal->isAncestorOf(focusWidget())) {
        event->accept();
        return;
    }
    // Only a release that KeyPresses reports as completing a press reaches the handler. The event
    // is accepted either way, so it does not pass on to a parent.
    if (m_keys.released(*event) && m_keyHandler)
        m_keyHandler(KeyCodes::virtualKeyCode(*event));
    event->accept();
}

void DrawConsole::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Clears the recorded presses when the window stops being the active one.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_keys.clear();
}

bool DrawConsole::eventFilter(QObject* watched, QEvent* event)
{
    // The list never eats a hotkey.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) {
        // Key events reaching the table run through this window's own handlers and are then
        // swallowed by returning true.
        if (event->type() == QEvent::KeyRelease)
            keyReleaseEvent(static_cast<QKeyEvent*>(event));
        else
            keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DrawConsole::setRangeNotice(const QString& text)
{
    m_labRange->setText(text);
    m_labRange->setVisible(!text.isEmpty());
}

void DrawConsole::setStopNotice(const QString& text)
{
    m_labP->setText(text);
    m_labP->setVisible(!text.isEmpty());
}

QString DrawConsole::noticeText() const
{
    QStringList lines;
    // Only non-empty notices are joined, range first, one per line; with neither set the result is
    // empty.
    for (const QLabel* label : {m_labRange, m_labP}) {
        if (!label->text().isEmpty())
            lines << label->text();
    }
    return lines.join(QLatin1Char('\n'));
}

void DrawConsole::closeForGood()
{
    // The flag makes closeEvent accept this close instead of passing it to the close handler.
    m_closingForGood = true;
    close();
}

void DrawConsole::closeEvent(QCloseEvent* event)
{
    // With no close handler set, the window closes normally.
    if (m_closingForGood || !m_closeHandler) {
        event->accept();
        return;
    }
    // The close is refused and the handler decides; the window stays open unless closeForGood
    // follows.
    event->ignore();
    m_closeHandler();
}

void DrawConsole::setCheckInNotice(const QString& text)
{
    m_labCheckIn->setText(text);
    m_labCheckIn->setAccessibleName(text);
    // The accessible name follows the text, so a screen reader reads the notice.
    m_labCheckIn->setVisible(!text.isEmpty());
}

QString DrawConsole::checkInNotice() const
{
    return m_labCheckIn->text();
}
