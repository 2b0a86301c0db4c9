#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class MainDatabase;
struct ListSnapshot;

// The draw's public record (公证记录): a hash chain of entries in the main database, each the compact JSON
// text of one operation that changes who may win, carrying the SHA-256 of the entry before it.
//
// The record begins with the seal (封存): a copy of the participant list, digests of the participants and
// prizes and the commitment (SHA-256) to a fresh secret seed. Every later change is appended in the same
// transaction as the change itself: a guest's public number, each batch (with the rule it was drawn by),
// an abandoned Start, a cancel, a forfeit, a reset. A change to the participants or prizes made anywhere
// else after the seal is flagged by triggers and recorded, with a new copy and digest, before the next
// Start or recorded operation. Check-ins (签到) are part of who may win: the seal lists who is checked in,
// and check-ins and their removal are logged by triggers and recorded as the set's changes the same way.
// A result (JxID, UserStatus) changed by anything but a recorded operation is recorded with a copy of the
// list, where the verifiers find it; a record trigger found missing is recorded too.
//
// The seed stays secret until reveal() appends it as an entry: that closes the sealed part of the record,
// and the next Start seals again with a fresh seed ("reseal", chained to the rest). exportTo() writes the
// record as it stands, without the seed until it is revealed; RecordVerifier replays it.
// docs/verifiable-draw.md states the format and the algorithm.
class DrawRecord final
{
public:
    // Random ID probes are used for a participant table whose ID span is at least this large.
    static constexpr qint64 defaultProbeFrom = 4096;
    static constexpr int maxPublicDigits = 40;

    explicit DrawRecord(MainDatabase& db);

    // Creates the tables and triggers when missing (homes of earlier versions have none).
    static bool ensure(QSqlDatabase db, QString* errorText = nullptr);

    struct Seal {
        qint64 entry = 0;
        QString code;          // "3F9A-C2E1-77B0-5D14": the first 64 bits of the seal entry's hash
        QString time;
        qint64 participants = 0;
        qint64 prizes = 0;
        QString listDigest;
        QString prizeDigest;
        QString commitment;
        bool resealed = false;   // a reseal after an earlier reveal (listDigest empty)
        bool revealed = false;   // its seed is public: the next Start seals again
    };
    // The seal of the current part of the record (the first seal or the latest reseal), nullopt before
    // the first seal.
    bool seal(std::optional<Seal>& out, QString* errorText = nullptr);
    // Seals the event when it has no seal yet, seals again after a reveal (a no-op otherwise).
    bool ensureSealed(QString* errorText = nullptr);
    // The seal of a list read elsewhere (ListSealer reads it on a connection of its own, off the window
    // thread): beginSeal() before the reading starts; finishSeal() seals with what was read unless the list
    // changed since beginSeal() (stale: read it again). finishSeal() is a no-op once sealed.
    bool beginSeal(QString* errorText = nullptr);
    bool finishSeal(const ListSnapshot& list, bool& stale, QString* errorText = nullptr);
    // Records changes made to the participants or prizes since the last entry (outside recorded operations).
    bool catchUp(QString* errorText = nullptr);
    // True when check-ins changed since the last entry and are not recorded yet.
    bool checkInsPending(bool& out, QString* errorText = nullptr);
    // True when the participants or prizes were changed after the seal (and recorded as such).
    bool changedAfterSeal(bool& out, QString* errorText = nullptr);

    // The public number: digits only, at most maxPublicDigits; once per seal, before its first Start.
    bool setPublicNumber(const QString& digits, QString* errorText = nullptr);
    // "不使用公开随机数": recorded, in place of a number, under the same conditions.
    bool declinePublicNumber(QString* errorText = nullptr);
    // True while the next Start still needs the public number or its explicit absence: before the seal,
    // after a reveal (the next Start seals again), or sealed with neither and nothing drawn since.
    bool publicNumberOpen(bool& out, QString* errorText = nullptr);
    // The public number of the current seal.
    std::optional<QString> publicNumber();
    // Appends the seed of the current seal (a no-op when it is already public).
    bool reveal(QString* errorText = nullptr);
    bool isRevealed(bool& out, QString* errorText = nullptr);
    // Starts recorded so far (batches and abandoned Starts); the next Start has number startsMade() + 1.
    bool startsMade(qint64& out, QString* errorText = nullptr);
    // The key of the choice at Start startSeq.
    bool startKey(qint64 startSeq, QByteArray& key, QString* errorText = nullptr);

    struct Draw {
        QString kind = QStringLiteral("batch");   // "batch" (recorded) or "abandon" (cleared, never recorded)
        qint64 start = 0;
        qint64 prizeId = 0;
        int count = 0;
        bool excludeEveryWinner = false;
        int rangeType = 0;
        int rangeNum1 = 0;
        int rangeNum2 = 0;
        bool onlyInRange = false;
        bool checkedInOnly = false;   // only participants checked in at the Start were eligible
        qint64 probeFrom = defaultProbeFrom;
        QList<qint64> winners;
        QString time;
    };
    // These run inside the caller's transaction (the operation's own); no-ops before the seal.
    bool appendDraw(const Draw& draw, QString* errorText = nullptr);
    bool appendCancel(qint64 prizeId, const QList<qint64>& ids, QString* errorText = nullptr);
    bool appendForfeit(const QList<qint64>& ids, QString* errorText = nullptr);
    bool appendReset(QString* errorText = nullptr);

    // Records pending changes, then writes the record and its list copies as JSON lines (a seed only when
    // revealed). Reads one consistent state, also while the program draws on the same home.
    bool exportTo(const QString& path, QString* errorText = nullptr);

    // The canonical line of a participant or prize row (values as read from the tables; null as "\N").
    static QByteArray canonicalLine(const QVariantList& values);
    static QString sealCode(const QString& entryHash);

private:
    // The part of the record since the last seal or reseal.
    struct Segment {
        qint64 sealEntry = 0;   // 0: not sealed
        bool revealed = false;
        bool publicDecided = false;
        QString publicNumber;   // empty: none, or declined
        bool started = false;
    };
    bool segment(Segment& out, QString* errorText = nullptr);
    bool decidePublicNumber(const QJsonObject& entry, QString* errorText);
    bool append(QJsonObject entry, QString* errorText, qint64* entryNo = nullptr);
    // Appends an operation's entry; explained: the participants whose results it set (null: everyone).
    bool appendOperation(const QJsonObject& entry, const QList<qint64>* explained, QString* errorText);
    // Records the flagged changes: a missing trigger, the prizes, the list, the check-ins.
    bool recordChanges(QString* errorText);
    bool snapshotList(qint64 entryNo, qint64& count, QString& digest, QString* errorText);
    bool writeSeal(const ListSnapshot& list, QString* errorText);
    bool writeReseal(QString* errorText);
    bool prizeState(QJsonArray& rows, QString& digest, QString* errorText);
    // Who is checked in, ascending, for the seal; the log of earlier check-ins is emptied (the list holds them).
    bool checkedInAtSeal(QJsonArray& ids, QString* errorText);
    bool recordCheckIns(QString* errorText);
    bool sealed(bool& out, QString* errorText);
    bool fail(const QString& what, const QString& detail, QString* errorText);

    MainDatabase& m_db;
};
