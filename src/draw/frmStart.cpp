/*
 * Builds the draw screen: a black top-level window with the stage (a QuickStage movie unless a
 * Stage is passed in), the seal panel and a notice frame. It is wired to the engine, controls,
 * presentation, music and stop protection through one DrawProtocol. Commands from the movie arrive
 * as fsCommand and are handled here or passed on to the controls and the engine. Keys from the
 * window and the stage go through KeyPresses before they become SubKey codes. ScreenChoice decides
 * whether a DrawConsole opens on a second screen; that console then hosts the seal controls, the
 * operator notices and the dialogs. Closing asks first, then stops the timers, detaches the
 * protocol and releases the template and the music.
 */
#include "frmStart.h"

#include "SealPanel.h"

#include "DialogService.h"
#include "DrawConsole.h"
#include "DrawControls.h"
#include "DrawEngine.h"
#include "DrawMusic.h"
#include "DrawPresentation.h"
#include "DrawProtocol.h"
#include "IniFile.h"
#include "KeyCodes.h"
#include "ListSealer.h"
#include "MainSettings.h"
#include "QuickStage.h"
#include "ScreenChoice.h"
#include "Stage.h"
#include "StageCodec.h"
#include "StopProtection.h"
#include "TemplateDatabase.h"
#include "frmAddJX.h"
#include "frmGiveUp.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QQuickWidget>
#include <QScreen>

#include <algorithm>

namespace {
// Height of the title bar and border of a window: the windowed page leaves this much of the window's
// outer height, and 2 pixels of its width, to the frame.
constexpr int windowFrameHeight = 30;
constexpr int windowFrameWidth = 2;
}

// Both public constructors delegate to the private one; a null stage makes it create its own
// QuickStage.
frmStart::frmStart(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
                   QWidget* parent)
    : frmStart(home, db, settings, dialogs, static_cast<Stage*>(nullptr), parent)
{
}

frmStart::frmStart(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
                   Stage& stage, QWidget* parent)
    : frmStart(home, db, settings, dialogs, &stage, parent)
{
}

