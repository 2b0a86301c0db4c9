#pragma once

#include "StageCodec.h"
#include "TemplateDatabase.h"

#include <QString>
#include <QStringList>
#include <optional>

class Stage;

// Draws a template page on a Stage: the background messages, the full rendering (loadPage) and the
// single-element refresh, in the variant of each caller.
class PageRenderer final
{
public:
    enum class Caller { Designer, DrawScreen, MainPreview };

    // home: the program folder, ending in "/".
    PageRenderer(Stage& stage, TemplateDatabase& database, const QString& home, Caller caller);

    // Texts shown by txt_zbt and txt_fbt (the main preview passes the title boxes as typed).
    void setTitles(const QString& mainTitle, const QString& subtitle);
    // The draw screen sends it as the fourth field of "setAsBgColor".
    void setLuckDelay(int luckDelay) { m_luckDelay = luckDelay; }

    // Sends "setAsBgColor" and "setAsBgImg" from the first LuckBg row; nothing when there is none.
    std::optional<TemplateBackground> sendBackground();
    // "ClsPage", one message per visible element by depth, and for the designer "getAsDepth".
    void loadPage();
    // Fixed elements drawn by the last loadPage, other than the draw-list box (the designer ticks them).
    QStringList renderedFixedNames() const { return m_renderedFixed; }
    // Draw screen: the prize picture's message up to its path, kept by loadPage; empty without one.
    QString prizePicturePrefix() const { return m_prizePrefix; }
    // The prize-picture element's own picture (absolute, "/" separators; the placeholder when its file is
    // missing): shown for a prize without a picture of its own.
    QString prizePictureDefault() const { return m_prizeDefault; }
    // Designer: re-sends one element, or "delObj" when it is hidden or gone.
    void reFrashObj(const QString& name);

    static const QStringList& fixedNames();
    static QString placeholderRelativePath() { return QStringLiteral("skin/src/block.png"); }

    StageCodec::TextElement textForm(const TemplateElement& row) const;
    StageCodec::ScrollTextElement scrollTextForm(const TemplateElement& row) const;
    StageCodec::PictureElement pictureForm(const TemplateElement& row) const;
    StageCodec::AnimationElement animationForm(const TemplateElement& row) const;
    StageCodec::DrawListBox boxForm(const TemplateElement& row, bool withFont) const;

private:
    void sendElement(const TemplateElement& row, bool fullRendering);
    // home + stored path with "/" separators; on the designer and draw screen a missing file gives the
    // placeholder (and its 128 x 128 size through the flag).
    QString elementPath(const QString& stored, bool* missing) const;

    Stage& m_stage;
    TemplateDatabase& m_db;
    QString m_home;
    Caller m_caller;
    QString m_mainTitle;
    QString m_subtitle;
    int m_luckDelay = 0;
    QStringList m_renderedFixed;
    QString m_prizePrefix;
    QString m_prizeDefault;
};
