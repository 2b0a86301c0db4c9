#include "PageRenderer.h"
#include "QuickStage.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"
#include "TestHome.h"
#include "UserPictureCache.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

// The draw-screen movie on the shipped 1920 x 1080 template: the running blocks and their layout, the
// reveal after Stop (never before), the buttons, the winner playback and the photo preload. With
// ORVANTA_SHOTS_DIR set, pictures of each state are saved there.
class TestDrawMovie final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    std::unique_ptr<QWidget> m_host;
    QuickStage* m_stage = nullptr;
    std::unique_ptr<QSignalSpy> m_spy;

    QString shotsDir() const { return qEnvironmentVariable("ORVANTA_SHOTS_DIR"); }
    void shot(const QString& name)
    {
        if (shotsDir().isEmpty())
            return;
        QDir().mkpath(shotsDir());
        QVERIFY(m_stage->grab().save(shotsDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    void set(const QString& name, const QString& value) { m_stage->setVariable(name, value); }

    QQuickItem* child(const QString& objectName) const
    {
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

    static QString resultList(int luckType, const QStringList& names, int firstId = 1)
    {
        StageCodec::ResultList list;
        list.luckType = luckType;
        for (int i = 0; i < names.size(); ++i)
            list.entries.append({firstId + i, names.at(i)});
        return StageCodec::encode(list);
    }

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

    QString blockLayout(int luckType, int count, const QString& sample = QStringLiteral("欧阳志明"))
    {
        TemplateDatabase db;
        if (!db.open(m_home.file(QStringLiteral("skin/红色盛典.jsk"))))
            return {};
        const std::optional<TemplateStyle> style = db.style(QStringLiteral("blockValue"));
        StageCodec::BlockLayout layout;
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
        layout.font = {style->fontName, style->fontColor, style->fontSize, style->textAlpha, style->bold,
                       style->italic, style->underline, style->align, style->shadow};
        return StageCodec::encode(layout);
    }

    // The page of the red template at full size, with a prize loaded, as the draw screen builds it.
    void openPage()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(1920, 1080);
        m_stage = new QuickStage(QuickStage::Movie::Draw, m_host.get());
        m_stage->widget()->resize(1920, 1080);
        m_spy = std::make_unique<QSignalSpy>(m_stage, &Stage::fsCommand);
        m_host->show();
        QTRY_COMPARE(commandCount(QStringLiteral("loadok")), 1);
        TemplateDatabase db;
        QVERIFY(db.open(m_home.file(QStringLiteral("skin/红色盛典.jsk"))));
        PageRenderer renderer(*m_stage, db, m_home.path(), PageRenderer::Caller::DrawScreen);
        renderer.setTitles(QStringLiteral("2027年度盛典 幸运大抽奖"), QStringLiteral("好运连连 · 惊喜不断"));
        renderer.setLuckDelay(0);
        QVERIFY(renderer.sendBackground());
        renderer.loadPage();
        set(QStringLiteral("vbSetScale"), QStringLiteral("100|100"));
        set(QStringLiteral("vbLoadJx"), StageCodec::encode(StageCodec::PrizeInfo{
                                            QStringLiteral("一等奖"), 10, 3, 10, QStringLiteral("笔记本电脑"), QString()}));
        set(QStringLiteral("vbAddImg"), renderer.prizePicturePrefix() + m_home.path() + QStringLiteral("skin/sPhoto/红色盛典_奖品.png"));
        set(QStringLiteral("updateLuckLst"), QStringLiteral("当前奖项暂无获奖名单..."));
        QTest::qWait(50);
    }

    // Start as the engine sends it; the movie answers the blocks with "blocksetok".
    void startDraw(int luckType, int count, const QStringList& winners, int firstId = 1)
    {
        set(QStringLiteral("vbndluck"), resultList(luckType, winners, firstId));
        set(QStringLiteral("vbLoadBlock"), blockLayout(luckType, count));
        set(QStringLiteral("changBtn"), QStringLiteral("start"));
        QTRY_VERIFY(commandArgs(QStringLiteral("blocksetok")).contains(QStringLiteral("ok")));
    }

    void pushNames(int luckType, int count, int rounds)
    {
        for (int round = 0; round < rounds; ++round) {
            set(QStringLiteral("vbPushLst"), resultList(luckType, names(count, QString(), round * count), 1000 + round * count));
            QTest::qWait(60);
        }
    }

    QList<QQuickItem*> blockItems() const
    {
        QList<QQuickItem*> items;
        QQuickItem* blocks = child(QStringLiteral("drawBlocks"));
        for (QQuickItem* item : blocks->childItems())
            if (item->property("landed").isValid())
                items << item;
        return items;
    }

private slots:
    void init() { QVERIFY(m_home.isValid()); openPage(); }
    void cleanup()
    {
        m_spy.reset();
        m_host.reset();
        m_stage = nullptr;
    }

    void idleShowsThePageAndTheButtons()
    {
        QQuickItem* bar = child(QStringLiteral("controlBar"));
        QVERIFY(bar);
        QCOMPARE(bar->property("set").toString(), QStringLiteral("defulte"));
        QVERIFY(findItem(bar, QStringLiteral("button_btnStart")));
        // The bar stays below the draw-list box.
        const QRectF box = m_stage->element(QStringLiteral("ssm_Tovras"))->mapRectToScene(QRectF(0, 0, 1200, 600));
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
        startDraw(0, count, names(count, QStringLiteral("中奖者%1")));
        const QList<QQuickItem*> blocks = blockItems();
        QCOMPARE(blocks.size(), count);
        const QRectF box = m_stage->element(QStringLiteral("ssm_Tovras"))->mapRectToScene(QRectF(0, 0, 1200, 600));
        QFont font(QStringLiteral("黑体"));
        font.setBold(true);
        QList<QRectF> rects;
        for (QQuickItem* block : blocks) {
            const QRectF r = block->mapRectToScene(QRectF(0, 0, block->width(), block->height()));
            QVERIFY2(box.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
            for (const QRectF& other : rects)
                QVERIFY(!other.intersects(r.adjusted(1, 1, -1, -1)));
            rects << r;
            // The sample name at the block's font size fits inside the block.
            font.setPixelSize(int(block->property("fontPx").toReal()));
            QVERIFY(QFontMetricsF(font).horizontalAdvance(QStringLiteral("欧阳志明")) < r.width());
        }
        // Together the blocks use a good part of the box.
        double area = 0;
        for (const QRectF& r : rects)
            area += r.width() * r.height();
        QVERIFY2(area > 0.25 * box.width() * box.height() || count == 1, qPrintable(QString::number(area)));
        pushNames(0, count, 4);
        QTRY_VERIFY(child(QStringLiteral("drawBlocks"))->property("switches").toInt() > 2);
        if (count > 1)
            shot(QStringLiteral("scroll-%1").arg(count));
    }

    void winnersShowOnlyAfterStopAndAreReportedOnce()
    {
        const QStringList winners{QStringLiteral("甲一号"), QStringLiteral("乙二号"), QStringLiteral("丙三号")};
        // Five blocks announced, three winners found.
        startDraw(0, 5, winners, 501);
        pushNames(0, 5, 5);
        for (const QString& text : sceneTexts())
            for (const QString& winner : winners)
                QVERIFY2(!text.contains(winner), qPrintable(text));
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 0);

        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        // Pushes that still arrive during the landing change nothing.
        set(QStringLiteral("vbPushLst"), resultList(0, names(5, QString(), 90), 9000));
        QTRY_COMPARE_WITH_TIMEOUT(commandCount(QStringLiteral("stoplucksub")), 1, 8000);
        QStringList shown;
        for (QQuickItem* block : blockItems())
            if (block->property("landed").toBool())
                shown << block->property("name").toString();
        QCOMPARE(shown, winners);
        // The blocks without a winner are gone.
        int hidden = 0;
        for (QQuickItem* block : blockItems())
            hidden += block->property("empty").toBool();
        QCOMPARE(hidden, 2);
        QTest::qWait(400);
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 1);

        set(QStringLiteral("vbShowBlock"), QStringLiteral("false"));
        QVERIFY(!child(QStringLiteral("drawBlocks"))->isVisible());
    }

    void revealShot()
    {
        if (shotsDir().isEmpty())
            QSKIP("pictures only on request");
        const QStringList winners = names(6, QString(), 3);
        startDraw(0, 6, winners);
        pushNames(0, 6, 3);
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        QTRY_COMPARE_WITH_TIMEOUT(commandCount(QStringLiteral("stoplucksub")), 1, 8000);
        QTest::qWait(150);
        shot(QStringLiteral("reveal"));
        QTest::qWait(2000);
        shot(QStringLiteral("reveal-after"));
    }

    void clearRaisesNothing()
    {
        startDraw(0, 3, names(3, QStringLiteral("赢家%1")));
        pushNames(0, 3, 2);
        set(QStringLiteral("changBtn"), QStringLiteral("clear"));
        QTest::qWait(300);
        QCOMPARE(commandCount(QStringLiteral("stoplucksub")), 0);
        QVERIFY(!child(QStringLiteral("drawBlocks"))->isVisible());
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
        QTRY_COMPARE(commandArgs(QStringLiteral("btnclick")), QStringList{button});
    }

    void buttonSetsFollowChangBtn()
    {
        QQuickItem* bar = child(QStringLiteral("controlBar"));
        // A click reports the button.
        QQuickItem* start = findItem(bar, QStringLiteral("button_btnStart"));
        const QPointF centre = start->mapToScene(QPointF(start->width() / 2, start->height() / 2));
        QTest::mouseClick(m_stage->widget(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(commandArgs(QStringLiteral("btnclick")), QStringList{QStringLiteral("btnStart")});
        set(QStringLiteral("changBtn"), QStringLiteral("start"));
        QVERIFY(findItem(bar, QStringLiteral("button_btnStop")));
        QVERIFY(!findItem(bar, QStringLiteral("button_btnStart")));
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        QVERIFY(findItem(bar, QStringLiteral("button_playEnd")));
        set(QStringLiteral("changBtn"), QStringLiteral("defulte"));
        const QStringList expected{"btnPre", "btnNext", "btnStart", "btnCancel", "btnGiveUp", "btnAdd", "btnPlayLuck",
                                   "btnLstOut", "btnLstPrt", "sound", "screen", "btnExit"};
        for (const QString& name : expected)
            QVERIFY2(findItem(bar, QStringLiteral("button_") + name), qPrintable(name));
    }

    void playbackRollsPrizeAfterPrize()
    {
        StageCodec::Playback playback;
        playback.style.boxWidth = 1536;
        playback.style.boxHeight = 778;
        playback.style.speed = 5;
        playback.style.columns = 4;
        playback.style.maxImgWidth = 160;
        playback.style.maxImgHeight = 200;
        playback.style.titleBgColor = QStringLiteral("0x8B0000");
        playback.style.titleBgAlpha = 85;
        playback.style.titlePadding = 12;
        playback.style.titleFont = {QStringLiteral("黑体"), QStringLiteral("0xFFD86B"), 48, 100, true, false, false, QStringLiteral("center"), 1};
        playback.style.nameBgColor = QStringLiteral("0xFFF6E0");
        playback.style.nameBgAlpha = 92;
        playback.style.namePadding = 8;
        playback.style.nameDotX = 12;
        playback.style.nameDotY = 12;
        playback.style.nameFont = {QStringLiteral("黑体"), QStringLiteral("0x9B111E"), 32, 100, true, false, false, QStringLiteral("center"), 0};
        auto prize = [&](const QString& title, int number, int winners) {
            StageCodec::Playback p = playback;
            StageCodec::Playback::Prize shown{title, number, names(winners, QString(), number * 5), {}};
            for (int i = 0; i < winners; ++i)
                shown.ids << number * 100 + i;
            p.prize = shown;
            return StageCodec::encode(p);
        };
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbLuckPlay"), prize(QStringLiteral("特等奖  奖品∶新能源汽车"), 1, 1));
        QQuickItem* roll = child(QStringLiteral("winnerPlayback"));
        QVERIFY(roll->property("open").toBool());
        auto step = [&](double seconds) {
            for (double t = 0; t < seconds; t += 0.1)
                QMetaObject::invokeMethod(roll, "step", Q_ARG(QVariant, 0.1));
        };
        step(3);
        QCOMPARE(commandCount(QStringLiteral("callLoadPlay")), 1);
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbLuckPlay1"), prize(QStringLiteral("一等奖  奖品∶笔记本电脑"), 2, 6));
        step(2.5);
        QCOMPARE(commandCount(QStringLiteral("callLoadPlay")), 2);
        set(QStringLiteral("vbLuckPlay1"), prize(QStringLiteral("二等奖  奖品∶智能手机"), 3, 20));
        QTest::qWait(600);
        shot(QStringLiteral("playback"));
        step(60);
        QCOMPARE(commandCount(QStringLiteral("callLoadPlay")), 3);
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        set(QStringLiteral("vbStartScroll"), QStringLiteral("yes"));
        QCOMPARE(commandCount(QStringLiteral("luckplaystop")), 0);
        step(60);
        QCOMPARE(commandCount(QStringLiteral("luckplaystop")), 1);
        QVERIFY(!roll->property("open").toBool());
    }

    void playbackEndsOnRequest()
    {
        set(QStringLiteral("changBtn"), QStringLiteral("luckplay"));
        StageCodec::Playback p;
        p.prize = StageCodec::Playback::Prize{QStringLiteral("三等奖"), 1, {QStringLiteral("王伟")}, {7}};
        set(QStringLiteral("vbLuckPlay"), StageCodec::encode(p));
        set(QStringLiteral("vbCallPlay"), QStringLiteral("no"));
        QCOMPARE(commandCount(QStringLiteral("luckplaystop")), 1);
        QVERIFY(!child(QStringLiteral("winnerPlayback"))->property("open").toBool());
    }

    void photosArePreloadedScaledDown()
    {
        QDir().mkpath(m_home.file(QStringLiteral("Photos")));
        QStringList photos;
        for (int id = 1; id <= 12; ++id) {
            QImage image(900, 1200, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((id * 29) % 360, 120, 230));
            QPainter painter(&image);
            painter.setBrush(QColor::fromHsv((id * 29 + 180) % 360, 90, 120));
            painter.drawEllipse(QRect(250, 220, 400, 480));
            painter.drawRoundedRect(QRect(120, 760, 660, 600), 200, 200);
            painter.end();
            const QString relative = QStringLiteral("Photos\\U%1.jpg").arg(id);
            QVERIFY(image.save(m_home.file(QStringLiteral("Photos/U%1.jpg").arg(id))));
            photos << relative;
        }
        set(QStringLiteral("gotoPlay2"), QStringLiteral("go"));
        set(QStringLiteral("loadAllUserPics"), StageCodec::encode(StageCodec::PhotoList{m_home.path(), photos}));
        QTRY_COMPARE(commandArgs(QStringLiteral("loaduserok")), QStringList{QStringLiteral("ok")});
        UserPictureCache* cache = m_stage->pictureCache();
        QCOMPARE(cache->count(), 12);
        const QImage stored = cache->picture(5);
        QVERIFY(stored.width() <= 320 && stored.height() <= 400);
        QVERIFY(cache->storedBytes() < 12 * 40000);

        QStringList winners = names(8, QString());
        startDraw(2, 8, winners, 1);
        set(QStringLiteral("vbPushLst"), resultList(2, names(8, QString(), 4), 3));
        QTest::qWait(300);
        set(QStringLiteral("changBtn"), QStringLiteral("stop"));
        QTRY_COMPARE_WITH_TIMEOUT(commandCount(QStringLiteral("stoplucksub")), 1, 8000);
        QTest::qWait(1500);
        shot(QStringLiteral("photo-mode"));
        QCOMPARE(commandCount(QStringLiteral("loaduserok")), 1);
    }

    void noPhotoListStillReportsOnce()
    {
        set(QStringLiteral("gotoPlay2"), QStringLiteral("go"));
        QTRY_COMPARE(commandArgs(QStringLiteral("loaduserok")), QStringList{QStringLiteral("ok")});
        QTest::qWait(100);
        QCOMPARE(commandCount(QStringLiteral("loaduserok")), 1);
    }
};

QTEST_MAIN(TestDrawMovie)
#include "tst_drawmovie.moc"
