#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class MainDatabase;

// A prize row as the draw reads it.
struct PrizeRow {
    qint64 id = 0;
    int orderNum = 0;
    QString jxName;
    int jxNum = 0;
    int jxGroup = 0;
    QString jpName;
    QString jpPhoto;
    int isReLuck = 0;
    int rangeType = 0;
    int rangeNum1 = 0;
    int rangeNum2 = 0;
    int rangeOnly = 0;   // 1: only participants inside the range, never topped up from outside
    int checkInOnly = -1;   // 1: only checked-in participants, 0: everybody, -1: as the draw wizard says
};

// Who may win a prize: isReLuck admits only participants without any prize, otherwise anybody without
// this prize; the range rule on DiffNum is a preference, topped up from outside the range, unless the
// prize draws only inside it.
struct DrawRule {
    qint64 prizeId = 0;
    bool excludeEveryWinner = false;
    int rangeType = 0;
    int rangeNum1 = 0;
    int rangeNum2 = 0;
    bool onlyInRange = false;
    bool checkedInOnly = false;   // only participants with a CheckIn row

    // wizardCheckInOnly: the draw wizard's "仅抽取已签到人员", which a prize may override.
    static DrawRule of(const PrizeRow& prize, bool wizardCheckInOnly = false);
};

struct Candidate {
    qint64 id = 0;
    QString userName;
};

// The statements of the draw screen on the main database. Every value is bound. Each function returns
// false on a database error (lastError()); the outputs are then untouched or empty.
class DrawQueries final
{
public:
    explicit DrawQueries(MainDatabase& db);

    bool prize(qint64 id, std::optional<PrizeRow>& out);
    bool prizesByOrder(QList<PrizeRow>& out);
    // The next prize after orderNum (or the previous one before it).
    bool neighbour(int orderNum, bool next, std::optional<PrizeRow>& out);

    // Winners of the prize, newest first, ties by ID.
    bool winners(qint64 prizeId, QList<Candidate>& out);
    bool winnerCount(qint64 prizeId, int& out);

    // The winners of one Start: up to count participants, every eligible one equally likely; first from
    // inside the rule's range, then topped up from its fallback (not for a rule that draws only inside).
    // Forfeited participants never qualify.
    bool choose(const DrawRule& rule, int count, QList<Candidate>& out);
    // How many of the last choose()'s winners came from outside the range (they follow the others).
    int lastToppedUp() const { return m_lastToppedUp; }
    // Names for the scrolling show, drawn independently of the winners.
    bool scrollNames(const DrawRule& rule, int count, QList<Candidate>& out);

    // KeyName of every KeyBoard row holding the key code, by ID.
    bool keyNames(int keyAsc, QStringList& out);
    // The name the scrolling blocks are sized for: one of the length that 95 of 100 names do not exceed,
    // so one unusually long name does not shrink every block (on screen it shrinks alone to fit).
    // nullopt without participants.
    bool sampleName(std::optional<QString>& out);
    // Every non-empty UserPhoto, in the table's order.
    bool photos(QStringList& out);
    // The first prize after orderNum, for the winner playback.
    bool prizeAfter(int orderNum, std::optional<PrizeRow>& out) { return neighbour(orderNum, true, out); }

    // Participant tables whose ID span is at least this large are sampled by random ID probes before a
    // whole-table random ordering is needed; smaller ones are always ordered whole.
    void setProbeThreshold(qint64 span) { m_probeThreshold = span; }
    // How the last choose() was answered: true when the random ID probes sufficed.
    bool lastChoiceProbed() const { return m_lastChoiceProbed; }
    QString lastError() const { return m_lastError; }

private:
    struct Condition {
        QString sql;
        QVariantList binds;
    };
    static Condition baseCondition(const DrawRule& rule);
    static std::optional<Condition> primaryRange(const DrawRule& rule);
    static std::optional<Condition> fallbackRange(const DrawRule& rule);

    bool idSpan(qint64& low, qint64& span);
    // Up to count distinct rows meeting condition, found by uniform random probes of the IDs low .. low +
    // span - 1, in the order of their first hit.
    bool probe(const Condition& condition, qint64 low, qint64 span, int count, QList<Candidate>& out);
    // Up to count rows meeting condition, a uniform choice, in random order.
    bool ordered(const Condition& condition, int count, QList<Candidate>& out);
    bool runCandidates(const QString& sql, const QVariantList& binds, QList<Candidate>& out);
    bool readPrizes(const QString& sql, const QVariantList& binds, QList<PrizeRow>& out);

    MainDatabase& m_db;
    qint64 m_probeThreshold = 4096;
    bool m_lastChoiceProbed = false;
    int m_lastToppedUp = 0;
    QString m_lastError;
};
