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
    return QString::number(value, 'g', 15);
}

// Reads fields in order; missing fields read as empty text.
class Reader final
{
public:
    explicit Reader(QStringList fields) : m_fields(std::move(fields)) {}
    QString text() { return m_pos < m_fields.size() ? m_fields.at(m_pos++) : QString(); }
    int integer() { return text().trimmed().toInt(); }
    qint64 id() { return text().trimmed().toLongLong(); }
    double number() { return text().trimmed().toDouble(); }
    bool flag() { return parseFlag(text()); }
    FontPart font()
    {
        FontPart part = FontPart::fromFields(m_fields, m_pos);
        m_pos += 9;
        return part;
    }
    int remaining() const { return int(m_fields.size()) - m_pos; }

private:
    QStringList m_fields;
    int m_pos = 0;
};

}

QStringList splitFields(const QString& value)
{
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
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString percentText(double percent)
{
    return QString::number(static_cast<float>(percent), 'g', 7);
}

QString textForStage(const QString& text)
{
    QString result = text;
    return result.replace(separator, QStringLiteral("ｌ"));
}

FontPart FontPart::titleDefault()
{
    return {};
}

FontPart FontPart::nameDefault()
{
    FontPart part;
    part.size = 16;
    part.bold = false;
    return part;
}

QStringList FontPart::fields() const
{
    return {name, color, num(size), num(alpha), flagText(bold), flagText(italic), flagText(underline), align,
            num(shadow)};
}

FontPart FontPart::fromFields(const QStringList& fields, int offset)
{
    Reader r(fields.mid(offset));
    FontPart part;
    part.name = r.text();
    part.color = r.text();
    part.size = r.integer();
    part.alpha = r.integer();
    part.bold = r.flag();
    part.italic = r.flag();
    part.underline = r.flag();
    part.align = r.text();
    part.shadow = r.integer();
    return part;
}

QString encode(const FontPart& font)
{
    return joinFields(font.fields());
}

bool decode(const QString& value, FontPart& out)
{
    const QStringList fields = splitFields(value);
    if (fields.size() < 9)
        return false;
    out = FontPart::fromFields(fields, 0);
    return true;
}

QString encode(const BackgroundColor& value)
{
    QStringList f{num(value.width), num(value.height), value.color};
    if (value.luckDelay)
        f << num(*value.luckDelay);
    return joinFields(f);
}

bool decode(const QString& value, BackgroundColor& out)
{
    Reader r(splitFields(value));
    if (r.remaining() < 3)
        return false;
    out.width = r.integer();
    out.height = r.integer();
    out.color = r.text();
    out.luckDelay.reset();
    if (r.remaining() > 0)
        out.luckDelay = r.integer();
    return true;
}

QString encode(const BackgroundImage& value)
{
    return joinFields({value.path, num(value.width), num(value.height)});
}

bool decode(const QString& value, BackgroundImage& out)
{
    Reader r(splitFields(value));
    if (r.remaining() < 3)
        return false;
    out.path = r.text();
    out.width = r.integer();
    out.height = r.integer();
    return true;
}

QString encode(const Scale& value)
{
    QString text = percentText(value.horizontal);
    if (value.vertical)
        text += separator + percentText(*value.vertical);
    return text;
}

bool decode(const QString& value, Scale& out)
{
    Reader r(splitFields(value));
    if (value.trimmed().isEmpty())
        return false;
    out.horizontal = r.number();
    out.vertical.reset();
    if (r.remaining() > 0)
        out.vertical = r.number();
    return true;
}

QString encode(const TextElement& v)
{
    QStringList f{flagText(v.selected), v.name, num(v.depth), num(v.x), num(v.y), num(v.alpha), v.bgColor,
                  num(v.bgAlpha), num(v.borderNum), v.borderType, textForStage(v.text), v.font, v.color,
                  num(v.size), flagText(v.bold), flagText(v.italic), flagText(v.underline)};
    if (v.tail)
        f << real(v.tail->lineHeight) << v.tail->align << num(v.tail->shadow);
    return joinFields(f);
}

bool decode(const QString& value, TextElement& out)
{
    Reader r(splitFields(value));
    if (r.remaining() < 17)
        return false;
    out.selected = r.flag();
    out.name = r.text();
    out.depth = r.integer();
    out.x = r.integer();
    out.y = r.integer();
    out.alpha = r.integer();
    out.bgColor = r.text();
    out.bgAlpha = r.integer();
    out.borderNum = r.integer();
    out.borderType = r.text();
    out.text = r.text();
    out.font = r.text();
    out.color = r.text();
    out.size = r.integer();
    out.bold = r.flag();
    out.italic = r.flag();
    out.underline = r.flag();
    out.tail.reset();
    if (r.remaining() >= 3) {
        TextElement::Tail tail;
        tail.lineHeight = r.number();
        tail.align = r.text();
        tail.shadow = r.integer();
        out.tail = tail;
    }
    return true;
}

QString encode(const ScrollTextElement& v)
{
    QStringList f{flagText(v.selected), v.name, num(v.depth), num(v.direction), num(v.x), num(v.y),
                  num(v.width), num(v.height), v.bgColor, num(v.bgAlpha), v.borderType, num(v.borderNum),
                  textForStage(v.text), num(v.alpha), v.font, v.color, num(v.size), flagText(v.bold),
                  flagText(v.italic), flagText(v.underline), num(v.speed)};
    if (v.shadow)
        f << num(*v.shadow);
    return joinFields(f);
}

bool decode(const QString& value, ScrollTextElement& out)
{
    Reader r(splitFields(value));
    if (r.remaining() < 21)
        return false;
    out.selected = r.flag();
    out.name = r.text();
    out.depth = r.integer();
    out.direction = r.integer();
    out.x = r.integer();
    out.y = r.integer();
    out.width = r.integer();
    out.height = r.integer();
    out.bgColor = r.text();
    out.bgAlpha = r.integer();
    out.borderType = r.text();
    out.borderNum = r.integer();
    out.text = r.text();
    out.alpha = r.integer();
    out.font = r.text();
    out.color = r.text();
    out.size = r.integer();
    out.bold = r.flag();
    out.italic = r.flag();
    out.underline = r.flag();
    out.speed = r.integer();
    out.shadow.reset();
    if (r.remaining() > 0)
        out.shadow = r.integer();
    return true;
}

QString encodePrefix(const PictureElement& v)
{
    return joinFields({flagText(v.selected), v.name, num(v.depth), num(v.x), num(v.y), num(v.width),
                       num(v.height), num(v.alpha), flagText(v.reflection)})
           + separator;
}

QString encode(const PictureElement& v)
{
    return encodePrefix(v) + v.path;
}

bool decode(const QString& value, PictureElement& out)
{
    const QStringList fields = splitFields(value);
    if (fields.size() < 10)
        return false;
    Reader r(fields);
    out.selected = r.flag();
    out.name = r.text();
    out.depth = r.integer();
    out.x = r.integer();
    out.y = r.integer();
    out.width = r.integer();
    out.height = r.integer();
    out.alpha = r.integer();
    out.reflection = r.flag();
    out.path = joinFields(fields.mid(9));
    return true;
}

QString encode(const AnimationElement& v)
{
    return joinFields({flagText(v.selected), v.name, num(v.depth), num(v.x), num(v.y), num(v.width),
                       num(v.height), v.path});
}

bool decode(const QString& value, AnimationElement& out)
{
    const QStringList fields = splitFields(value);
    if (fields.size() < 8)
        return false;
    Reader r(fields);
    out.selected = r.flag();
    out.name = r.text();
    out.depth = r.integer();
    out.x = r.integer();
    out.y = r.integer();
    out.width = r.integer();
    out.height = r.integer();
    out.path = joinFields(fields.mid(7));
    return true;
}

QString encode(const DrawListBox& v)
{
    QStringList f{v.name, num(v.x), num(v.y), num(v.width), num(v.height), num(v.depth)};
    if (v.font)
        f << v.font->name << v.font->color << num(v.font->size) << flagText(v.font->bold)
          << flagText(v.font->italic) << flagText(v.font->underline);
    return joinFields(f);
}

bool decode(const QString& value, DrawListBox& out)
{
    Reader r(splitFields(value));
    if (r.remaining() < 6)
        return false;
    out.name = r.text();
    out.x = r.integer();
    out.y = r.integer();
    out.width = r.integer();
    out.height = r.integer();
    out.depth = r.integer();
    out.font.reset();
    if (r.remaining() >= 6) {
        DrawListBox::Font font;
        font.name = r.text();
        font.color = r.text();
        font.size = r.integer();
        font.bold = r.flag();
        font.italic = r.flag();
        font.underline = r.flag();
        out.font = font;
    }
    return true;
}

QString encode(const PrizeInfo& v)
{
    return joinFields({v.awardName, num(v.total), num(v.batches), num(v.remaining), v.prizeName, v.picturePath});
}

bool decode(const QString& value, PrizeInfo& out)
{
    const QStringList fields = splitFields(value);
    if (fields.size() < 6)
        return false;
    Reader r(fields);
    out.awardName = r.text();
    out.total = r.integer();
    out.batches = r.integer();
    out.remaining = r.integer();
    out.prizeName = r.text();
    out.picturePath = joinFields(fields.mid(5));
    return true;
}

QString fillTemplateVariables(const QString& text, const PrizeInfo& prize)
{
    QString result = text;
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
    return num(v.luckType) + separator + joinFields(entries);
}

bool decode(const QString& value, ResultList& out)
{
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
        e.id = (dollar < 0 ? entry : entry.left(dollar)).trimmed().toLongLong();
        e.name = dollar < 0 ? QString() : entry.mid(dollar + 1);
        out.entries << e;
    }
    return true;
}

