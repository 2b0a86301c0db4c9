/*
 * Each test starts from a fresh draw page. init calls openPage, which builds a host widget and a
 * QuickStage in draw mode and records every fsCommand the movie raises in m_spy. openPage then
 * waits for "loadok", renders the template through PageRenderer and sends the scale, the prize,
 * its picture and the list text. Tests talk to the movie only through set(), which sends
 * variables. They read it back through the recorded commands, through QML items found by object
 * name and through their properties. The usual order is startDraw, pushNames, the "stop" variable,
 * then waiting for "stoplucksub"; m_clock is advanced by hand between steps, while QTRY waits on
 * real event-loop time for input and loading.
 */
#include "ManualAnimationClock.h"
#include "DrawProtocol.h"
#include "PageRenderer.h"
#include "QuickStage.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"
#include "TestHome.h"
#include "UserPictureCache.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTextLayout>
#include <QFont>
#include <QtTest>

#include <functional>

// The draw-screen movie on the shipped 1920 x 1080 template: the running blocks and their layout, the
// reveal after Stop (never before), the buttons, the winner playback and the photo preload. The movie's
// time is the test's clock (ticked, never waited for). With ORVANTA_SHOTS_DIR set, pictures of each state
// are saved there.
class TestDrawMovie final : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is also destroyed last, after every stage and movie that used it.
    ManualAnimationClock m_clock;   // before any movie loads
    TestHome m_home;
    // Owns the page: the stage is created as the host's child, which is why m_stage is a plain
    // pointer and cleanup nulls it once the host is gone.
    std::unique_ptr<QWidget> m_host;
    QuickStage* m_stage = nullptr;
    Stage* m_sender = nullptr;   // what the variables go through: the stage, or a protocol handed to it
    // One entry per fsCommand: argument 0 is the command name, argument 1 its value.
    std::unique_ptr<QSignalSpy> m_spy;

    // Unset or empty means no pictures: shot() then returns without saving anything.
    QString shotsDir() const { return qEnvironmentVariable("ORVANTA_SHOTS_DIR"); }
    void shot(const QString& name)
    {
        if (shotsDir().isEmpty())
            return;
        QDir().mkpath(shotsDir());
        // Grabs the whole stage, so the picture shows exactly what a test has just checked.
        QVERIFY(m_stage->grab().save(shotsDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // With a protocol handed in (barBindsToTheHandedProtocol), variables take the path the draw
    // screen uses; otherwise they go straight to the stage.
    void set(const QString& name, const QString& value) { (m_sender ? m_sender : m_stage)->setVariable(name, value); }

    // Runs the movie's clock, frame by frame, until the condition holds: at most limitMs of its time.
    bool tickUntil(const std::function<bool()>& condition, int limitMs = 5000)
    {
        // Returns whether the condition held within limitMs of movie time; callers wrap it in
        // QVERIFY so a timeout fails the test.
        return m_clock.advanceUntil(condition, limitMs);
    }
    bool tickUntilRaised(const QString& command, int times = 1, int limitMs = 5000)
    {
        // Counts over the whole recording, so times includes every earlier report: a second Start
        // and Stop in the same test waits for 2.
        return tickUntil([&] { return commandCount(command) >= times; }, limitMs);
    }

    QQuickItem* child(const QString& objectName) const
    {
        // Depth-first from the root item; the first item with that object name wins, and null
        // means none exists.
        return findItem(m_stage->rootItem(), objectName);
    }
    static QQuickItem* findItem(QQuickItem* item, const QString& objectName)
    {
        if (item->objectName() == objectName)
            return item;
        for (QQuickItem* c : item->childItems())
            if (QQuickItem* found = findItem(c, objectName))
                return found;
        return nullptr;
    }

    int commandCount(const QString& command) const
    {
        int n = 0;
        for (const QList<QVariant>& call : *m_spy)
            n += call.at(0).toString() == command;
        return n;
    }
    QStringList commandArgs(const QString& command) const
    {
        QStringList args;
        for (const QList<QVariant>& call : *m_spy)
            if (call.at(0).toString() == command)
                args << call.at(1).toString();
        return args;
    }

    // Every text any item of the scene holds, rendered or not.
    static void collectTexts(QQuickItem* item, QStringList& out)
    {
        // Any item with a text property convertible to a string counts, visible or not, so a name
        // that is only hidden still shows up.
        const QVariant text = item->property("text");
        if (text.isValid() && text.canConvert<QString>())
            out << text.toString();
        for (QQuickItem* child : item->childItems())
            collectTexts(child, out);
    }
    QStringList sceneTexts() const
    {
        QStringList texts;
        collectTexts(m_stage->rootItem(), texts);
        return texts;
    }

    // Entry ids are consecutive from firstId: three names with firstId 501 get 501, 502 and 503.
    static QString resultList(int luckType, const QStringList& names, int firstId = 1)
    {
        StageCodec::ResultList list;
        list.luckType = luckType;
        for (int i = 0; i < names.size(); ++i)
            list.entries.append({firstId + i, names.at(i)});
        return StageCodec::encode(list);
    }

    // With a pattern, names are pattern.arg(i + 1), so "中奖者%1" from 0 gives the numbers 1 up to
    // count. Without one, index i joins family i mod 11 with given name (7 × i) mod 15; since 7
    // and 15 share no factor, names repeat only every 165 indexes, so batches larger than that
    // hold duplicates. from shifts the indexes, so pushed batches need not repeat the winners.
    static QStringList names(int count, const QString& pattern, int from = 0)
    {
        static const QStringList family{QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"), QStringLiteral("刘"),
                                        QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("赵"), QStringLiteral("黄"),
                                        QStringLiteral("周"), QStringLiteral("吴"), QStringLiteral("欧阳")};
        static const QStringList given{QStringLiteral("伟"), QStringLiteral("芳"), QStringLiteral("娜"), QStringLiteral("秀英"),
                                       QStringLiteral("敏"), QStringLiteral("静"), QStringLiteral("丽"), QStringLiteral("强"),
                                       QStringLiteral("磊"), QStringLiteral("军"), QStringLiteral("洋"), QStringLiteral("艳"),
                                       QStringLiteral("勇"), QStringLiteral("志明"), QStringLiteral("晓燕")};
        QStringList out;
        for (int i = from; i < from + count; ++i)
            out << (pattern.isEmpty() ? family.at(i % family.size()) + given.at((i * 7) % given.size()) : pattern.arg(i + 1));
        return out;
    }

    // Set by openPage and read by blockLayout, so the blocks take their style from the template on
    // screen.
    QString m_skin = QStringLiteral("红色盛典");

    QString blockLayout(int luckType, int count, const QString& sample = QStringLiteral("欧阳志明"))
    {
        // Reads the template's "blockValue" style; if the template cannot be opened, the layout is
        // an empty string.
        TemplateDatabase db;
        if (!db.open(m_home.file(QStringLiteral("skin/%1.jsk").arg(m_skin))))
            return {};
        const std::optional<TemplateStyle> style = db.style(QStringLiteral("blockValue"));
        StageCodec::BlockLayout layout;
        // The sample is the name the movie sizes every block to fit; the sizing test measures that
        // name at each block's font size.
        layout.sample = sample;
        layout.maxImgWidth = 160;
        layout.maxImgHeight = 200;
        StageCodec::BlockPart block;
        block.luckType = luckType;
        block.count = count;
        block.bgType = style->bgType;
        block.bgColor = style->bgColor;
        block.bgAlpha = style->bgAlpha;
        block.dotX = style->dotX;
        block.dotY = style->dotY;
        block.padding = style->padding;
        layout.block = block;
        layout.font = style->look;
        return StageCodec::encode(layout);
    }

    // The page of a template (the red one at full size by default), with a prize loaded, as the draw
    // screen builds it.
    void openPage(const QString& skin = QStringLiteral("红色盛典"), const QString& scale = QStringLiteral("100|100"))
    {
        // The old spy and sender go before the host: destroying the host destroys the stage they
        // refer to. A fresh spy also means the wait below counts only the new movie's "loadok".
        m_spy.reset();
        m_sender = nullptr;
        m_host.reset();
        m_skin = skin;
        m_host = std::make_unique<QWidget>();
        // Pictures at another window size: ORVANTA_SHOTS_SIZE=1280x720 (the page scaled to fit; only for pictures,
        // the tests' positions are those of 1920 x 1080).
        const QStringList size = qEnvironmentVariable("ORVANTA_SHOTS_SIZE", QStringLiteral("1920x1080")).split(QLatin1Char('x'));
        // The size variable is read as "WxH"; a missing or non-positive part falls back to 1920 or
        // 1080, so "1280x720" gives 1280 by 720 and "abc" gives 1920 by 1080.
        const int w = size.value(0).toInt() > 0 ? size.value(0).toInt() : 1920;
        const int h = size.value(1).toInt() > 0 ? size.value(1).toInt() : 1080;
        m_host->resize(w, h);
        m_stage = new QuickStage(QuickStage::Movie::Draw, m_host.get());
        m_stage->widget()->resize(w, h);
        m_spy = std::make_unique<QSignalSpy>(m_stage, &Stage::fsCommand);
        m_host->show();
        // Nothing is sent until the movie has reported it loaded; QTRY waits real time, not the
        // test clock.
        QTRY_COMPARE(commandCount(QStringLiteral("loadok")), 1);
        TemplateDatabase db;
        QVERIFY(db.open(m_home.file(QStringLiteral("skin/%1.jsk").arg(skin))));
        PageRenderer renderer(*m_stage, db, m_home.path(), PageRenderer::Caller::DrawScreen);
        renderer.setTitles(QStringLiteral("2027年度盛典 幸运大抽奖"), QStringLiteral("好运连连 · 惊喜不断"));
        // No delay before the luck list, so tests never wait on it.
        renderer.setLuckDelay(0);
        QVERIFY(renderer.sendBackground());
        renderer.loadPage();
        // Only the width is compared. At another width, the first scale figure times min(w / 1920,
        // h / 1080) is used for both axes: at 1280 x 720 with "100|100" that is about 66.6667 for
        // each.
        if (w != 1920) {
            const QString even = QString::number(scale.section(QLatin1Char('|'), 0, 0).toDouble() * std::min(w / 1920.0, h / 1080.0));
            set(QStringLiteral("vbSetScale"), even + QLatin1Char('|') + even);
        } else {
            set(QStringLiteral("vbSetScale"), scale);
        }
        set(QStringLiteral("vbLoadJx"), StageCodec::encode(StageCodec::PrizeInfo{
                                            QStringLiteral("一等奖"), 10, 3, 10, QStringLiteral("平板电脑"), QString()}));
        set(QStringLiteral("vbAddImg"), renderer.prizePicturePrefix() + m_home.path() + QStringLiteral("Photos/JP3.png"));
        set(QStringLiteral("updateLuckLst"), QStringLiteral("当前奖项暂无获奖名单..."));
        // The operator's pointer rests at the bottom: the bar is in view.
        QTest::mouseMove(m_stage->widget(), QPoint(w / 2, h - 4));
        // The bar must be up before a test starts, since many tests press or measure its buttons.
        QTRY_VERIFY(child(QStringLiteral("controlBar"))->property("shown").toBool());
        m_clock.advance(400);
    }

    // Start as the engine sends it; the movie answers the blocks with "blocksetok".
    void startDraw(int luckType, int count, const QStringList& winners, int firstId = 1,
                   const QString& sample = QStringLiteral("欧阳志明"))
    {
        set(QStringLiteral("vbndluck"), resultList(luckType, winners, firstId));
        set(QStringLiteral("vbLoadBlock"), blockLayout(luckType, count, sample));
        set(QStringLiteral("changBtn"), QStringLiteral("start"));
        // The wait looks for any "ok" in the whole recording, so after an earlier Start in the
        // same test it returns at once.
        QVERIFY(tickUntil([&] { return commandArgs(QStringLiteral("blocksetok")).contains(QStringLiteral("ok")); }));
    }

    void pushNames(int luckType, int count, int rounds)
    {
        // Round r pushes names from index r × count with ids from 1000 + r × count, then lets 60
        // ms pass. With count 3 and two rounds that is ids 1000 to 1002, then 1003 to 1005, clear
        // of the winners' ids from 1 in the smaller tests.
        for (int round = 0; round < rounds; ++round) {
            set(QStringLiteral("vbPushLst"), resultList(luckType, names(count, QString(), round * count), 1000 + round * count));
            m_clock.advance(60);
        }
    }

    QList<QQuickItem*> blockItems() const
    {
        // Only children carrying a landed property count as blocks; other children of the
        // container are left out.
        QList<QQuickItem*> items;
        QQuickItem* blocks = child(QStringLiteral("drawBlocks"));
        for (QQuickItem* item : blocks->childItems())
            if (item->property("landed").isValid())
                items << item;
        return items;
    }

    static QRectF sceneRect(QQuickItem* item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // Portrait-like pictures U1.jpg ... for the participants 1 to count, preloaded by the movie.
    void preloadPhotos(int count)
    {
        // Creates 900 x 1200 pictures only where none exist yet. Each has a background of hue (id
        // × 29) mod 360, for instance 145 for id 5, and a figure in the opposite hue. The movie
        // receives the paths relative to the home, with backslashes.
        QDir().mkpath(m_home.file(QStringLiteral("Photos")));
        QStringList photos;
        for (int id = 1; id <= count; ++id) {
            const QString file = m_home.file(QStringLiteral("Photos/U%1.jpg").arg(id));
            if (!QFile::exists(file)) {
                QImage image(900, 1200, QImage::Format_RGB32);
                image.fill(QColor::fromHsv((id * 29) % 360, 120, 230));
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromHsv((id * 29 + 180) % 360, 90, 120));
                painter.drawEllipse(QRect(250, 220, 400, 480));
                painter.drawRoundedRect(QRect(120, 760, 660, 600), 200, 200);
                painter.end();
                QVERIFY(image.save(file));
            }
            photos << QStringLiteral("Photos\\U%1.jpg").arg(id);
        }
        set(QStringLiteral("gotoPlay2"), QStringLiteral("go"));
        set(QStringLiteral("loadAllUserPics"), StageCodec::encode(StageCodec::PhotoList{m_home.path(), photos}));
        // The whole list must be a single "ok": a second report from the preload fails the
        // comparison.
        QTRY_COMPARE(commandArgs(QStringLiteral("loaduserok")), QStringList{QStringLiteral("ok")});
    }

    // Start, push names, Stop, and wait for the result to be reported.
    void drawAndReveal(int luckType, int count, const QStringList& winners, const QString& sample)
    {
        startDraw(luckType, count, winners, 1, sample);
        pushNames(luckType, count, 3);
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub")));
        // Exactly one report so far, before the caller's own checks.
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 1);
    }

    // A fixed playback style built by hand; field5 keeps its default here and photo tests set it
    // themselves.
    static StageCodec::PlaybackStyle redPlaybackStyle()
    {
        StageCodec::PlaybackStyle style;
        style.boxWidth = 1536;
        style.boxHeight = 778;
        style.speed = 5;
        style.columns = 4;
        style.maxImgWidth = 160;
        style.maxImgHeight = 200;
        style.titleBgColor = QStringLiteral("0x8B0000");
        style.titleBgAlpha = 85;
        style.titlePadding = 12;
        style.titleFont = {QStringLiteral("黑体"), QStringLiteral("0xFFD86B"), 48, 100, true, false, false, QStringLiteral("center"), 1};
        style.nameBgColor = QStringLiteral("0xFFF6E0");
        style.nameBgAlpha = 92;
        style.namePadding = 8;
        style.nameDotX = 12;
        style.nameDotY = 12;
        style.nameFont = {QStringLiteral("黑体"), QStringLiteral("0x9B111E"), 32, 100, true, false, false, QStringLiteral("center"), 0};
        return style;
    }

    static QString playbackValue(const StageCodec::PlaybackStyle& style, const QString& title, int number,
                                 const QStringList& winners, qint64 firstId)
    {
        StageCodec::Playback p;
        p.style = style;
        // The winner ids are consecutive from firstId, one for each name.
        StageCodec::Playback::Prize shown{title, number, winners, {}};
        for (int i = 0; i < winners.size(); ++i)
            shown.ids << firstId + i;
        p.prize = shown;
        return StageCodec::encode(p);
    }

    static void collectNamed(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& out)
    {
        if (item->objectName() == objectName)
            out << item;
        for (QQuickItem* c : item->childItems())
            collectNamed(c, objectName, out);
    }

    // Every item the accessibility tools see as a button, by its accessible name.
    static void collectAccessibleButtons(QQuickItem* item, QMap<QString, QQuickItem*>& out)
    {
        // Keyed by accessible name: two buttons with the same name would leave one entry, which
        // the key comparison in buttonsHaveAccessibleNames would reveal.
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item)) {
            if (face->role() == QAccessible::Button)
                out.insert(face->text(QAccessible::Name), item);
        }
        for (QQuickItem* c : item->childItems())
            collectAccessibleButtons(c, out);
    }

    // The buttons an assistive tool finds walking the draw screen down from its widget, in the bar's order.
    static void collectToolButtons(QAccessibleInterface* node, QList<QAccessibleInterface*>& out, int depth = 0)
    {
        // Depth is capped at 40, so the walk ends even in a very deep or looping accessibility
        // tree.
        if (!node || depth > 40)
            return;
        if (node->role() == QAccessible::Button)
            out << node;
        for (int i = 0; i < node->childCount(); ++i)
            collectToolButtons(node->child(i), out, depth + 1);
    }
    static QStringList enabledNames(const QList<QAccessibleInterface*>& buttons)
    {
        QStringList names;
        for (QAccessibleInterface* button : buttons)
            if (!button->state().disabled)
                names << button->text(QAccessible::Name);
        return names;
    }

