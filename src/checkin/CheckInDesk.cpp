#include "CheckInDesk.h"

#include <algorithm>

namespace {

constexpr int longestName = 100;

} // namespace

CheckInDesk::CheckInDesk(CheckInStore& store, const Options& options)
    : m_store(store)
    , m_options(options)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

QString CheckInDesk::codeLabel(CheckInStore::Code code)
{
    switch (code) {
    case CheckInStore::Code::None: return QStringLiteral("备注信息");
    case CheckInStore::Code::Remark: return QStringLiteral("备注信息（如工号）");
    case CheckInStore::Code::RemarkTail: return QStringLiteral("手机号后四位");
    case CheckInStore::Code::DiffNum: return QStringLiteral("区分编号");
    }
    return {};
}

bool CheckInDesk::takeAttempt(const QString& address)
{
    if (m_options.perSecond <= 0)
        return true;
    const qint64 now = m_clock().toMSecsSinceEpoch();
    if (m_buckets.size() > 10000)
        m_buckets.clear();   // a flood of addresses must not grow memory without end
    auto found = m_buckets.find(address);
    if (found == m_buckets.end())
        found = m_buckets.insert(address, {double(m_options.burst), now});
    Bucket& bucket = *found;
    bucket.tokens = std::min(double(m_options.burst),
                             bucket.tokens + double(std::max<qint64>(0, now - bucket.lastMs)) * m_options.perSecond / 1000.0);
    bucket.lastMs = now;
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

CheckInDesk::Answer CheckInDesk::answer(const QString& name, const QString& code, const QString& device,
                                        const QString& address)
{
    Answer result;
    const bool codeAtFirst = m_options.code != CheckInStore::Code::None;
    result.askForCode = codeAtFirst;
    if (!m_open) {
        result.outcome = Outcome::Closed;
        result.httpStatus = 403;
        result.message = QStringLiteral("签到已结束，如有疑问请联系工作人员。");
        return result;
    }
    if (!takeAttempt(address)) {
        result.outcome = Outcome::TooFast;
        result.httpStatus = 429;
        result.message = QStringLiteral("操作太频繁，请稍等几秒再试。");
        return result;
    }
    const QString wantedName = name.trimmed().left(longestName);
    const QString wantedCode = code.trimmed().left(longestName);
    if (wantedName.isEmpty() || (codeAtFirst && wantedCode.isEmpty())) {
        result.outcome = Outcome::Missing;
        result.httpStatus = 400;
        result.message = codeAtFirst ? QStringLiteral("请填写姓名和%1。").arg(codeLabel(m_options.code))
                                     : QStringLiteral("请填写姓名。");
        return result;
    }
    // Without a second item configured, a name shared by several people is told apart by the remark.
    CheckInStore::Code kind = m_options.code;
    if (kind == CheckInStore::Code::None && !wantedCode.isEmpty())
        kind = CheckInStore::Code::Remark;

    const CheckInStore::Lookup found = m_store.find(wantedName, wantedCode, kind);
    switch (found.kind) {
    case CheckInStore::Lookup::Error:
        result.outcome = Outcome::Failed;
        result.httpStatus = 503;
        result.message = QStringLiteral("签到暂时没有成功，请稍后再试。");
        return result;
    case CheckInStore::Lookup::NotFound:
        result.outcome = Outcome::NotFound;
        result.httpStatus = 404;
        result.askForCode = codeAtFirst || !wantedCode.isEmpty();
        result.message = result.askForCode
                             ? QStringLiteral("没有找到与您填写的姓名和%1相符的参会人员，请核对后重试。").arg(codeLabel(kind))
                             : QStringLiteral("没有找到与您填写的姓名相符的参会人员，请核对后重试。");
        return result;
    case CheckInStore::Lookup::Ambiguous:
        result.outcome = Outcome::Ambiguous;
        result.httpStatus = 409;
        result.askForCode = true;
        result.message = wantedCode.isEmpty()
                             ? QStringLiteral("名单中有同名人员，请再填写您的%1以便区分。").arg(codeLabel(kind))
                             : QStringLiteral("仍有多位参会人员与您填写的信息相符，请联系工作人员签到。");
        return result;
    case CheckInStore::Lookup::Found:
        break;
    }

    const CheckInStore::Record record = m_store.checkIn(found.id, device, m_clock(), m_options.manyPerPhone);
    switch (record.kind) {
    case CheckInStore::Record::Recorded:
        result.outcome = Outcome::CheckedIn;
        result.userName = found.userName;
        result.message = QStringLiteral("签到成功，祝您好运！");
        break;
    case CheckInStore::Record::AlreadyCheckedIn:
        result.outcome = Outcome::AlreadyCheckedIn;
        result.userName = found.userName;
        result.message = QStringLiteral("您已于 %1 签到过了，无需重复签到。").arg(record.time.toString(QStringLiteral("HH:mm:ss")));
        break;
    case CheckInStore::Record::PhoneUsed:
        result.outcome = Outcome::PhoneUsed;
        result.httpStatus = 403;
        result.message = QStringLiteral("这台手机已经为一位参会者签到过，每台手机只能为一人签到。如需帮助，请联系工作人员。");
        break;
    case CheckInStore::Record::Error:
        result.outcome = Outcome::Failed;
        result.httpStatus = 503;
        result.message = QStringLiteral("签到暂时没有成功，请稍后再试。");
        break;
    }
    return result;
}