QString encode(const PhotoList& v)
{
    QString text = v.folder + separator;
    for (const QString& photo : v.photos)
        text += photo + separator;
    return text;
}

bool decode(const QString& value, PhotoList& out)
{
    QStringList fields = splitFields(value);
    if (fields.size() < 2)
        return false;
    out.folder = fields.takeFirst();
    fields.removeLast();   // the text ends with "|"
    out.photos = fields;
    return true;
}

QString encode(const BlockLayout& v)
{
    QStringList f{v.sample, num(v.maxImgWidth), num(v.maxImgHeight)};
    if (v.block) {
        const BlockPart& b = *v.block;
        f << num(b.luckType) << num(b.count) << b.bgType << b.bgColor << num(b.bgAlpha) << num(b.dotX)
          << num(b.dotY) << num(b.padding);
    } else {
        f << QString();
    }
    f << v.font.fields() << QStringLiteral("s") << QString();
    return joinFields(f);
}

bool decode(const QString& value, BlockLayout& out)
{
    const QStringList fields = splitFields(value);
    if (fields.size() < 15)
        return false;
    Reader r(fields);
    out.sample = r.text();
    out.maxImgWidth = r.integer();
    out.maxImgHeight = r.integer();
    out.block.reset();
    if (fields.size() >= 22) {
        BlockPart b;
        b.luckType = r.integer();
        b.count = r.integer();
        b.bgType = r.text();
        b.bgColor = r.text();
        b.bgAlpha = r.integer();
        b.dotX = r.integer();
        b.dotY = r.integer();
        b.padding = r.integer();
        out.block = b;
    } else {
        r.text();
    }
    out.font = r.font();
    return true;
}

