#include "RecordVerifier.h"

#include "DrawRandom.h"
#include "DrawRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

struct Person {
    std::optional<qint64> diff;
    std::optional<qint64> status;
    std::optional<QString> jx;
};

struct Rule {
    qint64 prize = 0;
    bool reLuck = false;
    int rangeType = 0;
    qint64 n1 = 0;
    qint64 n2 = 0;
    bool only = false;
    bool checkedInOnly = false;
};

bool base(const Rule& rule, const Person& p)
{
    if (!p.status || *p.status == 1)
        return false;
    if (!p.jx)
        return true;
    if (rule.reLuck)
        return p.jx->isEmpty();
    return !p.jx->contains(QLatin1Char('|') + QString::number(rule.prize) + QLatin1Char('|'));
}

// nullopt: the rule has no such range.
std::optional<bool> inside(const Rule& rule, const Person& p, bool fallback)
{
    if (rule.rangeType < 1 || rule.rangeType > 4)
        return std::nullopt;
    if (!p.diff)
        return false;
    const qint64 d = *p.diff;
    if (!fallback) {
        switch (rule.rangeType) {
        case 1: return d > rule.n1;
        case 2: return d == rule.n1;
        case 3: return d < rule.n1;
        default: return d > rule.n1 && d < rule.n2;
        }
    }
    switch (rule.rangeType) {
    case 1: return d <= rule.n1;
    case 2: return rule.n1 != 0 ? d == 0 : d != 0;
    case 3: return d >= rule.n1;
    default: return d <= rule.n1 || d >= rule.n2;
    }
}

std::optional<qint64> optionalInt(const QJsonValue& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInteger();
}

QVariant variantOf(const QJsonValue& v)
{
    if (v.isNull())
        return QVariant();
    if (v.isString())
        return v.toString();
    return QVariant(v.toInteger());
}

QList<qint64> idsOf(const QJsonValue& v)
{
    QList<qint64> ids;
    for (const QJsonValue& id : v.toArray())
        ids << id.toInteger();
    return ids;
}

QSet<qint64> idSet(const QJsonValue& v)
{
    const QList<qint64> ids = idsOf(v);
    return QSet<qint64>(ids.cbegin(), ids.cend());
}

QString digestOfRows(const QJsonArray& rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QJsonValue& row : rows) {
        QVariantList values;
        for (const QJsonValue& v : row.toArray())
            values << variantOf(v);
        hash.addData(DrawRecord::canonicalLine(values));
    }
    return QString::fromLatin1(hash.result().toHex());
}

}

RecordVerifier::Result RecordVerifier::verifyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        result.lines << QStringLiteral("核验失败：无法打开文件“%1”（%2）").arg(path, file.errorString());
        return result;
    }
    return verify(file.readAll());
}

