#pragma once

#include "StageValues.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Row of LuckBg: the page.
struct TemplateBackground {
    int width = 0;
    int height = 0;
    QString color;
    QString image;
};

// Row of LuckObj: one page element.
struct TemplateElement {
    QString name;
    QString type;
    int depth = 0;
    Geometry geometry;
    int alpha = 100;
    int direction = 0;
    QString bgColor;
    int bgAlpha = 0;
    QString borderType;
    int borderNum = 0;
    QString text;
    // fFont, fColor, fSize, fBold, fItalic, fUnderline, txtAlign, isShadown; LuckObj keeps no text alpha
    // (look.alpha stays 100): a text element fades with its element's alpha.
    TextLook look;
    double lineHeight = 1;
    int speed = 1;
    bool reflection = false;
    QString imagePath;
    bool visible = true;
};

// Row of LuckPlay: one style (blockValue, playTitle, playName).
struct TemplateStyle {
    QString name;
    QString bgType;
    QString bgColor;
    int bgAlpha = 0;
    int dotX = 0;
    int dotY = 0;
    int padding = 0;
    int boxW = 0;
    int boxH = 0;
    int speed = 0;
    int columns = 1;
    // fName, fColor, fSize, txtAlpha, fBold, fItalic, fUnderline, txtAlign, isShadown.
    TextLook look;
};

// A connection to one template file (skin/NAME.jsk or its working copy) and the reads of its three
// tables. Each object has a connection of its own; it is closed with the object.
class TemplateDatabase final
{
public:
    TemplateDatabase();
    ~TemplateDatabase();
    Q_DISABLE_COPY_MOVE(TemplateDatabase)

    // False with errorText when the file is missing or not a template database.
    bool open(const QString& filePath, QString* errorText = nullptr);
    void close();
    bool isOpen() const;
    QSqlDatabase db() const;
    QString filePath() const { return m_filePath; }
    QString lastError() const { return m_lastError; }

    // The first row of LuckBg; nullopt when the table is empty or cannot be read (lastError()).
    std::optional<TemplateBackground> background();
    // Visible elements by ascending depth; rows of equal depth in the table's order.
    QList<TemplateElement> visibleElements();
    std::optional<TemplateElement> visibleElement(const QString& name);
    // The element of that name, shown or hidden.
    std::optional<TemplateElement> element(const QString& name);
    std::optional<TemplateStyle> style(const QString& name);

    // Sets the page size of every LuckBg row and, when given, the background picture path.
    bool updatePage(int width, int height, const std::optional<QString>& backgroundImage);

private:
    QString m_connectionName;
    QString m_filePath;
    QString m_lastError;
};
