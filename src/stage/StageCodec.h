#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Builds and parses the values of Stage variables and commands. A value is made of fields joined by "|"
// without escaping; lists inside a field are joined by "$" or ",". Every form has encode() and decode();
// decode() returns false when the value has too few fields for the form. Missing or non-numeric numbers
// read as 0, flags compare "true" without regard to case.
namespace StageCodec {

QStringList splitFields(const QString& value);
QString joinFields(const QStringList& fields);
QString flagText(bool value);
bool parseFlag(const QString& text);
// Percent as a single-precision number with up to seven significant digits ("125", "24.12109").
QString percentText(double percent);
// Element texts carry "ｌ" where a "|" was typed, so the field count never changes.
QString textForStage(const QString& text);

// The nine font fields shared by the style rows.
struct FontPart {
    QString name = QStringLiteral("黑体");
    QString color = QStringLiteral("0xFF0000");
    int size = 26;
    int alpha = 100;
    bool bold = true;
    bool italic = false;
    bool underline = false;
    QString align = QStringLiteral("center");
    int shadow = 1;

    static FontPart titleDefault();   // "黑体|0xFF0000|26|100|true|false|false|center|1"
    static FontPart nameDefault();    // "黑体|0xFF0000|16|100|false|false|false|center|1"
    QStringList fields() const;
    static FontPart fromFields(const QStringList& fields, int offset);
    bool operator==(const FontPart&) const = default;
};
QString encode(const FontPart& font);
bool decode(const QString& value, FontPart& out);

// "setAsBgColor": BgW|BgH|BgColor, the draw screen adds luckDelay.
struct BackgroundColor {
    int width = 0;
    int height = 0;
    QString color;
    std::optional<int> luckDelay;
    bool operator==(const BackgroundColor&) const = default;
};
QString encode(const BackgroundColor& value);
bool decode(const QString& value, BackgroundColor& out);

// "setAsBgImg": path|BgW|BgH (the path keeps its "\").
struct BackgroundImage {
    QString path;
    int width = 0;
    int height = 0;
    bool operator==(const BackgroundImage&) const = default;
};
QString encode(const BackgroundImage& value);
bool decode(const QString& value, BackgroundImage& out);

// "vbSetScale": one percent (main preview) or horizontal|vertical (draw screen).
struct Scale {
    double horizontal = 100;
    std::optional<double> vertical;
    bool operator==(const Scale&) const = default;
};
QString encode(const Scale& value);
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
QString encode(const TextElement& value);
bool decode(const QString& value, TextElement& out);

// "vbAddStxt": 22 fields; the main preview stops after SrcV (21 fields).
struct ScrollTextElement {
    bool selected = false;
    QString name;
    int depth = 0;
    int direction = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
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
QString encode(const ScrollTextElement& value);
bool decode(const QString& value, ScrollTextElement& out);

// "vbAddImg" (page picture): 10 fields, the path last with "/" separators.
struct PictureElement {
    bool selected = false;
    QString name;
    int depth = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int alpha = 100;
    bool reflection = false;
    QString path;
    bool operator==(const PictureElement&) const = default;
};
QString encode(const PictureElement& value);
// The text up to the path, ending in "|": the draw screen completes it with the prize picture.
QString encodePrefix(const PictureElement& value);
bool decode(const QString& value, PictureElement& out);

// "vbAddSwf": 8 fields.
struct AnimationElement {
    bool selected = false;
    QString name;
    int depth = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    QString path;
    bool operator==(const AnimationElement&) const = default;
};
QString encode(const AnimationElement& value);
bool decode(const QString& value, AnimationElement& out);

// "vbAddJpBox": 6 fields, or 12 with the font.
struct DrawListBox {
    QString name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    struct Font {
        QString name;
        QString color;
        int size = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool operator==(const Font&) const = default;
    };
    std::optional<Font> font;
    bool operator==(const DrawListBox&) const = default;
};
QString encode(const DrawListBox& value);
bool decode(const QString& value, DrawListBox& out);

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
QString encode(const PrizeInfo& value);
bool decode(const QString& value, PrizeInfo& out);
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
QString encode(const BlockPreview& value);
bool decode(const QString& value, BlockPreview& out);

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
QString encode(const ElementGeometry& value);
bool decode(const QString& value, ElementGeometry& out);

// "selMcByName" (name|true) and "resetAsDepth" (selected|other).
struct NamePair {
    QString first;
    QString second;
    bool operator==(const NamePair&) const = default;
};
QString encode(const NamePair& value);
bool decode(const QString& value, NamePair& out);

}
