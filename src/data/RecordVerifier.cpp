/*
 * Checks a draw record, one JSON object per line, in two passes over the same device. chain()
 * walks the entries (lines that are not participant rows), checking their numbering, the SHA-256
 * link of each to the one before, the single opening seal, and that each revealed seed matches its
 * commitment. After a rewind, replay() rebuilds the participant list from row lines, applies each
 * entry in order and recomputes every draw whose seed is known. Mismatches stop with a failure;
 * departures from the sealed plan become deviations listed after the verdict.
 */
#include "RecordVerifier.h"

#include "DrawRandom.h"
#include "DrawRecord.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Row lines opening with exactly this text are skipped or routed without parsing; row lines
// written otherwise are caught after parsing.
const QByteArray rowPrefix = "{\"kind\":\"row\"";
// Index meaning a null JxID, kept apart from the index of an interned empty text.
constexpr qint32 noText = -1;

// A failure: the first line of the verdict.
struct Failure {
    QString text;
};

Failure entryFailure(qint64 n, const QString& why)
{
    // n counts only non-row entries, so the number names the nth entry, not the nth line.
    return {QStringLiteral("第%1条记录：%2").arg(n).arg(why)};
}

QString idText(const QList<qint64>& ids)
{
    // For example {3, 7} gives "3,7"; an empty list gives empty text.
    QStringList shown;
    for (qint64 id : ids)
        shown << QString::number(id);
    return shown.join(QLatin1Char(','));
}

QList<qint64> idsOf(const QJsonValue& v)
{
    QList<qint64> ids;
    // A value that is not an array gives an empty list.
    for (const QJsonValue& id : v.toArray())
        ids << id.toInteger();
    return ids;
}

QVariant variantOf(const QJsonValue& v)
{
    // Puts a JSON cell in the form DrawRecord::canonicalLine takes: null stays null, strings stay
    // text and anything else is read as an integer.
    if (v.isNull())
        return QVariant();
    if (v.isString())
        return v.toString();
    return QVariant(v.toInteger());
}

