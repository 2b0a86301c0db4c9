/*
 * Turns button names, console slots and key codes into draw actions. Most buttons call DrawEngine
 * directly or emit a request signal. Sound, screen, playback scrolling and playback ending are
 * instead sent to the Stage as yes/no variables. Every drawStarted arms StopProtection with the
 * time-protect settings, and a stop request is refused while that protection holds; exceptions
 * from buttons and keys are caught and dropped.
 */
#include "DrawControls.h"

#include "DialogService.h"
#include "DrawEngine.h"
#include "MainSettings.h"
#include "Stage.h"
#include "StopProtection.h"
#include "WinnersExport.h"

#include <QStringList>

#include <exception>

namespace {
// Key codes compared with the value SubKey receives; every other code is looked up in the hotkey
// names.
constexpr int keyEscape = 27;
constexpr int keyLeft = 37;
constexpr int keyRight = 39;
}

DrawControls::DrawControls(const QString& home, DrawEngine& engine, StopProtection& protection, Stage& stage,
                           MainDatabase& db, MainSettings& settings, DialogService& dialogs, QObject* parent)
    : QObject(parent)
    , m_home(home)
    , m_engine(engine)
    , m_protection(protection)
    , m_stage(stage)
    , m_db(db)
    , m_settings(settings)
    , m_dialogs(dialogs)
{
    // Protection is re-armed on every draw start, and is active only when isTimeProtect is exactly
    // 1.
    connect(&m_engine, &DrawEngine::drawStarted, this, [this] {
        m_protection.begin(m_settings.isTimeProtect == 1, m_settings.timeProtectNum);
    });
}

void DrawControls::setStageVariable(const QString& name, const QString& value)
{
    m_stage.setVariable(name, value);
}

void DrawControls::btnclick(const QString& button)
{
    try {
        dispatch(button);
    } catch (const std::exception&) {
        // Buttons of the Stage run with errors ignored: the screen stays usable.
    } catch (...) {
    }
}

void DrawControls::dispatch(const QString& button)
{
    if (button == QLatin1String("btnExit")) {
        emit closeRequested();
    } else if (button == QLatin1String("btnScreenN")) {
        m_fullScreen = false;
        emit screenModeRequested(false);
    } else if (button == QLatin1String("btnScreenF")) {
        m_fullScreen = true;
        emit screenModeRequested(true);
    } else if (button == QLatin1String("btnStart")) {
        // Without a start gate the draw starts at once; with one, only when the gate returns true.
        if (!m_startGate || m_startGate())
            m_engine.start();
    } else if (button == QLatin1String("btnStop")) {
        requestStop();
    } else if (button == QLatin1String("btnClear")) {
        m_engine.clear();
    } else if (button == QLatin1String("btnCancel")) {
        m_engine.cancel();
    } else if (button == QLatin1String("btnGiveUp")) {
        emit forfeitRequested();
    } else if (button == QLatin1String("btnAdd")) {
        emit supplementRequested();
    } else if (button == QLatin1String("btnNext")) {
        m_engine.nextJx();
    } else if (button == QLatin1String("btnPre")) {
        m_engine.previousJx();
    } else if (button == QLatin1String("btnLstPrt")) {
        emit printRequested();
    } else if (button == QLatin1String("btnLstOut")) {
        WinnersExport::exportFromDrawScreen(m_db, m_dialogs, m_home);
    } else if (button == QLatin1String("btnPlayLuck")) {
        m_engine.beginPlayback();
    } else if (button == QLatin1String("btnSoundOn")) {
        // btnSoundOn sets muted and btnSoundOff clears it; m_muted is what pressSlot, SubKey and
        // the console's captions read back.
        m_muted = true;
        emit volumeChanged(volumeMuted);
    } else if (button == QLatin1String("btnSoundOff")) {
        m_muted = false;
        emit volumeChanged(volumeOn);
    } else {
        // An unknown button name is shown to the operator in an info box rather than ignored.
        m_dialogs.info(button);
    }
}

void DrawControls::requestStop()
{
    // refuseStop is given the same isTimeProtect == 1 test used when the protection began.
    if (m_protection.refuseStop(m_settings.isTimeProtect == 1))
        return;
    m_engine.stop();
}

void DrawControls::vbCallPlay(const QString& text)
{
    // Anything but "no", empty text included, asks the Stage to play.
    setStageVariable(QStringLiteral("vbCallPlay"),
                     text == QLatin1String("no") ? QStringLiteral("no") : QStringLiteral("yes"));
}

