#pragma once

#include "StageValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <concepts>
#include <optional>
#include <type_traits>

// Builds and parses the values of Stage variables and commands. A value is made of fields joined by "|"
// without escaping; lists inside a field are joined by "$" or ",". Every form has encode() and decode();
// decode() returns false when the value has too few fields for the form. Missing or non-numeric numbers
// read as 0, flags compare "true" without regard to case.
//
// Each message is declared once, as the Fields<T> beside its struct: the fields in the order they travel,
// each with the key the QML movie reads and how it travels (As). The generic encode(), decode() and the
// movie's map (MovieMessages) all walk that one list. Forms that are not a plain run of fields (lists of
// winners and photos, the block layout, the winner playback, "yes"/"no") keep a hand-written encode/decode.
namespace StageCodec {

QStringList splitFields(const QString& value);
QString joinFields(const QStringList& fields);
QString flagText(bool value);
bool parseFlag(const QString& text);
// Percent as a single-precision number with up to seven significant digits ("125", "24.12109").
QString percentText(double percent);
// Element texts carry "ｌ" where a "|" was typed, so the field count never changes.
QString textForStage(const QString& text);

// How a field travels, beyond what its member's type says (QString text, int whole number, bool flag,
// double real number, QStringList the remaining fields, std::optional a trailing field that may be
// missing, a declared struct a run of fields of its own, nested in the movie's map under its key or, with
// an empty key, spread into it).
enum class As {
    Plain,
    StageText,   // text whose "|" is sent as "ｌ"
    Color,       // "0xRRGGBB"; the movie gets a colour
    Percent,     // whole percent; the movie gets a fraction (80 -> 0.8)
    Scale,       // percent with seven significant digits; the movie gets a factor (125 -> 1.25)
    Switch,      // 0 or 1; the movie gets a flag
    Rest,        // the last text: takes every remaining field with its "|"
};

// Fields<T>::visit(value, f) calls f(key, member[, As]) for every field of T in order. A specialisation
// derives from Declared.
struct Declared {};
template <typename T>
struct Fields {};
template <typename T>
concept DeclaredMessage = std::is_base_of_v<Declared, Fields<T>>;

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Counts the fields a value must have: optional ones and a trailing list need none.
struct Counter {
    int count = 0;
    template <typename M>
    void operator()(const char*, const M&, As = As::Plain)
    {
        if constexpr (DeclaredMessage<M>) {
            M probe{};
            Fields<M>::visit(probe, *this);
        } else if constexpr (!IsOptional<M>::value && !std::is_same_v<M, QStringList>) {
            ++count;
        }
    }
};

QString numberText(qint64 value);
QString realText(double value);

struct Writer {
    QStringList fields;
    template <typename M>
    void operator()(const char*, const M& m, As as = As::Plain)
    {
        if constexpr (DeclaredMessage<M>)
            Fields<M>::visit(m, *this);
        else if constexpr (IsOptional<M>::value) {
            if (m)
                (*this)(nullptr, *m, as);
        } else if constexpr (std::is_same_v<M, QStringList>)
            fields << m;
        else if constexpr (std::is_same_v<M, QString>)
            fields << (as == As::StageText ? textForStage(m) : m);
        else if constexpr (std::is_same_v<M, bool>)
            fields << flagText(m);
        else if constexpr (std::is_same_v<M, double>)
            fields << (as == As::Scale ? percentText(m) : realText(m));
        else
            fields << numberText(m);
    }
};

class Reader
{
public:
    explicit Reader(QStringList fields) : m_fields(std::move(fields)) {}
    int remaining() const { return int(m_fields.size()) - m_pos; }