QString digestOfRows(const QJsonArray& rows)
{
    // Hashes the canonical line of each prize row in list order, so reordering rows also changes
    // the digest.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QJsonValue& row : rows) {
        QVariantList values;
        for (const QJsonValue& v : row.toArray())
            values << variantOf(v);
        hash.addData(DrawRecord::canonicalLine(values));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The won-prize lists, each text kept once; participants hold an index (noText: null).
class Texts
{
public:
    // Each distinct text gets one index, in first-seen order; m_texts and m_prizes grow together,
    // so an index selects both a text and its parsed prizes.
    qint32 intern(const QString& text)
    {
        const auto it = m_index.constFind(text);
        if (it != m_index.constEnd())
            return *it;
        m_texts << text;
        m_prizes << prizesOf(text);
        // insert returns an iterator to the new entry, whose value is the index just appended.
        return m_index.insert(text, qint32(m_texts.size() - 1)).value();
    }
    const QString& text(qint32 index) const { return m_texts.at(index); }
    // The prizes of a list, each once.
    const QList<qint64>& prizes(qint32 index) const { return m_prizes.at(index); }

private:
    // Only a number enclosed by bars counts, and repeats are kept once: "|3||5||3|" gives 3 and 5,
    // while "3|5" gives nothing because neither "|3|" nor "|5|" appears.
    static QList<qint64> prizesOf(const QString& text)
    {
        QList<qint64> prizes;
        for (const QString& part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = part.toLongLong(&ok);
            if (ok && !prizes.contains(id) && text.contains(QLatin1Char('|') + part + QLatin1Char('|')))
                prizes << id;
        }
        return prizes;
    }
    QList<QString> m_texts;
    QList<QList<qint64>> m_prizes;
    QHash<QString, qint32> m_index;
};

// The replayed participants in ascending ID, column by column (a million of them in about 30 MB).
struct Roster {
    // Sentinel for a null DiffNum or UserStatus, so that 0 stays a real value.
    static constexpr qint64 null = std::numeric_limits<qint64>::min();
    // Strictly ascending, which row() enforces and find() relies on; the other columns are
    // parallel to it.
    std::vector<qint64> ids;
    std::vector<qint64> diff;     // null: no DiffNum
    std::vector<qint64> status;   // null: no UserStatus
    std::vector<qint32> jx;       // noText: no JxID

    // Index of the participant, or -1.
    qint64 find(qint64 id) const
    {
        // Binary search over the sorted ids: with ids {2, 5, 9}, find(5) is 1 and find(6) is -1.
        const auto it = std::lower_bound(ids.begin(), ids.end(), id);
        return it != ids.end() && *it == id ? qint64(it - ids.begin()) : -1;
    }
    void clear() { *this = Roster(); }
};

// The eligibility rule of one start, read from its entry's "rule" object: rangeType 1 to 4 bounds
// DiffNum by n1 (and n2), and only forbids filling a shortfall from outside the range.
struct Rule {
    qint64 prize = 0;
    bool reLuck = false;
    int rangeType = 0;
    qint64 n1 = 0;
    qint64 n2 = 0;
    bool only = false;
    bool checkedInOnly = false;
};

// One prize of the record's prize list, taken from columns 0, 1, 2, 4 and 5 of its row; the whole
// row is kept to detect other changes.
struct PrizePlan {
    qint64 id = 0;
    qint64 order = 0;
    QString name;
    qint64 winners = 0;   // JXNum
    qint64 batches = 0;   // JXGroup
    QJsonArray row;
};

// Rounds a / b to the nearest integer with ties to the even one; needs b > 0 and a >= 0. For
// example 10 / 4 = 2.5 gives 2, 6 / 4 = 1.5 gives 2 and 7 / 4 gives 2.
int roundHalfEven(qint64 a, qint64 b)
{
    qint64 quotient = a / b;
    const qint64 twiceRemainder = 2 * (a % b);
    if (twiceRemainder > b || (twiceRemainder == b && quotient % 2 != 0))
        ++quotient;
    return int(quotient);
}

// The size of the next batch of a prize as sealed: JXNum winners in JXGroup batches, drawn already won.
qint64 plannedBatch(qint64 jxNum, qint64 jxGroup, qint64 drawn)
{
    if (jxNum < 1)
        return 0;
    // At least one batch and never more batches than winners; each batch but the last has the
    // rounded size and the last takes the remainder. For JXNum 10 in JXGroup 4 the size is 2; with
    // 0, 2 or 4 drawn the next batch is 2, and with 6 drawn three batches are done, so the last is
    // 10 - 2 * 3 = 4.
    const qint64 batches = std::max<qint64>(1, std::min(jxGroup, jxNum));
    qint64 size = roundHalfEven(jxNum, batches);
    // Batches already drawn, rounded up: 3 drawn at size 2 counts as 2 batches.
    const qint64 done = drawn <= 0 ? 0 : (drawn + size - 1) / size;
    if (done >= batches - 1)
        size = jxNum - size * (batches - 1);
    // Never more than the winners still owed, and 0 once the prize is full.
    size = std::min(size, jxNum - drawn);
    return std::max<qint64>(0, size);
}

QList<PrizePlan> planOf(const QJsonArray& prizeList)
{
    QList<PrizePlan> plan;
    for (const QJsonValue& value : prizeList) {
        const QJsonArray row = value.toArray();
        // Cells are read by position; a short row gives 0 or empty text for missing cells.
        plan.append({row.at(0).toInteger(), row.at(1).toInteger(), row.at(2).toString(), row.at(4).toInteger(),
                     row.at(5).toInteger(), row});
    }
    // Ordered by display order, then by ID, which is the walk the Order deviation check follows.
    std::stable_sort(plan.begin(), plan.end(),
                     [](const PrizePlan& a, const PrizePlan& b) { return a.order < b.order || (a.order == b.order && a.id < b.id); });
    return plan;
}

// What changed between two prize lists, for the deviations.
QString prizeChanges(const QList<PrizePlan>& before, const QList<PrizePlan>& after)
{
    QStringList parts;
    for (const PrizePlan& now : after) {
        // Each prize of the new list is matched to the old by ID; a change of winner count is
        // reported in preference to any other change of the row.
        const auto old = std::find_if(before.begin(), before.end(), [&](const PrizePlan& p) { return p.id == now.id; });
        if (old == before.end())
            parts << QStringLiteral("新增奖项%1「%2」%3 名").arg(now.id).arg(now.name).arg(now.winners);
        else if (old->winners != now.winners)
            parts << QStringLiteral("奖项%1「%2」名额 %3→%4").arg(now.id).arg(now.name).arg(old->winners).arg(now.winners);
        else if (old->row != now.row)
            parts << QStringLiteral("奖项%1「%2」设置有变更").arg(now.id).arg(now.name);
    }
    // Prizes found only in the old list are reported as deletions.
    for (const PrizePlan& old : before) {
        if (std::none_of(after.begin(), after.end(), [&](const PrizePlan& p) { return p.id == old.id; }))
            parts << QStringLiteral("删除奖项%1「%2」").arg(old.id).arg(old.name);
    }
    return parts.isEmpty() ? QStringLiteral("无实质变更") : parts.join(QStringLiteral("；"));
}

// One sealed part of the record: from a seal or reseal to its reveal.
struct Part {
    // Entry number of the seal or reseal that opened this part.
    qint64 sealEntry = 0;
    QString commitment;
    QByteArray seed;   // empty until revealed
};

// Reads the device line by line, dropping the trailing newline, and counts lines from 1 so
// failures can name them.
class LineReader
{
public:
    explicit LineReader(QIODevice& device)
        : m_device(device)
    {
    }
    bool next(QByteArray& line)
    {
        if (m_device.atEnd())
            return false;
        line = m_device.readLine();
        // Only "\n" is removed; a "\r" before it stays in the line and therefore in its hash.
        if (line.endsWith('\n'))
            line.chop(1);
        ++m_number;
        return true;
    }
    qint64 number() const { return m_number; }

private:
    QIODevice& m_device;
    qint64 m_number = 0;
};

// Holds the state shared by the two passes: m_parts from chain(), the rebuilt roster, plan and
// flags from replay(), and the report lines and deviations that run() turns into the result. The
// per-part flags are reset at each reseal.
class Verification
{
public:
    explicit Verification(QIODevice& device)
        : m_device(device)
    {
    }
    RecordVerifier::Result run();

private:
    std::optional<Failure> chain();
    std::optional<Failure> replay();
    std::optional<Failure> entry(const QJsonObject& e, qint64 n);
    std::optional<Failure> row(const QByteArray& line, qint64 lineNo);
    std::optional<Failure> finishSnapshot();
    std::optional<Failure> draw(const QJsonObject& e, qint64 n);
    bool meets(const Rule& rule, qint64 index, bool fallback) const;
    bool checkedIn(qint64 id) const { return std::binary_search(m_checkedIn.begin(), m_checkedIn.end(), id); }
    void setCheckedIn(QList<qint64> ids);
    void countWins(const Roster& roster, QHash<qint64, qint64>& wins) const;
    void winsOf(qint32 jx, int delta);

    QIODevice& m_device;
    QStringList m_lines;
    QList<Part> m_parts;

    // The replay.
    Roster m_people;
    Texts m_texts;
    std::vector<qint64> m_checkedIn;
    QHash<qint64, qint64> m_wins;   // winners per prize in the replayed list
    QList<PrizePlan> m_plan;
    // Index into m_parts of the part being replayed: 0 at the seal, raised at each reseal,
    // matching the order in which chain() appended the parts.
    int m_part = -1;
    // True after this part's reveal; a start then fails until a reseal.
    bool m_partClosed = false;
    // A public or nopublic entry has been seen in this part.
    bool m_publicSeen = false;
    bool m_partStarted = false;
    // Any start in any part; check-in changes after it count as deviations.
    bool m_anyStart = false;
    QString m_publicNumber;
    // Last start number; starts must count up by one across the whole record.
    qint64 m_starts = 0;
    bool m_pending = false;   // a Start waits for its seed
    // Seal code of the reseal being applied, computed from its own line in replay() before entry()
    // reports it.
    QString m_resealCode;

    // The list copy being read: its entry, its rows so far.
    struct Snapshot {
        // Rows after a seal or list entry, up to the next entry: they are hashed and collected
        // into next, then finishSnapshot() checks them and swaps them in.
        qint64 entry = 0;
        bool list = false;
        qint64 participants = 0;
        QString digest;
        QCryptographicHash hash{QCryptographicHash::Sha256};
        Roster next;
        // Advances with the incoming ids, both lists being ascending, so the comparison is a
        // single linear merge.
        size_t cursor = 0;   // in m_people, for the comparison of a list copy
        qint64 added = 0;
    };
    std::optional<Snapshot> m_snapshot;

    // Kinds in the order their lines are listed under the verdict.
    enum Deviation { Order, Size, Prizes, SetAside, ListChanged, Reseal, LateCheckIn, Triggers, DeviationKinds };
    QStringList m_deviations[DeviationKinds];
};

std::optional<Failure> Verification::chain()
{
    LineReader reader(m_device);
    QByteArray line;
    // The first entry's prev must be 64 zeros, the length of a hex SHA-256.
    QString prev = QString(64, QLatin1Char('0'));
    qint64 n = 0;
    while (reader.next(line)) {
        // Row lines are outside the chain; they are covered by the list digests checked in
        // replay().
        if (line.startsWith(rowPrefix))
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return Failure{QStringLiteral("第%1行不是有效的记录（%2）").arg(reader.number()).arg(error.errorString())};
        const QJsonObject e = document.object();
        const QString kind = e.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("row"))
            continue;
        ++n;
        // n must equal the entry's position, so a removed or swapped entry is caught at the first
        // gap.
        if (e.value(QStringLiteral("n")).toInteger() != n)
            return entryFailure(n, QStringLiteral("编号不连续（记录被删除或调换了顺序）"));
        if (e.value(QStringLiteral("prev")).toString() != prev)
            return entryFailure(n, QStringLiteral("与前一条记录的哈希不符（记录被改动、删除或调换了顺序）"));
        // Hashes the raw line as read, so any change to its bytes, even spacing, breaks the link
        // from the next entry.
        prev = DrawRandom::sha256Hex(line);
        if (n == 1 && kind != QLatin1String("seal"))
            return entryFailure(1, QStringLiteral("记录不是以封存开始的"));
        if (kind == QLatin1String("seal") || kind == QLatin1String("reseal")) {
            if (kind == QLatin1String("seal") && n > 1)
                return entryFailure(n, QStringLiteral("记录中出现第二次封存"));
            // m_parts cannot be empty here, because entry 1 must be a seal.
            if (kind == QLatin1String("reseal") && m_parts.last().seed.isEmpty())
                return entryFailure(n, QStringLiteral("上一次封存的种子尚未公布就重新封存"));
            if (e.value(QStringLiteral("algorithm")).toString() != QLatin1String("orvanta-draw/1"))
                return entryFailure(n, QStringLiteral("不认识的算法版本"));
            // prev already holds this seal's own hash, so the seal code comes from the seal line
            // itself.
            if (n == 1)
                m_lines << QStringLiteral("封存码 %1，封存时间 %2，名单 %3 人，奖项 %4 个")
                               .arg(DrawRecord::sealCode(prev), e.value(QStringLiteral("time")).toString())
                               .arg(e.value(QStringLiteral("participants")).toInteger())
                               .arg(e.value(QStringLiteral("prizes")).toInteger());
            // One part per seal or reseal, in record order; replay() indexes this list with
            // m_part.
            m_parts.append({n, e.value(QStringLiteral("commitment")).toString(), {}});
        } else if (kind == QLatin1String("reveal")) {
            if (!m_parts.last().seed.isEmpty())
                return entryFailure(n, QStringLiteral("这次封存的种子已经公布过"));
            const QByteArray seed = QByteArray::fromHex(e.value(QStringLiteral("seed")).toString().toLatin1());
            // The seed must decode to 32 bytes and reproduce the commitment of the part it closes.
            if (seed.size() != 32 || DrawRandom::commitment(seed) != m_parts.last().commitment)
                return entryFailure(n, QStringLiteral("公开的种子与封存时的承诺不符"));
            m_parts.last().seed = seed;
        }
    }
    // An empty file, or one holding only row lines, has no seal.
    if (n == 0)
        return entryFailure(1, QStringLiteral("记录不是以封存开始的"));
    return std::nullopt;
}

