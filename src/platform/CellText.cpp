/*
 * Turns raw spreadsheet cell values into the texts the readers show. formatted chooses a path by
 * the cell's format code: elapsed time first, then a date, else the plain number. isDateFormat and
 * firstElapsedLetter both scan the code outside quoted text, and both use elapsedCodeAt to
 * recognise bracketed [h], [mm] and [ss] codes. The other helpers each convert one kind of value
 * on their own: ISO dates, OOXML escapes, built-in format ids and error codes.
 */
#include "CellText.h"

#include <QDate>
#include <QDateTime>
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
    // Values out of range fall back to the plain number text.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)   // up to 9999-12-31
        return number(serial);
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = std::floor(serial);
    // The 1900 system counts a 29 February 1900 that never was: serials below 61 are one day later.
    if (!date1904 && serial < 61 && serial >= 1)
        days += 1;
    // The fraction of a day is rounded to whole seconds (0.5 gives 43200, shown as 12:00:00). It
    // is capped at 86399, so a fraction that rounds up to a full day shows 23:59:59 rather than
    // the next day.
    const qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0);
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(std::min<qint64>(seconds, 86399)));
    // A serial below one day has no date, so serial 0.25 shows only "06:00:00".
    if (serial < 1)
        return time.toString(QStringLiteral("HH:mm:ss"));
    const QDate date = epoch.addDays(static_cast<qint64>(days));
    // Zero seconds means no time of day, so only the date is shown.
    if (seconds == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

namespace {

// True when formatCode[open] is '[' starting "[h]", "[hh]", "[mm]", "[sss]" ...: one letter repeated.
bool elapsedCodeAt(const QString& formatCode, qsizetype open)
{
    const qsizetype close = formatCode.indexOf(QLatin1Char(']'), open + 1);
    // An empty "[]" is not an elapsed code.
    if (close < 0 || close == open + 1)
        return false;
    const QChar letter = formatCode.at(open + 1).toLower();
    if (letter != QLatin1Char('h') && letter != QLatin1Char('m') && letter != QLatin1Char('s'))
        return false;
    for (qsizetype i = open + 1; i < close; ++i) {
        if (formatCode.at(i).toLower() != letter)
            return false;
    }
    return true;
}

// Returns the lowercased letter of the first elapsed code in the first section, or a null QChar
// when there is none. Quoted text is skipped, and the scan stops at the first unquoted ';'.
QChar firstElapsedLetter(const QString& formatCode)
{
    bool quoted = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('[') && elapsedCodeAt(formatCode, i))
            return formatCode.at(i + 1).toLower();
        else if (!quoted && c == QLatin1Char(';'))
            break;
    }
    return QChar();
}

}

bool isElapsedFormat(const QString& formatCode)
{
    return !firstElapsedLetter(formatCode).isNull();
}

// For example, 1.104166 days is 95400 seconds after rounding. Under [h]:mm:ss it shows "26:30:00",
// under [mm]:ss "1590:00" and under [ss] "95400". A code with no elapsed letter takes the hours
// form. The 1e9-day bound keeps the product with 86400 inside qint64.
QString elapsed(double serial, const QString& formatCode)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 1e9)
        return number(serial);
    const QChar letter = firstElapsedLetter(formatCode);
    const bool negative = serial < 0;
    const qint64 total = std::llround(std::fabs(serial) * 86400.0);
    const qint64 seconds = total % 60;
    const qint64 minutes = total / 60;
    auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    QString text;
    if (letter == QLatin1Char('s'))
        text = QString::number(total);
    else if (letter == QLatin1Char('m'))
        text = QString::number(minutes) + QLatin1Char(':') + two(seconds);
    else
        text = QString::number(minutes / 60) + QLatin1Char(':') + two(minutes % 60) + QLatin1Char(':') + two(seconds);
    return negative ? QLatin1Char('-') + text : text;
}

QString formatted(double value, const QString& formatCode, bool date1904)
{
    // The elapsed check must come first, because isDateFormat also accepts [h], [mm] and [ss]
    // codes and would send them to serialDate.
    if (isElapsedFormat(formatCode))
        return elapsed(value, formatCode);
    if (isDateFormat(formatCode))
        return serialDate(value, date1904);
    return number(value);
}

// Any other built-in date id maps to a code that isDateFormat accepts, so formatted takes the date
// path for it. Ids that are not dates give an empty code, under which formatted returns the
// number.
QString builtInDateFormat(int id)
{
    if (id == 46)
        return QStringLiteral("[h]:mm:ss");
    return isBuiltInDateFormat(id) ? QStringLiteral("yyyy-mm-dd") : QString();
}

QString unescapeOoxml(const QString& text)
{
    // Text without "_x" is returned as it is, with no copy built.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The pattern is "_x", four hex digits and "_": "a_x000D_b" becomes 'a', a carriage return
        // and 'b'. When the four characters are not hex, as in "_xzzzz_", the underscore is copied
        // and the scan goes on.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

QString isoDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The first 19 characters are tried as a date and time, which drops fractions and zones.
    // "2014-02-14T08:27:48.765Z" gives "2014-02-14 08:27:48", and a midnight time gives the date
    // alone.
    QDateTime when = QDateTime::fromString(trimmed.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!when.isValid()) {
        const QDate date = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
        // When neither form parses, the original untrimmed text is returned.
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : text;
    }
    return when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                      : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString errorText(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    // Any code not listed gives "#N/A".
    default: return QStringLiteral("#N/A");
    }
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormat(const QString& formatCode)
{
    // Quoted texts, [colour]/[locale] sections and escaped characters carry no date letters.
    bool quoted = false;
    // Bracket depth keeps letters inside [Red] or [$-804] from counting, so the 'd' in "Red" is no
    // date.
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
            // [h], [mm], [ss] are elapsed-time codes; [Magenta], [Red], [$-804] are not.
            if (elapsedCodeAt(formatCode, i))
                return true;
            ++bracket;
        } else if (c == QLatin1Char(']')) {
            // An unmatched ']' never takes the depth below zero.
            bracket = std::max(0, bracket - 1);
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after '\\', '_' or '*' is literal and skipped, so "\d" does not count
            // as a day.
            ++i;
        } else if (bracket == 0) {
            const QChar lower = c.toLower();
            if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')
                || lower == QLatin1Char('h') || lower == QLatin1Char('s'))
                return true;
        }
    }
    // For example, "General" and "0.00" give false, and "yyyy/m/d" gives true at its first 'y'.
    return false;
}

}