    template <typename M>
    void operator()(const char*, M& m, As as = As::Plain)
    {
        if constexpr (DeclaredMessage<M>)
            Fields<M>::visit(m, *this);
        else if constexpr (IsOptional<M>::value) {
            m.reset();
            typename M::value_type value{};
            Counter need;
            need(nullptr, value, as);
            if (remaining() > 0 && remaining() >= need.count) {
                (*this)(nullptr, value, as);
                m = std::move(value);
            }
        } else if constexpr (std::is_same_v<M, QStringList>) {
            m = m_fields.mid(m_pos);
            m_pos = int(m_fields.size());
        } else if constexpr (std::is_same_v<M, QString>) {
            if (as == As::Rest) {
                m = joinFields(m_fields.mid(m_pos));
                m_pos = int(m_fields.size());
            } else {
                m = text();
            }
        } else if constexpr (std::is_same_v<M, bool>)
            m = parseFlag(text());
        else if constexpr (std::is_same_v<M, double>)
            m = text().trimmed().toDouble();
        else if constexpr (std::is_same_v<M, int>)
            m = text().trimmed().toInt();
        else
            m = text().trimmed().toLongLong();
    }

private:
    QString text() { return m_pos < m_fields.size() ? m_fields.at(m_pos++) : QString(); }

    QStringList m_fields;
    int m_pos = 0;
};

}

// The number of fields a value of T must have to be decoded.
template <DeclaredMessage T>
int requiredFields()
{
    detail::Counter counter;
    T probe{};
    Fields<T>::visit(probe, counter);
    return counter.count;
}

template <DeclaredMessage T>
QStringList encodeFields(const T& value)
{
    detail::Writer writer;
    Fields<T>::visit(value, writer);
    return writer.fields;
}

template <DeclaredMessage T>
QString encode(const T& value)
{
    return joinFields(encodeFields(value));
}

// Reads fields from offset; false (out untouched) when fewer than requiredFields<T>() remain.
template <DeclaredMessage T>
bool decodeFields(const QStringList& fields, qsizetype offset, T& out)
{
    if (fields.size() - offset < requiredFields<T>())
        return false;
    detail::Reader reader(fields.mid(offset));
    Fields<T>::visit(out, reader);
    return true;
}

template <DeclaredMessage T>
bool decode(const QString& value, T& out)
{
    return decodeFields(splitFields(value), 0, out);
}

// The nine font fields of the style rows: font|color|size|alpha|bold|italic|underline|align|shadow.
using FontPart = TextLook;
template <>
struct Fields<TextLook> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("family", s.font);
        f("color", s.color, As::Color);
        f("size", s.size);
        f("alpha", s.alpha, As::Percent);
        f("bold", s.bold);
        f("italic", s.italic);
        f("underline", s.underline);
        f("align", s.align);
        f("shadow", s.shadow, As::Switch);
    }
};

// x|y|width|height of an element; it reaches the movie as four keys of the element's own map.
template <>
struct Fields<Geometry> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("x", s.x);
        f("y", s.y);
        f("width", s.width);
        f("height", s.height);
    }
};

// "setAsBgColor": BgW|BgH|BgColor, the draw screen adds luckDelay.
struct BackgroundColor {
    int width = 0;
    int height = 0;
    QString color;
    std::optional<int> luckDelay;
    bool operator==(const BackgroundColor&) const = default;
};
template <>
struct Fields<BackgroundColor> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("width", s.width);
        f("height", s.height);
        f("color", s.color, As::Color);
        f("luckDelay", s.luckDelay);
    }
};

// "setAsBgImg": path|BgW|BgH (the path keeps its "\").
struct BackgroundImage {
    QString path;
    int width = 0;
    int height = 0;
    bool operator==(const BackgroundImage&) const = default;
};
template <>
struct Fields<BackgroundImage> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("path", s.path);
        f("width", s.width);
        f("height", s.height);
    }
};

// "vbSetScale": one percent (main preview) or horizontal|vertical (draw screen); an empty value is refused.
struct Scale {
    double horizontal = 100;
    std::optional<double> vertical;
    bool operator==(const Scale&) const = default;
};
template <>
struct Fields<Scale> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("x", s.horizontal, As::Scale);
        f("y", s.vertical, As::Scale);
    }
};
bool decode(const QString& value, Scale& out);

