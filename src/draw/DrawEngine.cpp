/*
 * Runs the draw for the current prize and mirrors it on the Stage by setting named Stage
 * variables. loadJx reads a prize and its winners, works out the batch plan, and sends the counts
 * and winner line. start() first makes DrawRecord seal and catch up, then derives a key from the
 * number of this Start and has DrawQueries choose the batch. stop() records that batch through
 * ResultOperations, with a journal entry in DrawRecord; if stop() did not, the Stage's
 * "stoplucksub" does. A save the database refuses leaves m_unsaved set, and the next Start must
 * save it again or abandon it. m_drawState and the m_stopped, m_resultRecorded and m_unsaved flags
 * decide what Clear, Cancel and playback may do.
 */
#include "DrawEngine.h"

#include "BatchArithmetic.h"
#include "DialogService.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ResultOperations.h"
#include "SqlTransaction.h"
#include "SharedHelpers.h"
#include "Stage.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"

#include <QFileInfo>
#include <QSqlError>
#include <QStringList>

#include <algorithm>

namespace {

const QString noPrize = QStringLiteral("找不到指定的奖项!");
const QString noPrizes = QStringLiteral("当前未设置任何奖项,请先添加奖项!");
const QString noCandidateLeft = QStringLiteral("已无符合条件的抽奖名单可抽取!");
const QString noCandidateInRange = QStringLiteral("区分编号范围内已无符合条件的抽奖名单可抽取!\n\n本奖项设置为只抽范围内，如需从范围外补足，请在奖项设置中修改。");
const QString noBlockStyle = QStringLiteral("找不到抽奖滚动文字样式数据!");
const QString unsavedAtStart = QStringLiteral(
    "上一轮的中奖结果尚未保存，开始新一轮之前必须先处理它。\n\n"
    "选择“是”重新保存这一轮结果；选择“否”放弃这一轮结果。");
const QString confirmAbandon = QStringLiteral("确定要放弃这一轮未保存的中奖结果么?\n放弃后，这一轮的中奖者不会被记录。");
const QString sampleWhenEmpty = QStringLiteral("演示文字");
// Names pushed per scrolling tick: the screen shows at most a page of 200 blocks, so a batch of a
// million places does not read and send a million random rows five times a second.
constexpr int scrollNamesPerTick = 200;

}

// m_clock defaults to the current time and setClock replaces it. m_queries and m_record are both
// built over the same MainDatabase.
DrawEngine::DrawEngine(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
                       Stage& stage, QObject* parent)
    : QObject(parent)
    , m_home(home)
    , m_db(db)
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_stage(stage)
    , m_queries(db)
    , m_record(db)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

QString DrawEngine::iniPath() const
{
    // Plain concatenation with no separator added, so m_home must end with one: "C:/draw/" gives
    // "C:/draw/config.ini".
    return m_home + QStringLiteral("config.ini");
}

void DrawEngine::setVariable(const QString& name, const QString& value)
{
    m_stage.setVariable(name, value);
}

QString DrawEngine::masked(const QString& text) const
{
    // Masks only when isHideName is exactly 1; any other value shows the text unchanged. An empty
    // hideReStr falls back to "*".
    if (m_settings.isHideName != 1)
        return text;
    const QString replacement = m_settings.hideReStr.isEmpty() ? QStringLiteral("*") : m_settings.hideReStr;
    return MaskText(text, m_settings.hideLeft, m_settings.hideRight, replacement);
}

QString DrawEngine::shownName(const QString& userName) const
{
    // The name is passed through StageCodec::displayName before masking, so hideLeft and hideRight
    // count characters of the converted name.
    return masked(StageCodec::displayName(userName));
}

QString DrawEngine::resultList(const QList<Candidate>& rows) const
{
    // Each entry pairs the participant id with the name as shown on screen; luckType comes from
    // the settings.
    StageCodec::ResultList list;
    list.luckType = m_settings.luckType;
    for (const Candidate& row : rows)
        list.entries.append({row.id, shownName(row.userName)});
    return StageCodec::encode(list);
}

QString DrawEngine::prizePicturePath(const PrizeRow& prize) const
{
    QString stored = prize.jpPhoto.trimmed();
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The default replaces the picture only when a default is set and the trimmed,
    // slash-normalised stored path is blank or not a file under m_home. With no default set,
    // m_home + jpPhoto is returned even for a missing file. Example: jpPhoto "" with default
    // "d.png" gives "d.png".
    if (!m_prizePictureDefault.isEmpty() && (stored.isEmpty() || !QFileInfo(m_home + stored).isFile()))
        return m_prizePictureDefault;
    return m_home + prize.jpPhoto;
}

