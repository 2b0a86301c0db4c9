/*
 * Builds StageCodec element messages from TemplateDatabase rows and sends each one to the Stage as
 * a variable named by the row's type. The Caller decides the variant. The draw screen adds the
 * luck delay to the background and holds the short-named prize picture back instead of sending it.
 * The main preview keeps missing paths unchanged, skips animations and text tails, and always
 * sends the box font. The designer asks for "getAsDepth" after a full page. setTitles and
 * setLuckDelay must come before loadPage or sendBackground for their values to be used.
 */
#include "PageRenderer.h"

#include "Stage.h"

#include <QFileInfo>

namespace {

const QString prizePictureName = QStringLiteral("img_jpimgs");
const QString drawListBoxName = QStringLiteral("ssm_Tovras");
// Width and height given to a picture or animation whose file was replaced by the placeholder.
constexpr int placeholderSize = 128;
// Added pictures have 20-character names; the prize picture's name is short.
constexpr int prizePictureNameLimit = 11;

// Backslashes are normalised first; a folder or a missing file gives false.
bool fileExists(const QString& path)
{
    QString p = path;
    return QFileInfo(p.replace(QLatin1Char('\\'), QLatin1Char('/'))).isFile();
}

}

PageRenderer::PageRenderer(Stage& stage, TemplateDatabase& database, const QString& home, Caller caller)
    : m_stage(stage), m_db(database), m_home(home), m_caller(caller)
{
}

void PageRenderer::setTitles(const QString& mainTitle, const QString& subtitle)
{
    m_mainTitle = mainTitle;
    m_subtitle = subtitle;
}

const QStringList& PageRenderer::fixedNames()
{
    static const QStringList names{QStringLiteral("txt_zbt"),    QStringLiteral("txt_fbt"),
                                   drawListBoxName,              prizePictureName,
                                   QStringLiteral("txt_jpname"), QStringLiteral("txt_jxname"),
                                   QStringLiteral("txt_jpinfo"), QStringLiteral("scr_luckls")};
    return names;
}

std::optional<TemplateBackground> PageRenderer::sendBackground()
{
    // The database row is returned unchanged; without one nothing is sent.
    const std::optional<TemplateBackground> bg = m_db.background();
    if (!bg)
        return bg;
    StageCodec::BackgroundColor color{bg->width, bg->height, bg->color, std::nullopt};
    // Only the draw screen fills the fourth field; other callers leave it nullopt.
    if (m_caller == Caller::DrawScreen)
        color.luckDelay = m_luckDelay;
    m_stage.setVariable(QStringLiteral("setAsBgColor"), StageCodec::encode(color));
    const QString path = m_home + bg->image;
    // The designer and draw screen always send the image message, even for a blank image, whose
    // path is then the home folder alone. The main preview sends it only when the image is named
    // and its file exists.
    if (m_caller != Caller::MainPreview || (!bg->image.trimmed().isEmpty() && fileExists(path)))
        m_stage.setVariable(QStringLiteral("setAsBgImg"), StageCodec::encode(StageCodec::BackgroundImage{path, bg->width, bg->height}));
    return bg;
}

void PageRenderer::loadPage()
{
    // The per-render state is reset first, so a page with no prize picture or fixed elements
    // doesn't keep the last page's prefix or ticks.
    m_renderedFixed.clear();
    m_prizePrefix.clear();
    m_prizeDefault.clear();
    m_stage.setVariable(QStringLiteral("ClsPage"), QStringLiteral("yes"));
    for (const TemplateElement& row : m_db.visibleElements())
        sendElement(row, true);
    if (m_caller == Caller::Designer)
        m_stage.setVariable(QStringLiteral("getAsDepth"), QStringLiteral("true"));
}

void PageRenderer::reFrashObj(const QString& name)
{
    const std::optional<TemplateElement> row = m_db.visibleElement(name);
    if (!row) {
        m_stage.setVariable(QStringLiteral("delObj"), name);
        return;
    }
    // Dispatch goes by the name's first three characters, while the message is named by the row's
    // type; any other prefix sends nothing. This path skips sendElement, so it neither holds back
    // the prize picture nor changes m_renderedFixed.
    const QString prefix = name.left(3);
    if (prefix == QLatin1String("txt"))
        m_stage.setVariable(row->type, StageCodec::encode(textForm(*row)));
    else if (prefix == QLatin1String("img"))
        m_stage.setVariable(row->type, StageCodec::encode(pictureForm(*row)));
    else if (prefix == QLatin1String("scr"))
        m_stage.setVariable(row->type, StageCodec::encode(scrollTextForm(*row)));
    else if (prefix == QLatin1String("ssm"))
        m_stage.setVariable(row->type, StageCodec::encode(boxForm(*row, true)));
    else if (prefix == QLatin1String("swf"))
        m_stage.setVariable(row->type, StageCodec::encode(animationForm(*row)));
}

