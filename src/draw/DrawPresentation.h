#pragma once

#include "StageCodec.h"

#include <QSize>
#include <QString>
#include <optional>

class DrawEngine;
class MainDatabase;
class MainSettings;
class Stage;
class TemplateDatabase;

// What the draw screen puts on its Stage besides the draw itself: the photo list, the template's
// background and page (keeping the prize-picture element for the engine), the page scale, and the
// winner playback that shows the winners of every prize in turn.
class DrawPresentation final
{
public:
    // home: the program folder ending in "/"; templateDb: the screen's own template connection.
    DrawPresentation(const QString& home, MainDatabase& db, MainSettings& settings, Stage& stage,
                     TemplateDatabase& templateDb, DrawEngine& engine);

    // "asok": photos (photo modes only), background and page, then the start prize without resetting
    // the buttons. The caller shows the Stage and lays it out.
    void showPage();
    // The value of "loadAllUserPics" for the participants with a photo.
    QString photoList();

    // Winner playback from the first prize, its running number from 1.
    void startPlayback();
    // One step: "changBtn" "luckplay", then the next prize's winners, or "vbStartScroll" "yes" when
    // no prize is left. False when the playback has ended.
    bool playbackStep();
    // The 34 style fields, read once per window from playTitle and playName.
    StageCodec::PlaybackStyle playbackStyle();
    int runningNumber() const { return m_runningNumber; }

    // "vbSetScale" for a client area of that size (the frame already left out) and the page size.
    static StageCodec::Scale scaleFor(QSize client, QSize page);
    // Full screen: one scale for both directions, the largest that shows the whole page (the movie
    // centres it and fills the margins with the page's background).
    static StageCodec::Scale evenScaleFor(QSize client, QSize page);
    // Halves to the even neighbour, as the page fractions of the playback box are rounded.
    static int roundHalfEven(double value);

private:
    QString playbackTitle(const QString& awardName, const QString& prizeName) const;

    QString m_home;
    MainDatabase& m_db;
    MainSettings& m_settings;
    Stage& m_stage;
    TemplateDatabase& m_template;
    DrawEngine& m_engine;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    std::optional<StageCodec::PlaybackStyle> m_style;
    int m_lastPlayedOrder = 0;
    int m_runningNumber = 1;
};
