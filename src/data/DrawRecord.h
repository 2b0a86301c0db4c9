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
// and check-ins and their removal are logged by triggers and recorded as the set's changes the same way. exportTo() writes the record with the seed revealed; RecordVerifier replays
// it. docs/verifiable-draw.md states the format and the algorithm.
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
    };
    // The seal of the record, nullopt before the first seal.
    bool seal(std::optional<Seal>& out, QString* errorText = nullptr);
    // Seals the event when it has no seal yet (a no-op otherwise).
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

    // The public number: digits only, at most maxPublicDigits; only once, and only before the first Start.
    bool setPublicNumber(const QString& digits, QString* errorText = nullptr);
    std::optional<QString> publicNumber();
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

    // Writes the record, its list copies and the revealed seed as JSON lines. Reads one consistent state,
    // also while the program draws on the same home.
    bool exportTo(const QString& path, QString* errorText = nullptr);

    // The canonical line of a participant or prize row (values as read from the tables; null as "\N").
    static QByteArray canonicalLine(const QVariantList& values);
    static QString sealCode(const QString& entryHash);

private:
    bool append(QJsonObject entry, QString* errorText, qint64* entryNo = nullptr);
    bool snapshotList(qint64 entryNo, qint64& count, QString& digest, QString* errorText);
    bool writeSeal(const ListSnapshot& list, QString* errorText);
    bool prizeState(QJsonArray& rows, QString& digest, QString* errorText);
    // Who is checked in, ascending, for the seal; the log of earlier check-ins is emptied (the list holds them).
    bool checkedInAtSeal(QJsonArray& ids, QString* errorText);
    bool recordCheckIns(QString* errorText);
    bool sealed(bool& out, QString* errorText);
    bool fail(const QString& what, const QString& detail, QString* errorText);

    MainDatabase& m_db;
};