QString DrawEngine::lastBatchText() const
{
    QStringList ids;
    // Ids joined with commas, e.g. batch {4, 9} gives "4,9"; an empty batch gives an empty string.
    for (qint64 id : m_lastBatch)
        ids << QString::number(id);
    return ids.join(QLatin1Char(','));
}

bool DrawEngine::loadJx(qint64 prizeId, bool resetButtons)
{
    QList<Candidate> winners;
    // Winners are read before the prize so the plan can count them. A database failure returns
    // false before any Stage variable or member is changed.
    if (!m_queries.winners(prizeId, winners)) {
        m_dialogs.error(m_queries.lastError());
        return false;
    }
    std::optional<PrizeRow> prize;
    if (!m_queries.prize(prizeId, prize)) {
        m_dialogs.error(m_queries.lastError());
        return false;
    }
    if (!prize) {
        m_dialogs.warning(noPrize);
        return false;
    }

    // The plan comes from the prize's place count, its jxGroup and the winners already drawn.
    // plan.size becomes the next batch size; start() treats 0 as "this prize is full".
    const BatchArithmetic::Plan plan = BatchArithmetic::plan(prize->jxNum, prize->jxGroup, int(winners.size()));
    StageCodec::PrizeInfo info;
    info.awardName = prize->jxName;
    info.total = prize->jxNum;
    info.batches = plan.batches;
    info.remaining = plan.remaining;
    info.prizeName = prize->jpName;
    info.picturePath = m_home + prize->jpPhoto;
    setVariable(QStringLiteral("vbLoadJx"), StageCodec::encode(info));

    if (winners.isEmpty()) {
        setVariable(QStringLiteral("updateLuckLst"), QStringLiteral("当前奖项暂无获奖名单..."));
    } else {
        QString line;
        for (const Candidate& winner : winners)
            line += shownName(winner.userName) + QStringLiteral("   ");
        setVariable(QStringLiteral("updateLuckLst"), QStringLiteral("恭喜∶") + line + QStringLiteral("获得") + prize->jxName);
    }

    // m_prize still holds the previous prize here. Reloading the same prize (after a reveal,
    // cancel or resave) keeps ResultShown. Switching prizes hides the blocks, sends the picture
    // when the page has a picture element, and returns to Idle.
    if (prize->id == m_prize.id) {
        m_drawState = ResultShown;
    } else {
        if (!m_prizePicturePrefix.trimmed().isEmpty())
            setVariable(QStringLiteral("vbAddImg"), m_prizePicturePrefix + prizePicturePath(*prize));
        setVariable(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
        m_drawState = Idle;
    }
    // resetButtons forces Idle even for the same prize, overriding the ResultShown set above.
    if (resetButtons) {
        setVariable(QStringLiteral("changBtn"), QStringLiteral("defulte"));
        m_drawState = Idle;
    }
    m_prize = *prize;
    m_batchSize = plan.size;
    m_plan = plan;
    // Runs after m_prize changes, because canCancel compares the recorded prize with the one on
    // screen.
    updateCancelAvailable();
    emit prizeLoaded(m_prize.id);
    return true;
}

void DrawEngine::defulteJx(bool resetButtons)
{
    setVariable(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
    std::optional<PrizeRow> remembered;
    // If the remembered selJxid no longer exists the query succeeds with no row, and the first
    // unfinished prize is loaded instead.
    if (!m_queries.prize(m_settings.selJxid, remembered)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    if (remembered)
        loadJx(remembered->id, resetButtons);
    else
        loadFirstUnfinished(resetButtons);
}

void DrawEngine::reFrashJx(bool hideBlock, bool resetButtons)
{
    loadJx(m_prize.id, resetButtons);
    if (hideBlock)
        setVariable(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
}

void DrawEngine::loadFirstUnfinished(bool resetButtons)
{
    QList<PrizeRow> prizes;
    if (!m_queries.prizesByOrder(prizes)) {
        m_dialogs.error(m_queries.lastError());
        return;
    }
    if (prizes.isEmpty()) {
        m_dialogs.warning(noPrizes);
        return;
    }
    // Prizes come in OrderNum order, and the first with fewer winners than jxNum is loaded. A
    // failed count stops the search silently, and allPrizesDrawn is emitted only when every prize
    // was checked and found full.
    for (const PrizeRow& prize : prizes) {
        int drawn = 0;
        if (!m_queries.winnerCount(prize.id, drawn))
            return;
        if (drawn < prize.jxNum) {
            loadJx(prize.id, resetButtons);
            return;
        }
    }
    emit allPrizesDrawn();
}

bool DrawEngine::nextJx()
{
    std::optional<PrizeRow> found;
    // A failed query and the absence of a neighbour both give false. The bool selects the
    // direction, true for next.
    if (!m_queries.neighbour(m_prize.orderNum, true, found) || !found)
        return false;
    return loadJx(found->id, false);
}

bool DrawEngine::previousJx()
{
    std::optional<PrizeRow> found;
    if (!m_queries.neighbour(m_prize.orderNum, false, found) || !found)
        return false;
    return loadJx(found->id, false);
}

void DrawEngine::setSealPending(bool pending)
{
    m_sealPending = pending;
    // Ending the seal runs the Start that waited. The flag is cleared first so that start() can
    // set it again if it has to wait once more.
    if (!pending && m_startWaiting) {
        m_startWaiting = false;
        start();
    }
}

void DrawEngine::start()
{
    if (m_sealPending) {
        m_startWaiting = true;
        emit startWaitsForSeal();
        return;
    }
    // Settling the unsaved batch must happen before m_start and m_lastBatch are overwritten below,
    // since a resave or abandon reads both.
    if (m_unsaved && !settleUnsavedBatch())
        return;
    m_resultRecorded = false;
    m_stopped = false;
    updateCancelAvailable();
    // A full prize has a batch size of 0: Start then moves to the next prize by OrderNum, or to
    // the first unfinished one, and draws nothing.
    if (m_batchSize <= 0) {
        setVariable(QStringLiteral("changBtn"), QStringLiteral("defulte"));
        if (!nextJx())
            loadFirstUnfinished(false);
        m_drawState = Idle;
        return;
    }

    // The choice is a function of the sealed state: seal first, record any change made since, then key
    // the choice by the number of this Start.
    QString recordError;
    qint64 starts = 0;
    QByteArray key;
    // The calls short-circuit, so the first failing step's text is shown and nothing is chosen.
    // The key belongs to starts + 1, the number this Start will get.
    if (!m_record.ensureSealed(&recordError) || !m_record.catchUp(&recordError)
        || !m_record.startsMade(starts, &recordError) || !m_record.startKey(starts + 1, key, &recordError)) {
        m_dialogs.error(recordError);
        return;
    }
    QList<Candidate> chosen;
    const DrawRule rule = DrawRule::of(m_prize, m_settings.checkInOnly == 1);
    // Phones may check in while the choice runs: the record must hold the very set that was drawn from, so
    // a check-in that arrived meanwhile is recorded and the choice made again.
    for (int attempt = 0;; ++attempt) {
        chosen.clear();
        if (!m_queries.choose(rule, m_batchSize, key, chosen)) {
            m_dialogs.error(m_queries.lastError());
            return;
        }
        if (!rule.checkedInOnly)
            break;
        bool pending = false;
        if (!m_record.checkInsPending(pending, &recordError)) {
            m_dialogs.error(recordError);
            return;
        }
        if (!pending)
            break;
        // Attempts run from 0 to 4, so the choice is made at most five times. If check-ins are
        // still pending after the fifth, the Start is refused.
        if (attempt == 4) {
            m_dialogs.error(QStringLiteral("签到仍在不断进行，本次没有开始抽奖。请稍后再按开始。"));
            return;
        }
        if (!m_record.catchUp(&recordError)) {
            m_dialogs.error(recordError);
            return;
        }
    }
    // m_start is cleared and refilled so that saveBatch and recordAbandon record exactly the rule
    // and Start number this batch was chosen under.
    m_start = {};
    m_start.start = starts + 1;
    m_start.prizeId = m_prize.id;
    m_start.count = m_batchSize;
    m_start.excludeEveryWinner = rule.excludeEveryWinner;
    m_start.rangeType = rule.rangeType;
    m_start.rangeNum1 = rule.rangeNum1;
    m_start.rangeNum2 = rule.rangeNum2;
    m_start.onlyInRange = rule.onlyInRange;
    m_start.checkedInOnly = rule.checkedInOnly;
    m_start.probeFrom = m_queries.probeThreshold();
    // Emitted before the empty check. Example: 10 chosen with 3 topped up from outside the range
    // gives (7, 3).
    emit rangeTopUp(int(chosen.size()) - m_queries.lastToppedUp(), m_queries.lastToppedUp());
    setVariable(QStringLiteral("vbndluck"), resultList(chosen));
    m_lastBatch.clear();
    for (const Candidate& row : chosen)
        m_lastBatch << row.id;

    // Scrolling does not begin here. It begins when the Stage answers the block layout with
    // "blocksetok" "ok".
    if (!chosen.isEmpty()) {
        sendBlockLayout(m_batchSize);
        setVariable(QStringLiteral("changBtn"), QStringLiteral("start"));
        m_drawState = Drawing;
        emit drawStarted();
        return;
    }
    emit noCandidate();
    setVariable(QStringLiteral("changBtn"), QStringLiteral("defulte"));
    m_drawState = Idle;
    // The warning text depends on whether the prize draws only inside its range.
    m_dialogs.warning(rule.onlyInRange ? noCandidateInRange : noCandidateLeft);
}

void DrawEngine::sendBlockLayout(int count)
{
    // The sample name is cached once its query succeeds, with an empty result giving
    // sampleWhenEmpty. A failed query leaves it unset, so the next layout asks again.
    if (!m_sampleName) {
        std::optional<QString> sample;
        if (m_queries.sampleName(sample))
            m_sampleName = sample.value_or(sampleWhenEmpty);
    }
    StageCodec::BlockLayout layout;
    layout.sample = m_sampleName.value_or(sampleWhenEmpty);
    layout.maxImgWidth = m_settings.maxImgWidth;
    layout.maxImgHeight = m_settings.maxImgHeight;

    std::optional<TemplateStyle> style;
    // Without an open template, or without a "blockValue" style, the default title font is used
    // and an error is shown, but the layout is still sent.
    if (m_template && m_template->isOpen())
        style = m_template->style(QStringLiteral("blockValue"));
    if (style) {
        StageCodec::BlockPart block;
        block.luckType = m_settings.luckType;
        block.count = count;
        block.bgType = style->bgType;
        block.bgColor = style->bgColor;
        block.bgAlpha = style->bgAlpha;
        block.dotX = style->dotX;
        block.dotY = style->dotY;
        block.padding = style->padding;
        layout.block = block;
        layout.font = style->look;
    } else {
        layout.font = StageCodec::FontPart::titleDefault();
        m_dialogs.error(noBlockStyle);
    }
    setVariable(QStringLiteral("vbLoadBlock"), StageCodec::encode(layout));
}

void DrawEngine::setScrolling(bool scrolling)
{
    // scrollingChanged fires only on a real change, so repeated stops or clears emit nothing.
    if (m_scrolling == scrolling)
        return;
    m_scrolling = scrolling;
    emit scrollingChanged(scrolling);
}

void DrawEngine::scrollTick()
{
    if (!m_scrolling)
        return;
    QList<Candidate> names;
    // The push is capped at 200 names: a batch of 1,000,000 pushes 200 and a batch of 5 pushes 5.
    // A failed or empty query pushes nothing.
    if (!m_queries.scrollNames(DrawRule::of(m_prize, m_settings.checkInOnly == 1), std::min(m_batchSize, scrollNamesPerTick), names) || names.isEmpty())
        return;
    setVariable(QStringLiteral("vbPushLst"), resultList(names));
}

void DrawEngine::stop()
{
    setVariable(QStringLiteral("changBtn"), QStringLiteral("stop"));
    setScrolling(false);
    // The winners were chosen at Start; the reveal only shows them. Recording them now, before the
    // animation, means a batch the audience has seen is never lost to a crash during the reveal.
    if (m_drawState == Drawing && !m_stopped && !m_lastBatch.isEmpty()) {
        m_stopped = true;
        saveBatch();
    }
}

void DrawEngine::clear()
{
    // After Stop the batch is fixed (recorded, or kept as unsaved): undoing it is Cancel's job.
    if (m_stopped)
        return;
    // An abandon is recorded only for a running draw. drawAbandoned is emitted even when the
    // engine was already Idle.
    if (m_drawState == Drawing)
        recordAbandon();
    setVariable(QStringLiteral("changBtn"), QStringLiteral("clear"));
    setScrolling(false);
    setVariable(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
    m_drawState = Idle;
    emit drawAbandoned();
}

QString DrawEngine::unsavedMessage(const QString& errorText)
{
    // Substrings of the lowercased text are tested in order, and the first match wins: full,
    // read-only, locked or busy, then i/o. "database is locked" gives the
    // occupied-by-another-program reason; no match keeps the generic write reason.
    const QString lower = errorText.toLower();
    QString reason = QStringLiteral("数据库无法写入");
    if (lower.contains(QLatin1String("full")))
        reason = QStringLiteral("磁盘空间已满");
    else if (lower.contains(QLatin1String("readonly")) || lower.contains(QLatin1String("read-only")))
        reason = QStringLiteral("数据库文件是只读的");
    else if (lower.contains(QLatin1String("locked")) || lower.contains(QLatin1String("busy")))
        reason = QStringLiteral("数据库正被其他程序占用");
    else if (lower.contains(QLatin1String("i/o")))
        reason = QStringLiteral("磁盘读写出错");
    return QStringLiteral("本轮中奖结果未能保存（%1），屏幕上的中奖者尚未记录。\n\n"
                          "请排除问题后按“开始抽奖”重新保存，或在那里放弃这一轮结果；在此之前不能开始新一轮抽奖。\n\n"
                          "详细信息：%2")
        .arg(reason, errorText.trimmed());
}

void DrawEngine::recordAbandon()
{
    // Nothing is recorded before the first numbered Start (start 0) or without a batch.
    if (m_lastBatch.isEmpty() || m_start.start == 0)
        return;
    // Every Start the record knows of: a Start given up is recorded too, so that nobody can draw again
    // until an outcome pleases.
    DrawRecord::Draw draw = m_start;
    draw.kind = QStringLiteral("abandon");
    draw.winners = m_lastBatch;
    QSqlDatabase db = m_db.db();
    SqlTransaction transaction(db);
    QString errorText;
    // If the transaction never started, appendDraw is not called and the database's last error is
    // shown.
    if (!transaction.isActive() || !m_record.appendDraw(draw, &errorText) || !transaction.commit())
        m_dialogs.error(errorText.isEmpty() ? db.lastError().text() : errorText);
}

bool DrawEngine::saveBatch()
{
    QString errorText;
    DrawRecord::Draw draw = m_start;
    draw.winners = m_lastBatch;
    const QDateTime when = m_clock();
    draw.time = when.toString(Qt::ISODate);
    // The record entry is written through this callback, which ResultOperations is handed along
    // with the winners.
    const auto journal = [this, &draw](QString* error) { return m_record.appendDraw(draw, error); };
    if (!ResultOperations::recordWinners(m_db, m_lastBatch, m_prize.id, when, &errorText, journal)) {
        // The prize is remembered so that a later resave goes to the prize the batch was drawn
        // for, even after the operator moves on.
        m_unsavedPrizeId = m_prize.id;
        setUnsaved(true);
        updateCancelAvailable();
        emit recordingFailed(errorText);
        m_dialogs.error(unsavedMessage(errorText));
        return false;
    }
    setUnsaved(false);
    m_resultRecorded = true;
    m_recordedPrizeId = m_prize.id;
    // Persisting selJxid makes defulteJx return to this prize on the next load.
    m_settings.set(iniPath(), QStringLiteral("selJxid"), QString::number(m_prize.id));
    updateCancelAvailable();
    emit winnersRecorded(m_prize.id, m_lastBatch);
    return true;
}

void DrawEngine::revealEnded()
{
    setScrolling(false);
    // One reveal per Start: a repeated or stray "stoplucksub" changes nothing.
    if (m_drawState != Drawing || m_lastBatch.isEmpty())
        return;
    // A reveal that no Stop of this engine preceded (the Stage stopped on its own) records here.
    if (!m_stopped) {
        m_stopped = true;
        saveBatch();
    }
    // Reloading the same prize refreshes the winner line and counts. The state is then set to
    // ResultShown even if the reload failed.
    loadJx(m_prize.id, false);
    m_drawState = ResultShown;
    updateCancelAvailable();
    emit resultShown();
}

void DrawEngine::setUnsaved(bool unsaved)
{
    // vbUnsaved is sent only on change.
    if (m_unsaved == unsaved)
        return;
    m_unsaved = unsaved;
    // The Stage marks the batch on screen as not recorded.
    setVariable(QStringLiteral("vbUnsaved"), unsaved ? QStringLiteral("yes") : QStringLiteral("no"));
}

bool DrawEngine::settleUnsavedBatch()
{
    // A running draw is never settled; Start then does nothing.
    if (m_drawState == Drawing)
        return false;
    if (m_dialogs.question(DialogService::Icon::Warning, QStringLiteral("警告"), unsavedAtStart)) {
        // Saved again with the prize it was drawn for, whatever prize is on screen now.
        const PrizeRow shown = m_prize;
        if (m_unsavedPrizeId != m_prize.id) {
            std::optional<PrizeRow> drawnFor;
            if (!m_queries.prize(m_unsavedPrizeId, drawnFor) || !drawnFor)
                return false;
            // saveBatch writes for m_prize.id, so the prize is swapped to the one the batch was
            // drawn for and restored afterwards, whether the save worked or not. A failed lookup
            // or a missing prize refuses the Start without a dialog.
            m_prize = *drawnFor;
        }
        const bool saved = saveBatch();
        m_prize = shown;
        if (!saved)
            return false;
        loadJx(m_prize.id, false);
        return true;
    }
    // Declining the confirmation keeps the batch unsaved, and no Start is made.
    if (!m_dialogs.ask(confirmAbandon))
        return false;
    abandonUnsavedBatch();
    return true;
}

void DrawEngine::abandonUnsavedBatch()
{
    // recordAbandon reads m_lastBatch, so it must run before the batch is cleared.
    recordAbandon();
    setUnsaved(false);
    m_lastBatch.clear();
    setVariable(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
    setVariable(QStringLiteral("changBtn"), QStringLiteral("defulte"));
    loadJx(m_prize.id, false);
    m_drawState = Idle;
}

bool DrawEngine::canCancel() const
{
    // Example: after prize 7's batch is saved and revealed, Cancel is available on prize 7; moving
    // to prize 8, or any unsaved batch, disables it.
    return m_resultRecorded && !m_unsaved && m_recordedPrizeId == m_prize.id && m_drawState != Drawing;
}

void DrawEngine::updateCancelAvailable()
{
    const bool available = canCancel();
    // The Stage is told only on change. m_cancelShown starts false, so the first message it can
    // receive is "yes".
    if (available == m_cancelShown)
        return;
    m_cancelShown = available;
    setVariable(QStringLiteral("vbCanCancel"), available ? QStringLiteral("yes") : QStringLiteral("no"));
}

void DrawEngine::cancel()
{
    // Only the batch just recorded for the prize on screen can be undone; otherwise the key and the button
    // do nothing (the button is disabled then), and no box takes the operator's next key press.
    if (!canCancel())
        return;
    if (!m_dialogs.ask(QStringLiteral("确定要撤消此次产生的中奖结果么?")))
        return;
    const auto journal = [this](QString* error) { return m_record.appendCancel(m_prize.id, m_lastBatch, error); };
    QString errorText;
    // A failed removal returns without a dialog here, leaving the batch recorded.
    if (!ResultOperations::removePrize(m_db, m_prize.id, m_lastBatch, &errorText, journal))
        return;
    // Clearing m_resultRecorded refuses a second undo. loadJx then calls updateCancelAvailable,
    // which sends "no".
    m_resultRecorded = false;
    loadJx(m_prize.id, false);
    setVariable(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
    setVariable(QStringLiteral("changBtn"), QStringLiteral("defulte"));
    emit batchCancelled();
}

void DrawEngine::beginPlayback()
{
    // Names are scrolling: the playback waits until the draw is stopped or abandoned.
    if (m_drawState == Drawing)
        return;
    // Playback may start from Idle or ResultShown; only a running draw blocks it.
    m_drawState = Playback;
    emit playbackStarted();
}

void DrawEngine::handleStageCommand(const QString& command, const QString& args)
{
    if (command == QLatin1String("blocksetok")) {
        // "blocksetok" with any argument other than "ok" is ignored.
        if (args == QLatin1String("ok"))
            setScrolling(true);
    } else if (command == QLatin1String("stoplucksub")) {
        revealEnded();
    } else if (command == QLatin1String("luckplaystop")) {
        // The end of playback returns to Idle whatever the state was.
        m_drawState = Idle;
        emit playbackEnded();
    }
}