void PageRenderer::sendElement(const TemplateElement& row, bool fullRendering)
{
    const QString& type = row.type;
    if (type == QLatin1String("vbAddTxt")) {
        m_stage.setVariable(type, StageCodec::encode(textForm(row)));
    } else if (type == QLatin1String("vbAddImg")) {
        const StageCodec::PictureElement form = pictureForm(row);
        // On the draw screen a name of up to 11 characters marks the prize picture: its prefix and
        // path are kept and nothing is sent. With several such rows, the last by depth wins.
        if (m_caller == Caller::DrawScreen && row.name.size() <= prizePictureNameLimit) {
            m_prizePrefix = StageCodec::encodePrefix(form);
            m_prizeDefault = form.path;
            return;
        }
        m_stage.setVariable(type, StageCodec::encode(form));
    } else if (type == QLatin1String("vbAddStxt")) {
        m_stage.setVariable(type, StageCodec::encode(scrollTextForm(row)));
    } else if (type == QLatin1String("vbAddSwf")) {
        if (m_caller == Caller::MainPreview)
            return;
        m_stage.setVariable(type, StageCodec::encode(animationForm(row)));
    } else if (type == QLatin1String("vbAddJpBox")) {
        // loadPage passes fullRendering true, so a full page carries the box font only for the
        // main preview; the designer's single refresh always sends it.
        m_stage.setVariable(type, StageCodec::encode(boxForm(row, !fullRendering || m_caller == Caller::MainPreview)));
    } else {
        return;
    }
    // Rows that returned early (the held prize picture, skipped animations, unknown types) never
    // reach this point and are not listed.
    if (row.name != drawListBoxName && fixedNames().contains(row.name))
        m_renderedFixed << row.name;
}

QString PageRenderer::elementPath(const QString& stored, bool* missing) const
{
    QString path = m_home + stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    *missing = false;
    // The main preview never substitutes the placeholder, so there the flag stays false even for a
    // missing file.
    if (m_caller != Caller::MainPreview && !fileExists(path)) {
        *missing = true;
        path = m_home + placeholderRelativePath();
    }
    return path;
}

StageCodec::TextElement PageRenderer::textForm(const TemplateElement& row) const
{
    StageCodec::TextElement t;
    t.name = row.name;
    t.depth = row.depth;
    t.x = row.geometry.x;
    t.y = row.geometry.y;
    t.alpha = row.alpha;
    t.bgColor = row.bgColor;
    t.bgAlpha = row.bgAlpha;
    t.borderNum = row.borderNum;
    t.borderType = row.borderType;
    // The two title elements take the texts from setTitles, not their stored text.
    if (row.name == QLatin1String("txt_zbt"))
        t.text = m_mainTitle;
    else if (row.name == QLatin1String("txt_fbt"))
        t.text = m_subtitle;
    else
        t.text = row.text;
    t.font = row.look.font;
    t.color = row.look.color;
    t.size = row.look.size;
    t.bold = row.look.bold;
    t.italic = row.look.italic;
    t.underline = row.look.underline;
    // Left unset for the main preview, which the movie side then reads as line height 1, left
    // alignment and no shadow.
    if (m_caller != Caller::MainPreview)
        t.tail = StageCodec::TextElement::Tail{row.lineHeight, row.look.align, row.look.shadow};
    return t;
}

StageCodec::ScrollTextElement PageRenderer::scrollTextForm(const TemplateElement& row) const
{
    StageCodec::ScrollTextElement s;
    s.name = row.name;
    s.depth = row.depth;
    s.direction = row.direction;
    s.geometry = row.geometry;
    s.bgColor = row.bgColor;
    s.bgAlpha = row.bgAlpha;
    s.borderType = row.borderType;
    s.borderNum = row.borderNum;
    s.text = row.text;
    s.alpha = row.alpha;
    s.font = row.look.font;
    s.color = row.look.color;
    s.size = row.look.size;
    s.bold = row.look.bold;
    s.italic = row.look.italic;
    s.underline = row.look.underline;
    s.speed = row.speed;
    if (m_caller != Caller::MainPreview)
        s.shadow = row.look.shadow;
    return s;
}

StageCodec::PictureElement PageRenderer::pictureForm(const TemplateElement& row) const
{
    bool missing = false;
    StageCodec::PictureElement p;
    p.name = row.name;
    p.depth = row.depth;
    p.path = elementPath(row.imagePath, &missing);
    p.geometry = row.geometry;
    // The placeholder is drawn at 128 x 128 whatever size the row stored.
    if (missing)
        p.geometry.width = p.geometry.height = placeholderSize;
    p.alpha = row.alpha;
    p.reflection = row.reflection;
    return p;
}

StageCodec::AnimationElement PageRenderer::animationForm(const TemplateElement& row) const
{
    bool missing = false;
    StageCodec::AnimationElement a;
    a.name = row.name;
    a.depth = row.depth;
    a.path = elementPath(row.imagePath, &missing);
    a.geometry = row.geometry;
    if (missing)
        a.geometry.width = a.geometry.height = placeholderSize;
    return a;
}

StageCodec::DrawListBox PageRenderer::boxForm(const TemplateElement& row, bool withFont) const
{
    StageCodec::DrawListBox b;
    b.name = row.name;
    b.geometry = row.geometry;
    b.depth = row.depth;
    // Without the font, MovieMessages sends hasFont false and no "font" key.
    if (withFont)
        b.font = StageCodec::DrawListBox::Font::of(row.look);
    return b;
}