std::optional<Failure> Verification::replay()
{
    LineReader reader(m_device);
    QByteArray line;
    qint64 n = 0;
    while (reader.next(line)) {
        if (line.startsWith(rowPrefix)) {
            if (auto failure = row(line, reader.number()))
                return failure;
            continue;
        }
        // chain() already parsed every entry line successfully, so errors are not checked again.
        const QJsonObject e = QJsonDocument::fromJson(line).object();
        if (e.value(QStringLiteral("kind")).toString() == QLatin1String("row")) {
            if (auto failure = row(line, reader.number()))
                return failure;
            continue;
        }
        // Any entry ends the list copy before it, so a seal's or list's rows must follow it
        // directly; a row after any other entry fails in row().
        if (auto failure = finishSnapshot())
            return failure;
        if (e.value(QStringLiteral("kind")).toString() == QLatin1String("reseal"))
            m_resealCode = DrawRecord::sealCode(DrawRandom::sha256Hex(line));
        // chain() proved the numbering, so this count equals each entry's n.
        if (auto failure = entry(e, ++n))
            return failure;
    }
    // Closes a list copy that runs to the end of the file.
    return finishSnapshot();
}

std::optional<Failure> Verification::row(const QByteArray& line, qint64 lineNo)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonObject object = document.object();
    // A row needs an open list copy and must carry that copy's entry number in "snap".
    if (!m_snapshot || object.value(QStringLiteral("kind")).toString() != QLatin1String("row")
        || object.value(QStringLiteral("snap")).toInteger() != m_snapshot->entry)
        return Failure{QStringLiteral("第%1行的名单行不属于它前面的封存或名单记录").arg(lineNo)};
    Snapshot& s = *m_snapshot;
    const QJsonArray r = object.value(QStringLiteral("r")).toArray();
    if (r.size() != 6)
        return Failure{QStringLiteral("第%1行的名单行格式不符").arg(lineNo)};
    QVariantList values;
    for (const QJsonValue& v : r)
        values << variantOf(v);
    // Hashed in file order before the other checks, so the digest tested in finishSnapshot()
    // covers the rows as written.
    s.hash.addData(DrawRecord::canonicalLine(values));
    const qint64 id = r.at(0).toInteger();
    if (!s.next.ids.empty() && id <= s.next.ids.back())
        return entryFailure(s.entry, QStringLiteral("名单不是按编号升序排列的"));
    // Cells 3, 4 and 5 are DiffNum, UserStatus and JxID; null stays distinct from 0 and from empty
    // text.
    const qint64 diff = r.at(3).isNull() ? Roster::null : r.at(3).toInteger();
    const qint64 status = r.at(4).isNull() ? Roster::null : r.at(4).toInteger();
    const qint32 jx = r.at(5).isNull() ? noText : m_texts.intern(r.at(5).toString());
    if (s.list) {
        // Results come only from recorded operations: a row's JxID and UserStatus as replayed, a new
        // participant without any result.
        while (s.cursor < m_people.ids.size() && m_people.ids[s.cursor] < id)
            ++s.cursor;
        bool same = false;
        // A participant already on the roster must carry exactly the replayed status and won-prize
        // text; a newcomer must have status 0 or null and no won prize.
        if (s.cursor < m_people.ids.size() && m_people.ids[s.cursor] == id) {
            same = m_people.status[s.cursor] == status && m_people.jx[s.cursor] == jx;
        } else {
            // Counts ids not on the current roster, for the added and removed figures.
            ++s.added;
            same = (status == 0 || status == Roster::null) && (jx == noText || m_texts.text(jx).isEmpty());
        }
        if (!same)
            return entryFailure(s.entry, QStringLiteral("参与者 %1 的中奖结果在抽奖之外被改动").arg(id));
    }
    s.next.ids.push_back(id);
    s.next.diff.push_back(diff);
    s.next.status.push_back(status);
    s.next.jx.push_back(jx);
    return std::nullopt;
}