frmStart::frmStart(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
                   Stage* stage, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_home(home)
    , m_db(db)
    , m_settings(settings)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmStart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_settings.BT1);
    setStyleSheet(QStringLiteral("#frmStart { background: black; }"));
    // The space bar starts and stops the draw: it never answers a question asked in front of the show.
    m_dialogs.setSpaceAnswers(false);

    // The prize the screen opens on is read from the file each time.
    const QString iniPath = m_home + QStringLiteral("config.ini");
    bool numeric = false;
    // selJxid from config.ini overrides the setting only when it parses as an integer; an empty or
    // non-numeric value keeps the setting as it was.
    const int selJxid = ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), iniPath).trimmed().toInt(&numeric);
    if (numeric)
        m_settings.selJxid = selJxid;

    m_picMain = new QWidget(this);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->setFocusPolicy(Qt::StrongFocus);
    // The filter on picMain, and on the movie's widget below, routes key events through m_keys and
    // swallows right clicks.
    m_picMain->installEventFilter(this);
    if (stage) {
        m_stage = stage;
    } else {
        m_quickStage = new QuickStage(QuickStage::Movie::Draw, m_picMain);
        m_quickStage->setObjectName(QStringLiteral("MainP"));
        m_quickStage->widget()->setObjectName(QStringLiteral("MainP"));
        // The movie's widget stays hidden until the movie reports asok.
        m_quickStage->widget()->hide();
        m_quickStage->widget()->installEventFilter(this);
        m_stage = m_quickStage;
    }

    m_template = std::make_unique<TemplateDatabase>();
    m_template->open(m_home + QStringLiteral("skin/") + m_settings.selSkinName + QStringLiteral(".jsk"));
    // If no background is read, the page size keeps its earlier value; layoutPass() and
    // setScreenMode() treat a size not above 0 as unknown.
    if (m_template->isOpen()) {
        if (const std::optional<TemplateBackground> page = m_template->background()) {
            m_pageWidth = page->width;
            m_pageHeight = page->height;
        }
    }

    // Every part talks to the movie through the protocol, which keeps the state the console shows.
    m_drawProtocol = std::make_unique<DrawProtocol>(*m_stage);
    if (m_quickStage)
        m_quickStage->setDrawProtocol(m_drawProtocol.get());   // the movie's bar binds to the same state
    // stageLine is the protocol seen as a Stage, so the engine, controls and presentation all
    // write through it and not to m_stage directly.
    Stage& stageLine = *m_drawProtocol;
    m_protection = std::make_unique<StopProtection>();
    m_engine = std::make_unique<DrawEngine>(m_home, m_db, m_settings, m_dialogs, stageLine);
    m_engine->setTemplate(m_template.get());
    m_controls = std::make_unique<DrawControls>(m_home, *m_engine, *m_protection, stageLine, m_db, m_settings,
                                                m_dialogs);
    m_presentation = std::make_unique<DrawPresentation>(m_home, m_db, m_settings, stageLine, *m_template, *m_engine);
    m_music = std::make_unique<DrawMusic>(m_home);

    m_picInfo = new QFrame(this);
    m_picInfo->setObjectName(QStringLiteral("picInfo"));
    m_picInfo->setStyleSheet(QStringLiteral(
        "#picInfo { background: rgba(255, 244, 214, 235); border: 2px solid #D4A017; border-radius: 6px; }"
        "#labP { color: #B22222; font-size: 18px; font-weight: bold; }"));
    m_labP = new QLabel(m_picInfo);
    m_labP->setObjectName(QStringLiteral("labP"));
    auto* infoLayout = new QHBoxLayout(m_picInfo);
    infoLayout->setContentsMargins(14, 8, 14, 8);
    infoLayout->addWidget(m_labP);
    m_picInfo->move(0, 0);
    m_picInfo->hide();

    m_tmAS.setInterval(200);
    m_tmDelay.setInterval(1000);
    connect(&m_tmAS, &QTimer::timeout, this, &frmStart::tmASTick);
    connect(&m_tmDelay, &QTimer::timeout, this, &frmStart::tmDelayTick);
    connect(m_engine.get(), &DrawEngine::scrollingChanged, this, [this](bool on) {
        // m_tmAS ticks every 200 ms only while names scroll, and m_tmDelay every second only while
        // the protection runs, so each tick method is called only in its own phase.
        on ? m_tmAS.start() : m_tmAS.stop();
    });
    connect(m_protection.get(), &StopProtection::runningChanged, this, [this](bool on) {
        on ? m_tmDelay.start() : m_tmDelay.stop();
    });
    // Notices for the operator: on the console while it runs the draw, never on the audience's screen.
    connect(m_protection.get(), &StopProtection::noticeChanged, this, [this](bool visible, const QString& text) {
        m_labP->setText(text);
        m_picInfo->adjustSize();
        // With a console, the notice goes there and the frame on the audience's screen stays
        // hidden. A notice that turns invisible clears the console's text.
        const bool onConsole = hasConsole();
        if (m_console)
            m_console->setStopNotice(visible ? text : QString());
        m_picInfo->setVisible(visible && !onConsole);
        if (visible)
            m_picInfo->raise();
    });
    connect(m_engine.get(), &DrawEngine::rangeTopUp, this, [this](int inside, int outside) {
        // With inside 3 and outside 2, the text says 3 remain in the range and 2 are topped up
        // from outside; outside 0 clears the notice. Without a console, a dialog opens only when
        // there is text.
        m_rangeNotice = outside > 0
            ? QStringLiteral("区分编号范围内仅剩 %1 人，本批另有 %2 人从范围外补足").arg(inside).arg(outside)
            : QString();
        // The prize is remembered so that prizeLoaded keeps the line when the same prize is
        // reloaded.
        m_rangeNoticePrize = m_engine->currentPrize().id;
        if (hasConsole())
            m_console->setRangeNotice(m_rangeNotice);
        else if (!m_rangeNotice.isEmpty())
            m_dialogs.notice(m_rangeNotice);
    });
    // The console's line stays with its prize's result (recording reloads the prize) and goes with another.
    connect(m_engine.get(), &DrawEngine::prizeLoaded, this, [this](qint64 prizeId) {
        if (prizeId == m_rangeNoticePrize)
            return;
        m_rangeNotice.clear();
        if (m_console)
            m_console->setRangeNotice(QString());
    });
    connect(m_engine.get(), &DrawEngine::allPrizesDrawn, this, &frmStart::allPrizesDrawn);
    connect(m_engine.get(), &DrawEngine::winnersRecorded, this, &frmStart::resultsChanged);
    connect(m_engine.get(), &DrawEngine::batchCancelled, this, &frmStart::resultsChanged);
    connect(m_controls.get(), &DrawControls::closeRequested, this, &QWidget::close);
    connect(m_controls.get(), &DrawControls::screenModeRequested, this, &frmStart::setScreenMode);
    connect(m_controls.get(), &DrawControls::volumeChanged, this, [this](int volume) {
        if (m_music)
            m_music->setVolume(volume);
        emit volumeChanged(volume);
    });
    connect(m_engine.get(), &DrawEngine::drawStarted, this, [this] {
        if (m_music)
            m_music->onDrawStarted();
    });
    connect(m_engine.get(), &DrawEngine::noCandidate, this, [this] {
        if (m_music)
            m_music->onNoCandidate();
    });
    connect(m_engine.get(), &DrawEngine::resultShown, this, [this] {
        if (m_music)
            m_music->onResultShown();
    });
    connect(m_engine.get(), &DrawEngine::drawAbandoned, this, [this] {
        if (m_music)
            m_music->onCleared();
    });
    connect(m_engine.get(), &DrawEngine::batchCancelled, this, [this] {
        if (m_music)
            m_music->onCancelled();
    });
    connect(m_engine.get(), &DrawEngine::playbackStarted, this, [this] {
        m_presentation->startPlayback();
        if (m_music)
            m_music->onPlaybackStarted();
    });
    connect(m_engine.get(), &DrawEngine::playbackEnded, this, [this] {
        if (m_music)
            m_music->onPlaybackStopped();
    });
    connect(m_controls.get(), &DrawControls::forfeitRequested, this, &frmStart::forfeitRequested);
    connect(m_controls.get(), &DrawControls::supplementRequested, this, &frmStart::supplementRequested);
    connect(m_controls.get(), &DrawControls::printRequested, this, &frmStart::printRequested);
    // Supplement and forfeit requests are both forwarded as this window's signals and opened here;
    // the forwarding connections come first, so they are emitted before the dialogs open.
    connect(m_controls.get(), &DrawControls::supplementRequested, this, &frmStart::openSupplement);
    connect(m_controls.get(), &DrawControls::forfeitRequested, this, &frmStart::openForfeit);
    connect(m_drawProtocol.get(), &Stage::fsCommand, this, &frmStart::handleStageCommand);

    // The seal, shown until the first Start: the audience sees the seal code before any winner exists. An
    // event not sealed yet is sealed in the background while the screen is already up; a Start waits for it.
    m_sealPanel = new SealPanel(m_engine->record(), m_dialogs, this);
    // The first Start hides the seal from the audience.
    connect(m_engine.get(), &DrawEngine::drawStarted, this, [this] { showSealPanel(false); });
    connect(m_sealPanel, &SealPanel::contentChanged, this, &frmStart::placeSealPanel);
    // DrawControls is given publicNumberSettled() as its start gate.
    m_controls->setStartGate([this] { return publicNumberSettled(); });
    m_sealer = new ListSealer(m_db, m_engine->record(), this);
    connect(m_sealer, &ListSealer::progress, m_sealPanel, &SealPanel::showSealing);
    connect(m_engine.get(), &DrawEngine::startWaitsForSeal, m_sealPanel, [this] {
        m_sealPanel->showStartWaiting();
        showSealPanel(true);
    });
    connect(m_sealer, &ListSealer::finished, this, [this](bool ok, const QString& errorText) {
        if (ok) {
            showSeal();
        } else {
            showSealPanel(false);
            m_dialogs.error(errorText);
        }
        // The engine's pending flag is cleared in both outcomes, after the seal was shown or the
        // error reported.
        m_engine->setSealPending(false);
    });
    // When the sealer starts, the engine is told a seal is pending and the panel shows the
    // counting state. Otherwise the seal is read and shown directly.
    if (m_sealer->start()) {
        m_engine->setSealPending(true);
        m_sealPanel->showSealing(0, 0);
        showSealPanel(true);
    } else {
        showSeal();
    }

    // placeOnScreens() runs once now and again on every screensChanged.
    m_screenChoice = new ScreenChoice(m_settings.projectorScreen, this);
    connect(m_screenChoice, &ScreenChoice::screensChanged, this, &frmStart::placeOnScreens);
    placeOnScreens();
    placeSealPanel();
}

