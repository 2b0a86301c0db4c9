/*
 * Encodes a row of fields as one tab-separated line and decodes it again, escaping backslash, tab,
 * line feed and carriage return inside a field, so that splitLine(joinLine(f)) gives back f for
 * any non-empty list.
 */
#include "WinnersXlsxStream.h"

namespace WinnersXlsxStream {

QString joinLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char('\t');
        for (const QChar c : fields.at(i)) {
            switch (c.unicode()) {
            case '\\': line += QLatin1String("\\\\"); break;
            case '\t': line += QLatin1String("\\t"); break;
            case '\n': line += QLatin1String("\\n"); break;
            case '\r': line += QLatin1String("\\r"); break;
            default: line += c;
            }
        }
    }
    return line;
}

QStringList splitLine(const QString& line)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\t')) {
            fields.append(field);
            field.clear();
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            // A backslash followed by any other character yields that character, so a doubled
            // backslash gives one; a backslash that ends the line has no next character and is
            // kept as it is.
            const QChar next = line.at(++i);
            field += next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                : next == QLatin1Char('n')    ? QChar(QLatin1Char('\n'))
                : next == QLatin1Char('r')    ? QChar(QLatin1Char('\r'))
                                              : next;
        } else {
            field += c;
        }
    }
    // The last field is appended after the loop, so an empty line gives one empty field, never an
    // empty list.
    fields.append(field);
    return fields;
}

} // namespace WinnersXlsxStream