std::optional<Failure> Verification::finishSnapshot()
{
    if (!m_snapshot)
        return std::nullopt;
    Snapshot& s = *m_snapshot;
    const qint64 count = qint64(s.next.ids.size());
    // The row count must equal the entry's participants, and the hash of all rows its listDigest.
    if (count != s.participants)
        return entryFailure(s.entry, QStringLiteral("名单人数与记录不符"));
    if (QString::fromLatin1(s.hash.result().toHex()) != s.digest)
        return entryFailure(s.entry, QStringLiteral("名单摘要不符（封存后的名单被改动）"));
    if (s.list) {
        // Kept participants are the rows not added: 100 before and 98 rows with 3 new gives 95
        // kept and 5 removed.
        const qint64 removed = qint64(m_people.ids.size()) - (count - s.added);
        m_lines << QStringLiteral("第%1条：封存后名单有变更，已重新记录（%2 人）").arg(s.entry).arg(count);
        m_deviations[ListChanged] << QStringLiteral("第%1条：封存后名单有变更（%2 人，新增 %3 人，删除 %4 人）")
                                         .arg(s.entry)
                                         .arg(count)
                                         .arg(s.added)
                                         .arg(removed);
    }
    // The copy replaces the roster and wins are recounted from its texts, replacing the counts
    // kept so far.
    m_people = std::move(s.next);
    m_snapshot.reset();
    m_wins.clear();
    countWins(m_people, m_wins);
    return std::nullopt;
}