QString encode(const BlockPreview& v)
{
    QStringList f{v.sample, num(v.maxImgWidth), num(v.maxImgHeight), num(v.mode), num(v.count), v.shape,
                  v.bgColor, num(v.bgAlpha), num(v.dotX), num(v.dotY), num(v.padding)};
    f << v.font.fields() << v.text;
    return joinFields(f);
}

bool decode(const QString& value, BlockPreview& out)
{
    const QStringList fields = splitFields(value);
    if (fields.size() < 21)
        return false;
    Reader r(fields);
    out.sample = r.text();
    out.maxImgWidth = r.integer();
    out.maxImgHeight = r.integer();
    out.mode = r.integer();
    out.count = r.integer();
    out.shape = r.text();
    out.bgColor = r.text();
    out.bgAlpha = r.integer();
    out.dotX = r.integer();
    out.dotY = r.integer();
    out.padding = r.integer();
    out.font = r.font();
    out.text = joinFields(fields.mid(20));
    return true;
}

QString encode(const Playback& v)
{
    const PlaybackStyle& s = v.style;
    QStringList f{num(s.boxWidth), num(s.boxHeight), num(s.speed), num(s.field4), num(s.field5),
                  num(s.maxImgWidth), num(s.maxImgHeight), num(s.columns), s.titleBgColor, num(s.titleBgAlpha),
                  num(s.titlePadding), s.nameBgColor, num(s.nameBgAlpha), num(s.namePadding), num(s.nameDotX),
                  num(s.nameDotY)};
    f << s.titleFont.fields() << s.nameFont.fields();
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
    if (fields.size() < 34)
        return false;
    Reader r(fields);
    PlaybackStyle& s = out.style;
    s.boxWidth = r.integer();
    s.boxHeight = r.integer();
    s.speed = r.integer();
    s.field4 = r.integer();
    s.field5 = r.integer();
    s.maxImgWidth = r.integer();
    s.maxImgHeight = r.integer();
    s.columns = r.integer();
    s.titleBgColor = r.text();
    s.titleBgAlpha = r.integer();
    s.titlePadding = r.integer();
    s.nameBgColor = r.text();
    s.nameBgAlpha = r.integer();
    s.namePadding = r.integer();
    s.nameDotX = r.integer();
    s.nameDotY = r.integer();
    s.titleFont = r.font();
    s.nameFont = r.font();
    out.prize.reset();
    if (fields.size() >= 38) {
        Playback::Prize p;
        p.title = fields.at(34);
        p.number = fields.at(35).trimmed().toInt();
        // Winner names are sent unescaped: a "|" inside a name lands between the title fields and the IDs.
        const QString names = joinFields(fields.mid(36, fields.size() - 37));
        p.names = names.split(QLatin1Char('$'), Qt::KeepEmptyParts);
        if (!p.names.isEmpty())
            p.names.removeLast();
        for (const QString& id : fields.last().split(QLatin1Char('$'), Qt::SkipEmptyParts))
            p.ids << id.trimmed().toLongLong();
        out.prize = p;
    }
    return true;
}

