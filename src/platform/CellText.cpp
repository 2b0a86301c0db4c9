#include "CellText.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace CellText {

QString number(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString serialDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)   // up to 9999-12-31
        return number(serial);
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = std::floor(serial);
    // The 1900 system counts a 29 February 1900 that never was: serials below 61 are one day later.
    if (!date1904 && serial < 61 && serial >= 1)
        days += 1;
    const qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0);
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(std::min<qint64>(seconds, 86399)));
    if (serial < 1)
        return time.toString(QStringLiteral("HH:mm:ss"));
    const QDate date = epoch.addDays(static_cast<qint64>(days));
    if (seconds == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormat(const QString& formatCode)
{
    // Quoted texts, [colour]/[locale] sections and escaped characters carry no date letters.
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            // [h], [m] and [s] are elapsed-time codes.
            const QString inner = formatCode.mid(i + 1, 2).toLower();
            if (inner.startsWith(QLatin1Char('h')) || inner.startsWith(QLatin1Char('m')) || inner.startsWith(QLatin1Char('s')))
                return true;
            ++bracket;
        } else if (c == QLatin1Char(']')) {
            bracket = std::max(0, bracket - 1);
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (bracket == 0) {
            const QChar lower = c.toLower();
            if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')
                || lower == QLatin1Char('h') || lower == QLatin1Char('s'))
                return true;
        }
    }
    return false;
}

}