void Verification::countWins(const Roster& roster, QHash<qint64, qint64>& wins) const
{
    // Each participant adds one win to every distinct prize in its text, so "|3||3|" counts prize
    // 3 once.
    for (qint32 jx : roster.jx) {
        if (jx == noText)
            continue;
        for (qint64 prize : m_texts.prizes(jx))
            ++wins[prize];
    }
}

void Verification::winsOf(qint32 jx, int delta)
{
    // Called around each change of a participant's text, -1 for the old text and +1 for the new,
    // which keeps m_wins equal to a fresh count.
    if (jx == noText)
        return;
    for (qint64 prize : m_texts.prizes(jx))
        m_wins[prize] += delta;
}

void Verification::setCheckedIn(QList<qint64> ids)
{
    // Sorted and deduplicated so checkedIn() can use binary search.
    std::sort(ids.begin(), ids.end());
    m_checkedIn.assign(ids.begin(), ids.end());
    m_checkedIn.erase(std::unique(m_checkedIn.begin(), m_checkedIn.end()), m_checkedIn.end());
}

bool Verification::meets(const Rule& rule, qint64 i, bool fallback) const
{
    // A null status and status 1, the value forfeit sets, never qualify.
    const qint64 status = m_people.status[i];
    if (status == Roster::null || status == 1)
        return false;
    const qint32 jx = m_people.jx[i];
    if (jx != noText) {
        const QString& text = m_texts.text(jx);
        // With reLuck anyone who has won anything is left out; otherwise only those already
        // holding this prize.
        if (rule.reLuck ? !text.isEmpty()
                        : text.contains(QLatin1Char('|') + QString::number(rule.prize) + QLatin1Char('|')))
            return false;
    }
    if (rule.checkedInOnly && !checkedIn(m_people.ids[i]))
        return false;
    // A rangeType outside 1 to 4 means there is no DiffNum condition.
    if (rule.rangeType < 1 || rule.rangeType > 4)
        return true;
    const qint64 d = m_people.diff[i];
    // Under a range condition, a participant without DiffNum never qualifies, not even in the
    // fallback pool.
    if (d == Roster::null)
        return false;
    // Main pool, inside the range: type 1 above n1, 2 equal to n1, 3 below n1, 4 strictly between
    // n1 and n2.
    if (!fallback) {
        switch (rule.rangeType) {
        case 1: return d > rule.n1;
        case 2: return d == rule.n1;
        case 3: return d < rule.n1;
        default: return d > rule.n1 && d < rule.n2;
        }
    }
    // Fallback pool, used only to fill a shortfall: types 1, 3 and 4 take the complement of the
    // range; type 2 takes DiffNum 0 when n1 is nonzero and any nonzero DiffNum when n1 is 0.
    switch (rule.rangeType) {
    case 1: return d <= rule.n1;
    case 2: return rule.n1 != 0 ? d == 0 : d != 0;
    case 3: return d >= rule.n1;
    default: return d <= rule.n1 || d >= rule.n2;
    }
}

