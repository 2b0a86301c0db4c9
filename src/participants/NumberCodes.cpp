/*
 * Builds the number generator's codes from its text fields and tests them against the masks.
 * code() pads the decimal value and wraps it in the trimmed prefix and suffix, demo() joins the
 * first code with the end text, and isMasked() rejects a code that contains any mask.
 */
#include "NumberCodes.h"

QString NumberCodes::code(qint64 value, bool filled) const
{
    QString number = QString::number(value);
    const QString pad = fillChar.trimmed();
    if (filled && !pad.isEmpty()) {
        // Example: value 7, end text "1000" and fill "0" give "0007", and the code becomes
        // "ST0007E".
        while (number.size() < endText.size())
            number.prepend(pad);
    }
    return prefix.trimmed() + number + suffix.trimmed();
}

QString NumberCodes::demo() const
{
    return code(start(), true) + QStringLiteral(" - ") + prefix.trimmed() + endText + suffix.trimmed();
}

QStringList NumberCodes::maskList() const
{
    QString text = masks.trimmed();
    if (text.isEmpty())
        return {};
    text.replace(QChar(u'，'), QLatin1Char(','));
    return text.split(QLatin1Char(','));
}

bool NumberCodes::isMasked(const QString& code, const QStringList& masks)
{
    for (const QString& mask : masks) {
        if (code.contains(mask))
            return true;
    }
    return false;
}
