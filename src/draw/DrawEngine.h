#pragma once

#include "BatchArithmetic.h"
#include "DrawQueries.h"
#include "DrawRecord.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class DialogService;
class MainDatabase;
class MainSettings;
class Stage;
class TemplateDatabase;

// The logic of the draw screen: the current prize, the size of the next batch, the choice of winners at
// Start, the scrolling show, the recording of a batch at Stop (before the Stage reveals it), and undoing or
// abandoning a draw. Needs no window: the draw screen wires it to its Stage, timers and dialogs.
class DrawEngine final : public QObject
{
    Q_OBJECT
public:
    enum DrawState { Idle = 0, Drawing = 1, ResultShown = 2, Playback = 3 };

    DrawEngine(const QString& home, MainDatabase& db, MainSettings& settings, DialogService& dialogs,
               Stage& stage, QObject* parent = nullptr);

    // The draw screen's template, for the style of the scrolling blocks; may be null.
    void setTemplate(TemplateDatabase* templateDb) { m_template = templateDb; }
    // The prize-picture element of the page up to its path; blank when the page has none.
    void setPrizePicturePrefix(const QString& prefix) { m_prizePicturePrefix = prefix; }
    // Shown for a prize without a picture file (a supplementary prize has none).
    void setPrizePictureDefault(const QString& path) { m_prizePictureDefault = path; }
    // The clock of recorded results (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Loads a prize: counts, batch size, Stage texts. False when it does not exist or the database fails.
    bool loadJx(qint64 prizeId, bool resetButtons);
    // The prize of selJxid, else the first unfinished prize.
    void defulteJx(bool resetButtons);
    // Reloads the current prize; hideBlock hides the result blocks afterwards.
    void reFrashJx(bool hideBlock, bool resetButtons);
    // First prize by OrderNum that still has places; allPrizesDrawn() when every prize is full.
    void loadFirstUnfinished(bool resetButtons);
    // Next or previous prize by OrderNum; false when there is none.
    bool nextJx();
    bool previousJx();

    // A batch shown but not recorded (the database refused it) must be saved again or abandoned first.
    void start();
    // Records the batch chosen at Start, in one transaction, before the Stage reveals it.
    void stop();
    // While the list is being sealed a Start waits: it is kept and made as soon as the seal is done.
    void setSealPending(bool pending);
    bool isStartWaiting() const { return m_startWaiting; }
    // Abandons a running draw; once Stop has fixed the batch it no longer acts.
    void clear();
    // Undoes the batch just recorded, after asking; does nothing when the prize on screen has none.
    void cancel();
    // True while "撤消中奖" has a batch to undo: the Stage's button is enabled only then.
    bool canCancel() const;
    // A batch the audience has seen that the database refused to record.
    bool hasUnsavedBatch() const { return m_unsaved; }
    // Winner playback: draw state 3 until the Stage reports its end.
    void beginPlayback();

    // Stage commands of the engine: "blocksetok", "stoplucksub", "luckplaystop".
    void handleStageCommand(const QString& command, const QString& args);
    // One tmAS tick: a push of random names while the names scroll.
    void scrollTick();

    DrawState drawState() const { return m_drawState; }
    qint64 currentPrizeId() const { return m_prize.id; }
    const PrizeRow& currentPrize() const { return m_prize; }
    int batchSize() const { return m_batchSize; }
    // The batches of the current prize as loaded: how many, how many drawn, places left.
    const BatchArithmetic::Plan& plan() const { return m_plan; }
    QList<qint64> lastBatch() const { return m_lastBatch; }
    QString lastBatchText() const;
    QString prizePicturePath(const PrizeRow& prize) const;
    bool isResultRecorded() const { return m_resultRecorded; }
    bool isScrolling() const { return m_scrolling; }
    DrawQueries& queries() { return m_queries; }
    DrawRecord& record() { return m_record; }
    // The number of the Start whose winners are on screen (0 before the first).
    qint64 startSeq() const { return m_start.start; }

    // The drawn text as the screen shows it: masked when masking is on.
    QString masked(const QString& text) const;
    // A participant's name as every part of the screen shows it: separators of the Stage's messages
    // replaced, then masked.
    QString shownName(const QString& userName) const;

signals:
    void prizeLoaded(qint64 prizeId);
    // Winners were chosen and the names scroll; the stop protection and the start music begin.
    void drawStarted();
    // Start was pressed while the list is being sealed; it is made once the seal is done.
    void startWaitsForSeal();
    // Start found no candidate; the background music resumes.
    void noCandidate();
    // Every Start that chose winners: how many came from inside the prize's range and how many were
    // topped up from outside it (0 when the range sufficed or the prize has none).
    void rangeTopUp(int inside, int outside);
    void scrollingChanged(bool scrolling);
    // A batch is on disk (at Stop, or when an unsaved batch was saved again).
    void winnersRecorded(qint64 prizeId, const QList<qint64>& participantIds);
    // The Stage finished revealing the batch; the winning music starts.
    void resultShown();
    // The database refused the batch at Stop; it stays on screen marked as not recorded.
    void recordingFailed(const QString& errorText);
    // Clear: the running draw was abandoned.
    void drawAbandoned();
    void batchCancelled();
    void playbackStarted();
    void playbackEnded();
    // Every prize is full; the end-of-draw dialog takes over.
    void allPrizesDrawn();

public:
    // The operator's message for a batch the database refused: what happened, why, and the engine's text.
    static QString unsavedMessage(const QString& errorText);

private:
    // Writes the batch; on failure keeps it as unsaved and tells the operator. True when on disk.
    bool saveBatch();
    void revealEnded();
    // At a Start with an unsaved batch: save it again or abandon it. True when it is settled.
    bool settleUnsavedBatch();
    void abandonUnsavedBatch();
    void setUnsaved(bool unsaved);
    void updateCancelAvailable();
    void setScrolling(bool scrolling);
    void setVariable(const QString& name, const QString& value);
    void sendBlockLayout(int count);
    QString resultList(const QList<Candidate>& rows) const;
    QString iniPath() const;
    // Appends an abandoned Start (Clear, or a shown batch given up) to the record.
    void recordAbandon();

    QString m_home;
    MainDatabase& m_db;
    MainSettings& m_settings;
    DialogService& m_dialogs;
    Stage& m_stage;
    DrawQueries m_queries;
    DrawRecord m_record;
    DrawRecord::Draw m_start;   // how the batch on screen was chosen, for the record
    TemplateDatabase* m_template = nullptr;
    QString m_prizePicturePrefix;
    QString m_prizePictureDefault;
    std::function<QDateTime()> m_clock;

    PrizeRow m_prize;
    int m_batchSize = 0;
    BatchArithmetic::Plan m_plan;
    DrawState m_drawState = Idle;
    QList<qint64> m_lastBatch;
    bool m_resultRecorded = false;
    qint64 m_recordedPrizeId = 0;   // the prize of the recorded batch
    bool m_stopped = false;         // Stop has fixed the batch of this Start
    bool m_unsaved = false;         // the last batch is shown but not recorded
    qint64 m_unsavedPrizeId = 0;    // the prize it was drawn for
    bool m_cancelShown = false;     // what the Stage was last told about "撤消中奖"
    bool m_scrolling = false;
    std::optional<QString> m_sampleName;
    bool m_sealPending = false;
    bool m_startWaiting = false;
};