std::optional<Failure> Verification::draw(const QJsonObject& e, qint64 n)
{
    const QString kind = e.value(QStringLiteral("kind")).toString();
    const qint64 start = e.value(QStringLiteral("start")).toInteger();
    // Batch and abandon share one numbering across the whole record, so a gap means a start went
    // unrecorded.
    if (start != m_starts + 1)
        return entryFailure(n, QStringLiteral("开始序号应为 %1，记录为 %2（有开始未被记录）").arg(m_starts + 1).arg(start));
    if (m_partClosed)
        return entryFailure(n, QStringLiteral("种子公布之后没有重新封存就开始了抽奖"));
    m_starts = start;
    m_partStarted = true;
    m_anyStart = true;
    const QJsonObject r = e.value(QStringLiteral("rule")).toObject();
    Rule rule;
    rule.prize = e.value(QStringLiteral("prize")).toInteger();
    rule.reLuck = r.value(QStringLiteral("reLuck")).toInteger() == 1;
    rule.rangeType = int(r.value(QStringLiteral("rangeType")).toInteger());
    rule.n1 = r.value(QStringLiteral("n1")).toInteger();
    rule.n2 = r.value(QStringLiteral("n2")).toInteger();
    rule.only = r.value(QStringLiteral("onlyInRange")).toInteger() == 1;
    rule.checkedInOnly = r.value(QStringLiteral("checkedInOnly")).toBool();
    const qint64 count = e.value(QStringLiteral("count")).toInteger();
    const QList<qint64> recorded = idsOf(e.value(QStringLiteral("winners")));
    const bool recordedBatch = kind == QLatin1String("batch");

    // Plan checks apply only to recorded batches and yield deviations, never failures.
    if (recordedBatch) {
        // The sealed plan: prizes in their order, each until full, in the batches of its settings.
        const auto expected = std::find_if(m_plan.begin(), m_plan.end(),
                                           [this](const PrizePlan& p) { return m_wins.value(p.id) < p.winners; });
        // The expected prize is the first in plan order not yet full by the replayed wins; once
        // all are full nothing is expected.
        if (expected != m_plan.end() && expected->id != rule.prize)
            m_deviations[Order] << QStringLiteral("第%1条：第%2次开始抽取奖项%3，封存的顺序应为奖项%4")
                                       .arg(n)
                                       .arg(start)
                                       .arg(rule.prize)
                                       .arg(expected->id);
        const auto prize = std::find_if(m_plan.begin(), m_plan.end(), [&](const PrizePlan& p) { return p.id == rule.prize; });
        // A prize missing from the plan has a planned size of 0, so any batch of it is a Size
        // deviation.
        const qint64 planned = prize == m_plan.end() ? 0 : plannedBatch(prize->winners, prize->batches, m_wins.value(rule.prize));
        if (planned != count)
            m_deviations[Size] << QStringLiteral("第%1条：第%2次开始 奖项%3 本批 %4 人，封存的计划为 %5 人")
                                      .arg(n)
                                      .arg(start)
                                      .arg(rule.prize)
                                      .arg(count)
                                      .arg(planned);
    } else {
        // An abandoned start lists who would have won; it is recomputed like a batch but changes
        // no results.
        m_deviations[SetAside] << QStringLiteral("第%1条：第%2次开始被清除，放下的中奖者：%3").arg(n).arg(start).arg(idText(recorded));
    }

    // Its seed is empty when the record ends before this part's reveal.
    const QByteArray& seed = m_parts.at(m_part).seed;
    if (seed.isEmpty()) {
        // Nothing to recompute yet; the verdict becomes SeedPending unless a failure comes later.
        m_pending = true;
        m_lines << QStringLiteral("第%1次开始 奖项%2：%3 人%4，待公布种子后复算（%5）")
                       .arg(start)
                       .arg(rule.prize)
                       .arg(recorded.size())
                       .arg(recordedBatch ? QString() : QStringLiteral("，放弃未记录"))
                       .arg(idText(recorded));
    } else {
        const QByteArray key = DrawRandom::startKey(seed, m_publicNumber, start);
        // low and span cover the roster's ID range: ids 5 to 104 give low 5 and span 100; an empty
        // roster gives 0 and 0.
        const qint64 low = m_people.ids.empty() ? 0 : m_people.ids.front();
        const qint64 span = m_people.ids.empty() ? 0 : m_people.ids.back() - low + 1;
        // The two callbacks handed to DrawRandom::choose: probe keeps the given ids that are on
        // the roster and meet the rule, list gives every eligible id in ascending order. Both
        // capture the rule and the pool choice by value.
        const auto poolOf = [&](bool fallback) {
            DrawRandom::Pool pool;
            pool.probe = [this, rule, fallback](const QList<qint64>& probes, QList<qint64>& eligible) {
                for (qint64 id : probes) {
                    const qint64 i = m_people.find(id);
                    if (i >= 0 && meets(rule, i, fallback))
                        eligible << id;
                }
                return true;
            };
            pool.list = [this, rule, fallback](QList<qint64>& ids) {
                for (size_t i = 0; i < m_people.ids.size(); ++i) {
                    if (meets(rule, qint64(i), fallback))
                        ids << m_people.ids[i];
                }
                return true;
            };
            return pool;
        };
        QList<qint64> chosen;
        const qint64 probeFrom = e.value(QStringLiteral("probeFrom")).toInteger();
        // The "in" pass draws from participants inside the range.
        DrawRandom::choose(key, QStringLiteral("in"), low, span, probeFrom, int(count), poolOf(false), chosen);
        const int missing = int(count) - int(chosen.size());
        // A shortfall is drawn from the fallback pool under label "out", only for a range rule
        // without onlyInRange, into the same list after the first pass's winners.
        if (missing > 0 && rule.rangeType >= 1 && rule.rangeType <= 4 && !rule.only)
            DrawRandom::choose(key, QStringLiteral("out"), low, span, probeFrom, missing, poolOf(true), chosen);
        // The recomputed winners must equal the recorded list element by element, order included.
        if (chosen != recorded)
            return entryFailure(n, QStringLiteral("第%1次开始的中奖者与复算结果不符").arg(start));
        m_lines << QStringLiteral("第%1次开始 奖项%2：%3 人%4，复算一致（%5）")
                       .arg(start)
                       .arg(rule.prize)
                       .arg(recorded.size())
                       .arg(recordedBatch ? QString() : QStringLiteral("，放弃未记录"))
                       .arg(idText(recorded));
    }
    // Only batches award prizes: each winner gets "|prize|" appended to its text and status 3, and
    // the win counts follow.
    if (recordedBatch) {
        const QString entry = QLatin1Char('|') + QString::number(rule.prize) + QLatin1Char('|');
        for (qint64 id : recorded) {
            const qint64 i = m_people.find(id);
            // A batch whose seed is pending is never recomputed, so this is where a winner outside
            // the list is caught for it.
            if (i < 0)
                return entryFailure(n, QStringLiteral("中奖者 %1 不在名单中").arg(id));
            const qint32 old = m_people.jx[i];
            winsOf(old, -1);
            m_people.jx[i] = m_texts.intern((old == noText ? QString() : m_texts.text(old)) + entry);
            m_people.status[i] = 3;
            winsOf(m_people.jx[i], 1);
        }
    }
    return std::nullopt;
}

