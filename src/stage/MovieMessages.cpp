/*
 * Turns a named Stage variable and its text value into a QVariantMap for the movie. translateForm
 * picks the message by variable name and decodes the text with StageCodec's decode. Mapper then
 * walks the decoded fields into map keys, and each branch adds the keys the movie reads beside
 * them: kind, round, font and the media keys from media(). If the name is unknown or the text
 * fails to decode, the map holds only "value". translate finally puts the raw text under "value"
 * in every map.
 */
#include "MovieMessages.h"

#include "StageCodec.h"

#include <QColor>
#include <QFileInfo>
#include <QVariantList>

namespace MovieMessages {
namespace {

using namespace StageCodec;

// An optional "0x" prefix (any case) is dropped and only the first six hex digits count; alpha is
// always forced opaque. "0xFF8800" gives rgb 0xFF8800, and "FF880012" reads the same. "#FF8800"
// fails to parse and gives black.
QColor colorOf(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = hex.mid(2);
    bool ok = false;
    const uint rgb = hex.left(6).toUInt(&ok, 16);
    return ok ? QColor::fromRgb(QRgb(0xFF000000u | rgb)) : QColor(Qt::black);
}

// Works on a copy, since QString::replace changes the string in place.
QString normalised(const QString& path)
{
    QString p = path;
    return p.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The map of a declared message: every field under its key, converted as its As says; a declared run of
// fields nested under its key (spread into the map when the key is empty); an optional field missing reads as its type's zero, a missing run is left out.
class Mapper final
{
public:
    QVariantMap map;

    // Fields<T>::visit calls this once per field. A nested declared message recurses through
    // mapOf. An optional plain value is re-dispatched with the same As, so an absent optional
    // number still goes through Percent or Switch. Numbers under Percent or Scale become
    // fractions: 150 gives 1.5.
    template <typename M>
    void operator()(const char* key, const M& m, As as = As::Plain)
    {
        const QString k = QLatin1String(key);
        if constexpr (DeclaredMessage<M>) {
            // With an empty key, QMap's insert of a whole map spreads the nested keys into this
            // map, replacing same-named keys already there.
            if (k.isEmpty())
                map.insert(mapOf(m));
            else
                map.insert(k, mapOf(m));
        } else if constexpr (detail::IsOptional<M>::value) {
            if constexpr (DeclaredMessage<typename M::value_type>) {
                if (m)
                    (*this)(key, *m, as);
            } else {
                (*this)(key, m.value_or(typename M::value_type{}), as);
            }
        } else if constexpr (std::is_same_v<M, QString>) {
            map.insert(k, as == As::Color ? QVariant(colorOf(m)) : QVariant(m));
        } else if constexpr (std::is_same_v<M, QStringList> || std::is_same_v<M, bool>) {
            map.insert(k, m);
        } else if (as == As::Percent || as == As::Scale) {
            map.insert(k, double(m) / 100.0);
        } else if (as == As::Switch) {
            map.insert(k, m != 0);
        } else {
            map.insert(k, m);
        }
    }

    template <typename T>
    static QVariantMap mapOf(const T& value)
    {
        // A fresh Mapper per message keeps nested maps apart from the outer one.
        Mapper mapper;
        Fields<T>::visit(value, mapper);
        return mapper.map;
    }
};

template <typename T>
QVariantMap fieldMap(const T& value)
{
    return Mapper::mapOf(value);
}

QVariantMap fontMap(const TextLook& look)
{
    return fieldMap(look);
}

QVariantMap media(const QString& path)
{
    return {{QStringLiteral("source"), fileUrl(path)}, {QStringLiteral("kind"), mediaKind(path)},
            {QStringLiteral("path"), path}};
}

// Keys of more replace keys of base with the same name, so the argument order decides which side
// wins.
QVariantMap merged(QVariantMap base, const QVariantMap& more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

QVariantMap resultMap(const ResultList& r)
{
    QVariantList entries;
    for (const ResultEntry& e : r.entries)
        entries << QVariantMap{{QStringLiteral("id"), e.id}, {QStringLiteral("name"), e.name}};
    return {{QStringLiteral("luckType"), r.luckType}, {QStringLiteral("entries"), entries}};
}

}

// The order of the checks matters: existence is tested before the extension. A missing "a.mp4"
// gives "placeholder", not "video", and an existing "C:\\pics\\a.GIF" gives "animated" because the
// suffix is lowercased.
QString mediaKind(const QString& path)
{
    const QString p = normalised(path);
    if (p.trimmed().isEmpty() || p.endsWith(QLatin1Char('/')))
        return QStringLiteral("none");
    const QFileInfo info(p);
    const QString ext = info.suffix().toLower();
    if (!info.isFile() || ext == QLatin1String("swf"))
        return QStringLiteral("placeholder");
    if (ext == QLatin1String("gif") || ext == QLatin1String("webp") || ext == QLatin1String("apng"))
        return QStringLiteral("animated");
    static const QStringList videos{QStringLiteral("mp4"), QStringLiteral("webm"), QStringLiteral("mkv"),
                                    QStringLiteral("avi"), QStringLiteral("mov"), QStringLiteral("ogv"),
                                    QStringLiteral("m4v"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
                                    QStringLiteral("wmv"), QStringLiteral("flv")};
    if (videos.contains(ext))
        return QStringLiteral("video");
    return QStringLiteral("still");
}

QUrl fileUrl(const QString& path)
{
    // Trimmed after separators are normalised; a blank path gives an empty, invalid QUrl rather
    // than a file URL.
    const QString p = normalised(path).trimmed();
    return p.isEmpty() ? QUrl() : QUrl::fromLocalFile(p);
}

namespace {
// A declared message's map with the keys the movie reads beside its fields: kinds, shapes, fonts, media.
template <typename T>
std::optional<QVariantMap> decoded(const QString& value, T& out)
{
    // A failed decode gives nullopt, so the caller falls through to the bare "value" map. On
    // success, out stays filled and the caller can read its typed fields.
    if (!decode(value, out))
        return std::nullopt;
    return fieldMap(out);
}

bool isRound(const QString& borderType)
{
    return borderType.trimmed() == QLatin1String("round");
}

QVariantMap translateForm(const QString& name, const QString& value, ValueForm form)
{
    if (name == QLatin1String("setAsBgColor")) {
        BackgroundColor v;
        if (const auto map = decoded(value, v))
            return *map;
    } else if (name == QLatin1String("setAsBgImg")) {
        BackgroundImage v;
        if (const auto map = decoded(value, v))
            return merged(*map, media(v.path));
    } else if (name == QLatin1String("vbSetScale")) {
        Scale v;
        if (auto map = decoded(value, v)) {
            // Overrides any mapped "y". If vertical is absent, the horizontal scale is used:
            // horizontal 150 with no vertical gives y 1.5.
            map->insert(QStringLiteral("y"), v.vertical.value_or(v.horizontal) / 100.0);
            return *map;
        }
    } else if (name == QLatin1String("vbAddTxt")) {
        TextElement v;
        if (auto map = decoded(value, v)) {
            // Without a tail, the element gets line height 1, left alignment and no shadow;
            // PageRenderer leaves the tail out for the main preview.
            const TextElement::Tail tail = v.tail.value_or(TextElement::Tail{1.0, QStringLiteral("left"), 0});
            return merged(*map, {{QStringLiteral("kind"), QStringLiteral("text")},
                                 {QStringLiteral("round"), isRound(v.borderType)},
                                 {QStringLiteral("font"), fontMap({v.font, v.color, v.size, 100, v.bold, v.italic,
                                                                   v.underline, tail.align, tail.shadow})},
                                 {QStringLiteral("lineHeight"), tail.lineHeight > 0 ? tail.lineHeight : 1.0}});
        }
    } else if (name == QLatin1String("vbAddStxt")) {
        ScrollTextElement v;
        if (auto map = decoded(value, v))
            return merged(*map, {{QStringLiteral("kind"), QStringLiteral("scroll")},
                                 {QStringLiteral("round"), isRound(v.borderType)},
                                 {QStringLiteral("font"), fontMap({v.font, v.color, v.size, 100, v.bold, v.italic,
                                                                   v.underline, QStringLiteral("left"), v.shadow.value_or(0)})}});
    } else if (name == QLatin1String("vbAddImg")) {
        // In the image preview the value is the bare path, so only the media keys (and later
        // "value") are sent.
        if (form == ValueForm::SinglePicture)
            return media(value);
        PictureElement v;
        if (auto map = decoded(value, v))
            return merged(media(v.path), merged(*map, {{QStringLiteral("kind"), QStringLiteral("picture")},
                                                       {QStringLiteral("mediaKind"), mediaKind(v.path)}}));
    } else if (name == QLatin1String("vbAddSwf")) {
        AnimationElement v;
        if (auto map = decoded(value, v))
            return merged(media(v.path), merged(*map, {{QStringLiteral("kind"), QStringLiteral("animation")},
                                                       {QStringLiteral("mediaKind"), mediaKind(v.path)}}));
    } else if (name == QLatin1String("vbAddJpBox")) {
        DrawListBox v;
        if (auto map = decoded(value, v)) {
            map->insert(QStringLiteral("kind"), QStringLiteral("box"));
            // "font" is present only when hasFont is true, so the movie checks hasFont before
            // reading it.
            map->insert(QStringLiteral("hasFont"), v.font.has_value());
            if (v.font)
                map->insert(QStringLiteral("font"), fontMap(v.font->look()));
            return *map;
        }
    } else if (name == QLatin1String("vbLoadJx")) {
        PrizeInfo v;
        if (const auto map = decoded(value, v))
            return merged(media(v.picturePath), *map);
    } else if (name == QLatin1String("vbndluck") || name == QLatin1String("vbPushLst")) {
        ResultList v;
        // Uses decode directly because resultMap builds the whole map itself; fieldMap is not used
        // here.
        if (decode(value, v))
            return resultMap(v);
    } else if (name == QLatin1String("loadAllUserPics")) {
        PhotoList v;
        if (decode(value, v)) {
            QVariantList urls;
            for (const QString& photo : v.photos)
                urls << fileUrl(v.folder + photo);
            return {{QStringLiteral("photos"), urls}};
        }
    } else if (name == QLatin1String("vbLoadBlock")) {
        BlockLayout v;
        if (decode(value, v)) {
            // A missing block part maps as a default-built BlockPart, and "round" follows its
            // bgType.
            const BlockPart block = v.block.value_or(BlockPart{});
            return merged(fieldMap(block), {{QStringLiteral("sample"), v.sample},
                                            {QStringLiteral("maxImgWidth"), v.maxImgWidth},
                                            {QStringLiteral("maxImgHeight"), v.maxImgHeight},
                                            {QStringLiteral("round"), block.bgType == QLatin1String("round")},
                                            {QStringLiteral("font"), fontMap(v.font)}});
        }
    } else if (name == QLatin1String("vbLuckBox")) {
        BlockPreview v;
        if (const auto map = decoded(value, v))
            return merged(*map, {{QStringLiteral("round"), v.shape == QLatin1String("round")}});
    } else if (name == QLatin1String("vbLuckPlay") || name == QLatin1String("vbLuckPlay1")) {
        Playback v;
        if (decode(value, v)) {
            // Only the style's fields and the prize keys are sent. When there is no prize,
            // hasPrize is false and title, number, names and ids are absent.
            QVariantMap map = fieldMap(v.style);
            map.insert(QStringLiteral("hasPrize"), v.prize.has_value());
            if (v.prize) {
                QVariantList ids;
                for (qint64 id : v.prize->ids)
                    ids << id;
                map.insert(QStringLiteral("title"), v.prize->title);
                map.insert(QStringLiteral("number"), v.prize->number);
                map.insert(QStringLiteral("names"), v.prize->names);
                map.insert(QStringLiteral("ids"), ids);
            }
            return map;
        }
    } else if (name == QLatin1String("vbStartScroll")) {
        StartScroll v;
        if (decode(value, v))
            return {{QStringLiteral("on"), v.on}, {QStringLiteral("speed"), v.speed.value_or(-1)}};
    } else if (name == QLatin1String("selMcByName") || name == QLatin1String("resetAsDepth")) {
        NamePair v;
        if (const auto map = decoded(value, v))
            return *map;
    }
    return {{QStringLiteral("value"), value}};
}

}

QVariantMap translate(const QString& name, const QString& value, ValueForm form)
{
    QVariantMap map = translateForm(name, value, form);
    // Inserted last, so the raw text replaces any field the message itself mapped under "value".
    map.insert(QStringLiteral("value"), value);
    return map;
}

}
