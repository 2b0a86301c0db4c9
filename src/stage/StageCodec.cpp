/*
 * Implements the non-template parts of the stage value format: splitting and joining on "|", the
 * helpers for flags, percents and names, the template placeholders, and hand-written encode/decode
 * pairs for the forms that are not a plain run of declared fields. Those decoders hand their
 * declared parts (block, font, playback style) to the generic decodeFields, so their field counts
 * come from the same Fields lists.
 */
#include "StageCodec.h"

namespace StageCodec {
namespace {

const QChar separator = QLatin1Char('|');

QString num(qint64 value)
{
    return QString::number(value);
}

QString real(double value)
{
    // Fifteen significant digits in the shorter of fixed and exponent form: 2.5 gives "2.5".
    return QString::number(value, 'g', 15);
}

}

namespace detail {

// Non-template wrappers through which the header's Writer reaches the file-local formatters.
QString numberText(qint64 value)
{
    return num(value);
}

QString realText(double value)
{
    return real(value);
}

}

QStringList splitFields(const QString& value)
{
    // Empty fields are kept so positions stay fixed: "a||b" gives three fields, and an empty value
    // gives one empty field.
    return value.split(separator, Qt::KeepEmptyParts);
}

QString joinFields(const QStringList& fields)
{
    return fields.join(separator);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool parseFlag(const QString& text)
{
    // " TRUE " reads as true; every other text, including "1", reads as false.
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString percentText(double percent)
{
    // The value is converted to float before printing, so at most seven significant digits appear:
    // 125.0 gives "125".
    return QString::number(static_cast<float>(percent), 'g', 7);
}

QString textForStage(const QString& text)
{
    QString result = text;
    return result.replace(separator, QStringLiteral("ｌ"));
}

QString encodePrefix(const PictureElement& v)
{
    PictureElement prefix = v;
    // With the path empty, the last field is empty, so the text ends in "|" and is ready for a
    // path to be appended.
    prefix.path.clear();
    return encode(prefix);
}

bool decode(const QString& value, Scale& out)
{
    // Refused here because an empty value still splits into one field, which the generic decode
    // would accept as horizontal 0.
    if (value.trimmed().isEmpty())
        return false;
    return decodeFields(splitFields(value), 0, out);
}

QString fillTemplateVariables(const QString& text, const PrizeInfo& prize)
{
    QString result = text;
    // Example: "$Name1: $2 of $1" with prize name Car, total 5 and remaining 3 gives "Car: 3 of
    // 5".
    result.replace(QLatin1String("$Name1"), prize.prizeName);
    result.replace(QLatin1String("$Name2"), prize.awardName);
    result.replace(QLatin1String("$1"), num(prize.total));
    result.replace(QLatin1String("$2"), num(prize.remaining));
    return result;
}

QString clearTemplateVariables(const QString& text)
{
    QString result = text;
    for (const QLatin1String variable : {QLatin1String("$Name1"), QLatin1String("$Name2"), QLatin1String("$1"), QLatin1String("$2")})
        result.remove(variable);
    return result;
}

QString displayName(const QString& userName)
{
    QString name = userName;
    name.replace(separator, QStringLiteral("‖"));
    name.replace(QLatin1Char('$'), QStringLiteral("＄"));
    return name;
}

QString encode(const ResultList& v)
{
    QStringList entries;
    for (const ResultEntry& e : v.entries)
        entries << num(e.id) + QLatin1Char('$') + e.name;
    // The "|" after luckType is always written: {3, [12 Ann]} gives "3|12$Ann", and no entries
    // gives "3|".
    return num(v.luckType) + separator + joinFields(entries);
}

bool decode(const QString& value, ResultList& out)
{
    // Only the first "|" separates luckType from the entries; a value without one is refused and
    // out is left unchanged.
    const int cut = value.indexOf(separator);
    if (cut < 0)
        return false;
    out.luckType = value.left(cut).trimmed().toInt();
    out.entries.clear();
    const QString rest = value.mid(cut + 1);
    if (rest.isEmpty())
        return true;
    for (const QString& entry : splitFields(rest)) {
        const int dollar = entry.indexOf(QLatin1Char('$'));
        ResultEntry e;
        // An entry without "$" is read entirely as the ID with an empty name; a non-numeric ID
        // reads as 0.
        e.id = (dollar < 0 ? entry : entry.left(dollar)).trimmed().toLongLong();
        e.name = dollar < 0 ? QString() : entry.mid(dollar + 1);
        out.entries << e;
    }
    return true;
}

QString encode(const PhotoList& v)
{
    // Folder F with photos a and b gives "F|a|b|"; with no photos it gives "F|".
    QString text = v.folder + separator;
    for (const QString& photo : v.photos)
        text += photo + separator;
    return text;
}

bool decode(const QString& value, PhotoList& out)
{
    QStringList fields = splitFields(value);
    // "F|a|b|" splits into F, a, b and an empty field, and that empty field is dropped below.
    if (fields.size() < 2)
        return false;
    out.folder = fields.takeFirst();
    fields.removeLast();   // the text ends with "|"
    out.photos = fields;
    return true;
}

// The block part is one empty field when the style row is missing; the text ends in "s|".
QString encode(const BlockLayout& v)
{
    QStringList f{v.sample, num(v.maxImgWidth), num(v.maxImgHeight)};
    f << (v.block ? encodeFields(*v.block) : QStringList{QString()});
    f << encodeFields(v.font) << QStringLiteral("s") << QString();
    return joinFields(f);
}

bool decode(const QString& value, BlockLayout& out)
{
    const QStringList fields = splitFields(value);
    // With no block, the fields are three leading ones, one empty block field, the font fields,
    // "s" and an empty trailing one. An eight-field block replaces the single empty field, so the
    // font starts at 11 instead of 4.
    const int withoutBlock = 3 + 1 + requiredFields<FontPart>() + 2;
    if (fields.size() < withoutBlock)
        return false;
    out.sample = fields.at(0);
    out.maxImgWidth = fields.at(1).trimmed().toInt();
    out.maxImgHeight = fields.at(2).trimmed().toInt();
    out.block.reset();
    const int blockFields = requiredFields<BlockPart>();
    if (fields.size() >= withoutBlock - 1 + blockFields) {
        BlockPart block;
        decodeFields(fields, 3, block);
        out.block = block;
    }
    return decodeFields(fields, out.block ? 3 + blockFields : 4, out.font);
}

QString encode(const Playback& v)
{
    QStringList f = encodeFields(v.style);
    if (v.prize) {
        QString names;
        for (const QString& n : v.prize->names)
            names += n + QLatin1Char('$');
        QString ids;
        for (qint64 id : v.prize->ids)
            ids += num(id) + QLatin1Char('$');
        f << v.prize->title << num(v.prize->number) << names << ids;
    }
    return joinFields(f);
}

bool decode(const QString& value, Playback& out)
{
    const QStringList fields = splitFields(value);
    const int styleFields = requiredFields<PlaybackStyle>();
    if (!decodeFields(fields, 0, out.style))
        return false;
    out.prize.reset();
    // A prize is read only when title, number, at least one names field and the IDs follow the
    // style; otherwise prize stays empty.
    if (fields.size() >= styleFields + 4) {
        Playback::Prize p;
        p.title = fields.at(styleFields);
        p.number = fields.at(styleFields + 1).trimmed().toInt();
        // Winner names are sent unescaped: a "|" inside a name lands between the title fields and the IDs.
        const QString names = joinFields(fields.mid(styleFields + 2, fields.size() - styleFields - 3));
        p.names = names.split(QLatin1Char('$'), Qt::KeepEmptyParts);
        if (!p.names.isEmpty())
            p.names.removeLast();
        // Empty parts are skipped, so the trailing "$" adds no ID.
        for (const QString& id : fields.last().split(QLatin1Char('$'), Qt::SkipEmptyParts))
            p.ids << id.trimmed().toLongLong();
        out.prize = p;
    }
    return true;
}

QString encode(const StartScroll& v)
{
    QString text = v.on ? QStringLiteral("yes") : QStringLiteral("no");
    // The speed part is written only when set, as in "yes" or "no|5".
    if (v.speed)
        text += separator + num(*v.speed);
    return text;
}

bool decode(const QString& value, StartScroll& out)
{
    const QStringList fields = splitFields(value);
    const QString first = fields.first().trimmed();
    // Compared case-sensitively after trimming; anything else is refused, and out is left
    // unchanged.
    if (first != QLatin1String("yes") && first != QLatin1String("no"))
        return false;
    out.on = first == QLatin1String("yes");
    out.speed.reset();
    if (fields.size() > 1)
        out.speed = fields.at(1).trimmed().toInt();
    return true;
}

}