private slots:
    // Every test gets its own page: the red template at full size with a prize loaded.
    void init() { QVERIFY(m_home.isValid()); openPage(); }
    void cleanup()
    {
        // The sender and spy go before the host because both refer to the stage the host owns.
        m_sender = nullptr;
        m_spy.reset();
        m_host.reset();
        m_stage = nullptr;
    }

    void idleShowsThePageAndTheButtons()
    {
        QQuickItem* bar = child(QStringLiteral("controlBar"));
        QVERIFY(bar);
        // The idle value of the bar's set property, spelled as the movie spells it.
        QCOMPARE(bar->property("set").toString(), QStringLiteral("defulte"));
        QVERIFY(findItem(bar, QStringLiteral("button_btnStart")));
        // The bar stays below the draw-list box.
        const QRectF box = m_stage->element(QStringLiteral("ssm_Tovras"))->mapRectToScene(QRectF(0, 0, 1200, 600));
        // The bar's top edge must not be above the box's bottom edge.
        QVERIFY(bar->mapToScene(QPointF(0, 0)).y() >= box.bottom());
        shot(QStringLiteral("idle"));
    }

    void blocksFillTheBoxAndFitTheLongestName_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("1") << 1;
        QTest::newRow("10") << 10;
        QTest::newRow("100") << 100;
    }
    void blocksFillTheBoxAndFitTheLongestName()
    {
        QFETCH(int, count);
        // count places and count winners, so every block has a winner.
        startDraw(0, count, names(count, QStringLiteral("中奖者%1")));
        const QList<QQuickItem*> blocks = blockItems();
        QCOMPARE(blocks.size(), count);
        const QRectF box = m_stage->element(QStringLiteral("ssm_Tovras"))->mapRectToScene(QRectF(0, 0, 1200, 600));
        QFont font(QStringLiteral("黑体"));
        font.setBold(true);
        QList<QRectF> rects;
        for (QQuickItem* block : blocks) {
            const QRectF r = block->mapRectToScene(QRectF(0, 0, block->width(), block->height()));
            // On failure the message gives the block's position and size.
            QVERIFY2(box.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
            for (const QRectF& other : rects)
                QVERIFY(!other.intersects(r.adjusted(1, 1, -1, -1)));
            rects << r;
            // The sample name at the block's font size fits inside the block.
            font.setPixelSize(int(block->property("fontPx").toReal()));
            // startDraw sized the blocks for this default sample, so it must fit each block's
            // width.
            QVERIFY(QFontMetricsF(font).horizontalAdvance(QStringLiteral("欧阳志明")) < r.width());
        }
        // Together the blocks use a good part of the box.
        double area = 0;
        for (const QRectF& r : rects)
            area += r.width() * r.height();
        // A lone block is exempt from the 25 % share.
        QVERIFY2(area > 0.25 * box.width() * box.height() || count == 1, qPrintable(QString::number(area)));
        pushNames(0, count, 4);
        // switches counts the block changes; more than 2 shows the pushed names kept the blocks
        // moving.
        QVERIFY(tickUntil([&] { return child(QStringLiteral("drawBlocks"))->property("switches").toInt() > 2; }));
        if (count > 1)
            shot(QStringLiteral("scroll-%1").arg(count));
    }

    void winnersShowOnlyAfterStopAndAreReportedOnce()
    {
        const QStringList winners{QStringLiteral("甲一号"), QStringLiteral("乙二号"), QStringLiteral("丙三号")};
        // Five places announced, three winners found.
        startDraw(0, 5, winners, 501);
        pushNames(0, 5, 5);
        // Before Stop no item holds any winner's name, shown or hidden.
        for (const QString& text : sceneTexts())
            for (const QString& winner : winners)
                QVERIFY2(!text.contains(winner), qPrintable(text));
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 0);

        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        // Pushes that still arrive during the landing change nothing.
        set(QStringLiteral("vbPushLst"), resultList(0, names(5, QString(), 90), 9000));
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub")));
        QStringList shown;
        for (QQuickItem* block : blockItems())
            if (block->property("landed").toBool())
                shown << block->property("name").toString();
        // The landed names are the winners in their order.
        QCOMPARE(shown, winners);
        // Blocks are laid out for the winners found, not for the places announced.
        QCOMPARE(blockItems().size(), winners.size());
        // Another 400 ms must not bring a second report.
        m_clock.advance(400);
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 1);

        set(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
        // Hiding the blocks takes effect at once, without ticking the clock.
        QVERIFY(!child(QStringLiteral("drawBlocks"))->isVisible());
    }

    // However often Stop reaches the movie (a second press, a hotkey and a click together, the blocks hidden
    // while they land), the result is reported once per Start; the next Start reports again.
    void stopIsReportedOncePerStart_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("Stop twice") << QStringList{"stop", "stop"};
        QTest::newRow("hotkey and click together") << QStringList{"hotkey", "click", "stop", "stop"};
        QTest::newRow("blocks hidden while landing") << QStringList{"stop", "hide"};
        QTest::newRow("blocks hidden after the report") << QStringList{"stop", "landed", "hide"};
    }
    void stopIsReportedOncePerStart()
    {
        QFETCH(QStringList, steps);
        startDraw(0, 3, names(3, QStringLiteral("赢家%1")));
        pushNames(0, 3, 2);
        // Each step is followed by 20 ms of movie time, so the steps fall during the landing
        // rather than all at once.
        for (const QString& step : steps) {
            if (step == QLatin1String("stop"))
                set(QStringLiteral("changBtn"), QStringLiteral("stop"));
            else if (step == QLatin1String("hide"))
                set(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
            else if (step == QLatin1String("landed"))
                QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub")));
            else if (step == QLatin1String("hotkey"))
                set(QStringLiteral("vbCallAsStop"), QStringLiteral("yes"));
            else if (step == QLatin1String("click"))
                QTest::mouseClick(m_stage->widget(), Qt::LeftButton, {},
                                  sceneRect(child(QStringLiteral("button_btnStop"))).center().toPoint());
            m_clock.advance(20);
        }
        // Long enough for any landing to finish, so a late second report would be counted.
        m_clock.advance(5000);
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 1);
        if (steps.contains(QStringLiteral("click")))
            QCOMPARE(commandArgs(QStringLiteral("btnclick")), (QStringList{"btnStop", "btnStop"}));
        const DrawProtocol* protocol = m_stage->drawProtocol();
        QVERIFY(protocol->isStopReported());
        QVERIFY(!protocol->isAwaitingStop());
        QCOMPARE(child(QStringLiteral("controlBar"))->property("set").toString(), QStringLiteral("defulte"));

        // The second Start uses names from index 3, so its winners differ from the first batch.
        startDraw(0, 3, names(3, QStringLiteral("赢家%1"), 3));
        // A new Start clears the reported flag, so its own Stop can report again.
        QVERIFY(!protocol->isStopReported());
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        // Counts include the first report, so 2 means one report for this Start.
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub"), 2));
        m_clock.advance(3000);
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 2);
    }

    // The draw screen hands the movie the protocol its parts talk through: the bar shows that state and
    // the stop is claimed there. Once that protocol is gone, the movie binds to one its stage keeps.
    void barBindsToTheHandedProtocol()
    {
        QQuickItem* bar = child(QStringLiteral("controlBar"));
        // The protocol is built on the stage; from here the stage's state is read through it.
        auto protocol = std::make_unique<DrawProtocol>(*m_stage);
        m_stage->setDrawProtocol(protocol.get());
        QCOMPARE(m_stage->drawProtocol(), protocol.get());
        // The protocol raises fsCommand too; this spy counts what it passed on.
        QSignalSpy passedOn(protocol.get(), &Stage::fsCommand);
        m_sender = protocol.get();

        set(QStringLiteral("vbCanCancel"), QStringLiteral("yes"));
        // The host allows undoing a batch, so the cancel button is enabled while idle.
        QVERIFY(findItem(bar, QStringLiteral("button_btnCancel"))->isEnabled());
        startDraw(0, 3, names(3, QString()));
        QCOMPARE(bar->property("set").toString(), QStringLiteral("start"));
        QVERIFY(protocol->isAwaitingStop());
        // Drawing disables cancel even though the host allowed it.
        QVERIFY(!findItem(bar, QStringLiteral("button_btnCancel"))->isEnabled());
        pushNames(0, 3, 2);
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        QCOMPARE(bar->property("set").toString(), QStringLiteral("stop"));
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub")));
        QVERIFY(protocol->isStopReported());
        QCOMPARE(bar->property("set").toString(), QStringLiteral("defulte"));
        QCOMPARE(int(std::count_if(passedOn.cbegin(), passedOn.cend(), [](const QList<QVariant>& call) {
                     return call.at(0).toString() == QLatin1String("stoplucksub");
                 })),
                 1);

        // The sender is cleared before the protocol is destroyed, so set() never reaches a
        // destroyed object.
        m_sender = nullptr;
        protocol.reset();
        // With the handed protocol gone, the stage still answers with a protocol of its own.
        QVERIFY(m_stage->drawProtocol());
        QCOMPARE(bar->property("set").toString(), QStringLiteral("defulte"));
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        QCOMPARE(bar->property("set").toString(), QStringLiteral("luckplay"));
        // The stage's own protocol still drives the bar: playback enables its end button.
        QVERIFY(findItem(bar, QStringLiteral("button_playEnd"))->isEnabled());
    }

    void revealShot()
    {
        if (shotsDir().isEmpty())
            QSKIP("pictures only on request");
        const QStringList winners = names(6, QString(), 3);
        startDraw(0, 6, winners);
        pushNames(0, 6, 3);
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub")));
        // 150 ms after the report the reveal is under way; 2000 ms later it has settled.
        m_clock.advance(150);
        shot(QStringLiteral("reveal"));
        m_clock.advance(2000);
        shot(QStringLiteral("reveal-after"));
    }

    void clearRaisesNothing()
    {
        startDraw(0, 3, names(3, QStringLiteral("赢家%1")));
        pushNames(0, 3, 2);
        set(QStringLiteral("changBtn"), QStringLiteral("clear"));
        m_clock.advance(3000);
        // Clear ends the draw without any report.
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 0);
        QVERIFY(!child(QStringLiteral("drawBlocks"))->isVisible());
        // The names used were built from a pattern with the prefix 赢家, so any text containing it
        // is a leftover name.
        for (const QString& text : sceneTexts())
            QVERIFY(!text.contains(QStringLiteral("赢家")));
    }

    void hostHotkeysPressTheirButtons_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("button");
        QTest::newRow("stop") << "vbCallAsStop" << "yes" << "btnStop";
        QTest::newRow("clear") << "vbCallAsClear" << "yes" << "btnClear";
        QTest::newRow("play") << "vbCallPlay" << "yes" << "btnPlayLuck";
        QTest::newRow("mute") << "vbCallMusic" << "yes" << "btnSoundOn";
        QTest::newRow("unmute") << "vbCallMusic" << "no" << "btnSoundOff";
        QTest::newRow("full screen") << "vbCallScreen" << "yes" << "btnScreenF";
        QTest::newRow("window") << "vbCallScreen" << "no" << "btnScreenN";
    }
    void hostHotkeysPressTheirButtons()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, button);
        set(variable, value);
        // A hotkey gives the same btnclick a click on its button would, and only one.
        QVERIFY(tickUntilRaised(QStringLiteral("btnclick")));
        QCOMPARE(commandArgs(QStringLiteral("btnclick")), QStringList{button});
    }

    // Every action keeps its place in every state; the actions a state does not offer are disabled.
    void buttonsKeepTheirPlaceInEveryState()
    {
        QQuickItem* bar = child(QStringLiteral("controlBar"));
        const QStringList actions{"btnPre", "btnNext", "btnStart", "btnStop", "btnClear", "btnCancel", "btnGiveUp", "btnAdd",
                                "btnPlayLuck", "scroll", "playEnd", "btnLstOut", "btnLstPrt", "sound", "screen", "btnExit"};
        // Left and right edge of each button (the bar itself may slide down out of view while it rests).
        auto places = [&] {
            QList<QPair<double, double>> spans;
            for (const QString& name : actions) {
                QQuickItem* button = findItem(bar, QStringLiteral("button_") + name);
                const QRectF r = button ? sceneRect(button) : QRectF();
                // A button that cannot be found gives an empty span at 0, which makes the
                // comparisons with idle fail.
                spans << qMakePair(r.left(), r.right());
            }
            return spans;
        };
        auto enabled = [&] {
            QStringList names;
            for (const QString& name : actions)
                if (findItem(bar, QStringLiteral("button_") + name)->isEnabled())
                    names << name;
            return names;
        };
        for (const QString& name : actions) {
            const QRectF r = sceneRect(findItem(bar, QStringLiteral("button_") + name));
            // Every button has a size and lies inside the 1920 x 1080 window.
            QVERIFY2(!r.isEmpty() && QRectF(0, 0, 1920, 1080).contains(r), qPrintable(name));
        }
        const QList<QPair<double, double>> idle = places();
        for (int i = 1; i < idle.size(); ++i)
            QVERIFY(idle.at(i).first >= idle.at(i - 1).second);

        // "撤消中奖" only while the host says there is a batch to undo.
        const QStringList idleActions{"btnPre", "btnNext", "btnStart", "btnGiveUp", "btnAdd", "btnPlayLuck",
                                      "btnLstOut", "btnLstPrt", "sound", "screen", "btnExit"};
        QStringList withCancel = idleActions;
        // Index 3 puts btnCancel right after btnStart, where it falls in the actions order that
        // enabled() follows.
        withCancel.insert(3, QStringLiteral("btnCancel"));
        QCOMPARE(enabled(), idleActions);
        // Drawing, then landing on the result after Stop, then idle again.
        startDraw(0, 3, names(3, QString()));
        QCOMPARE(places(), idle);
        // Drawing offers only stop, clear, sound and screen.
        QCOMPARE(enabled(), (QStringList{"btnStop", "btnClear", "sound", "screen"}));
        pushNames(0, 3, 2);
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        QCOMPARE(places(), idle);
        // While landing, only sound and screen are offered.
        QCOMPARE(enabled(), (QStringList{"sound", "screen"}));
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub")));
        QCOMPARE(places(), idle);
        QCOMPARE(enabled(), idleActions);
        set(QStringLiteral("vbCanCancel"), QStringLiteral("yes"));
        QCOMPARE(places(), idle);
        QCOMPARE(enabled(), withCancel);
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        QCOMPARE(places(), idle);
        QCOMPARE(enabled(), (QStringList{"scroll", "playEnd", "sound", "screen"}));
        set(QStringLiteral("changBtn"), QStringLiteral("defulte"));
        QCOMPARE(enabled(), withCancel);
        set(QStringLiteral("vbCanCancel"), QStringLiteral("no"));
        QCOMPARE(enabled(), idleActions);
        // Captions that change (mute, window) keep the places too.
        set(QStringLiteral("vbCallMusic"), QStringLiteral("yes"));
        set(QStringLiteral("vbCallScreen"), QStringLiteral("no"));
        // The two hotkeys give two presses; after 300 ms more there are still exactly two.
        QVERIFY(tickUntilRaised(QStringLiteral("btnclick"), 2));
        m_clock.advance(300);
        QCOMPARE(commandCount(QStringLiteral("btnclick")), 2);
        // The changed captions do not move any button.
        QCOMPARE(places(), idle);

        // A click reports an enabled button; a click on a disabled one does nothing.
        auto click = [&](const QString& name) {
            const QPointF centre = sceneRect(findItem(bar, QStringLiteral("button_") + name)).center();
            QTest::mouseClick(m_stage->widget(), Qt::LeftButton, {}, centre.toPoint());
        };
        click(QStringLiteral("btnStart"));
        QVERIFY(tickUntilRaised(QStringLiteral("btnclick"), 3));
        // The click in idle is the third press recorded.
        QCOMPARE(commandArgs(QStringLiteral("btnclick")).last(), QStringLiteral("btnStart"));
        set(QStringLiteral("changBtn"), QStringLiteral("start"));
        click(QStringLiteral("btnStart"));
        click(QStringLiteral("btnPlayLuck"));
        m_clock.advance(300);
        QCOMPARE(commandArgs(QStringLiteral("btnclick")).size(), 3);
        shot(QStringLiteral("buttons-drawing"));
    }

    // A batch the host could not record keeps its winners on screen under a notice, until the host says so.
    void unsavedBatchIsMarked()
    {
        QQuickItem* mark = child(QStringLiteral("unsavedMark"));
        QVERIFY(mark);
        QVERIFY(!mark->isVisible());
        startDraw(0, 3, names(3, QString()));
        pushNames(0, 3, 2);
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        set(QStringLiteral("vbUnsaved"), QStringLiteral("yes"));
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub")));
        QVERIFY(mark->isVisible());
        const QRectF r = sceneRect(mark);
        QVERIFY(QRectF(0, 0, 1920, 1080).contains(r));
        for (QQuickItem* block : blockItems())
            QVERIFY2(!sceneRect(block).intersects(r), "the notice covers a winner");
        shot(QStringLiteral("unsaved-batch"));
        set(QStringLiteral("vbUnsaved"), QStringLiteral("no"));
        // The host's "no" removes the notice at once.
        QVERIFY(!mark->isVisible());
    }

    // Screen readers and automation find every button of the draw screen by the caption it shows.
    void buttonsHaveAccessibleNames()
    {
        // Captions map to the suffix of each button's object name; QMap keeps its keys sorted, so
        // comparing keys() compares the two sets of captions.
        const QMap<QString, QString> captions{
            {"上一奖项", "btnPre"},   {"下一奖项", "btnNext"},   {"开始抽奖", "btnStart"}, {"停 止", "btnStop"},
            {"取消滚动", "btnClear"}, {"撤消中奖", "btnCancel"}, {"弃奖", "btnGiveUp"},    {"补奖", "btnAdd"},
            {"中奖播放", "btnPlayLuck"}, {"暂停滚动", "scroll"}, {"结束播放", "playEnd"},  {"导出名单", "btnLstOut"},
            {"打印名单", "btnLstPrt"}, {"静音", "sound"},        {"窗口", "screen"},       {"退出", "btnExit"}};
        QMap<QString, QQuickItem*> buttons;
        collectAccessibleButtons(m_stage->rootItem(), buttons);
        QCOMPARE(buttons.keys(), captions.keys());
        for (auto it = captions.begin(); it != captions.end(); ++it)
            QCOMPARE(buttons.value(it.key())->objectName(), QStringLiteral("button_") + it.value());
        // The accessible press acts like a click.
        QAccessible::queryAccessibleInterface(buttons.value(QStringLiteral("开始抽奖")))
            ->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(tickUntilRaised(QStringLiteral("btnclick")));
        QCOMPARE(commandArgs(QStringLiteral("btnclick")), QStringList{QStringLiteral("btnStart")});
        // A changed caption is the new name.
        set(QStringLiteral("vbCallMusic"), QStringLiteral("yes"));
        buttons.clear();
        collectAccessibleButtons(m_stage->rootItem(), buttons);
        // After the music hotkey, the sound button's name is its new caption.
        QVERIFY(buttons.contains(QStringLiteral("开启声音")));
    }

    // The buttons a state does not offer tell assistive tools they are disabled, the others enabled, as the
    // state changes; names and presses stay.
    void buttonsReportTheirStateToAssistiveTools_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("drawing") << "start" << QStringList{"停 止", "取消滚动", "静音", "窗口"};
        QTest::newRow("landing") << "stop" << QStringList{"静音", "窗口"};
        QTest::newRow("playback") << "luckplay" << QStringList{"暂停滚动", "结束播放", "静音", "窗口"};
    }
    void buttonsReportTheirStateToAssistiveTools()
    {
        QFETCH(QString, set);
        QFETCH(QStringList, enabled);
        QList<QAccessibleInterface*> buttons;
        collectToolButtons(QAccessible::queryAccessibleInterface(m_stage->widget()), buttons);
        // All 16 bar buttons are reachable by walking down from the widget.
        QCOMPARE(buttons.size(), 16);
        const QStringList idle{"上一奖项", "下一奖项", "开始抽奖", "弃奖", "补奖", "中奖播放",
                               "导出名单", "打印名单", "静音", "窗口", "退出"};
        QCOMPARE(enabledNames(buttons), idle);

        // The fetched QString named set hides the member function, hence this->set.
        this->set(QStringLiteral("changBtn"), set);
        QCOMPARE(enabledNames(buttons), enabled);
        for (QAccessibleInterface* button : buttons)
            QVERIFY2(!button->rect().isEmpty(), qPrintable(button->text(QAccessible::Name)));
        // Back to idle.
        this->set(QStringLiteral("changBtn"), QStringLiteral("defulte"));
        QCOMPARE(enabledNames(buttons), idle);
        this->set(QStringLiteral("changBtn"), set);

        // A disabled button's press does nothing; an enabled one's acts.
        for (QAccessibleInterface* button : buttons)
            if (button->state().disabled || button->text(QAccessible::Name) == QStringLiteral("静音"))
                button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        m_clock.advance(300);
        QCOMPARE(commandArgs(QStringLiteral("btnclick")), QStringList{QStringLiteral("btnSoundOn")});
    }

    // The roll asks for prize after prize, then holds on the last one until the operator ends it.
    void playbackRollsPrizeAfterPrizeAndHoldsOnTheLast()
    {
        const StageCodec::PlaybackStyle style = redPlaybackStyle();
        // Prize number n brings names from index n × 5 and ids from n × 100; prize 2 with 6
        // winners gets names 10 to 15 and ids 200 to 205.
        auto prize = [&](const QString& title, int number, int winners) {
            return playbackValue(style, title, number, names(winners, QString(), number * 5), number * 100);
        };
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbLuckPlay"), prize(QStringLiteral("特等奖  奖品∶新能源汽车"), 1, 1));
        QQuickItem* roll = child(QStringLiteral("winnerPlayback"));
        QVERIFY(roll->property("open").toBool());
        // Calls the roll's step slot in 0.1 s increments, driving the roll directly rather than
        // through the clock; the float loop gives about ten calls per second.
        auto step = [&](double seconds) {
            for (double t = 0; t < seconds; t += 0.1)
                QMetaObject::invokeMethod(roll, "step", Q_ARG(QVariant, 0.1));
        };
        step(3);
        // After rolling the first prize the movie asks the host for the next one with
        // callLoadPlay.
        QCOMPARE(commandCount(QStringLiteral("callLoadPlay")), 1);
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbLuckPlay1"), prize(QStringLiteral("一等奖  奖品∶笔记本电脑"), 2, 6));
        step(2.5);
        QCOMPARE(commandCount(QStringLiteral("callLoadPlay")), 2);
        set(QStringLiteral("vbLuckPlay1"), prize(QStringLiteral("二等奖  奖品∶智能手机"), 3, 20));
        m_clock.advance(600);
        shot(QStringLiteral("playback"));
        step(60);
        QCOMPARE(commandCount(QStringLiteral("callLoadPlay")), 3);
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbStartScroll"), QStringLiteral("yes"));
        step(120);
        QCOMPARE(commandCount(QStringLiteral("luckplaystop")), 0);
        QVERIFY(roll->property("open").toBool());
        QVERIFY(roll->property("holding").toBool());
        // The last prize stays in view: its title and its last names are on the panel.
        QList<QQuickItem*> shownNames;
        collectNamed(roll, QStringLiteral("playbackName"), shownNames);
        const QRectF window(0, 0, 1920, 1080);
        // The last listed name lies inside the window.
        QVERIFY(window.contains(sceneRect(shownNames.last())));
        step(60);
        QCOMPARE(commandCount(QStringLiteral("luckplaystop")), 0);
        set(QStringLiteral("vbCallPlay"), QStringLiteral("no"));
        // The host's "no" ends the playback at once, with a single luckplaystop.
        QCOMPARE(commandCount(QStringLiteral("luckplaystop")), 1);
        QVERIFY(!roll->property("open").toBool());
    }

    // Long names shrink to the cell instead of being cut; a winner without a photo shows the initial.
    void playbackFitsLongNamesAndShowsInitials_data()
    {
        QTest::addColumn<int>("luckType");
        QTest::newRow("names") << 0;
        QTest::newRow("photos and names") << 2;
    }
    void playbackFitsLongNamesAndShowsInitials()
    {
        QFETCH(int, luckType);
        StageCodec::PlaybackStyle style = redPlaybackStyle();
        // field5 selects names only (0) or photos and names (2), like the block draws.
        style.field5 = luckType;
        const QStringList winners{QStringLiteral("阿卜杜热合曼·买买提明"), QStringLiteral("王伟"),
                                  QStringLiteral("欧阳娜娜"), QStringLiteral("Maximilian Alexander Richter"),
                                  QStringLiteral("司马相如"), QStringLiteral("古丽米热·艾则孜"), QStringLiteral("张敏"),
                                  QStringLiteral("诸葛晓燕")};
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbLuckPlay"), playbackValue(style, QStringLiteral("一等奖  奖品∶平板电脑"), 1, winners, 9001));
        m_clock.advance(500);
        QQuickItem* roll = child(QStringLiteral("winnerPlayback"));
        QList<QQuickItem*> shownNames;
        collectNamed(roll, QStringLiteral("playbackName"), shownNames);
        QCOMPARE(shownNames.size(), winners.size());
        for (QQuickItem* name : shownNames) {
            // No name is cut, and its drawn text is at most a pixel wider than its item.
            QCOMPARE(name->property("truncated").toBool(), false);
            QVERIFY2(name->property("contentWidth").toReal() <= name->width() + 1, qPrintable(name->property("text").toString()));
        }
        QList<QQuickItem*> discs;
        collectNamed(roll, QStringLiteral("initialDisc"), discs);
        int shownDiscs = 0;
        for (QQuickItem* disc : discs)
            shownDiscs += disc->isVisible();
        // No photos were preloaded, so in photo mode each of the 8 winners shows an initial disc;
        // without photos none does.
        QCOMPARE(shownDiscs, luckType == 0 ? 0 : winners.size());
        if (luckType == 0)
            shot(QStringLiteral("playback-long-names"));
    }

    // Playback photos have the blocks' rounded corners: the cell shows through at a photo's corner.
    void playbackPhotosHaveRoundedCorners()
    {
        preloadPhotos(8);
        StageCodec::PlaybackStyle style = redPlaybackStyle();
        style.field5 = 2;
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbLuckPlay"), playbackValue(style, QStringLiteral("一等奖"), 1, names(8, QString()), 1));
        m_clock.advance(800);
        QList<QQuickItem*> photos;
        collectNamed(child(QStringLiteral("winnerPlayback")), QStringLiteral("playbackPhoto"), photos);
        QCOMPARE(photos.size(), 8);
        for (QQuickItem* photo : photos) {
            // Photos are requested with the "?r=" parameter that asks the provider for rounded
            // corners.
            QVERIFY2(photo->property("source").toString().contains(QStringLiteral("?r=")),
                     qPrintable(photo->property("source").toString()));
            // Waits real time until each image is loaded.
            QTRY_COMPARE(photo->property("status").toInt(), 1);   // Image.Ready
        }
        QQuickItem* photo = photos.first();
        const double paintedW = photo->property("paintedWidth").toReal();
        const double paintedH = photo->property("paintedHeight").toReal();
        // The painted picture is centred in its item, so its top left lies half the spare width
        // and height in.
        const QPointF topLeft = photo->mapToScene(QPointF((photo->width() - paintedW) / 2, (photo->height() - paintedH) / 2));
        const int id = photo->property("source").toString().section(QLatin1Char('/'), -1).section(QLatin1Char('?'), 0, 0).toInt();
        // Recomputed with preloadPhotos' formula, so the expected colour matches the one that was
        // painted.
        const QColor fill = QColor::fromHsv((id * 29) % 360, 120, 230);   // the photo's background (preloadPhotos)
        auto distance = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        };
        const QImage shown = m_stage->grab();
        const QColor corner = shown.pixelColor((topLeft + QPointF(1, 1)).toPoint());
        const QColor edge = shown.pixelColor((topLeft + QPointF(paintedW / 2, 2)).toPoint());
        // Two pixels down in the middle of the top edge shows the photo's background.
        QVERIFY2(distance(edge, fill) < 40, qPrintable(edge.name()));
        // One pixel in from the corner shows something else, since the corner was cut away.
        QVERIFY2(distance(corner, fill) > 60, qPrintable(corner.name()));
        shot(QStringLiteral("playback-photos"));
    }

    void playbackEndsOnRequest()
    {
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        StageCodec::Playback p;
        // A playback without a style: ending it must still work.
        p.prize = StageCodec::Playback::Prize{QStringLiteral("三等奖"), 1, {QStringLiteral("王伟")}, {7}};
        set(QStringLiteral("vbLuckPlay"), StageCodec::encode(p));
        set(QStringLiteral("vbCallPlay"), QStringLiteral("no"));
        // The end takes effect at once, without ticking the clock.
        QCOMPARE(commandCount(QStringLiteral("luckplaystop")), 1);
        QVERIFY(!child(QStringLiteral("winnerPlayback"))->property("open").toBool());
    }

    // The "恭喜中奖" banner rests above the first row: no winner is ever under it. A long name shrinks
    // alone; a large photo batch fills the box.
    void bannerNeverCoversAWinner_data()
    {
        QTest::addColumn<int>("luckType");
        QTest::addColumn<QStringList>("winners");
        QTest::addColumn<QString>("shotName");
        QStringList withLong{QStringLiteral("王伟"), QStringLiteral("李秀英"), QStringLiteral("阿卜杜热合曼·买买提明"),
                             QStringLiteral("张敏"), QStringLiteral("刘洋")};
        QTest::newRow("one long name") << 0 << withLong << "reveal-long-name";
        QTest::newRow("40 photos") << 2 << names(40, QString()) << "reveal-40-photos";
        QTest::newRow("60 photos") << 2 << names(60, QString()) << "";
        QTest::newRow("100 names") << 0 << names(100, QString()) << "";
    }
    void bannerNeverCoversAWinner()
    {
        QFETCH(int, luckType);
        QFETCH(QStringList, winners);
        QFETCH(QString, shotName);
        // Photo draws need the pictures preloaded before the draw starts.
        if (luckType > 0)
            preloadPhotos(int(winners.size()));
        // The blocks are sized for a three-character sample, so the longest name has to shrink on
        // its own.
        drawAndReveal(luckType, int(winners.size()), winners, QStringLiteral("李秀英"));
        m_clock.advance(400);
        QQuickItem* banner = child(QStringLiteral("banner"));
        // The banner has faded in before it is measured.
        QVERIFY(banner->opacity() > 0.9);
        const QRectF bannerRect = sceneRect(banner);
        const QRectF box = sceneRect(m_stage->element(QStringLiteral("ssm_Tovras")));
        double bottom = 0;
        QList<double> scales;
        for (QQuickItem* block : blockItems()) {
            const QRectF r = sceneRect(block);
            QVERIFY2(!bannerRect.intersects(r), qPrintable(block->property("name").toString()));
            QVERIFY(box.contains(r));
            bottom = std::max(bottom, r.bottom());
            QQuickItem* label = findItem(block, QStringLiteral("blockName"));
            // Name width and scale are checked for luck types other than 1; the data here uses
            // only 0 and 2.
            if (luckType != 1) {
                QVERIFY2(sceneRect(label).width() <= r.width() + 1, qPrintable(label->property("text").toString()));
                scales << label->scale();
            }
        }
        const double fontPx = child(QStringLiteral("drawBlocks"))->property("blockFontPx").toReal();
        if (winners.size() == 5) {
            // Sized for the usual names: large, two columns or more; only the long name is smaller.
            QVERIFY2(fontPx > 80, qPrintable(QString::number(fontPx)));
            // Four of the five names are at full size; only the long one is scaled down.
            QCOMPARE(scales.count(1.0), 4);
        } else if (luckType == 2) {
            // The grid reaches the bottom of the box and the names are as large as the cells allow.
            QVERIFY2(bottom > box.bottom() - 0.08 * box.height(), qPrintable(QString::number(bottom)));
            QVERIFY2(fontPx >= 20, qPrintable(QString::number(fontPx)));
        }
        if (!shotName.isEmpty())
            shot(shotName);
    }

    // A page of another shape is scaled evenly and centred; the margins show its background.
    void evenScaleCentresThePage()
    {
        // 140.625 % turns the 1024 x 768 page into 1440 x 1080 (768 × 1.40625 = 1080), which
        // leaves (1920 − 1440) / 2 = 240 pixels on each side.
        openPage(QStringLiteral("蓝色星空"), QStringLiteral("140.625|140.625"));
        QQuickItem* box = m_stage->element(QStringLiteral("ssm_Tovras"));
        // Box at 300,170 of the 1024 x 768 page; the page 1440 x 1080 in the middle of 1920 x 1080.
        QCOMPARE(box->mapToScene(QPointF(0, 0)), QPointF(240 + 300 * 1.40625, 170 * 1.40625));
        QVERIFY(child(QStringLiteral("pageMargins"))->isVisible());
        m_clock.advance(300);
        shot(QStringLiteral("page-1024-on-16-9"));
    }

    void photosArePreloadedScaledDown()
    {
        preloadPhotos(12);
        UserPictureCache* cache = m_stage->pictureCache();
        // Each of the 12 pictures was stored.
        QCOMPARE(cache->count(), 12);
        const QImage stored = cache->picture(5);
        // The 900 x 1200 pictures are stored at most 320 x 400.
        QVERIFY(stored.width() <= 320 && stored.height() <= 400);
        // Under 40000 bytes a picture on average: 480000 for all 12.
        QVERIFY(cache->storedBytes() < 12 * 40000);

        QStringList winners = names(8, QString());
        startDraw(2, 8, winners, 1);
        set(QStringLiteral("vbPushLst"), resultList(2, names(8, QString(), 4), 3));
        m_clock.advance(300);
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub")));
        m_clock.advance(1500);
        shot(QStringLiteral("photo-mode"));
        // Drawing and landing do not trigger a second preload.
        QCOMPARE(commandCount(QStringLiteral("loaduserok")), 1);
    }

    void noPhotoListStillReportsOnce()
    {
        set(QStringLiteral("gotoPlay2"), QStringLiteral("go"));
        QVERIFY(tickUntilRaised(QStringLiteral("loaduserok")));
        m_clock.advance(100);
        // Even with no photo list the movie answers exactly one "ok".
        QCOMPARE(commandArgs(QStringLiteral("loaduserok")), QStringList{QStringLiteral("ok")});
        QCOMPARE(commandCount(QStringLiteral("loaduserok")), 1);
    }

    // A batch larger than a screen shows legibly lands as pages of 200 blocks; the names stay with the
    // host until the landing asks for them.
    void aLargeBatchLandsAsPages()
    {
        const QStringList winners = names(250, QStringLiteral("第%1位"));
        // Many more places than winners: the blocks are laid out for the 250 winners found.
        startDraw(0, 999999, winners);
        QQuickItem* blocks = child(QStringLiteral("drawBlocks"));
        // At most 200 a page, fewer where names would fall below the legible floor; pages of even size.
        const int perPage = blocks->property("count").toInt();
        const int pages = blocks->property("pages").toInt();
        QVERIFY2(perPage <= 200 && perPage >= 40, qPrintable(QString::number(perPage)));
        QCOMPARE(blocks->property("total").toInt(), 250);
        // The page count rounds up: 125 a page gives 2 pages.
        QCOMPARE(pages, (250 + perPage - 1) / perPage);
        QVERIFY(pages >= 2);
        // Pages are evenly sized. With 125 a page the last page holds 125, at least 124, and
        // passes. With 126 a page it would hold 124, less than 125, and fail.
        QVERIFY(250 - (pages - 1) * perPage >= perPage - (pages - 1));   // the last page nearly full
        QCOMPARE(blockItems().size(), perPage);
        pushNames(0, perPage, 2);
        for (const QString& text : sceneTexts())
            QVERIFY2(!text.contains(QStringLiteral("第1位")), qPrintable(text));
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        // Up to 20 s of movie time for a full page of blocks to land.
        QVERIFY(tickUntilRaised(QStringLiteral("stoplucksub"), 1, 20000));
        auto shownNames = [&] {
            QStringList shown;
            for (QQuickItem* block : blockItems())
                if (block->property("landed").toBool() && !block->property("empty").toBool())
                    shown << block->property("name").toString();
            return shown;
        };
        // The landing shows the first page: the first perPage winners in order.
        QCOMPARE(shownNames(), winners.mid(0, perPage));
        QCOMPARE(child(QStringLiteral("blockPages"))->property("text").toString(),
                 QStringLiteral("第 1 / %1 页 · 本批共 250 位中奖者").arg(pages));
        shot(QStringLiteral("large-batch-page"));
        // The page timer's step: the next page, and after the last the first page again.
        QMetaObject::invokeMethod(blocks, "showPage", Q_ARG(QVariant, 1));
        QCOMPARE(shownNames(), winners.mid(perPage, perPage));
        QMetaObject::invokeMethod(blocks, "showPage", Q_ARG(QVariant, pages - 1));
        QCOMPARE(shownNames(), winners.mid((pages - 1) * perPage));
        QMetaObject::invokeMethod(blocks, "showPage", Q_ARG(QVariant, pages));
        QCOMPARE(shownNames(), winners.mid(0, perPage));
        // Paging does not report the result again.
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 1);
    }

    // The bar shows only under the pointer: it comes up on any movement in the bottom band, stays while the
    // pointer rests on 开始抽奖, leaves a moment after the pointer went, and a click where it was hidden
    // only brings it back. Hotkeys press its buttons without bringing it up; with the operator console
    // open it never shows. (Real pointer events: tst_drawbarpointer.)
    void barShowsOnlyUnderThePointer()
    {
        QQuickItem* bar = child(QStringLiteral("controlBar"));
        QWidget* view = m_stage->widget();
        auto shown = [bar] { return bar->property("shown").toBool(); };
        const QPoint onStart = sceneRect(child(QStringLiteral("button_btnStart"))).center().toPoint();
        QTest::mouseMove(view, onStart);
        // Waits real time until the movie has seen the pointer move.
        QTRY_COMPARE(m_stage->rootItem()->property("pointerY").toInt(), onStart.y());
        // Ten seconds resting on the start button: the bar stays.
        m_clock.advance(10000);
        QVERIFY(shown());

        QTest::mouseMove(view, QPoint(960, 300));
        QTRY_COMPARE(m_stage->rootItem()->property("pointerY").toInt(), 300);
        m_clock.advance(2000);
        // Two seconds after the pointer left the bottom, the bar is gone.
        QVERIFY(!shown());
        // A hotkey presses its button; the bar stays away.
        set(QStringLiteral("vbCallMusic"), QStringLiteral("yes"));
        QVERIFY(tickUntilRaised(QStringLiteral("btnclick")));
        QVERIFY(!shown());

        // Along the bottom edge, well below the bar's buttons.
        QTest::mouseMove(view, QPoint(30, 1078));
        QTRY_VERIFY(shown());
        QTest::mouseMove(view, QPoint(960, 300));
        QTRY_COMPARE(m_stage->rootItem()->property("pointerY").toInt(), 300);
        m_clock.advance(2000);
        QVERIFY(!shown());

        // A click on the hidden 开始抽奖 (no movement before it) brings the bar back and starts nothing.
        QTest::mouseClick(view, Qt::LeftButton, {}, onStart);
        QTRY_VERIFY(shown());
        m_clock.advance(400);
        // The click on the hidden bar pressed nothing: the only press so far is the earlier
        // hotkey's.
        QCOMPARE(commandArgs(QStringLiteral("btnclick")), QStringList{QStringLiteral("btnSoundOn")});
        // In view, the same click acts.
        QTest::mouseClick(view, Qt::LeftButton, {}, onStart);
        // The hotkey's press and this click make two.
        QVERIFY(tickUntilRaised(QStringLiteral("btnclick"), 2));
        QCOMPARE(commandArgs(QStringLiteral("btnclick")).last(), QStringLiteral("btnStart"));

        // The console runs the draw: no bar on this window, wherever the pointer goes.
        m_stage->drawProtocol()->setConsoleOpen(true);
        QTest::mouseMove(view, onStart);
        QTRY_COMPARE(m_stage->rootItem()->property("pointerY").toInt(), onStart.y());
        m_clock.advance(400);
        // With the console open the bar neither slides in nor stays visible.
        QVERIFY(!shown());
        QVERIFY(!bar->isVisible());
        QTest::mouseClick(view, Qt::LeftButton, {}, onStart);
        m_clock.advance(400);
        // A click on the start button's spot presses nothing: still two presses.
        QCOMPARE(commandCount(QStringLiteral("btnclick")), 2);
    }

    // A very long name wraps onto more lines before it shrinks; among 40 blocks it stops at the legible floor
    // and ends in "…", as the lone winner it wraps whole.
    void longNamesWrapBeforeTheyShrink_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("least");   // rendered size against a short name's, at least
        QTest::newRow("40 blocks") << 40 << 0.3;
        QTest::newRow("lone winner") << 1 << 0.55;
    }
    void longNamesWrapBeforeTheyShrink()
    {
        QFETCH(int, count);
        QFETCH(double, least);
        const QString longName = QStringLiteral("阿卜杜热合曼·买买提明·艾合买提江·吐尔逊巴依");
        QStringList winners = names(count, QString());
        // Only the first winner has the long name; the others are ordinary.
        winners[0] = longName;
        drawAndReveal(0, count, winners, QStringLiteral("李秀英"));
        QQuickItem* longBlock = blockItems().first();
        QCOMPARE(longBlock->property("name").toString(), longName);
        QList<QQuickItem*> labels;
        collectNamed(longBlock, QStringLiteral("blockName"), labels);
        QQuickItem* label = labels.first();
        const double fontPx = longBlock->property("fontPx").toReal();
        // The size the name is drawn at: the font's pixel size times the label's scale.
        const double rendered = label->property("font").value<QFont>().pixelSize() * label->scale();
        // Wrapped, or at the legible floor (3 % of the screen's height among 40 blocks) cut with "…".
        QVERIFY2(label->property("lineCount").toInt() >= 2 || label->property("truncated").toBool(),
                 qPrintable(QString::number(label->property("lineCount").toInt())));
        QVERIFY2(rendered >= least * fontPx, qPrintable(QStringLiteral("%1 of %2 px").arg(rendered).arg(fontPx)));
        // The floor is 3 % of 1080, 32.4 px, less half a pixel of tolerance.
        QVERIFY2(rendered >= 0.03 * 1080 - 0.5, qPrintable(QString::number(rendered)));
        // Among 40 blocks the name is cut; alone it fits whole.
        QCOMPARE(label->property("truncated").toBool(), count > 1);
        // The wrapped name stays inside its block.
        QVERIFY(sceneRect(longBlock).adjusted(-1, -1, 1, 1).contains(sceneRect(label)));
        shot(QStringLiteral("long-name-%1").arg(count));
    }

    static QQuickItem* nameLabel(QQuickItem* block)
    {
        QList<QQuickItem*> labels;
        collectNamed(block, QStringLiteral("blockName"), labels);
        return labels.value(0);
    }
    // The label's lines as its text layout breaks them (the word joiners that hold characters together left out).
    static QStringList laidOutLines(QQuickItem* label)
    {
        // Lines are recomputed from the label's own text, font and width with word-or-anywhere
        // wrapping, so the breaks can be inspected where the label does not expose them.
        const QString text = label->property("text").toString();
        QTextLayout layout(text, label->property("font").value<QFont>());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->width());
            lines << text.mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
        layout.endLayout();
        return lines;
    }

    // Full batches at 1920 x 1080: every name at least 3 % of the screen's height among 40 blocks and 2 % from
    // 100 on, photos or not; a name too long for that is cut with "…" and stays inside its block.
    void namesStayLegibleInFullBatches_data()
    {
        QTest::addColumn<int>("luckType");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("floorShare");
        QTest::addColumn<QString>("shotName");
        QTest::newRow("40 photos") << 2 << 40 << 0.03 << "legible-40-photos";
        QTest::newRow("100 photos") << 2 << 100 << 0.02 << "legible-100-photos";
        QTest::newRow("250 photos") << 2 << 250 << 0.02 << "legible-250-photos";
        QTest::newRow("40 names") << 0 << 40 << 0.03 << "";
        QTest::newRow("250 names") << 0 << 250 << 0.02 << "legible-250-names";
    }
    void namesStayLegibleInFullBatches()
    {
        QFETCH(int, luckType);
        QFETCH(int, count);
        QFETCH(double, floorShare);
        QFETCH(QString, shotName);
        QStringList winners = names(count, QString());
        const QString longLatin = QStringLiteral("Maximilian Alexander von Richter-Hohenstein");   // 43 characters
        winners[0] = QStringLiteral("Bartholomew Christopher Lee");   // 27 characters
        winners[1] = longLatin;
        winners[2] = QStringLiteral("阿卜杜热合曼·买买提明·艾合买提江");
        winners[3] = QStringLiteral("Lisa 王丽");
        winners[4] = QStringLiteral("Maria García-López");
        winners[5] = QStringLiteral("阿***明");   // masked as the engine masks it
        winners[6] = QStringLiteral("M***n");
        if (luckType > 0)
            preloadPhotos(count);
        drawAndReveal(luckType, count, winners, QStringLiteral("欧阳志明"));
        // 0.03 × 1080 = 32.4 px for 40 blocks; 0.02 × 1080 = 21.6 px from 100 on.
        const double floorPx = floorShare * 1080;
        const QList<QQuickItem*> blocks = blockItems();
        QVERIFY(!blocks.isEmpty());
        bool longCut = false;
        for (QQuickItem* block : blocks) {
            // Padding blocks on a page carry no name and are skipped.
            if (block->property("empty").toBool())
                continue;
            QQuickItem* label = nameLabel(block);
            QVERIFY(label);
            const double rendered = label->property("font").value<QFont>().pixelSize() * label->scale();
            const QString name = block->property("name").toString();
            QVERIFY2(rendered >= floorPx - 0.5, qPrintable(QStringLiteral("%1: %2 px, floor %3 px").arg(name).arg(rendered).arg(floorPx)));
            QVERIFY2(sceneRect(block).adjusted(-1, -1, 1, 1).contains(sceneRect(label)), qPrintable(name));
            if (name == longLatin)
                longCut = label->property("truncated").toBool();
        }
        // The 43-character name must have been cut to stay above the floor.
        QVERIFY(longCut);
        // Over 200 winners the batch lands as more than one page, since a page holds at most 200
        // blocks.
        if (count > 200)
            QVERIFY(child(QStringLiteral("drawBlocks"))->property("pages").toInt() > 1);
        if (!shotName.isEmpty())
            shot(shotName);
    }

    // Wrapped names break between words, never inside a Chinese name of two or three characters nor after the
    // hyphen of a word that fits a line.
    void namesBreakBetweenWords_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("24 blocks") << 24;
        QTest::newRow("12 blocks") << 12;
    }
    void namesBreakBetweenWords()
    {
        QFETCH(int, count);
        QStringList winners = names(count, QString());
        winners[0] = QStringLiteral("Lisa Marie 王丽");
        winners[1] = QStringLiteral("李 Ming-Hao Alexander");
        winners[2] = QStringLiteral("Maria Fernanda García-López");
        winners[3] = QStringLiteral("Jean-Pierre 欧阳志");
        drawAndReveal(0, count, winners, QStringLiteral("王丽"));
        const QList<QQuickItem*> blocks = blockItems();
        for (int i = 0; i < 4; ++i) {
            QQuickItem* label = nameLabel(blocks.at(i));
            const QStringList lines = laidOutLines(label);
            const QString name = blocks.at(i)->property("name").toString();
            const int shownLines = label->property("lineCount").toInt();
            const QString where = name + QStringLiteral(": ") + lines.mid(0, shownLines).join(QLatin1Char('/'));
            // Each of the four names was wrapped onto two lines or more, and the recomputed layout
            // has at least as many.
            QVERIFY2(shownLines >= 2 && lines.size() >= shownLines, qPrintable(where));
            const QFontMetricsF metrics(label->property("font").value<QFont>());
            for (int k = 0; k + 1 < shownLines; ++k) {
                const QString end = lines.at(k);
                const QString next = lines.at(k + 1);
                // A break next to a space lies between words and is always allowed.
                if (end.endsWith(QLatin1Char(' ')) || next.startsWith(QLatin1Char(' ')))
                    continue;   // between words
                // Otherwise only after a hyphen whose word is wider than the line, or inside a long Chinese run.
                if (end.endsWith(QLatin1Char('-'))) {
                    // The word across the break is the last word of one line joined to the first
                    // word of the next; it must be wider than the label, or the break came after a
                    // hyphen needlessly.
                    const QString word = end.section(QLatin1Char(' '), -1) + next.section(QLatin1Char(' '), 0, 0);
                    QVERIFY2(metrics.horizontalAdvance(word) > label->width(), qPrintable(where));
                    continue;
                }
                // Any other break must fall between two characters at or above U+3400, where the
                // CJK ideograph blocks begin.
                QVERIFY2(end.back().unicode() >= 0x3400 && next.front().unicode() >= 0x3400, qPrintable(where));
                const QString run = (end.section(QLatin1Char(' '), -1) + next.section(QLatin1Char(' '), 0, 0));
                // The run across the break must be longer than three characters, so names of two
                // or three characters are never split.
                QVERIFY2(run.size() > 3, qPrintable(where));
            }
        }
        shot(QStringLiteral("name-breaks-%1").arg(count));
    }

    // Playback ends on the last prize alone: its title and every name in view, the names sized to the panel.
    void playbackEndsWithTheLastPrizeInView_data()
    {
        QTest::addColumn<int>("lastWinners");
        QTest::addColumn<int>("leastFont");
        QTest::newRow("taller than the panel") << 60 << 32;
        QTest::newRow("a few names") << 6 << 80;
    }
    void playbackEndsWithTheLastPrizeInView()
    {
        QFETCH(int, lastWinners);
        QFETCH(int, leastFont);
        const StageCodec::PlaybackStyle style = redPlaybackStyle();
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbLuckPlay"), playbackValue(style, QStringLiteral("二等奖"), 1, names(12, QString()), 100));
        QQuickItem* roll = child(QStringLiteral("winnerPlayback"));
        auto step = [&](double seconds) {
            for (double t = 0; t < seconds; t += 0.1)
                QMetaObject::invokeMethod(roll, "step", Q_ARG(QVariant, 0.1));
        };
        // The finale is reached only once the roll has run through to the last prize and is
        // holding there.
        step(10);
        set(QStringLiteral("vbLuckPlay1"), playbackValue(style, QStringLiteral("特等奖  奖品∶新能源汽车"), 2,
                                                         names(lastWinners, QString(), 40), 500));
        step(60);
        set(QStringLiteral("vbStartScroll"), QStringLiteral("yes"));
        step(200);
        QVERIFY(roll->property("holding").toBool());
        QQuickItem* finale = child(QStringLiteral("playbackFinale"));
        // Laid out, the last prize rests further down: the roll gets there at its speed, then the finale fades in.
        QVERIFY(tickUntil([&] { return finale->opacity() == 1.0; }, 30000));
        const QRectF panel = sceneRect(finale);
        QQuickItem* title = child(QStringLiteral("finaleTitle"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("特等奖  奖品∶新能源汽车"));
        QVERIFY(panel.contains(sceneRect(title)));
        QList<QQuickItem*> shownNames;
        collectNamed(finale, QStringLiteral("finaleName"), shownNames);
        // Every winner of the last prize is in the finale.
        QCOMPARE(shownNames.size(), lastWinners);
        for (QQuickItem* name : shownNames) {
            QVERIFY(panel.adjusted(-1, -1, 1, 1).contains(sceneRect(name)));
            // 60 names still get at least 32 px, 6 names at least 80 px.
            QVERIFY2(name->property("font").value<QFont>().pixelSize() >= leastFont,
                     qPrintable(QString::number(name->property("font").value<QFont>().pixelSize())));
        }
        shot(QStringLiteral("playback-end-%1").arg(lastWinners));
    }

    // A prize picture keeps its proportions in the square picture element.
    void prizePictureKeepsItsAspectRatio()
    {
        QImage wide(400, 300, QImage::Format_ARGB32);
        wide.fill(Qt::transparent);
        {
            QPainter p(&wide);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0xFFD700));
            // A 300 × 300 circle centred in a 400 × 300 transparent picture, so a stretched
            // picture shows as an oval.
            p.drawEllipse(QRectF(50, 0, 300, 300));
        }
        const QString file = m_home.path() + QStringLiteral("Photos/wide.png");
        QVERIFY(wide.save(file));
        TemplateDatabase db;
        QVERIFY(db.open(m_home.file(QStringLiteral("skin/红色盛典.jsk"))));
        PageRenderer renderer(*m_stage, db, m_home.path(), PageRenderer::Caller::DrawScreen);
        renderer.loadPage();
        set(QStringLiteral("vbAddImg"), renderer.prizePicturePrefix() + file);
        QQuickItem* element = m_stage->element(QStringLiteral("img_jpimgs"));
        QVERIFY(element);
        QList<QQuickItem*> images;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (item->property("paintedWidth").isValid() && item->isVisible())
                images << item;
            for (QQuickItem* c : item->childItems())
                collect(c);
        };
        // Items are collected again on each try, since the picture item appears and sizes only
        // after loading.
        QTRY_VERIFY([&] { images.clear(); collect(element); return !images.isEmpty() && images.first()->property("paintedWidth").toReal() > 0; }());
        QQuickItem* image = images.first();
        const double painted = image->property("paintedWidth").toReal() / image->property("paintedHeight").toReal();
        // 400 / 300 = 1.333…, within 0.02.
        QVERIFY2(qAbs(painted - 4.0 / 3.0) < 0.02, qPrintable(QString::number(painted)));
        shot(QStringLiteral("prize-picture-aspect"));
    }

    // Photos in round blocks are asked for with rounded corners, and the provider cuts them.
    void photosInRoundBlocksHaveRoundedCorners()
    {
        QImage solid(320, 400, QImage::Format_ARGB32_Premultiplied);
        solid.fill(Qt::red);
        // Corners cut at the ratio 0.2 of the picture.
        const QImage rounded = UserPictureProvider::roundedCorners(solid, 0.2);
        QCOMPARE(qAlpha(rounded.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(rounded.pixel(319, 399)), 0);
        // Opposite corners turn transparent; the centre keeps its colour.
        QCOMPARE(rounded.pixel(160, 200), solid.pixel(160, 200));
        preloadPhotos(6);
        // Luck type 1: blocks with photos.
        startDraw(1, 6, names(6, QString()), 1);
        set(QStringLiteral("vbPushLst"), resultList(1, names(6, QString()), 1));
        m_clock.advance(300);
        QList<QQuickItem*> photos;
        collectNamed(child(QStringLiteral("drawBlocks")), QStringLiteral("blockPhoto"), photos);
        QVERIFY(!photos.isEmpty());
        QVERIFY2(photos.first()->property("source").toString().contains(QStringLiteral("?r=")),
                 qPrintable(photos.first()->property("source").toString()));
    }

    // "恭喜中奖" rests below the page's subtitle and above the winners, and follows a change of size.
    void bannerKeepsClearOfTheTitlesAndFollowsTheWindow()
    {
        drawAndReveal(0, 3, names(3, QString()), QStringLiteral("李秀英"));
        QQuickItem* banner = child(QStringLiteral("banner"));
        QVERIFY(tickUntil([&] { return banner->opacity() == 1.0; }));
        m_clock.advance(700);
        auto bannerRect = [&] { return banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height())); };
        const QRectF subtitle = sceneRect(m_stage->element(QStringLiteral("txt_fbt")));
        QVERIFY2(!bannerRect().intersects(subtitle), qPrintable(QStringLiteral("%1 %2").arg(bannerRect().top()).arg(subtitle.bottom())));
        QVERIFY(bannerRect().bottom() <= sceneRect(blockItems().first()).top());
        shot(QStringLiteral("banner-1920"));
        // Windowed at 1280 x 720: the banner comes along, still clear of both.
        m_host->resize(1280, 720);
        m_stage->widget()->resize(1280, 720);
        set(QStringLiteral("vbSetScale"), QStringLiteral("66.66666|66.66666"));
        m_clock.advance(200);
        const QRectF smallSubtitle = sceneRect(m_stage->element(QStringLiteral("txt_fbt")));
        QVERIFY(!bannerRect().intersects(smallSubtitle));
        QVERIFY(bannerRect().bottom() <= sceneRect(blockItems().first()).top());
        // At the smaller size the banner still starts below the subtitle.
        QVERIFY(bannerRect().top() >= smallSubtitle.bottom());
        shot(QStringLiteral("banner-1280"));
    }

    // Playback on a 4:3 page in a 16:9 window dims the margins with the page.
    void playbackDimsTheMarginsToo()
    {
        openPage(QStringLiteral("蓝色星空"), QStringLiteral("140.625|140.625"));
        // The margin dimmer starts transparent.
        QCOMPARE(child(QStringLiteral("marginDim"))->opacity(), 0.0);
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        StageCodec::PlaybackStyle style = redPlaybackStyle();
        style.boxWidth = 717;    // 70 % and 60 % of the 1024 x 768 page
        style.boxHeight = 461;
        style.titleFont.size = 30;
        style.nameFont.size = 22;
        set(QStringLiteral("vbLuckPlay"), playbackValue(style, QStringLiteral("一等奖"), 1, names(8, QString()), 1));
        // Playback dims the margins along with the page.
        QVERIFY(tickUntil([&] { return child(QStringLiteral("marginDim"))->opacity() > 0.5; }));
        shot(QStringLiteral("playback-4-3"));
    }
};

QTEST_MAIN(TestDrawMovie)
#include "tst_drawmovie.moc"