void frmStart::showSeal()
{
    qint64 starts = 0;
    const bool sealed = m_sealPanel->refresh();
    m_engine->record().startsMade(starts);
    // The panel stays up only if the seal was read and no Start has been made yet.
    showSealPanel(sealed && starts == 0);
}

void frmStart::placeSealPanel()
{
    if (!m_sealPanel)
        return;
    m_sealPanel->adjustSize();
    // Centred in the window and clamped at 0: a panel 600 wide in a window 1920 wide sits at x
    // 660, and a panel wider than the window starts at x 0.
    m_sealPanel->move(std::max(0, (width() - m_sealPanel->width()) / 2), std::max(0, (height() - m_sealPanel->height()) / 2));
    m_sealPanel->raise();
}

void frmStart::showSealPanel(bool shown)
{
    m_sealPanel->setVisible(shown);
    // The console shows the seal controls only while the panel is shown and the controls have
    // moved out of it to the console.
    if (m_console)
        m_console->showSealControls(shown && m_sealPanel->controls()->parentWidget() != m_sealPanel);
    if (shown)
        placeSealPanel();
}

// True when a Start may go on: either no number is open, or the operator agrees to go without one,
// which is then recorded as declined. open is read a second time because refresh() may seal again
// and change it.
bool frmStart::publicNumberSettled()
{
    DrawRecord& record = m_engine->record();
    bool open = false;
    QString error;
    if (!record.publicNumberOpen(open, &error)) {
        m_dialogs.error(error);
        return false;
    }
    if (!open)
        return true;
    // The list is still being sealed: the number can only be given for a seal that exists.
    if (m_sealer->isRunning()) {
        m_sealPanel->showStartWaiting();
        showSealPanel(true);
        return false;
    }
    // Sealed first (again, after a reveal): the audience sees the seal code before the number is asked.
    if (!m_sealPanel->refresh())
        return false;
    // The panel and the box are brought up before the question, so a No leaves the operator ready
    // to type.
    showSealPanel(true);
    m_sealPanel->focusPublicNumber();
    if (!record.publicNumberOpen(open, &error)) {
        m_dialogs.error(error);
        return false;
    }
    if (!open)
        return true;
    // The question names the console's panel when the console is visible. Answering No keeps the
    // Start from going on.
    if (!m_dialogs.question(DialogService::Icon::Question, QStringLiteral("公开随机数"),
                            QStringLiteral("还没有公开随机数。请一位来宾给出任意数字，输入%1后按“确定”，再开始抽奖。\n\n"
                                           "不使用公开随机数，直接开始抽奖么？")
                                .arg(m_console && m_console->isVisible() ? QStringLiteral("控制台上的封存面板")
                                                                         : QStringLiteral("封存面板"))))
        return false;
    if (!record.declinePublicNumber(&error)) {
        m_dialogs.error(error);
        return false;
    }
    // refresh() turns the caption into "不使用公开随机数" before the draw starts.
    m_sealPanel->refresh();
    return true;
}

