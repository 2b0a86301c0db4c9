/*
 * Fills the draw screen's Stage with what surrounds the draw: the photo list, the template page,
 * the page scale and the winner playback. showPage renders the page and keeps the background's
 * size. playbackStyle turns that size into pixel box sizes, and reads it from the template itself
 * when showPage has not set it. The playback is a cursor over prizes by OrderNum: startPlayback
 * resets it, and each playbackStep sends the next prize's winners, read through DrawQueries and
 * encoded by StageCodec.
 */
#include "DrawPresentation.h"

#include "DrawEngine.h"
#include "DrawQueries.h"
#include "MainSettings.h"
#include "PageRenderer.h"
#include "Stage.h"
#include "TemplateDatabase.h"

#include <algorithm>
#include <cmath>

DrawPresentation::DrawPresentation(const QString& home, MainDatabase& db, MainSettings& settings, Stage& stage,
                                   TemplateDatabase& templateDb, DrawEngine& engine)
    : m_home(home), m_db(db), m_settings(settings), m_stage(stage), m_template(templateDb), m_engine(engine)
{
}

QString DrawPresentation::photoList()
{
    StageCodec::PhotoList list;
    list.folder = m_home;
    m_engine.queries().photos(list.photos);
    return StageCodec::encode(list);
}

void DrawPresentation::showPage()
{
    // Only a positive luckType sends the photo list; with 0 the Stage gets no "loadAllUserPics" at
    // all.
    if (m_settings.luckType > 0)
        m_stage.setVariable(QStringLiteral("loadAllUserPics"), photoList());
    if (m_template.isOpen()) {
        PageRenderer renderer(m_stage, m_template, m_home, PageRenderer::Caller::DrawScreen);
        renderer.setTitles(m_settings.BT1, m_settings.BT2);
        renderer.setLuckDelay(m_settings.luckDelay);
        // Without a background the previously kept page size stays.
        if (const std::optional<TemplateBackground> page = renderer.sendBackground()) {
            m_pageWidth = page->width;
            m_pageHeight = page->height;
        }
        renderer.loadPage();
        m_engine.setPrizePicturePrefix(renderer.prizePicturePrefix());
        m_engine.setPrizePictureDefault(renderer.prizePictureDefault());
    }
    m_engine.defulteJx(false);
}

// In the default rounding mode nearbyint sends halves to the even neighbour: 512.5 gives 512,
// 460.8 gives 461.
int DrawPresentation::roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

StageCodec::Scale DrawPresentation::scaleFor(QSize client, QSize page)
{
    StageCodec::Scale scale;
    // A page without a positive size would divide by zero, so the scale comes back as
    // default-constructed.
    if (page.width() <= 0 || page.height() <= 0)
        return scale;
    // Percentages of the page size: a 960 x 540 client on a 1920 x 1080 page gives 50 and 50.
    scale.horizontal = 100.0 * client.width() / page.width();
    scale.vertical = 100.0 * client.height() / page.height();
    return scale;
}

StageCodec::Scale DrawPresentation::evenScaleFor(QSize client, QSize page)
{
    StageCodec::Scale scale = scaleFor(client, page);
    if (scale.vertical) {
        // The smaller percentage is the one that fits the whole page: a 1920 x 1080 client on a
        // 1024 x 768 page gives 187.5 and 140.625, and both become 140.625.
        scale.horizontal = std::min(scale.horizontal, *scale.vertical);
        scale.vertical = scale.horizontal;
    }
    return scale;
}

StageCodec::PlaybackStyle DrawPresentation::playbackStyle()
{
    // Built once per object; later calls return this copy even after the template or the settings
    // change.
    if (m_style)
        return *m_style;
    StageCodec::PlaybackStyle style;
    std::optional<TemplateStyle> title;
    std::optional<TemplateStyle> name;
    if (m_template.isOpen()) {
        if (m_pageWidth <= 0 || m_pageHeight <= 0) {
            if (const std::optional<TemplateBackground> page = m_template.background()) {
                m_pageWidth = page->width;
                m_pageHeight = page->height;
            }
        }
        title = m_template.style(QStringLiteral("playTitle"));
        name = m_template.style(QStringLiteral("playName"));
    }
    // Without a playTitle style the box is 70 by 60 percent of the page: 1024 x 768 gives 716.8
    // and 460.8, rounded to 717 x 461. A page size that is still 0 gives a 0 box.
    style.boxWidth = roundHalfEven((title ? title->boxW : 70) / 100.0 * m_pageWidth);
    style.boxHeight = roundHalfEven((title ? title->boxH : 60) / 100.0 * m_pageHeight);
    style.field4 = 0;
    style.field5 = m_settings.luckType;
    style.maxImgWidth = m_settings.maxImgWidth;
    style.maxImgHeight = m_settings.maxImgHeight;
    if (title) {
        style.speed = title->speed;
        style.columns = title->columns;
        style.titleBgColor = title->bgColor;
        style.titleBgAlpha = title->bgAlpha;
        style.titlePadding = title->padding;
        style.titleFont = title->look;
    }
    if (name) {
        style.nameBgColor = name->bgColor;
        style.nameBgAlpha = name->bgAlpha;
        style.namePadding = name->padding;
        style.nameDotX = name->dotX;
        style.nameDotY = name->dotY;
        style.nameFont = name->look;
    }
    m_style = style;
    return style;
}

QString DrawPresentation::playbackTitle(const QString& awardName, const QString& prizeName) const
{
    // Any non-zero playTitleType appends the prize name after a label.
    if (m_settings.playTitleType != 0)
        return awardName + QStringLiteral("  奖品∶") + prizeName;
    return awardName;
}

void DrawPresentation::startPlayback()
{
    m_lastPlayedOrder = 0;
    m_runningNumber = 1;
    playbackStep();
}

bool DrawPresentation::playbackStep()
{
    // Sent at every step before any read, so it also goes out when the step then fails or ends.
    m_stage.setVariable(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
    std::optional<PrizeRow> prize;
    if (!m_engine.queries().prizeAfter(m_lastPlayedOrder, prize))
        return false;
    // Only running out of prizes sends "vbStartScroll"; a database error above ends the playback
    // without it.
    if (!prize) {
        m_stage.setVariable(QStringLiteral("vbStartScroll"), QStringLiteral("yes"));
        return false;
    }
    QList<Candidate> winners;
    // A prize without winners is still sent, with empty name and ID lists.
    if (!m_engine.queries().winners(prize->id, winners))
        return false;

    StageCodec::Playback playback;
    playback.style = playbackStyle();
    StageCodec::Playback::Prize shown;
    shown.title = playbackTitle(prize->jxName, prize->jpName);
    shown.number = m_runningNumber;
    for (const Candidate& winner : winners) {
        // Field and list separators inside a name would shift the fields after it; names masked during
        // the draw stay masked in the playback.
        shown.names << m_engine.shownName(winner.userName);
        shown.ids << winner.id;
    }
    playback.prize = shown;
    // While the cursor is still 0 the prize goes to "vbLuckPlay", afterwards to "vbLuckPlay1".
    const bool first = m_lastPlayedOrder == 0;
    m_stage.setVariable(first ? QStringLiteral("vbLuckPlay") : QStringLiteral("vbLuckPlay1"), StageCodec::encode(playback));
    // The next step reads the first prize above this OrderNum.
    m_lastPlayedOrder = prize->orderNum;
    ++m_runningNumber;
    return true;
}
