#include "MovieMessages.h"

#include "StageCodec.h"

#include <QColor>
#include <QFileInfo>
#include <QVariantList>

namespace MovieMessages {
namespace {

using namespace StageCodec;

QColor colorOf(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex = hex.mid(2);
    bool ok = false;
    const uint rgb = hex.left(6).toUInt(&ok, 16);
    return ok ? QColor::fromRgb(QRgb(0xFF000000u | rgb)) : QColor(Qt::black);
}

QString normalised(const QString& path)
{
    QString p = path;
    return p.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QVariantMap fontMap(const FontPart& f)
{
    return {{QStringLiteral("family"), f.name},   {QStringLiteral("color"), colorOf(f.color)},
            {QStringLiteral("size"), f.size},     {QStringLiteral("alpha"), f.alpha / 100.0},
            {QStringLiteral("bold"), f.bold},     {QStringLiteral("italic"), f.italic},
            {QStringLiteral("underline"), f.underline}, {QStringLiteral("align"), f.align},
            {QStringLiteral("shadow"), f.shadow != 0}};
}

QVariantMap media(const QString& path)
{
    return {{QStringLiteral("source"), fileUrl(path)}, {QStringLiteral("kind"), mediaKind(path)},
            {QStringLiteral("path"), path}};
}

QVariantMap merged(QVariantMap base, const QVariantMap& more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

QVariantMap prizeMap(const PrizeInfo& p)
{
    return merged(media(p.picturePath),
                  {{QStringLiteral("awardName"), p.awardName}, {QStringLiteral("total"), p.total},
                   {QStringLiteral("batches"), p.batches}, {QStringLiteral("remaining"), p.remaining},
                   {QStringLiteral("prizeName"), p.prizeName}});
}

QVariantMap resultMap(const ResultList& r)
{
    QVariantList entries;
    for (const ResultEntry& e : r.entries)
        entries << QVariantMap{{QStringLiteral("id"), e.id}, {QStringLiteral("name"), e.name}};
    return {{QStringLiteral("luckType"), r.luckType}, {QStringLiteral("entries"), entries}};
}

}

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
    const QString p = normalised(path).trimmed();
    return p.isEmpty() ? QUrl() : QUrl::fromLocalFile(p);
}

namespace {
QVariantMap translateForm(const QString& name, const QString& value, ValueForm form)
{
    if (name == QLatin1String("setAsBgColor")) {
        BackgroundColor v;
        if (decode(value, v))
            return {{QStringLiteral("width"), v.width}, {QStringLiteral("height"), v.height},
                    {QStringLiteral("color"), colorOf(v.color)}, {QStringLiteral("luckDelay"), v.luckDelay.value_or(0)}};
    } else if (name == QLatin1String("setAsBgImg")) {
        BackgroundImage v;
        if (decode(value, v))
            return merged(media(v.path), {{QStringLiteral("width"), v.width}, {QStringLiteral("height"), v.height}});
    } else if (name == QLatin1String("vbSetScale")) {
        Scale v;
        if (decode(value, v))
            return {{QStringLiteral("x"), v.horizontal / 100.0}, {QStringLiteral("y"), v.vertical.value_or(v.horizontal) / 100.0}};
    } else if (name == QLatin1String("vbAddTxt")) {
        TextElement v;
        if (decode(value, v)) {
            const TextElement::Tail tail = v.tail.value_or(TextElement::Tail{1.0, QStringLiteral("left"), 0});
            return {{QStringLiteral("kind"), QStringLiteral("text")}, {QStringLiteral("selected"), v.selected},
                    {QStringLiteral("name"), v.name},       {QStringLiteral("depth"), v.depth},
                    {QStringLiteral("x"), v.x},             {QStringLiteral("y"), v.y},
                    {QStringLiteral("alpha"), v.alpha / 100.0},
                    {QStringLiteral("bgColor"), colorOf(v.bgColor)}, {QStringLiteral("bgAlpha"), v.bgAlpha / 100.0},
                    {QStringLiteral("borderNum"), v.borderNum},
                    {QStringLiteral("round"), v.borderType.trimmed() == QLatin1String("round")},
                    {QStringLiteral("text"), v.text},
                    {QStringLiteral("font"), fontMap({v.font, v.color, v.size, 100, v.bold, v.italic, v.underline,
                                                      tail.align, tail.shadow})},
                    {QStringLiteral("lineHeight"), tail.lineHeight > 0 ? tail.lineHeight : 1.0}};
        }
    } else if (name == QLatin1String("vbAddStxt")) {
        ScrollTextElement v;
        if (decode(value, v))
            return {{QStringLiteral("kind"), QStringLiteral("scroll")}, {QStringLiteral("selected"), v.selected},
                    {QStringLiteral("name"), v.name},       {QStringLiteral("depth"), v.depth},
                    {QStringLiteral("direction"), v.direction},
                    {QStringLiteral("x"), v.x},             {QStringLiteral("y"), v.y},
                    {QStringLiteral("width"), v.width},     {QStringLiteral("height"), v.height},
                    {QStringLiteral("bgColor"), colorOf(v.bgColor)}, {QStringLiteral("bgAlpha"), v.bgAlpha / 100.0},
                    {QStringLiteral("round"), v.borderType.trimmed() == QLatin1String("round")},
                    {QStringLiteral("radius"), v.borderNum}, {QStringLiteral("text"), v.text},
                    {QStringLiteral("alpha"), v.alpha / 100.0},
                    {QStringLiteral("font"), fontMap({v.font, v.color, v.size, 100, v.bold, v.italic, v.underline,
                                                      QStringLiteral("left"), v.shadow.value_or(0)})},
                    {QStringLiteral("speed"), v.speed}};
    } else if (name == QLatin1String("vbAddImg")) {
        if (form == ValueForm::SinglePicture)
            return media(value);
        PictureElement v;
        if (decode(value, v))
            return merged(media(v.path),
                          {{QStringLiteral("kind"), QStringLiteral("picture")}, {QStringLiteral("mediaKind"), mediaKind(v.path)},
                           {QStringLiteral("selected"), v.selected}, {QStringLiteral("name"), v.name},
                           {QStringLiteral("depth"), v.depth}, {QStringLiteral("x"), v.x}, {QStringLiteral("y"), v.y},
                           {QStringLiteral("width"), v.width}, {QStringLiteral("height"), v.height},
                           {QStringLiteral("alpha"), v.alpha / 100.0}, {QStringLiteral("reflection"), v.reflection}});
    } else if (name == QLatin1String("vbAddSwf")) {
        AnimationElement v;
        if (decode(value, v))
            return merged(media(v.path),
                          {{QStringLiteral("kind"), QStringLiteral("animation")}, {QStringLiteral("mediaKind"), mediaKind(v.path)},
                           {QStringLiteral("selected"), v.selected}, {QStringLiteral("name"), v.name},
                           {QStringLiteral("depth"), v.depth}, {QStringLiteral("x"), v.x}, {QStringLiteral("y"), v.y},
                           {QStringLiteral("width"), v.width}, {QStringLiteral("height"), v.height}});
    } else if (name == QLatin1String("vbAddJpBox")) {
        DrawListBox v;
        if (decode(value, v)) {
            QVariantMap map{{QStringLiteral("kind"), QStringLiteral("box")}, {QStringLiteral("name"), v.name},
                            {QStringLiteral("depth"), v.depth}, {QStringLiteral("x"), v.x}, {QStringLiteral("y"), v.y},
                            {QStringLiteral("width"), v.width}, {QStringLiteral("height"), v.height},
                            {QStringLiteral("hasFont"), v.font.has_value()}};
            if (v.font)
                map.insert(QStringLiteral("font"), fontMap({v.font->name, v.font->color, v.font->size, 100, v.font->bold,
                                                            v.font->italic, v.font->underline, QStringLiteral("center"), 0}));
            return map;
        }
    } else if (name == QLatin1String("vbLoadJx")) {
        PrizeInfo v;
        if (decode(value, v))
            return prizeMap(v);
    } else if (name == QLatin1String("vbndluck") || name == QLatin1String("vbPushLst")) {
        ResultList v;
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
            const BlockPart b = v.block.value_or(BlockPart{});
            return {{QStringLiteral("sample"), v.sample}, {QStringLiteral("maxImgWidth"), v.maxImgWidth},
                    {QStringLiteral("maxImgHeight"), v.maxImgHeight}, {QStringLiteral("luckType"), b.luckType},
                    {QStringLiteral("count"), b.count}, {QStringLiteral("round"), b.bgType == QLatin1String("round")},
                    {QStringLiteral("bgColor"), colorOf(b.bgColor)}, {QStringLiteral("bgAlpha"), b.bgAlpha / 100.0},
                    {QStringLiteral("dotX"), b.dotX}, {QStringLiteral("dotY"), b.dotY},
                    {QStringLiteral("padding"), b.padding}, {QStringLiteral("font"), fontMap(v.font)}};
        }
    } else if (name == QLatin1String("vbLuckBox")) {
        BlockPreview v;
        if (decode(value, v))
            return {{QStringLiteral("sample"), v.sample}, {QStringLiteral("maxImgWidth"), v.maxImgWidth},
                    {QStringLiteral("maxImgHeight"), v.maxImgHeight}, {QStringLiteral("mode"), v.mode},
                    {QStringLiteral("count"), v.count}, {QStringLiteral("round"), v.shape == QLatin1String("round")},
                    {QStringLiteral("bgColor"), colorOf(v.bgColor)}, {QStringLiteral("bgAlpha"), v.bgAlpha / 100.0},
                    {QStringLiteral("dotX"), v.dotX}, {QStringLiteral("dotY"), v.dotY},
                    {QStringLiteral("padding"), v.padding}, {QStringLiteral("font"), fontMap(v.font)},
                    {QStringLiteral("text"), v.text}};
    } else if (name == QLatin1String("vbLuckPlay") || name == QLatin1String("vbLuckPlay1")) {
        Playback v;
        if (decode(value, v)) {
            const PlaybackStyle& s = v.style;
            QVariantMap map{{QStringLiteral("boxWidth"), s.boxWidth}, {QStringLiteral("boxHeight"), s.boxHeight},
                            {QStringLiteral("speed"), s.speed}, {QStringLiteral("field4"), s.field4},
                            {QStringLiteral("field5"), s.field5}, {QStringLiteral("maxImgWidth"), s.maxImgWidth},
                            {QStringLiteral("maxImgHeight"), s.maxImgHeight}, {QStringLiteral("columns"), s.columns},
                            {QStringLiteral("titleBgColor"), colorOf(s.titleBgColor)},
                            {QStringLiteral("titleBgAlpha"), s.titleBgAlpha / 100.0},
                            {QStringLiteral("titlePadding"), s.titlePadding},
                            {QStringLiteral("nameBgColor"), colorOf(s.nameBgColor)},
                            {QStringLiteral("nameBgAlpha"), s.nameBgAlpha / 100.0},
                            {QStringLiteral("namePadding"), s.namePadding}, {QStringLiteral("nameDotX"), s.nameDotX},
                            {QStringLiteral("nameDotY"), s.nameDotY}, {QStringLiteral("titleFont"), fontMap(s.titleFont)},
                            {QStringLiteral("nameFont"), fontMap(s.nameFont)}, {QStringLiteral("hasPrize"), v.prize.has_value()}};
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
        if (decode(value, v))
            return {{QStringLiteral("first"), v.first}, {QStringLiteral("second"), v.second}};
    }
    return {{QStringLiteral("value"), value}};
}

}

QVariantMap translate(const QString& name, const QString& value, ValueForm form)
{
    QVariantMap map = translateForm(name, value, form);
    map.insert(QStringLiteral("value"), value);
    return map;
}

}