// "vbAddTxt": 20 fields; the main preview stops after fUnderline (17 fields).
struct TextElement {
    bool selected = false;
    QString name;
    int depth = 0;
    int x = 0;
    int y = 0;
    int alpha = 100;
    QString bgColor;
    int bgAlpha = 0;
    int borderNum = 0;
    QString borderType;
    QString text;
    QString font;
    QString color;
    int size = 16;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    struct Tail {
        double lineHeight = 0;
        QString align;
        int shadow = 0;
        bool operator==(const Tail&) const = default;
    };
    std::optional<Tail> tail;
    bool operator==(const TextElement&) const = default;
};
template <>
struct Fields<TextElement::Tail> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("lineHeight", s.lineHeight);
        f("align", s.align);
        f("shadow", s.shadow, As::Switch);
    }
};
template <>
struct Fields<TextElement> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("selected", s.selected);
        f("name", s.name);
        f("depth", s.depth);
        f("x", s.x);
        f("y", s.y);
        f("alpha", s.alpha, As::Percent);
        f("bgColor", s.bgColor, As::Color);
        f("bgAlpha", s.bgAlpha, As::Percent);
        f("borderNum", s.borderNum);
        f("borderType", s.borderType);
        f("text", s.text, As::StageText);
        f("family", s.font);
        f("color", s.color, As::Color);
        f("size", s.size);
        f("bold", s.bold);
        f("italic", s.italic);
        f("underline", s.underline);
        f("tail", s.tail);
    }
};

// "vbAddStxt": 22 fields; the main preview stops after SrcV (21 fields).
struct ScrollTextElement {
    bool selected = false;
    QString name;
    int depth = 0;
    int direction = 0;
    Geometry geometry;
    QString bgColor;
    int bgAlpha = 0;
    QString borderType;
    int borderNum = 0;
    QString text;
    int alpha = 100;
    QString font;
    QString color;
    int size = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int speed = 1;
    std::optional<int> shadow;
    bool operator==(const ScrollTextElement&) const = default;
};
template <>
struct Fields<ScrollTextElement> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("selected", s.selected);
        f("name", s.name);
        f("depth", s.depth);
        f("direction", s.direction);
        f("", s.geometry);
        f("bgColor", s.bgColor, As::Color);
        f("bgAlpha", s.bgAlpha, As::Percent);
        f("borderType", s.borderType);
        f("radius", s.borderNum);
        f("text", s.text, As::StageText);
        f("alpha", s.alpha, As::Percent);
        f("family", s.font);
        f("color", s.color, As::Color);
        f("size", s.size);
        f("bold", s.bold);
        f("italic", s.italic);
        f("underline", s.underline);
        f("speed", s.speed);
        f("shadow", s.shadow, As::Switch);
    }
};

// "vbAddImg" (page picture): 10 fields, the path last with "/" separators.
struct PictureElement {
    bool selected = false;
    QString name;
    int depth = 0;
    Geometry geometry;
    int alpha = 100;
    bool reflection = false;
    QString path;
    bool operator==(const PictureElement&) const = default;
};
template <>
struct Fields<PictureElement> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("selected", s.selected);
        f("name", s.name);
        f("depth", s.depth);
        f("", s.geometry);
        f("alpha", s.alpha, As::Percent);
        f("reflection", s.reflection);
        f("path", s.path, As::Rest);
    }
};
// The text up to the path, ending in "|": the draw screen completes it with the prize picture.
QString encodePrefix(const PictureElement& value);

// "vbAddSwf": 8 fields.
struct AnimationElement {
    bool selected = false;
    QString name;
    int depth = 0;
    Geometry geometry;
    QString path;
    bool operator==(const AnimationElement&) const = default;
};
template <>
struct Fields<AnimationElement> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("selected", s.selected);
        f("name", s.name);
        f("depth", s.depth);
        f("", s.geometry);
        f("path", s.path, As::Rest);
    }
};

