#pragma once

#include <QString>

// Value types shared by the template rows (TemplateDatabase), the designer's writes (TemplateEdits) and the
// Stage messages (StageCodec): a style attribute is added here once, then where it is stored and shown.

// How a text looks: the font columns of LuckObj and LuckPlay (fFont/fName, fColor, fSize, txtAlpha, fBold,
// fItalic, fUnderline, txtAlign, isShadown) and the nine font fields of the Stage's style messages, in
// that order. Colours are "0xRRGGBB" texts, alpha a percent, shadow 0 or 1.
struct TextLook {
    QString font;
    QString color;
    int size = 16;
    int alpha = 100;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString align;
    int shadow = 0;

    // The winner display's looks where its style row is missing:
    // "黑体|0xFF0000|26|100|true|false|false|center|1" and "黑体|0xFF0000|16|100|false|false|false|center|1".
    static TextLook titleDefault();
    static TextLook nameDefault();
    bool operator==(const TextLook&) const = default;
};

inline TextLook TextLook::titleDefault()
{
    return {QStringLiteral("黑体"), QStringLiteral("0xFF0000"), 26, 100, true, false, false, QStringLiteral("center"), 1};
}

inline TextLook TextLook::nameDefault()
{
    TextLook look = titleDefault();
    look.size = 16;
    look.bold = false;
    return look;
}

// Where an element sits on the page and its size (ObjX, ObjY, ObjW, ObjH), in page pixels.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};