bool frmStart::isSealPanelVisible() const
{
    // isVisibleTo(this) tells whether the panel would show with the window, whether or not the
    // window itself is visible.
    return m_sealPanel && m_sealPanel->isVisibleTo(this);
}

frmStart::~frmStart()
{
    // The space bar answers questions again once the show is gone, and the dialogs must not keep
    // the console as their parent once it is deleted.
    m_dialogs.setSpaceAnswers(true);
    if (m_dialogs.dialogParent() == m_console.data())
        m_dialogs.setDialogParent(nullptr);
    delete m_console.data();
    if (m_drawProtocol)
        disconnect(m_drawProtocol.get(), nullptr, this, nullptr);
    m_tmAS.stop();
    m_tmDelay.stop();
}

void frmStart::setMusic(std::unique_ptr<DrawMusic> music)
{
    // A null player keeps the one made in the constructor.
    if (music)
        m_music = std::move(music);
}

QWidget* frmStart::stageWidget() const
{
    return m_quickStage ? m_quickStage->widget() : nullptr;
}

bool frmStart::loadJx(qint64 prizeId, bool resetButtons)
{
    return m_engine->loadJx(prizeId, resetButtons);
}

void frmStart::defulteJx(bool resetButtons)
{
    m_engine->defulteJx(resetButtons);
}

