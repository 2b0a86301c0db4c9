/*
 * Produces every random draw value from HMAC-SHA256. A fresh secret seed is published only as its
 * SHA-256 hash, and startKey derives a key for each Start from it. A Stream turns a key and a
 * label into an endless sequence of 64-bit values. choose() uses two such streams: one for random
 * ID probes against the pool, one for picking from the full eligible list. The same key, label and
 * pool contents therefore reproduce the same winners.
 */
#include "DrawRandom.h"

#include <QSet>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace DrawRandom {

QByteArray freshSeed()
{
    QByteArray seed(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(seed.data()), int(seed.size())) != 1)
        throw std::runtime_error("RAND_bytes failed");
    return seed;
}

QString sha256Hex(const QByteArray& data)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), SHA256_DIGEST_LENGTH).toHex());
}

QString commitment(const QByteArray& seed)
{
    return sha256Hex(seed);
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(message.constData()),
         size_t(message.size()), out, &length);
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

QByteArray startKey(const QByteArray& seed, const QString& publicNumber, qint64 startSeq)
{
    return hmacSha256(seed, QByteArrayLiteral("orvanta-draw/1\n") + publicNumber.toUtf8() + '\n'
                                + QByteArray::number(startSeq));
}

Stream::Stream(QByteArray key, QString label)
    : m_key(std::move(key))
    , m_label(label.toUtf8() + ':')
{
}

quint64 Stream::next64()
{
    // m_used starts at 32 with an empty block, so the first call computes block 0. Each 32-byte
    // block yields four values before the counter moves on.
    if (m_used + 8 > m_block.size()) {
        m_block = hmacSha256(m_key, m_label + QByteArray::number(m_counter++));
        m_used = 0;
    }
    quint64 value = 0;
    // The first byte of the block becomes the top eight bits of the value.
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(m_block.at(m_used + i));
    m_used += 8;
    return value;
}

quint64 Stream::uniform(quint64 n)
{
    // 2^64 mod n, computed without 128-bit arithmetic: (2^64 - n) mod n.
    const quint64 rest = (0 - n) % n;
    const quint64 limit = 0 - rest;   // 2^64 - rest, wrapping to 0 when rest is 0 (every value accepted)
    for (;;) {
        const quint64 x = next64();
        // Example n = 3: rest is 1 and limit is 2^64 - 1, so only the single top value is drawn
        // again. For n = 4, rest is 0 and the first value is always used. choose passes only
        // positive spans and non-empty list sizes.
        if (rest == 0 || x < limit)
            return x % n;
    }
}

bool choose(const QByteArray& key, const QString& label, qint64 low, qint64 span, qint64 probeFrom, int need,
            const Pool& pool, QList<qint64>& chosen, bool* probed)
{
    if (probed)
        *probed = false;
    // Nothing to draw counts as success, with chosen left unchanged.
    if (need <= 0 || span <= 0)
        return true;
    QSet<qint64> taken;
    int found = 0;
    // Small spans skip probing and go straight to the list. Example need = 3: probeLimit allows
    // 112 probes, and the first chunk holds 22.
    if (span >= probeFrom) {
        Stream stream(key, label + QStringLiteral("/probe"));
        const int limit = probeLimit(need);
        int made = 0;
        while (made < limit && found < need) {
            // Probes are tested a handful at a time; only the ones walked below count.
            const int chunk = std::min(limit - made, 2 * (need - found) + 16);
            QList<qint64> probes;
            probes.reserve(chunk);
            for (int i = 0; i < chunk; ++i)
                probes << low + qint64(stream.uniform(quint64(span)));
            QList<qint64> eligibleList;
            if (!pool.probe(probes, eligibleList))
                return false;
            // pool.probe may return IDs in any order. The set only tests membership, so the order
            // of the probes alone decides who is taken.
            const QSet<qint64> eligible(eligibleList.begin(), eligibleList.end());
            for (qint64 id : probes) {
                ++made;
                if (eligible.contains(id) && !taken.contains(id)) {
                    taken.insert(id);
                    chosen << id;
                    if (++found == need)
                        break;
                }
            }
        }
        if (found == need) {
            if (probed)
                *probed = true;
            return true;
        }
    }
    // Reached when probes were skipped or fell short. IDs already taken by probes stay in chosen
    // and are left out of the list.
    QList<qint64> all;
    if (!pool.list(all))
        return false;
    QList<qint64> rest;
    rest.reserve(all.size());
    for (qint64 id : all) {
        if (!taken.contains(id))
            rest << id;
    }
    Stream stream(key, label + QStringLiteral("/list"));
    while (found < need && !rest.isEmpty()) {
        const qsizetype j = qsizetype(stream.uniform(quint64(rest.size())));
        chosen << rest.at(j);
        // The last element fills the chosen slot, so each pick is one draw on a shrinking list.
        // Reproducing a result therefore depends on pool.list's ascending order.
        rest[j] = rest.last();
        rest.removeLast();
        ++found;
    }
    return true;
}

}