RecordVerifier::Result RecordVerifier::verify(const QByteArray& text)
{
    Result result;
    const auto failAt = [&](qint64 n, const QString& why) {
        result.lines << QStringLiteral("核验失败：第%1条记录：%2").arg(n).arg(why);
        return result;
    };

    // First pass: the chain, the list copies and the reveal.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QJsonObject> entries;
    QHash<qint64, QJsonArray> snapshots;
    QString prev = QString(64, QLatin1Char('0'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(lines.at(i), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            result.lines << QStringLiteral("核验失败：第%1行不是有效的记录（%2）").arg(i + 1).arg(error.errorString());
            return result;
        }
        const QJsonObject object = document.object();
        const QString kind = object.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("row")) {
            const qint64 snap = object.value(QStringLiteral("snap")).toInteger();
            if (entries.isEmpty() || entries.last().value(QStringLiteral("n")).toInteger() != snap) {
                result.lines << QStringLiteral("核验失败：第%1行的名单行不属于它前面的封存或名单记录").arg(i + 1);
                return result;
            }
            snapshots[snap].append(object.value(QStringLiteral("r")));
            continue;
        }
        const qint64 n = entries.size() + 1;
        if (object.value(QStringLiteral("n")).toInteger() != n)
            return failAt(n, QStringLiteral("编号不连续（记录被删除或调换了顺序）"));
        if (object.value(QStringLiteral("prev")).toString() != prev)
            return failAt(n, QStringLiteral("与前一条记录的哈希不符（记录被改动、删除或调换了顺序）"));
        prev = DrawRandom::sha256Hex(lines.at(i));
        entries << object;
    }
    if (entries.isEmpty() || entries.first().value(QStringLiteral("kind")).toString() != QLatin1String("seal"))
        return failAt(1, QStringLiteral("记录不是以封存开始的"));
    const QJsonObject seal = entries.first();
    if (seal.value(QStringLiteral("algorithm")).toString() != QLatin1String("orvanta-draw/1"))
        return failAt(1, QStringLiteral("不认识的算法版本"));
    const QJsonObject reveal = entries.last();
    if (reveal.value(QStringLiteral("kind")).toString() != QLatin1String("reveal"))
        return failAt(entries.size(), QStringLiteral("记录末尾没有公开种子（reveal）"));
    const QByteArray seed = QByteArray::fromHex(reveal.value(QStringLiteral("seed")).toString().toLatin1());
    if (seed.size() != 32 || DrawRandom::commitment(seed) != seal.value(QStringLiteral("commitment")).toString())
        return failAt(entries.size(), QStringLiteral("公开的种子与封存时的承诺不符"));

    result.lines << QStringLiteral("封存码 %1，封存时间 %2，名单 %3 人，奖项 %4 个")
                        .arg(DrawRecord::sealCode(DrawRandom::sha256Hex(lines.first())),
                             seal.value(QStringLiteral("time")).toString())
                        .arg(seal.value(QStringLiteral("participants")).toInteger())
                        .arg(seal.value(QStringLiteral("prizes")).toInteger());

    // Second pass: replay.
    QMap<qint64, Person> people;
    QSet<qint64> checkedIn = idSet(seal.value(QStringLiteral("checkedIn")));
    QString publicNumber;
    bool publicSeen = false;
    qint64 starts = 0;
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
        const QJsonObject& e = entries.at(i);
        const qint64 n = i + 1;
        const QString kind = e.value(QStringLiteral("kind")).toString();
        if (i > 0 && kind == QLatin1String("seal"))
            return failAt(n, QStringLiteral("记录中出现第二次封存"));
        if (kind == QLatin1String("seal") || kind == QLatin1String("list")) {
            const QJsonArray rows = snapshots.value(n);
            if (rows.size() != e.value(QStringLiteral("participants")).toInteger())
                return failAt(n, QStringLiteral("名单人数与记录不符"));
            if (digestOfRows(rows) != e.value(QStringLiteral("listDigest")).toString())
                return failAt(n, QStringLiteral("名单摘要不符（封存后的名单被改动）"));
            people.clear();
            qint64 previous = 0;
            for (const QJsonValue& value : rows) {
                const QJsonArray row = value.toArray();
                const qint64 id = row.at(0).toInteger();
                if (!people.isEmpty() && id <= previous)
                    return failAt(n, QStringLiteral("名单不是按编号升序排列的"));
                previous = id;
                people.insert(id, {optionalInt(row.at(3)), optionalInt(row.at(4)),
                                   row.at(5).isNull() ? std::nullopt : std::optional<QString>(row.at(5).toString())});
            }
            if (kind == QLatin1String("list"))
                result.lines << QStringLiteral("第%1条：封存后名单有变更，已重新记录（%2 人）").arg(n).arg(rows.size());
        }
        if (kind == QLatin1String("seal") || kind == QLatin1String("prizes")) {
            const QJsonArray prizes = e.value(QStringLiteral("prizeList")).toArray();
            if (prizes.size() != e.value(QStringLiteral("prizes")).toInteger()
                || digestOfRows(prizes) != e.value(QStringLiteral("prizeDigest")).toString())
                return failAt(n, QStringLiteral("奖项摘要不符"));
            if (kind == QLatin1String("prizes"))
                result.lines << QStringLiteral("第%1条：封存后奖项有变更，已重新记录（%2 个）").arg(n).arg(prizes.size());
        } else if (kind == QLatin1String("public")) {
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,40}$"));
            publicNumber = e.value(QStringLiteral("number")).toString();
            if (publicSeen || starts > 0 || !digits.match(publicNumber).hasMatch())
                return failAt(n, QStringLiteral("公开随机数无效或在开始抽奖之后才输入"));
            publicSeen = true;
            result.lines << QStringLiteral("公开随机数 %1").arg(publicNumber);
        } else if (kind == QLatin1String("batch") || kind == QLatin1String("abandon")) {
            const qint64 start = e.value(QStringLiteral("start")).toInteger();
            if (start != starts + 1)
                return failAt(n, QStringLiteral("开始序号应为 %1，记录为 %2（有开始未被记录）").arg(starts + 1).arg(start));
            starts = start;
            const QJsonObject r = e.value(QStringLiteral("rule")).toObject();
            Rule rule;
            rule.prize = e.value(QStringLiteral("prize")).toInteger();
            rule.reLuck = r.value(QStringLiteral("reLuck")).toInteger() == 1;
            rule.rangeType = int(r.value(QStringLiteral("rangeType")).toInteger());
            rule.n1 = r.value(QStringLiteral("n1")).toInteger();
            rule.n2 = r.value(QStringLiteral("n2")).toInteger();
            rule.only = r.value(QStringLiteral("onlyInRange")).toInteger() == 1;
            rule.checkedInOnly = r.value(QStringLiteral("checkedInOnly")).toBool();
            const int count = int(e.value(QStringLiteral("count")).toInteger());
            const qint64 probeFrom = e.value(QStringLiteral("probeFrom")).toInteger();
            const QByteArray key = DrawRandom::startKey(seed, publicNumber, start);
            QList<qint64> chosen;
            const qint64 low = people.isEmpty() ? 0 : people.firstKey();
            const qint64 span = people.isEmpty() ? 0 : people.lastKey() - low + 1;
            const auto poolOf = [&](bool fallback) {
                const auto meets = [&people, &checkedIn, rule, fallback](qint64 id) {
                    const auto it = people.constFind(id);
                    if (it == people.constEnd() || !base(rule, *it))
                        return false;
                    if (rule.checkedInOnly && !checkedIn.contains(id))
                        return false;
                    const std::optional<bool> range = inside(rule, *it, fallback);
                    return !range || *range;
                };
                DrawRandom::Pool pool;
                pool.probe = [meets](const QList<qint64>& probes, QList<qint64>& eligible) {
                    for (qint64 id : probes) {
                        if (meets(id))
                            eligible << id;
                    }
                    return true;
                };
                pool.list = [meets, &people](QList<qint64>& ids) {
                    for (auto it = people.constBegin(); it != people.constEnd(); ++it) {
                        if (meets(it.key()))
                            ids << it.key();
                    }
                    return true;
                };
                return pool;
            };
            DrawRandom::choose(key, QStringLiteral("in"), low, span, probeFrom, count, poolOf(false), chosen);
            const int missing = count - int(chosen.size());
            if (missing > 0 && rule.rangeType >= 1 && rule.rangeType <= 4 && !rule.only)
                DrawRandom::choose(key, QStringLiteral("out"), low, span, probeFrom, missing, poolOf(true), chosen);
            const QList<qint64> recorded = idsOf(e.value(QStringLiteral("winners")));
            if (chosen != recorded)
                return failAt(n, QStringLiteral("第%1次开始的中奖者与复算结果不符").arg(start));
            const bool recordedBatch = kind == QLatin1String("batch");
            QStringList shown;
            for (qint64 id : recorded)
                shown << QString::number(id);
            result.lines << QStringLiteral("第%1次开始 奖项%2：%3 人%4，复算一致（%5）")
                                .arg(start)
                                .arg(rule.prize)
                                .arg(recorded.size())
                                .arg(recordedBatch ? QString() : QStringLiteral("，放弃未记录"))
                                .arg(shown.join(QLatin1Char(',')));
            if (recordedBatch) {
                const QString entry = QLatin1Char('|') + QString::number(rule.prize) + QLatin1Char('|');
                for (qint64 id : recorded) {
                    auto it = people.find(id);
                    it->jx = it->jx.value_or(QString()) + entry;
                    it->status = 3;
                }
            }
        } else if (kind == QLatin1String("cancel")) {
            const QString entry = QLatin1Char('|') + QString::number(e.value(QStringLiteral("prize")).toInteger())
                                  + QLatin1Char('|');
            for (qint64 id : idsOf(e.value(QStringLiteral("ids")))) {
                auto it = people.find(id);
                if (it == people.end() || !it->jx || !it->jx->contains(entry))
                    continue;
                it->jx = QString(*it->jx).replace(entry, QString());
                if (it->jx->isEmpty())
                    it->status = 0;
            }
            result.lines << QStringLiteral("第%1条：撤消奖项%2的一批中奖").arg(n).arg(e.value(QStringLiteral("prize")).toInteger());
        } else if (kind == QLatin1String("forfeit")) {
            const QList<qint64> ids = idsOf(e.value(QStringLiteral("ids")));
            for (qint64 id : ids) {
                auto it = people.find(id);
                if (it != people.end()) {
                    it->jx = QStringLiteral("无");
                    it->status = 1;
                }
            }
            result.lines << QStringLiteral("第%1条：%2 人弃奖").arg(n).arg(ids.size());
        } else if (kind == QLatin1String("checkin")) {
            const QList<qint64> added = idsOf(e.value(QStringLiteral("added")));
            const QList<qint64> removed = idsOf(e.value(QStringLiteral("removed")));
            for (qint64 id : added)
                checkedIn.insert(id);
            for (qint64 id : removed)
                checkedIn.remove(id);
            result.lines << QStringLiteral("第%1条：签到变更（新签到 %2 人，取消 %3 人），已签到 %4 人")
                                .arg(n)
                                .arg(added.size())
                                .arg(removed.size())
                                .arg(checkedIn.size());
        } else if (kind == QLatin1String("reset")) {
            for (Person& p : people) {
                p.jx = QString();
                p.status = 0;
            }
            result.lines << QStringLiteral("第%1条：清空全部中奖结果").arg(n);
        } else if (kind != QLatin1String("seal") && kind != QLatin1String("list")) {
            return failAt(n, QStringLiteral("不认识的记录类型“%1”").arg(kind));
        }
    }
    result.lines << QStringLiteral("核验通过");
    result.ok = true;
    return result;
}
