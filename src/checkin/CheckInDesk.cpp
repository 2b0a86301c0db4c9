/*
 * Decides the answer to each posted check-in form: the per-address rate limits, the lookup of the
 * named participant through CheckInStore, the match of the second item and the write of the
 * check-in. answer() stamps a batch with one clock reading. It sorts out closed, too-fast and
 * incomplete forms without touching the store, then runs answerOne for the rest inside one store
 * transaction. Check-ins count as recorded only after the commit. failure() builds every refusal,
 * so the texts and statuses come from one place, and the in-memory tables live only as long as the
 * desk.
 */
#include "CheckInDesk.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <algorithm>

namespace {

// Typed names, codes and device ids are cut to this many characters before they reach the store or
// a table.
constexpr int longestName = 100;
constexpr int largestTable = 10000;   // addresses or phones remembered before the oldest are forgotten

// The digits of a phone number typed or written in a remark, with the blanks and dashes people put in them.
QStringList phoneNumbers(const QString& text)
{
    QStringList numbers;
    QString run;
    // A run of digits ends at any character other than a digit, blank or dash, and only runs of
    // seven digits or more count: "138-1234 5678" gives "13812345678", while a lone "42" is
    // dropped.
    auto close = [&] {
        if (run.size() >= 7)
            numbers << run;
        run.clear();
    };
    for (const QChar c : text) {
        if (c.isDigit())
            run += c;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
            close();
    }
    // Flushes the run that reaches the end of the text.
    close();
    return numbers;
}

} // namespace

// The clock is the wall clock unless setClock replaces it; one reading serves a whole batch.
CheckInDesk::CheckInDesk(CheckInStore& store, const Options& options)
    : m_store(store)
    , m_options(options)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

QString CheckInDesk::codeLabel(CheckInStore::Code code)
{
    switch (code) {
    case CheckInStore::Code::None: return QStringLiteral("工号等备注信息或手机号后四位");
    case CheckInStore::Code::Remark: return QStringLiteral("备注信息（如工号）");
    case CheckInStore::Code::RemarkTail: return QStringLiteral("手机号后四位");
    case CheckInStore::Code::DiffNum: return QStringLiteral("区分编号");
    case CheckInStore::Code::Pin: return QStringLiteral("签到码（邀请名单上的四位数字）");
    }
    return {};
}

QString CheckInDesk::pin(const QByteArray& pinKey, qint64 participantId)
{
    // HMAC-SHA256 of the id in decimal under the event's key; the first four bytes are read
    // big-endian, taken modulo 10000 and zero-padded, so a value of 123 becomes "0123".
    const QByteArray mac = QMessageAuthenticationCode::hash(QByteArray::number(participantId), pinKey, QCryptographicHash::Sha256);
    return QStringLiteral("%1").arg(qFromBigEndian<quint32>(mac.constData()) % 10000, 4, 10, QLatin1Char('0'));
}

