#pragma once

#include "StageValues.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Every write of the designer to a template's LuckObj and LuckPlay tables, each one statement with bound
// values. Failures return false with lastError(); no window is shown from here.
class TemplateEdits final
{
public:
    explicit TemplateEdits(QSqlDatabase db) : m_db(std::move(db)) {}

    QString lastError() const { return m_lastError; }

    // A new element's depth: the largest depth plus one, 0 for an empty table; nullopt on a database error.
    std::optional<int> newDepth();

    bool insertText(const QString& name, int depth, int x, int y);
    bool insertScrollText(const QString& name, int depth, int x, int y);
    // type "vbAddImg" or "vbAddSwf"; size 0 x 0 until the Stage reports the real size.
    bool insertPicture(const QString& name, const QString& type, int depth, int x, int y, const QString& relativePath);

    // A text keeps no size; other kinds store the size too.
    bool moveElement(const QString& name, int x, int y);
    bool moveAndResize(const QString& name, const Geometry& geometry);

    // Depth of an element, 0 when it is not there.
    int depthOf(const QString& name);
    // The nearest element above (up) or below a depth, hidden ones included.
    struct Neighbour {
        QString name;
        int depth = 0;
    };
    std::optional<Neighbour> neighbour(int depth, bool up);
    bool setDepth(const QString& name, int depth);

    bool setVisible(const QString& name, bool visible);
    bool deleteElement(const QString& name);
    // ImgPath of an element; empty when there is none.
    QString imagePath(const QString& name);

    struct TextStyle {
        int alpha = 100;
        QString bgColor;
        int bgAlpha = 0;
        int borderNum = 0;
        QString borderType;
        QString text;
        // Stored without look.alpha and look.align: a text element fades with its element and keeps its alignment.
        TextLook look;
    };
    bool updateText(const QString& name, const TextStyle& style);
    struct ScrollStyle {
        TextStyle text;
        bool storeText = true;   // the winner line keeps its content
        int speed = 1;
        int direction = 0;
        int width = 0;
        int height = 0;
    };
    bool updateScrollText(const QString& name, const ScrollStyle& style);
    // Reflection switched on doubles the stored height, switched off halves it; factor 1 leaves it.
    bool updatePicture(const QString& name, int alpha, bool reflection, int factor);
    bool updateAnimation(const QString& name, int width, int height);

    // One style column of a LuckPlay row.
    enum class StyleColumn { BgType, BgColor, BgAlpha, DotX, DotY, PaddingNum, BoxW, BoxH, Speed, ColNum };
    bool setStyle(const QString& row, StyleColumn column, const QVariant& value);
    bool setFont(const QString& row, const TextLook& font);

private:
    bool run(const QString& sql, const QVariantList& values);

    QSqlDatabase m_db;
    QString m_lastError;
};