void DrawControls::pressSlot(const QString& slot)
{
    const QString yes = QStringLiteral("yes");
    const QString no = QStringLiteral("no");
    // Sound and screen change no flag here: they ask the Stage for the opposite of the current
    // flag, so muted sends "no". Any other slot is handled as a button name.
    if (slot == QLatin1String("sound"))
        setStageVariable(QStringLiteral("vbCallMusic"), m_muted ? no : yes);
    else if (slot == QLatin1String("screen"))
        setStageVariable(QStringLiteral("vbCallScreen"), m_fullScreen ? no : yes);
    else if (slot == QLatin1String("scroll"))
        togglePlaybackScroll();
    else if (slot == QLatin1String("playEnd"))
        vbCallPlay(no);
    else
        btnclick(slot);
}

void DrawControls::togglePlaybackScroll()
{
    // Unlike the sound and screen flags, which change only in dispatch, the scroll flag flips here
    // as soon as the variable is set.
    setStageVariable(QStringLiteral("vbStartScroll"), m_playbackScrollOn ? QStringLiteral("no") : QStringLiteral("yes"));
    m_playbackScrollOn = !m_playbackScrollOn;
}

void DrawControls::SubKey(int keyCode)
{
    try {
        const int state = m_engine.drawState();
        // Escape asks to close in every state but Drawing, where it does nothing.
        if (keyCode == keyEscape) {
            if (state != DrawEngine::Drawing)
                emit closeRequested();
            return;
        }
        // Left and right step to the previous or next prize only outside a draw and playback;
        // otherwise the key is dropped.
        if (keyCode == keyLeft || keyCode == keyRight) {
            if (state != DrawEngine::Drawing && state != DrawEngine::Playback)
                keyCode == keyLeft ? m_engine.previousJx() : m_engine.nextJx();
            return;
        }

        QStringList rows;
        // A failed lookup or a code with no hotkey name does nothing; otherwise the first name
        // found is used.
        if (!m_engine.queries().keyNames(keyCode, rows) || rows.isEmpty())
            return;
        QString keyName = rows.first();
        // Start and stop on one key: the key stops a running draw.
        if (rows.size() > 1 && keyName == QLatin1String("starKey") && state == DrawEngine::Drawing)
            keyName = QStringLiteral("stopKey");

        const bool idleOrShown = state == DrawEngine::Idle || state == DrawEngine::ResultShown;
        const QString yes = QStringLiteral("yes");
        if (keyName == QLatin1String("starKey")) {
            if (idleOrShown)
                btnclick(QStringLiteral("btnStart"));
            else if (state == DrawEngine::Playback)
                togglePlaybackScroll();
        } else if (keyName == QLatin1String("stopKey")) {
            // During a draw, stop goes to the Stage as vbCallAsStop rather than straight to
            // requestStop; in playback it toggles scrolling.
            if (state == DrawEngine::Drawing)
                setStageVariable(QStringLiteral("vbCallAsStop"), yes);
            else if (state == DrawEngine::Playback)
                togglePlaybackScroll();
        } else if (keyName == QLatin1String("clearKey")) {
            if (state == DrawEngine::Drawing)
                setStageVariable(QStringLiteral("vbCallAsClear"), yes);
        } else if (keyName == QLatin1String("cancelKey")) {
            if (state == DrawEngine::ResultShown)
                btnclick(QStringLiteral("btnCancel"));
        } else if (keyName == QLatin1String("lstOutKey")) {
            if (idleOrShown)
                btnclick(QStringLiteral("btnLstOut"));
        } else if (keyName == QLatin1String("lstPrtKey")) {
            if (idleOrShown)
                btnclick(QStringLiteral("btnLstPrt"));
        } else if (keyName == QLatin1String("playLuckKey")) {
            // Outside a draw, the play key asks the Stage to start playback, or to end it while
            // playback runs.
            if (state != DrawEngine::Drawing)
                vbCallPlay(state == DrawEngine::Playback ? QStringLiteral("no") : yes);
        } else if (keyName == QLatin1String("soundKey")) {
            setStageVariable(QStringLiteral("vbCallMusic"), m_muted ? QStringLiteral("no") : yes);
        } else if (keyName == QLatin1String("screenKey")) {
            setStageVariable(QStringLiteral("vbCallScreen"), m_fullScreen ? QStringLiteral("no") : yes);
        }
    } catch (...) {
        // A key never takes the screen down.
    }
}
