/*
 * Checks the typed prize fields and turns them into stored values, and gives the list texts and
 * colours for the range rule and the repeat flag. validate() walks the fields in a fixed order and
 * stops at the first failure. It uses parseCount() for winners and batches and boundValue() for
 * the bounds.
 */
#include "PrizeForm.h"

#include <algorithm>
#include <cstdint>

namespace PrizeForm {

namespace {
const QColor green(18, 118, 0);
const QColor red(255, 0, 0);

// Only ASCII 0 to 9 pass, so signs, spaces and other scripts fail. Empty text fails too, so
// parseCount() gives nullopt rather than zero.
bool allDigits(const QString& text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

// A bound box: digits only, empty counts as 0; kept within the 32-bit range of the column.
qint64 boundValue(const QString& text)
{
    bool ok = false;
    // Unlike parseCount() this accepts a sign, so "-5" gives -5. Text that is not a number gives
    // 0, and "9999999999" clamps to 2147483647.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::clamp<qint64>(value, INT32_MIN, INT32_MAX) : 0;
}
}

std::optional<qint64> parseCount(const QString& text, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const QString digits = text.trimmed();
    if (!allDigits(digits))
        return std::nullopt;
    QString significant = digits;
    // Leading zeros are dropped first so they do not count toward the six digits: "000012" becomes
    // "12", and "000" keeps one digit as "0".
    while (significant.size() > 1 && significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    // Length is tested before value, so a long run of digits is refused without converting it:
    // "1000000" has seven digits and sets tooLarge.
    if (significant.size() > 6 || significant.toLongLong() > maxCount) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    return significant.toLongLong();
}

std::optional<Problem> validate(const Input& input, NameRule rule, Values& out)
{
    // Reset first, so after a failure out holds only the fields checked before it.
    out = Values();
    out.awardName = input.awardName.trimmed();
    if (out.awardName.isEmpty())
        return Problem{QStringLiteral("请输入奖项名称!"), Field::AwardName};

    bool tooLarge = false;
    const std::optional<qint64> winners = parseCount(input.winners, &tooLarge);
    if (tooLarge)
        return Problem{QStringLiteral("奖品名额不能超过%1个!").arg(maxCount), Field::Winners};
    if (!winners || *winners < 1)
        return Problem{QStringLiteral("至少存在1个名额"), Field::Winners};
    out.winners = *winners;

    const std::optional<qint64> batches = parseCount(input.batches, &tooLarge);
    if (tooLarge)
        return Problem{QStringLiteral("抽奖批次不能超过%1次!").arg(maxCount), Field::Batches};
    if (!batches || *batches < 1)
        return Problem{QStringLiteral("至少存在1个抽奖批次"), Field::Batches};
    out.batches = *batches;

    out.prizeName = input.prizeName.trimmed();
    if (rule == NameRule::NameRequired && out.prizeName.isEmpty())
        return Problem{QStringLiteral("奖品名称不能为空"), Field::PrizeName};
    if (rule == NameRule::NameOrPicture && !input.hasPicture && out.prizeName.isEmpty())
        return Problem{QStringLiteral("奖品名称和奖品图片不能同时为空"), Field::PrizeName};

    // Out-of-range types are clamped, e.g. 7 becomes 4. Both bounds are parsed whatever the type,
    // but only type 4 compares them, so 10 and 10 fail.
    out.rangeType = std::clamp(input.rangeType, 0, 4);
    out.bound1 = boundValue(input.bound1);
    out.bound2 = boundValue(input.bound2);
    if (out.rangeType == 4 && out.bound1 >= out.bound2)
        return Problem{QStringLiteral("区分编号范围值错误"), Field::Bound2};
    return std::nullopt;
}

QStringList rangeEntries()
{
    return {QStringLiteral("不限区分编号"), QStringLiteral("区分编号大于"), QStringLiteral("区分编号等于"),
            QStringLiteral("区分编号小于"), QStringLiteral("区分编号介于")};
}

QStringList shortfallEntries()
{
    return {QStringLiteral("从范围外补足"), QStringLiteral("只抽范围内")};
}

QString rangeText(int rangeType, qint64 bound1, qint64 bound2, int rangeOnly)
{
    // The suffix is added only for rangeOnly exactly 1 and only to types 1 to 4. Any other type
    // reads "不限制".
    const QString onlyInside = rangeOnly == 1 ? QStringLiteral("，只抽范围内") : QString();
    switch (rangeType) {
    case 1:
        return QStringLiteral("大于(>) ") + QString::number(bound1) + onlyInside;
    case 2:
        return QStringLiteral("等于(=) ") + QString::number(bound1) + onlyInside;
    case 3:
        return QStringLiteral("小于(<) ") + QString::number(bound1) + onlyInside;
    case 4:
        return QStringLiteral("大于 %1 且小于 %2").arg(bound1).arg(bound2) + onlyInside;
    default:
        return QStringLiteral("不限制");
    }
}

QColor rangeColor(int rangeType)
{
    return rangeType >= 1 && rangeType <= 4 ? QColor() : green;
}

int boundCount(int rangeType)
{
    if (rangeType == 4)
        return 2;
    return rangeType >= 1 && rangeType <= 3 ? 1 : 0;
}

QString repeatText(int isReLuck)
{
    // Only 0 gives "是" (shown in red by repeatColor); any other value gives "否" in green.
    return isReLuck == 0 ? QStringLiteral("是") : QStringLiteral("否");
}

QColor repeatColor(int isReLuck)
{
    return isReLuck == 0 ? red : green;
}

}