QString encode(const StartScroll& v)
{
    QString text = v.on ? QStringLiteral("yes") : QStringLiteral("no");
    if (v.speed)
        text += separator + num(*v.speed);
    return text;
}

bool decode(const QString& value, StartScroll& out)
{
    Reader r(splitFields(value));
    const QString first = r.text().trimmed();
    if (first != QLatin1String("yes") && first != QLatin1String("no"))
        return false;
    out.on = first == QLatin1String("yes");
    out.speed.reset();
    if (r.remaining() > 0)
        out.speed = r.integer();
    return true;
}

QString encode(const ElementGeometry& v)
{
    QStringList f{v.name, v.x, v.y, v.width, v.height};
    f << v.extra;
    return joinFields(f);
}

bool decode(const QString& value, ElementGeometry& out)
{
    QStringList fields = splitFields(value);
    if (fields.size() < 5)
        return false;
    out.name = fields.at(0);
    out.x = fields.at(1);
    out.y = fields.at(2);
    out.width = fields.at(3);
    out.height = fields.at(4);
    out.extra = fields.mid(5);
    return true;
}

QString encode(const NamePair& v)
{
    return v.first + separator + v.second;
}

bool decode(const QString& value, NamePair& out)
{
    const QStringList fields = splitFields(value);
    if (fields.size() < 2)
        return false;
    out.first = fields.at(0);
    out.second = joinFields(fields.mid(1));
    return true;
}

}
