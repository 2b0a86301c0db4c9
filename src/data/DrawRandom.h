#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The deterministic source of every choice of winners: an HMAC-SHA256 stream keyed by the event's secret
// seed, the public number typed by a guest and the number of the Start. Anyone holding the revealed seed
// can recompute it (docs/verifiable-draw.md states it byte for byte).
namespace DrawRandom {

// 32 bytes from the operating system's cryptographic generator.
QByteArray freshSeed();
// SHA-256 of the seed, lower-case hexadecimal: what the seal commits to.
QString commitment(const QByteArray& seed);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& message);
QString sha256Hex(const QByteArray& data);

// K = HMAC-SHA256(seed, "orvanta-draw/1\n" + publicNumber + "\n" + startSeq).
QByteArray startKey(const QByteArray& seed, const QString& publicNumber, qint64 startSeq);

// Blocks HMAC-SHA256(K, label + ":" + j) for j = 0, 1, ...; read 8 bytes at a time, big-endian.
class Stream final
{
public:
    Stream(QByteArray key, QString label);
    quint64 next64();
    // Uniform in 0 .. n - 1 without modulo bias: values at or above 2^64 - (2^64 mod n) are drawn again.
    quint64 uniform(quint64 n);

private:
    QByteArray m_key;
    QByteArray m_label;
    QByteArray m_block;
    qint64 m_counter = 0;
    int m_used = 32;
};

// One pool of a Start: the participants meeting one condition.
struct Pool {
    // Of the given IDs (in any order, repeats allowed), those that exist and meet the condition.
    std::function<bool(const QList<qint64>& probes, QList<qint64>& eligible)> probe;
    // Every ID meeting the condition, ascending.
    std::function<bool(QList<qint64>& ids)> list;
};

// Up to need distinct participants of the pool, appended to chosen, a uniform choice:
// when span >= probeFrom, up to min(4000, 16 * need + 64) probes low + uniform(span) of the stream
// label + "/probe", each one that is eligible and not yet chosen taken in order; then, while too few, from
// the ascending list L of the remaining eligible IDs, index j = uniform(|L|) of the stream label + "/list",
// L[j] taken and replaced by the last element of L. probed tells whether the probes sufficed.
bool choose(const QByteArray& key, const QString& label, qint64 low, qint64 span, qint64 probeFrom, int need,
            const Pool& pool, QList<qint64>& chosen, bool* probed = nullptr);

inline int probeLimit(int need) { return need > 246 ? 4000 : 16 * need + 64; }

}
