#include "CsvText.h"

namespace CsvText {

bool startsFormula(const QString& value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('@')
        && first != QLatin1Char('\t') && first != QLatin1Char('\r'))
        return false;
    // A plain signed number ("-5", "+3.2") is no formula and stays a number.
    bool number = false;
    value.toDouble(&number);
    return !number;
}

QString field(const QString& rawValue)
{
    // A spreadsheet runs a cell beginning with "=", "+", "-" or "@" as a formula; the apostrophe makes it text.
    const QString value = startsFormula(rawValue) ? QLatin1Char('\'') + rawValue : rawValue;
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString line(const QStringList& values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString& value : values)
        fields << field(value);
    return fields.join(QLatin1Char(','));
}

QByteArray fileBytes(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace CsvText