// "vbAddJpBox": 6 fields, or 12 with the font.
struct DrawListBox {
    QString name;
    Geometry geometry;
    int depth = 0;
    // The part of a text look the box carries; it is shown centred, opaque, without shadow.
    struct Font {
        QString name;
        QString color;
        int size = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        static Font of(const TextLook& look) { return {look.font, look.color, look.size, look.bold, look.italic, look.underline}; }
        TextLook look() const { return {name, color, size, 100, bold, italic, underline, QStringLiteral("center"), 0}; }
        bool operator==(const Font&) const = default;
    };
    std::optional<Font> font;
    bool operator==(const DrawListBox&) const = default;
};
template <>
struct Fields<DrawListBox::Font> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("family", s.name);
        f("color", s.color, As::Color);
        f("size", s.size);
        f("bold", s.bold);
        f("italic", s.italic);
        f("underline", s.underline);
    }
};
template <>
struct Fields<DrawListBox> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("name", s.name);
        f("", s.geometry);
        f("depth", s.depth);
        f("font", s.font);
    }
};

// "vbLoadJx": JXName|JXNum|batches|remaining|JPName|picture path.
struct PrizeInfo {
    QString awardName;
    int total = 0;
    int batches = 0;
    int remaining = 0;
    QString prizeName;
    QString picturePath;
    bool operator==(const PrizeInfo&) const = default;
};
template <>
struct Fields<PrizeInfo> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("awardName", s.awardName);
        f("total", s.total);
        f("batches", s.batches);
        f("remaining", s.remaining);
        f("prizeName", s.prizeName);
        f("picturePath", s.picturePath, As::Rest);
    }
};
// "$Name1" prize name, "$Name2" award name, "$1" total, "$2" remaining.
QString fillTemplateVariables(const QString& text, const PrizeInfo& prize);
// The same variables left empty, where no prize is loaded.
QString clearTemplateVariables(const QString& text);

// "vbndluck" and "vbPushLst": luckType|ID$name|ID$name...; names with "|" and "$" replaced by "‖" and "＄".
struct ResultEntry {
    qint64 id = 0;
    QString name;
    bool operator==(const ResultEntry&) const = default;
};
struct ResultList {
    int luckType = 0;
    QList<ResultEntry> entries;
    bool operator==(const ResultList&) const = default;
};
QString displayName(const QString& userName);
QString encode(const ResultList& value);
bool decode(const QString& value, ResultList& out);

// "loadAllUserPics": folder|photo|photo|...| (every photo followed by "|").
struct PhotoList {
    QString folder;
    QStringList photos;
    bool operator==(const PhotoList&) const = default;
};
QString encode(const PhotoList& value);
bool decode(const QString& value, PhotoList& out);

// Block part of "vbLoadBlock": luckType|count|BgType|BgColor|BgAlpha|DotX|DotY|PaddingNum.
struct BlockPart {
    int luckType = 0;
    int count = 0;
    QString bgType;
    QString bgColor;
    int bgAlpha = 0;
    int dotX = 0;
    int dotY = 0;
    int padding = 0;
    bool operator==(const BlockPart&) const = default;
};
template <>
struct Fields<BlockPart> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("luckType", s.luckType);
        f("count", s.count);
        f("bgType", s.bgType);
        f("bgColor", s.bgColor, As::Color);
        f("bgAlpha", s.bgAlpha, As::Percent);
        f("dotX", s.dotX);
        f("dotY", s.dotY);
        f("padding", s.padding);
    }
};
// "vbLoadBlock": sample|maxImgWidth|maxImgHeight|block part (empty when the style row is missing)|font|s|
struct BlockLayout {
    QString sample;
    int maxImgWidth = 0;
    int maxImgHeight = 0;
    std::optional<BlockPart> block;
    FontPart font;
    bool operator==(const BlockLayout&) const = default;
};
QString encode(const BlockLayout& value);
bool decode(const QString& value, BlockLayout& out);