std::optional<Failure> Verification::entry(const QJsonObject& e, qint64 n)
{
    const QString kind = e.value(QStringLiteral("kind")).toString();
    // Entries carrying a prize list must match their stated count and prizeDigest; the list then
    // becomes the plan for later batches.
    if (kind == QLatin1String("seal") || kind == QLatin1String("reseal") || kind == QLatin1String("prizes")) {
        const QJsonArray prizes = e.value(QStringLiteral("prizeList")).toArray();
        if (prizes.size() != e.value(QStringLiteral("prizes")).toInteger()
            || digestOfRows(prizes) != e.value(QStringLiteral("prizeDigest")).toString())
            return entryFailure(n, QStringLiteral("奖项摘要不符"));
        const QList<PrizePlan> plan = planOf(prizes);
        if (kind == QLatin1String("prizes")) {
            m_lines << QStringLiteral("第%1条：封存后奖项有变更，已重新记录（%2 个）").arg(n).arg(prizes.size());
            // A changed list is a deviation only after this part's public number or first start.
            if (m_publicSeen || m_partStarted)
                m_deviations[Prizes] << QStringLiteral("第%1条：公开随机数之后奖项有变更（补奖或修改奖项）：%2")
                                            .arg(n)
                                            .arg(prizeChanges(m_plan, plan));
        }
        m_plan = plan;
    }
    // A seal or list entry opens a list copy; its rows follow and are checked when the next entry
    // arrives.
    if (kind == QLatin1String("seal") || kind == QLatin1String("list")) {
        m_snapshot.emplace();
        m_snapshot->entry = n;
        m_snapshot->list = kind == QLatin1String("list");
        m_snapshot->participants = e.value(QStringLiteral("participants")).toInteger();
        m_snapshot->digest = e.value(QStringLiteral("listDigest")).toString();
        if (kind == QLatin1String("seal")) {
            m_part = 0;
            // The check-in set starts from the seal; checkin entries change it afterwards.
            setCheckedIn(idsOf(e.value(QStringLiteral("checkedIn"))));
        }
        return std::nullopt;
    }
    if (kind == QLatin1String("reseal")) {
        // A new part: the public number and the start flags begin again, and starts are allowed
        // again.
        ++m_part;
        m_partClosed = false;
        m_publicSeen = false;
        m_partStarted = false;
        m_publicNumber.clear();
        m_lines << QStringLiteral("第%1条：公布种子后重新封存，封存码 %2").arg(n).arg(m_resealCode);
        m_deviations[Reseal] << QStringLiteral("第%1条：公布种子后重新封存（新的封存码 %2）").arg(n).arg(m_resealCode);
        return std::nullopt;
    }
    if (kind == QLatin1String("prizes"))
        return std::nullopt;
    if (kind == QLatin1String("reveal")) {
        // Later starts fail until a reseal, since this part's seed is now public.
        m_partClosed = true;
        m_lines << QStringLiteral("第%1条：公布种子").arg(n);
        return std::nullopt;
    }
    if (kind == QLatin1String("public") || kind == QLatin1String("nopublic")) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,40}$"));
        const QString number = e.value(QStringLiteral("number")).toString();
        // One public or nopublic per part, before any start and before the reveal; a public number
        // has 1 to 40 decimal digits, and nopublic leaves the number empty for startKey.
        if (m_publicSeen || m_partStarted || m_partClosed
            || (kind == QLatin1String("public") && !digits.match(number).hasMatch()))
            return entryFailure(n, QStringLiteral("公开随机数无效或在开始抽奖之后才输入"));
        m_publicSeen = true;
        m_publicNumber = kind == QLatin1String("public") ? number : QString();
        m_lines << (kind == QLatin1String("public") ? QStringLiteral("公开随机数 %1").arg(number)
                                                     : QStringLiteral("第%1条：不使用公开随机数").arg(n));
        return std::nullopt;
    }
    if (kind == QLatin1String("batch") || kind == QLatin1String("abandon"))
        return draw(e, n);
    if (kind == QLatin1String("cancel")) {
        const qint64 prize = e.value(QStringLiteral("prize")).toInteger();
        // Removes every occurrence of "|prize|" from each listed participant's text; those not
        // holding it are skipped, and one left with empty text returns to status 0.
        const QString entry = QLatin1Char('|') + QString::number(prize) + QLatin1Char('|');
        const QList<qint64> ids = idsOf(e.value(QStringLiteral("ids")));
        for (qint64 id : ids) {
            const qint64 i = m_people.find(id);
            if (i < 0)
                return entryFailure(n, QStringLiteral("撤消的参与者 %1 不在名单中").arg(id));
            const qint32 old = m_people.jx[i];
            if (old == noText || !m_texts.text(old).contains(entry))
                continue;
            winsOf(old, -1);
            // replace works on a copy, so the interned text shared with other participants stays
            // as it is.
            const QString rest = QString(m_texts.text(old)).replace(entry, QString());
            m_people.jx[i] = m_texts.intern(rest);
            if (rest.isEmpty())
                m_people.status[i] = 0;
            winsOf(m_people.jx[i], 1);
        }
        m_lines << QStringLiteral("第%1条：撤消奖项%2的一批中奖").arg(n).arg(prize);
        m_deviations[SetAside] << QStringLiteral("第%1条：撤消奖项%2的中奖：%3").arg(n).arg(prize).arg(idText(ids));
        return std::nullopt;
    }
    if (kind == QLatin1String("forfeit")) {
        const QList<qint64> ids = idsOf(e.value(QStringLiteral("ids")));
        // prizesOf finds no prize in this text, so forfeited winners count for no prize, and
        // status 1 is rejected by meets().
        const qint32 forfeited = m_texts.intern(QStringLiteral("无"));
        for (qint64 id : ids) {
            const qint64 i = m_people.find(id);
            if (i < 0)
                return entryFailure(n, QStringLiteral("弃奖的参与者 %1 不在名单中").arg(id));
            winsOf(m_people.jx[i], -1);
            m_people.jx[i] = forfeited;
            m_people.status[i] = 1;
        }
        m_lines << QStringLiteral("第%1条：%2 人弃奖").arg(n).arg(ids.size());
        return std::nullopt;
    }
    if (kind == QLatin1String("checkin")) {
        const QList<qint64> added = idsOf(e.value(QStringLiteral("added")));
        const QList<qint64> removed = idsOf(e.value(QStringLiteral("removed")));
        // The new set is the old one plus added, minus removed, sorted and unique; an id both
        // added and removed ends up not checked in.
        std::vector<qint64> set = m_checkedIn;
        set.insert(set.end(), added.begin(), added.end());
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
        std::vector<qint64> gone(removed.begin(), removed.end());
        std::sort(gone.begin(), gone.end());
        m_checkedIn.clear();
        std::set_difference(set.begin(), set.end(), gone.begin(), gone.end(), std::back_inserter(m_checkedIn));
        m_lines << QStringLiteral("第%1条：签到变更（新签到 %2 人，取消 %3 人），已签到 %4 人")
                       .arg(n)
                       .arg(added.size())
                       .arg(removed.size())
                       .arg(m_checkedIn.size());
        // A deviation only once any start has happened, in any part.
        if (m_anyStart)
            m_deviations[LateCheckIn] << QStringLiteral("第%1条：开始抽奖后签到有变更（新签到 %2 人，取消 %3 人）")
                                             .arg(n)
                                             .arg(added.size())
                                             .arg(removed.size());
        return std::nullopt;
    }
    if (kind == QLatin1String("reset")) {
        qint64 winners = 0;
        // Each participant gets the interned empty text, not noText, and status 0; the reported
        // count is those that were at status 3.
        const qint32 empty = m_texts.intern(QString());
        for (size_t i = 0; i < m_people.ids.size(); ++i) {
            if (m_people.status[i] == 3)
                ++winners;
            m_people.jx[i] = empty;
            m_people.status[i] = 0;
        }
        m_wins.clear();
        m_lines << QStringLiteral("第%1条：清空全部中奖结果").arg(n);
        m_deviations[SetAside] << QStringLiteral("第%1条：清空全部中奖结果（%2 人的中奖被放下）").arg(n).arg(winners);
        return std::nullopt;
    }
    if (kind == QLatin1String("triggers")) {
        QStringList names;
        for (const QJsonValue& name : e.value(QStringLiteral("missing")).toArray())
            names << name.toString();
        m_lines << QStringLiteral("第%1条：记录触发器曾被删除（%2），已重新记录名单和奖项").arg(n).arg(names.join(QStringLiteral("、")));
        m_deviations[Triggers] << QStringLiteral("第%1条：记录触发器曾被删除（%2）").arg(n).arg(names.join(QStringLiteral("、")));
        return std::nullopt;
    }
    // Any other kind fails the verification.
    return entryFailure(n, QStringLiteral("不认识的记录类型“%1”").arg(kind));
}