void frmStart::reFrashJx(bool hideBlock, bool resetButtons)
{
    m_engine->reFrashJx(hideBlock, resetButtons);
}

void frmStart::vbCallPlay(const QString& text)
{
    m_controls->vbCallPlay(text);
}

void frmStart::SubKey(int keyCode)
{
    m_controls->SubKey(keyCode);
}

void frmStart::openSupplement()
{
    // Not while names scroll: the winners of that Start are already chosen.
    if (m_engine->drawState() == DrawEngine::Drawing)
        return;
    frmAddJX dialog(m_db, m_dialogs, dialogHost());
    if (dialog.exec() == QDialog::Accepted) {
        emit prizesChanged();
        // After a saved change, the engine loads the saved prize with its buttons reset.
        m_engine->loadJx(dialog.savedPrizeId(), true);
    }
}

void frmStart::openForfeit()
{
    if (m_engine->drawState() == DrawEngine::Drawing)
        return;
    frmGiveUp dialog(m_db, m_dialogs, dialogHost());
    connect(&dialog, &frmGiveUp::forfeited, this, [this] {
        emit resultsChanged();
        // Only when a prize is loaded: its view is refreshed with the block hidden and buttons
        // reset, since a forfeit changed its results.
        if (m_engine->currentPrizeId() > 0)
            m_engine->reFrashJx(true, true);
    });
    dialog.exec();
}

DrawConsole* frmStart::console() const
{
    return m_console.data();
}

void frmStart::setCheckInNotice(const QString& text)
{
    m_checkInNotice = text;
    if (m_console)
        m_console->setCheckInNotice(text);
}

QWidget* frmStart::dialogHost()
{
    // Dialogs open over the console while it is visible, and over the show otherwise.
    if (m_console && m_console->isVisible())
        return m_console.data();
    return this;
}

QScreen* frmStart::showScreen() const
{
    // Takes the projector when there is one, else the window's own screen if Qt still lists it,
    // else the primary; a screen just unplugged is never used.
    if (QScreen* projector = m_screenChoice ? m_screenChoice->projector() : nullptr)
        return projector;
    QScreen* current = screen();
    if (current && QGuiApplication::screens().contains(current))
        return current;
    return QGuiApplication::primaryScreen();
}

void frmStart::placeOnScreens()
{
    // Skipped once closing has begun, so a screen change cannot reopen the console.
    if (m_closing)
        return;
    QScreen* projector = m_screenChoice->projector();
    if (projector) {
        // The console is created the first time a projector appears and kept while screens come
        // and go; back on one screen it is only hidden.
        if (!m_console) {
            m_console = new DrawConsole(m_db, *m_engine, *m_controls, *m_drawProtocol, this);
            if (m_quickStage)
                m_console->setPictureSource([this](const QSize& size) { return DrawConsole::scaledPicture(this, size); });
            m_console->setKeyHandler([this](int keyCode) { SubKey(keyCode); });
            m_console->setCloseHandler([this] { close(); });
            m_console->setCheckInNotice(m_checkInNotice);
        }
        // The audience reads the seal on the projector; the operator types the number on the console.
        m_sealPanel->setControlsHost(m_console->sealControlsHost());
        m_console->showSealControls(m_sealPanel->isVisibleTo(this));
        if (QScreen* laptop = m_screenChoice->console()) {
            m_console->setScreen(laptop);
            const QRect room = laptop->availableGeometry();
            const QSize size = m_console->size().boundedTo(room.size());
            // The console keeps its size, cut down to the laptop's available area, and is centred
            // there: a console of 1600 by 900 on an area of 1366 by 728 becomes 1366 by 728.
            m_console->setGeometry(QRect(room.center() - QPoint(size.width() / 2, size.height() / 2), size));
        }
        // Shown now only if the draw window already is; otherwise showEvent() shows it later.
        if (isVisible())
            m_console->show();
        m_dialogs.setDialogParent(m_console.data());
        m_drawProtocol->setConsoleOpen(true);
    } else if (m_console) {
        // Back to one screen: the show stays on it as before and the dialogs open over it.
        m_sealPanel->setControlsHost(nullptr);
        m_console->hide();
        if (m_dialogs.dialogParent() == m_console.data())
            m_dialogs.setDialogParent(nullptr);
        m_drawProtocol->setConsoleOpen(false);
    }
    // Moves the window onto the screen showScreen() now gives, keeping the current full-screen or
    // windowed mode.
    setScreenMode(m_fullScreen);
}