bool CheckInDesk::secondItemMatches(CheckInStore::Code kind, const QString& typed, const CheckInStore::Person& person,
                                    const QByteArray& pinKey)
{
    // Both sides pass through CheckInStore::folded before any comparison; an empty typed item
    // never matches.
    const QString wanted = CheckInStore::folded(typed);
    if (wanted.isEmpty())
        return false;
    const QString remark = CheckInStore::folded(person.remark);
    // The typed item is a phone tail when its first phone-like run (or, without one, the whole
    // item) has at least four characters, all digits. It matches when any number of seven or more
    // digits in the remark ends in its last four: typed "5678" matches a remark holding "138 1234
    // 5678".
    auto phoneTail = [&] {
        const QStringList typedNumber = phoneNumbers(wanted);
        const QString digits = typedNumber.isEmpty() ? wanted : typedNumber.constFirst();
        if (digits.size() < 4 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        const QStringList numbers = phoneNumbers(remark);
        return std::any_of(numbers.begin(), numbers.end(), [&](const QString& number) { return number.endsWith(digits.right(4)); });
    };
    switch (kind) {
    // None falls in with Remark: when no second item is required but one is typed anyway, it is
    // read as a remark.
    case CheckInStore::Code::None:
    case CheckInStore::Code::Remark: {
        if (remark == wanted || phoneTail())
            return true;
        // Otherwise any whole word of the remark, a maximal run of letters and digits, may equal
        // the typed item; the appended blank flushes the last word.
        QString word;
        for (const QChar c : remark + QLatin1Char(' ')) {
            if (c.isLetterOrNumber()) {
                word += c;
            } else {
                if (word == wanted)
                    return true;
                word.clear();
            }
        }
        return false;
    }
    case CheckInStore::Code::RemarkTail:
        // Besides a phone tail, the last four characters of the remark may equal the last four
        // typed, when at least four were typed.
        return phoneTail() || (wanted.size() >= 4 && remark.right(4) == wanted.right(4));
    case CheckInStore::Code::DiffNum:
        return wanted == QString::number(person.diffNum);
    case CheckInStore::Code::Pin:
        return !pinKey.isEmpty() && wanted == pin(pinKey, person.id);
    }
    return false;
}

bool CheckInDesk::takeAttempt(const QString& address, qint64 now)
{
    // A perSecond of 0 or below turns the limit off.
    if (m_options.perSecond <= 0)
        return true;
    if (m_buckets.size() > largestTable)
        m_buckets.clear();   // a flood of addresses must not grow memory without end
    auto found = m_buckets.find(address);
    // A new address starts with a full bucket of burst tokens.
    if (found == m_buckets.end())
        found = m_buckets.insert(address, {double(m_options.burst), now});
    Bucket& bucket = *found;
    // Refill is elapsed ms times perSecond / 1000, capped at burst, and a clock going backwards
    // adds nothing. With burst 6 and perSecond 2, six quick attempts pass, the seventh is refused,
    // and 500 ms later one more passes.
    bucket.tokens = std::min(double(m_options.burst),
                             bucket.tokens + double(std::max<qint64>(0, now - bucket.lastMs)) * m_options.perSecond / 1000.0);
    bucket.lastMs = now;
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

bool CheckInDesk::holdBurst(const QString& address, qint64 now)
{
    // Reached only for a new check-in, so repeated forms for someone already checked in are never
    // held.
    if (m_options.checkInsPerMinute <= 0)
        return false;
    if (m_recentCheckIns.size() > largestTable)
        m_recentCheckIns.clear();
    std::deque<qint64>& recent = m_recentCheckIns[address];
    // The window is the last 60000 ms: with checkInsPerMinute 30, the 31st new check-in from one
    // address within a minute is held and does not enter the window.
    while (!recent.empty() && recent.front() <= now - 60000)
        recent.pop_front();
    if (int(recent.size()) < m_options.checkInsPerMinute) {
        recent.push_back(now);
        return false;
    }
    ++m_trouble.heldCheckIns;
    // Held addresses are counted for the operator, up to largestTable distinct ones.
    if (m_heldAddresses.size() < largestTable)
        m_heldAddresses.insert(address, true);
    m_trouble.heldAddresses = int(m_heldAddresses.size());
    return true;
}

CheckInDesk::Answer CheckInDesk::failure(Outcome outcome) const
{
    Answer result;
    result.outcome = outcome;
    // The second item's box is shown whenever the setting asks for one.
    result.askForCode = m_options.code != CheckInStore::Code::None;
    switch (outcome) {
    case Outcome::Closed:
        result.httpStatus = 403;
        result.message = QStringLiteral("签到已结束，如有疑问请联系工作人员。");
        break;
    case Outcome::TooFast:
        result.httpStatus = 429;
        result.message = QStringLiteral("操作太频繁，请稍等几秒再试。");
        break;
    case Outcome::Held:
        result.httpStatus = 429;
        result.message = QStringLiteral("来自同一网络的签到过多，本次签到已暂缓。请到签到台由工作人员协助签到。");
        break;
    case Outcome::NotMatched:
        // One answer for an unknown name, a wrong second item and a shared name given alone.
        result.askForCode = true;
        result.message = QStringLiteral("没有找到与您填写的信息相符的参会人员。请核对姓名；如有同名人员，请同时填写%1。")
                             .arg(codeLabel(m_options.code));
        break;
    case Outcome::Failed:
        result.httpStatus = 503;
        result.message = QStringLiteral("签到暂时没有成功，请稍后再试。");
        break;
    // Any other outcome keeps status 200 and an empty message.
    default:
        break;
    }
    return result;
}

CheckInDesk::Answer CheckInDesk::answer(const QString& name, const QString& code, const QString& device, const QString& address)
{
    // Answers a single form as a batch of one.
    return answer(std::vector<Request>{{name, code, device, address}}).front();
}

std::vector<CheckInDesk::Answer> CheckInDesk::answer(const std::vector<Request>& requests)
{
    // One clock reading for the whole batch: the rate limit, the burst window and the stored
    // check-in time all use it.
    m_batchTime = m_clock();
    const qint64 now = m_batchTime.toMSecsSinceEpoch();
    std::vector<Answer> answers(requests.size());
    QList<int> toLookUp;
    for (int i = 0; i < int(requests.size()); ++i) {
        const Request& request = requests[size_t(i)];
        // When the setting asks for a second item, the first form must carry it; otherwise it is
        // asked for only after a failed lookup.
        const bool codeAtFirst = m_options.code != CheckInStore::Code::None;
        if (!m_open) {
            answers[size_t(i)] = failure(Outcome::Closed);
        } else if (!takeAttempt(request.address, now)) {
            answers[size_t(i)] = failure(Outcome::TooFast);
        } else if (request.name.trimmed().isEmpty() || (codeAtFirst && request.code.trimmed().isEmpty())) {
            Answer& missing = answers[size_t(i)];
            missing.outcome = Outcome::Missing;
            missing.httpStatus = 400;
            missing.askForCode = codeAtFirst;
            missing.message = codeAtFirst ? QStringLiteral("请填写姓名和%1。").arg(codeLabel(m_options.code))
                                          : QStringLiteral("请填写姓名。");
        } else {
            toLookUp << i;
        }
    }
    // No form reached the lookup, so no transaction is opened.
    if (toLookUp.isEmpty())
        return answers;

    QList<int> pending;
    // After the first failure the transaction is rolled back, and every later form in the batch is
    // answered Failed without a lookup.
    bool broken = !m_store.begin();
    for (int i : std::as_const(toLookUp)) {
        if (broken) {
            answers[size_t(i)] = failure(Outcome::Failed);
            continue;
        }
        answerOne(requests[size_t(i)], answers[size_t(i)], pending, i);
        if (answers[size_t(i)].outcome == Outcome::Failed) {
            broken = true;
            m_store.rollback();
        }
    }
    // Check-ins of the batch exist only if the commit succeeds. A failed begin, rollback or commit
    // turns each pending answer into Failed: with forms 1 and 3 pending and form 5 failing, all
    // three end as Failed.
    if (!broken && !m_store.commit())
        broken = true;
    for (int i : std::as_const(pending)) {
        if (broken) {
            answers[size_t(i)] = failure(Outcome::Failed);
        } else {
            // m_recorded counts only committed check-ins; the server reads its growth batch by
            // batch.
            ++m_recorded;
        }
    }
    // Each failed form adds to failedPhones, and the store's last error is kept for the operator.
    for (const Answer& answer : answers) {
        if (answer.outcome == Outcome::Failed) {
            ++m_trouble.failedPhones;
            m_trouble.lastFailure = m_store.lastError();
        }
    }
    return answers;
}

void CheckInDesk::answerOne(const Request& request, Answer& result, QList<int>& pending, int index)
{
    const QString device = request.device.left(longestName);
    auto done = [&](Outcome outcome, const QString& userName) {
        result = {};
        result.outcome = outcome;
        result.userName = userName;
        result.message = outcome == Outcome::CheckedIn ? QStringLiteral("签到成功，祝您好运！")
                                                       : QStringLiteral("本机已签到：%1").arg(userName);
    };
    // With one person per phone, a phone already bound to a name (in memory first, then in the
    // store) is told that name and nothing is written.
    if (!m_options.manyPerPhone && !device.isEmpty()) {
        QString owner = m_phonesAnswered.value(device);
        if (owner.isEmpty() && !m_store.deviceOwner(device, owner)) {
            result = failure(Outcome::Failed);
            return;
        }
        if (!owner.isEmpty()) {
            done(Outcome::PhoneDone, owner);
            return;
        }
    }
    QList<CheckInStore::Person> people;
    if (!m_store.namesakes(request.name.left(longestName), people)) {
        result = failure(Outcome::Failed);
        return;
    }
    const QString code = request.code.trimmed().left(longestName);
    // The second item filters the namesakes when the setting needs it or the phone typed one
    // anyway.
    if (!code.isEmpty() || m_options.code != CheckInStore::Code::None) {
        people.removeIf([&](const CheckInStore::Person& person) { return !secondItemMatches(m_options.code, code, person, m_options.pinKey); });
    }
    // No match and several matches give the same NotMatched answer, so a name given alone never
    // reveals how many people share it.
    if (people.size() != 1) {
        result = failure(Outcome::NotMatched);
        return;
    }
    const CheckInStore::Person& person = people.constFirst();
    CheckInStore::Earlier earlier;
    if (!m_store.earlierCheckIn(person.id, earlier)) {
        result = failure(Outcome::Failed);
        return;
    }
    if (earlier.exists) {
        // Checked in from this phone: said so. From another phone: answered like a check-in, so nobody can
        // read out who is here; this phone is then bound to that name like any other.
        const bool samePhone = !device.isEmpty() && earlier.device == device;
        if (!samePhone && !m_options.manyPerPhone && !device.isEmpty()) {
            // The binding table is dropped beyond ten times largestTable phones.
            if (m_phonesAnswered.size() > largestTable * 10)
                m_phonesAnswered.clear();
            m_phonesAnswered.insert(device, person.userName);
        }
        done(samePhone ? Outcome::PhoneDone : Outcome::CheckedIn, person.userName);
        return;
    }
    // Only a real new check-in is subject to the burst hold, timed with the batch's clock reading.
    if (holdBurst(request.address, m_batchTime.toMSecsSinceEpoch())) {
        result = failure(Outcome::Held);
        return;
    }
    if (!m_store.insert(person.id, device, m_batchTime)) {
        result = failure(Outcome::Failed);
        return;
    }
    // The index lets answer() turn this answer into Failed if the commit fails.
    pending << index;
    done(Outcome::CheckedIn, person.userName);
}