RecordVerifier::Result Verification::run()
{
    RecordVerifier::Result result;
    // Reports the lines gathered so far and then the failure; ok keeps Result's default.
    const auto failed = [&](const Failure& failure) {
        result.lines = m_lines;
        result.lines << QStringLiteral("核验失败：") + failure.text;
        result.verdict = RecordVerifier::Verdict::Failed;
        return result;
    };
    if (auto failure = chain())
        return failed(*failure);
    // The codes of later seals are told at their turn: the chain pass knows every entry's hash.
    if (!m_device.seek(0))
        return failed({QStringLiteral("无法再次读取文件")});
    // replay() reads the device again from its start, so the device must be seekable.
    if (auto failure = replay())
        return failed(*failure);
    result.lines = m_lines;
    // A result with a seed still pending is not ok, even without a failure.
    if (m_pending) {
        result.lines << QStringLiteral("种子尚未公布，中奖结果将在公布种子后可复算");
        result.verdict = RecordVerifier::Verdict::SeedPending;
    } else {
        result.lines << QStringLiteral("核验通过");
        result.verdict = RecordVerifier::Verdict::Passed;
        result.ok = true;
    }
    // Deviations are grouped by kind in the enum's order, not in record order.
    QStringList deviations;
    for (const QStringList& kind : m_deviations)
        deviations << kind;
    if (deviations.isEmpty()) {
        result.lines << QStringLiteral("与封存计划的差异：无");
    } else {
        result.lines << QStringLiteral("与封存计划的差异：");
        for (const QString& line : deviations)
            result.lines << QStringLiteral("  ") + line;
    }
    return result;
}

}

RecordVerifier::Result RecordVerifier::verifyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        // Only a line is set; verdict and ok keep Result's defaults.
        result.lines << QStringLiteral("核验失败：无法打开文件“%1”（%2）").arg(path, file.errorString());
        return result;
    }
    return verifyDevice(file);
}

RecordVerifier::Result RecordVerifier::verify(const QByteArray& text)
{
    // QBuffer needs a non-const byte array, so the const input is copied.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return verifyDevice(buffer);
}

RecordVerifier::Result RecordVerifier::verifyDevice(QIODevice& device)
{
    // A fresh Verification per call, so no state carries over between records.
    Verification verification(device);
    return verification.run();
}