void frmStart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_console && m_screenChoice->projector() && !m_console->isVisible() && !m_closing)
        m_console->show();
}

bool frmStart::isNoticeVisible() const
{
    return m_picInfo->isVisibleTo(this);
}

QString frmStart::noticeText() const
{
    return m_labP->text();
}

QString frmStart::rangeNoticeText() const
{
    return m_rangeNotice;
}

bool frmStart::hasConsole() const
{
    return m_console && m_screenChoice && m_screenChoice->projector();
}

void frmStart::tmASTick()
{
    m_engine->scrollTick();
}

void frmStart::tmDelayTick()
{
    m_protection->tick();
}

void frmStart::handleStageCommand(const QString& command, const QString& args)
{
    if (command == QLatin1String("loadok")) {
        // loadok is answered with gotoPlay2 set to go; asok means the movie is ready, so its
        // widget is shown and focused, the page drawn and the scale sent.
        m_drawProtocol->setVariable(QStringLiteral("gotoPlay2"), QStringLiteral("go"));
    } else if (command == QLatin1String("asok")) {
        if (QWidget* widget = stageWidget()) {
            widget->show();
            widget->setFocus();
        }
        m_presentation->showPage();
        layoutPass();
    } else if (command == QLatin1String("loaduserok")) {
        // Once per opening: the background music starts when the photos are ready.
        if (args == QLatin1String("ok") && !m_musicOpened) {
            m_musicOpened = true;
            if (m_music)
                m_music->onOpened();
        }
    } else if (command == QLatin1String("callLoadPlay")) {
        // callLoadPlay advances the presentation only during playback and is ignored otherwise.
        if (m_engine->drawState() == DrawEngine::Playback)
            m_presentation->playbackStep();
    } else if (command == QLatin1String("btnclick")) {
        m_controls->btnclick(args);
    } else {
        // Every other command goes to the engine.
        m_engine->handleStageCommand(command, args);
    }
}

void frmStart::setScreenMode(bool fullScreen)
{
    // m_switching holds layoutPass() off while flags and geometry change, since resize events
    // arrive in between; one pass runs at the end.
    m_switching = true;
    const bool wasVisible = isVisible();
    QScreen* screen = showScreen();
    if (screen && screen != this->screen())
        setScreen(screen);
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (fullScreen) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        // Changing window flags hides a window in Qt, which is why the window is shown again below
        // if it was visible.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(screenRect);
    } else {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                       | Qt::WindowCloseButtonHint);
        setWindowState(Qt::WindowNoState);
        // The page's size is the window's outer size; the client area is that less the frame. A page larger
        // than the screen is shrunk with its proportions kept, so the whole window stays on the screen.
        QSize outer(m_pageWidth > 0 ? m_pageWidth : 1024, m_pageHeight > 0 ? m_pageHeight : 768);
        const QSize room = screen ? screen->availableGeometry().size() : outer;
        // A page of 1920 by 1080 on an area of 1366 by 728 scales to 1294 by 728, which gives a
        // client area of 1292 by 698.
        if (outer.width() > room.width() || outer.height() > room.height())
            outer.scale(room, Qt::KeepAspectRatio);
        // The client area never goes below 200 by 150, even for a tiny page.
        const int width = std::max(200, outer.width() - windowFrameWidth);
        const int height = std::max(150, outer.height() - windowFrameHeight);
        resize(width, height);
        const QRect available = screen ? screen->availableGeometry() : screenRect;
        move(available.center() - QPoint(width / 2, height / 2));
    }
    m_fullScreen = fullScreen;
    if (wasVisible)
        show();
    m_switching = false;
    layoutPass();
}

