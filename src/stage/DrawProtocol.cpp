/*
 * Sits between the draw screen and an inner Stage and keeps a model of which toolbar actions are
 * enabled. Variables set on it pass through followVariable before they reach the inner stage.
 * Commands the inner stage emits pass through observeCommand before they are re-emitted, so the
 * state is already current when other code reacts. The state is the button set name, the cancel
 * flag, the console flag and two flags that let at most one stop report through per start; each
 * change emits changed().
 */
#include "DrawProtocol.h"

#include <QHash>

const QList<DrawProtocol::Action>& DrawProtocol::actions()
{
    // Each entry gives the slot name, one caption (two for actions that toggle), the name of its
    // configurable key, and a fixed key text for actions without such a key. playEnd shares
    // playLuckKey with btnPlayLuck.
    static const QList<Action> list = {
        {QStringLiteral("btnPre"), {QStringLiteral("上一奖项")}, {}, QStringLiteral("←键")},
        {QStringLiteral("btnNext"), {QStringLiteral("下一奖项")}, {}, QStringLiteral("→键")},
        {QStringLiteral("btnStart"), {QStringLiteral("开始抽奖")}, QStringLiteral("starKey"), {}},
        {QStringLiteral("btnStop"), {QStringLiteral("停 止")}, QStringLiteral("stopKey"), {}},
        {QStringLiteral("btnClear"), {QStringLiteral("取消滚动")}, QStringLiteral("clearKey"), {}},
        {QStringLiteral("btnCancel"), {QStringLiteral("撤消中奖")}, QStringLiteral("cancelKey"), {}},
        {QStringLiteral("btnGiveUp"), {QStringLiteral("弃奖")}, {}, {}},
        {QStringLiteral("btnAdd"), {QStringLiteral("补奖")}, {}, {}},
        {QStringLiteral("btnPlayLuck"), {QStringLiteral("中奖播放")}, QStringLiteral("playLuckKey"), {}},
        {QStringLiteral("scroll"), {QStringLiteral("暂停滚动"), QStringLiteral("继续滚动")}, {}, {}},
        {QStringLiteral("playEnd"), {QStringLiteral("结束播放")}, QStringLiteral("playLuckKey"), {}},
        {QStringLiteral("btnLstOut"), {QStringLiteral("导出名单")}, QStringLiteral("lstOutKey"), {}},
        {QStringLiteral("btnLstPrt"), {QStringLiteral("打印名单")}, QStringLiteral("lstPrtKey"), {}},
        {QStringLiteral("sound"), {QStringLiteral("静音"), QStringLiteral("开启声音")}, QStringLiteral("soundKey"), {}},
        {QStringLiteral("screen"), {QStringLiteral("窗口"), QStringLiteral("全屏")}, QStringLiteral("screenKey"), {}},
        {QStringLiteral("btnExit"), {QStringLiteral("退出")}, {}, QStringLiteral("Esc键")},
    };
    return list;
}

DrawProtocol::DrawProtocol(Stage& inner, QObject* parent)
    : Stage(parent)
    , m_inner(inner)
{
    connect(&m_inner, &Stage::fsCommand, this, [this](const QString& command, const QString& args) {
        // The state follows the command before anybody acts on it.
        observeCommand(command);
        emit fsCommand(command, args);
    });
}

namespace {

// The actions each button set offers; the others stay in their place on the bar, disabled.
const QStringList& enabledIn(const QString& buttonSet)
{
    static const QHash<QString, QStringList> sets = {
        {QStringLiteral("defulte"),
         {QStringLiteral("btnPre"), QStringLiteral("btnNext"), QStringLiteral("btnStart"), QStringLiteral("btnCancel"),
          QStringLiteral("btnGiveUp"), QStringLiteral("btnAdd"), QStringLiteral("btnPlayLuck"),
          QStringLiteral("btnLstOut"), QStringLiteral("btnLstPrt"), QStringLiteral("sound"), QStringLiteral("screen"),
          QStringLiteral("btnExit")}},
        {QStringLiteral("start"),
         {QStringLiteral("btnStop"), QStringLiteral("btnClear"), QStringLiteral("sound"), QStringLiteral("screen")}},
        {QStringLiteral("stop"), {QStringLiteral("sound"), QStringLiteral("screen")}},
        {QStringLiteral("luckplay"),
         {QStringLiteral("scroll"), QStringLiteral("playEnd"), QStringLiteral("sound"), QStringLiteral("screen")}},
    };
    const auto found = sets.constFind(buttonSet);
    // An unknown set name falls back to the defulte list, so a valid list is always returned.
    return found != sets.constEnd() ? *found : *sets.constFind(QStringLiteral("defulte"));
}

} // namespace

bool DrawProtocol::isEnabled(const QString& slot) const
{
    // btnCancel also needs the last vbCanCancel to have been "yes"; in set defulte with cancel
    // unavailable it stays disabled.
    return enabledIn(m_buttonSet).contains(slot) && (slot != QLatin1String("btnCancel") || m_cancelAvailable);
}

QStringList DrawProtocol::enabledActions() const
{
    QStringList out;
    // The result keeps the order of actions(), not the order of the set lists.
    for (const Action& action : actions()) {
        if (isEnabled(action.slot))
            out << action.slot;
    }
    return out;
}

void DrawProtocol::setVariable(const QString& name, const QString& value)
{
    // The state is updated before the inner stage sees the variable, the same order used for
    // commands.
    followVariable(name, value);
    m_inner.setVariable(name, value);
}

void DrawProtocol::followVariable(const QString& name, const QString& value)
{
    if (name == QLatin1String("changBtn")) {
        if (value == QLatin1String("start")) {
            // A new start reopens the stop report, so claimStopReport can then succeed once.
            m_awaitingStop = true;
            m_stopReported = false;
            m_buttonSet = value;
        } else if (value == QLatin1String("stop") || value == QLatin1String("luckplay")) {
            m_buttonSet = value;
        } else {
            // Any other value, clear included, returns to defulte; only clear also drops a pending
            // stop, so a cancelled draw never reports one.
            if (value == QLatin1String("clear"))
                m_awaitingStop = false;
            m_buttonSet = QStringLiteral("defulte");
        }
        emit changed();
    } else if (name == QLatin1String("vbCanCancel")) {
        m_cancelAvailable = value == QLatin1String("yes");
        emit changed();
    } else if (name == QLatin1String("vbShowBlock") && value == QLatin1String("false")) {
        emit blocksHidden();
    }
}

void DrawProtocol::setConsoleOpen(bool open)
{
    // Setting the current value again emits nothing.
    if (open == m_consoleOpen)
        return;
    m_consoleOpen = open;
    emit changed();
}

bool DrawProtocol::claimStopReport()
{
    // Example: after changBtn start, the first call returns true and later calls return false; if
    // stoplucksub arrived first, every call returns false.
    if (!m_awaitingStop || m_stopReported)
        return false;
    markStopReported();
    return true;
}

void DrawProtocol::markStopReported()
{
    m_stopReported = true;
    m_awaitingStop = false;
    m_buttonSet = QStringLiteral("defulte");
    emit changed();
}

void DrawProtocol::observeCommand(const QString& command)
{
    if (command == QLatin1String("stoplucksub")) {
        markStopReported();
    } else if (command == QLatin1String("luckplaystop")) {
        // Other sets are left as they are, but changed is still emitted.
        if (m_buttonSet == QLatin1String("luckplay"))
            m_buttonSet = QStringLiteral("defulte");
        emit changed();
    }
}