// "vbLuckBox" (designer block preview), 21 fields.
struct BlockPreview {
    QString sample;
    int maxImgWidth = 0;
    int maxImgHeight = 0;
    int mode = 0;
    int count = 0;
    QString shape;
    QString bgColor;
    int bgAlpha = 0;
    int dotX = 0;
    int dotY = 0;
    int padding = 0;
    FontPart font;
    QString text;
    bool operator==(const BlockPreview&) const = default;
};
template <>
struct Fields<BlockPreview> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("sample", s.sample);
        f("maxImgWidth", s.maxImgWidth);
        f("maxImgHeight", s.maxImgHeight);
        f("mode", s.mode);
        f("count", s.count);
        f("shape", s.shape);
        f("bgColor", s.bgColor, As::Color);
        f("bgAlpha", s.bgAlpha, As::Percent);
        f("dotX", s.dotX);
        f("dotY", s.dotY);
        f("padding", s.padding);
        f("font", s.font);
        f("text", s.text, As::Rest);
    }
};

// The 34 style fields of the winner display. Fields 4 and 5 are "0" and luckType on the draw screen,
// the title and name content choices in the designer's preview.
struct PlaybackStyle {
    int boxWidth = 0;
    int boxHeight = 0;
    int speed = 1;
    int field4 = 0;
    int field5 = 0;
    int maxImgWidth = 0;
    int maxImgHeight = 0;
    int columns = 2;
    QString titleBgColor = QStringLiteral("0x00FE00");
    int titleBgAlpha = 80;
    int titlePadding = 5;
    QString nameBgColor = QStringLiteral("0xFFFFFF");
    int nameBgAlpha = 50;
    int namePadding = 5;
    int nameDotX = 1;
    int nameDotY = 1;
    FontPart titleFont = FontPart::titleDefault();
    FontPart nameFont = FontPart::nameDefault();
    bool operator==(const PlaybackStyle&) const = default;
};
template <>
struct Fields<PlaybackStyle> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("boxWidth", s.boxWidth);
        f("boxHeight", s.boxHeight);
        f("speed", s.speed);
        f("field4", s.field4);
        f("field5", s.field5);
        f("maxImgWidth", s.maxImgWidth);
        f("maxImgHeight", s.maxImgHeight);
        f("columns", s.columns);
        f("titleBgColor", s.titleBgColor, As::Color);
        f("titleBgAlpha", s.titleBgAlpha, As::Percent);
        f("titlePadding", s.titlePadding);
        f("nameBgColor", s.nameBgColor, As::Color);
        f("nameBgAlpha", s.nameBgAlpha, As::Percent);
        f("namePadding", s.namePadding);
        f("nameDotX", s.nameDotX);
        f("nameDotY", s.nameDotY);
        f("titleFont", s.titleFont);
        f("nameFont", s.nameFont);
    }
};
// "vbLuckPlay"/"vbLuckPlay1": the style, then on the draw screen title|running number|names$|IDs$.
struct Playback {
    PlaybackStyle style;
    struct Prize {
        QString title;
        int number = 0;
        QStringList names;
        QList<qint64> ids;
        bool operator==(const Prize&) const = default;
    };
    std::optional<Prize> prize;
    bool operator==(const Playback&) const = default;
};
QString encode(const Playback& value);
bool decode(const QString& value, Playback& out);

// "vbStartScroll": "yes" on the draw screen; "yes|5" / "no|5" in the designer.
struct StartScroll {
    bool on = true;
    std::optional<int> speed;
    bool operator==(const StartScroll&) const = default;
};
QString encode(const StartScroll& value);
bool decode(const QString& value, StartScroll& out);

// "selObj" / "ObjChang" arguments from the designer movie: name|x|y|width|height[|more...].
// x and y stay text: the host tests them before storing.
struct ElementGeometry {
    QString name;
    QString x;
    QString y;
    QString width;
    QString height;
    QStringList extra;
    bool operator==(const ElementGeometry&) const = default;
};
template <>
struct Fields<ElementGeometry> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("name", s.name);
        f("x", s.x);
        f("y", s.y);
        f("width", s.width);
        f("height", s.height);
        f("extra", s.extra);
    }
};

// "selMcByName" (name|true) and "resetAsDepth" (selected|other).
struct NamePair {
    QString first;
    QString second;
    bool operator==(const NamePair&) const = default;
};
template <>
struct Fields<NamePair> : Declared {
    static void visit(auto& s, auto& f)
    {
        f("first", s.first);
        f("second", s.second, As::Rest);
    }
};

}