void frmStart::layoutPass()
{
    if (m_switching)
        return;
    m_picMain->setGeometry(0, 0, width(), height());
    if (QWidget* widget = stageWidget())
        widget->setGeometry(0, 0, m_picMain->width(), m_picMain->height());
    if (m_pageWidth > 0 && m_pageHeight > 0) {
        const QSize page(m_pageWidth, m_pageHeight);
        // Full screen uses evenScaleFor() and windowed uses scaleFor() on the same page size;
        // either result is sent encoded as vbSetScale.
        const StageCodec::Scale scale = m_fullScreen ? DrawPresentation::evenScaleFor(size(), page)
                                                     : DrawPresentation::scaleFor(size(), page);
        m_drawProtocol->setVariable(QStringLiteral("vbSetScale"), StageCodec::encode(scale));
    }
}

void frmStart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPass();
    placeSealPanel();
}

void frmStart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Losing activation forgets the pressed keys, so a release after a press made in another
    // window does nothing.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_keys.clear();
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Only a real change of the minimised state reaches the music, once for each change.
    const bool minimised = windowState().testFlag(Qt::WindowMinimized);
    if (minimised == m_minimised)
        return;
    m_minimised = minimised;
    if (!m_music)
        return;
    minimised ? m_music->onMinimised() : m_music->onRestored();
}

void frmStart::keyPressEvent(QKeyEvent* event)
{
    m_keys.pressed(*event);
    event->accept();
}

void frmStart::keyReleaseEvent(QKeyEvent* event)
{
    const bool pressedHere = m_keys.released(*event);
    // Digits typed into the seal panel's public number are not hotkeys.
    if (m_sealPanel && m_sealPanel->isAncestorOf(QApplication::focusWidget())) {
        event->accept();
        return;
    }
    if (pressedHere)
        SubKey(KeyCodes::virtualKeyCode(*event));
    event->accept();
}

bool frmStart::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_keys.pressed(*static_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyRelease:
        // Releases on the watched widgets are always consumed, whether they act or not, while
        // presses go on to normal handling.
        if (m_keys.released(*static_cast<QKeyEvent*>(event)))
            SubKey(KeyCodes::virtualKeyCode(*static_cast<QKeyEvent*>(event)));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // The right button never reaches the movie.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmStart::closeEvent(QCloseEvent* event)
{
    // The question is asked only once; a close that comes after m_closing is set goes straight to
    // teardown. No is the default answer.
    if (!m_closing) {
        const QString question = m_engine->hasUnsavedBatch()
            ? QStringLiteral("本轮中奖结果尚未保存，退出后这一轮结果将被放弃。\n确认要退出当前抽奖界面么?")
            : QStringLiteral("确认要退出当前抽奖界面么?");
        if (!m_dialogs.ask(question, DialogService::Answer::No)) {
            // Declining keeps the window open with nothing torn down.
            event->ignore();
            return;
        }
        m_closing = true;
    }
    m_dialogs.setSpaceAnswers(true);
    m_tmAS.stop();
    m_tmDelay.stop();
    if (m_drawProtocol)
        disconnect(m_drawProtocol.get(), nullptr, this, nullptr);
    if (m_console) {
        if (m_dialogs.dialogParent() == m_console.data())
            m_dialogs.setDialogParent(nullptr);
        m_console->closeForGood();
    }
    // The engine drops its template pointer before the template closes.
    m_engine->setTemplate(nullptr);
    m_template->close();
    // The player is released with the screen; later events find no music.
    m_music.reset();
    event->accept();
    // closed is emitted only after every part of the teardown.
    emit closed();
}
