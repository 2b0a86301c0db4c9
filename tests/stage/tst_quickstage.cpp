/*
 * Runs the QuickStage movies for real and reads the results back from their scene. showMovie hosts
 * a movie in a sized QWidget. Tests then either wait for the movie's first fsCommand and answer
 * it, or draw a template through PageRenderer in drawTemplate. For the draw screen, drawTemplate
 * also sends a scale, a prize, the prize picture and a winner line. element(name) returns the
 * QQuickItem of a page element, and the checks compare its z, scene position, size and properties
 * such as shownText and d. Animations and timers advance only when m_clock.advance() is called, so
 * screenshots and timer checks do not depend on wall time.
 */
#include "ManualAnimationClock.h"
#include "PageRenderer.h"
#include "QuickStage.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"
#include "TestHome.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

// The real movies, offscreen: a shipped template drawn on the draw-screen movie, the commands of the
// movies, the placeholder of a missing picture. The movies' time is the test's clock. With
// ORVANTA_STAGE_SHOTS set to a folder, full-size pictures of the shipped templates are saved there.
class TestQuickStage final : public QObject
{
    Q_OBJECT

private:
    // Declared first, so member order constructs it before m_home and before any test creates a
    // QML engine.
    ManualAnimationClock m_clock;   // before any movie loads
    // Shared by all tests and checked once in initTestCase; missingPictureShowsPlaceholder edits a
    // template in a TestHome of its own.
    TestHome m_home;

    // host owns the widget; stage is created with host as its parent and is used only while host
    // lives.
    struct Shown {
        std::unique_ptr<QWidget> host;
        QuickStage* stage = nullptr;
    };

    // The host and the stage's widget take the same size before the host is shown; scene positions
    // in the checks are measured in that size.
    Shown showMovie(QuickStage::Movie movie, QSize size)
    {
        Shown shown;
        shown.host = std::make_unique<QWidget>();
        shown.host->resize(size);
        shown.stage = new QuickStage(movie, shown.host.get());
        shown.stage->widget()->resize(size);
        shown.host->show();
        return shown;
    }

    void drawTemplate(QuickStage& stage, const QString& name, PageRenderer::Caller caller, double scale = 100,
                      const TestHome* home = nullptr)
    {
        // A null home means the shared m_home.
        const TestHome& h = home ? *home : m_home;
        TemplateDatabase db;
        QVERIFY2(db.open(h.file(QStringLiteral("skin/%1.jsk").arg(name))), qPrintable(db.lastError()));
        PageRenderer renderer(stage, db, h.path(), caller);
        renderer.setTitles(QStringLiteral("2027年度盛典 幸运大抽奖"), QStringLiteral("好运连连 · 惊喜不断"));
        renderer.setLuckDelay(5);
        // Only the draw screen gets its scale here, before the page loads; a preview scale must be
        // sent by the caller beforehand, as mainPreviewShot does.
        if (caller == PageRenderer::Caller::DrawScreen)
            stage.setVariable(QStringLiteral("vbSetScale"), StageCodec::encode(StageCodec::Scale{scale, scale}));
        // QVERIFY here returns only from this helper, not from the calling test.
        QVERIFY(renderer.sendBackground());
        renderer.loadPage();
        if (caller == PageRenderer::Caller::DrawScreen) {
            // The prize fills the template variables: $1 takes 10 and $2 takes 7, so txt_jpinfo
            // shows 共 10 份 · 剩余 7 份; the picture path is sent empty.
            stage.setVariable(QStringLiteral("vbLoadJx"),
                              StageCodec::encode(StageCodec::PrizeInfo{QStringLiteral("一等奖"), 10, 3, 7,
                                                                       QStringLiteral("笔记本电脑"), QString()}));
            // The prize picture is sent only when the renderer kept a prefix; the path appended is
            // skin/sPhoto/<template>_奖品.png under the home.
            if (!renderer.prizePicturePrefix().isEmpty())
                stage.setVariable(QStringLiteral("vbAddImg"), renderer.prizePicturePrefix() + h.path()
                                                                  + QStringLiteral("skin/sPhoto/%1_奖品.png").arg(name));
            stage.setVariable(QStringLiteral("updateLuckLst"), QStringLiteral("恭喜∶张三   李四   王五   获得一等奖"));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
    }

    // The test clock moves the movies' time exactly and only when told: a Timer fires at its interval
    // (give or take the frame it starts on), an animation stands where its duration puts it.
    void clockDrivesTimersAndAnimations()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A 550 ms one-shot Timer and a 1000 ms animation from 0 to 1000, so position reads as
        // elapsed milliseconds.
        component.setData("import QtQuick\n"
                          "Item {\n"
                          "    id: root\n"
                          "    property int fired: 0\n"
                          "    property real position: 0\n"
                          "    Timer { interval: 550; running: true; onTriggered: root.fired += 1 }\n"
                          "    NumberAnimation on position { from: 0; to: 1000; duration: 1000 }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        m_clock.advance(500);
        QCOMPARE(item->property("fired").toInt(), 0);
        const double position = item->property("position").toDouble();
        // The animation may trail by the frame it started on, so after 500 ms position lies
        // between 500 - frameMs and 500.
        QVERIFY2(position >= 500 - ManualAnimationClock::frameMs && position <= 500, qPrintable(QString::number(position)));
        // Traced: the timer has not fired at 500 ms plus two frames but has at 500 ms plus five,
        // so it fires within about a frame of 550; a further 1000 ms neither fires it again nor
        // moves position past 1000.
        m_clock.advance(2 * ManualAnimationClock::frameMs);
        QCOMPARE(item->property("fired").toInt(), 0);
        m_clock.advance(3 * ManualAnimationClock::frameMs);
        QCOMPARE(item->property("fired").toInt(), 1);
        m_clock.advance(1000);
        QCOMPARE(item->property("fired").toInt(), 1);
        QCOMPARE(item->property("position").toDouble(), 1000.0);
    }

    void moviesReportReady_data()
    {
        QTest::addColumn<int>("movie");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("args");
        // Each movie's first command marks it ready: loadok for draw and designer, asload for the
        // main preview, and loadok with the argument yes for the image preview.
        QTest::newRow("draw") << int(QuickStage::Movie::Draw) << "loadok" << "";
        QTest::newRow("designer") << int(QuickStage::Movie::Designer) << "loadok" << "";
        QTest::newRow("main preview") << int(QuickStage::Movie::MainPreview) << "asload" << "";
        QTest::newRow("image preview") << int(QuickStage::Movie::ImagePreview) << "loadok" << "yes";
    }
    void moviesReportReady()
    {
        QFETCH(int, movie);
        QFETCH(QString, command);
        QFETCH(QString, args);
        Shown shown = showMovie(QuickStage::Movie(movie), {400, 300});
        // A null root item means the movie's QML did not load.
        QVERIFY2(shown.stage->rootItem(), "movie did not load");
        QSignalSpy spy(shown.stage, &Stage::fsCommand);
        // Waits up to 2 s for the first command.
        QVERIFY(spy.wait(2000));
        QCOMPARE(spy.first().at(0).toString(), command);
        QCOMPARE(spy.first().at(1).toString(), args);
    }

    void drawMovieAnswersGotoPlay2()
    {
        Shown shown = showMovie(QuickStage::Movie::Draw, {400, 300});
        QSignalSpy spy(shown.stage, &Stage::fsCommand);
        QVERIFY(spy.wait(2000));   // loadok
        // Cleared after loadok so the spy counts only the two answers to gotoPlay2.
        spy.clear();
        shown.stage->setVariable(QStringLiteral("gotoPlay2"), QStringLiteral("go"));
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("asok"));
        QCOMPARE(spy.at(1), (QList<QVariant>{QStringLiteral("loaduserok"), QStringLiteral("ok")}));
    }

    void mainPreviewAnswersGetIsOkWithStartskin()
    {
        Shown shown = showMovie(QuickStage::Movie::MainPreview, {257, 177});
        QSignalSpy spy(shown.stage, &Stage::fsCommand);
        QVERIFY(spy.wait(2000));   // asload
        shown.stage->setVariable(QStringLiteral("getIsOk"), QStringLiteral("yes"));
        // Not cleared, so index 0 is asload and index 1 is the answer to getIsOk.
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("startskin"));
    }

    void templateOnDrawMovieStacksByDepthAtScaledPositions()
    {
        Shown shown = showMovie(QuickStage::Movie::Draw, {960, 540});
        // Drawn at 50 % on a 960 by 540 stage.
        drawTemplate(*shown.stage, QStringLiteral("红色盛典"), PageRenderer::Caller::DrawScreen, 50);

        const QStringList byDepth{QStringLiteral("ssm_Tovras"), QStringLiteral("img_jpimgs"), QStringLiteral("txt_zbt"),
                                  QStringLiteral("txt_fbt"),    QStringLiteral("txt_jxname"), QStringLiteral("txt_jpname"),
                                  QStringLiteral("txt_jpinfo"), QStringLiteral("scr_luckls")};
        // Walking the names in depth order, with the box first, z must rise strictly.
        qreal lastZ = -1;
        for (const QString& name : byDepth) {
            QQuickItem* item = shown.stage->element(name);
            QVERIFY2(item, qPrintable(name));
            QVERIFY2(item->z() > lastZ, qPrintable(name));
            lastZ = item->z();
        }
        // Page coordinates scaled by vbSetScale: 50 %.
        QCOMPARE(shown.stage->element(QStringLiteral("txt_zbt"))->mapToScene(QPointF(0, 0)), QPointF(234, 31));
        // The box's page rectangle at 600,300 with size 1200 by 600 lands at 300,150 to 900,450 at
        // 50 %.
        QQuickItem* box = shown.stage->element(QStringLiteral("ssm_Tovras"));
        QCOMPARE(box->mapToScene(QPointF(0, 0)), QPointF(300, 150));
        QCOMPARE(box->mapToScene(QPointF(box->width(), box->height())), QPointF(900, 450));
        // Variables of the prize text are filled from vbLoadJx.
        QQuickItem* info = shown.stage->element(QStringLiteral("txt_jpinfo"));
        QCOMPARE(info->property("shownText").toString(), QStringLiteral("共 10 份 · 剩余 7 份"));
        QCOMPARE(shown.stage->element(QStringLiteral("txt_zbt"))->property("shownText").toString(),
                 QStringLiteral("2027年度盛典 幸运大抽奖"));

        // delObj removes one element by name; ClsPage then removes the rest, the box included.
        shown.stage->setVariable(QStringLiteral("delObj"), QStringLiteral("txt_fbt"));
        QVERIFY(!shown.stage->element(QStringLiteral("txt_fbt")));
        shown.stage->setVariable(QStringLiteral("ClsPage"), QStringLiteral("yes"));
        QVERIFY(!shown.stage->element(QStringLiteral("ssm_Tovras")));
    }

    void missingPictureShowsPlaceholder()
    {
        TestHome home;
        QVERIFY(home.isValid());
        {
            // A three-byte file is enough for the .swf to exist.
            QFile swf(home.file(QStringLiteral("skin/sPhoto/a.swf")));
            QVERIFY(swf.open(QIODevice::WriteOnly));
            swf.write("FWS");
        }
        {
            // The scope ends this database object before drawTemplate opens the same template
            // again.
            TemplateDatabase db;
            QVERIFY(db.open(home.file(QStringLiteral("skin/蓝色星空.jsk"))));
            QSqlQuery q(db.db());
            // img_jpimgs now points at a missing file, and the added animation has a position but
            // no stored size.
            QVERIFY(q.exec(QStringLiteral("UPDATE LuckObj SET ImgPath='skin/sPhoto/gone.png' WHERE ObjName='img_jpimgs'")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ImgPath) "
                                          "VALUES ('swf_0123456789abcdef', 'vbAddSwf', 30, 10, 10, 'skin/sPhoto/a.swf')")));
        }
        Shown shown = showMovie(QuickStage::Movie::Designer, {1024, 768});
        drawTemplate(*shown.stage, QStringLiteral("蓝色星空"), PageRenderer::Caller::Designer, 100, &home);
        QQuickItem* picture = shown.stage->element(QStringLiteral("img_jpimgs"));
        QVERIFY(picture);
        // The missing picture is drawn from skin/src/block.png at 128 by 128.
        QVERIFY(picture->property("d").toMap().value(QStringLiteral("path")).toString().endsWith(QStringLiteral("skin/src/block.png")));
        QCOMPARE(picture->width(), 128.0);
        QCOMPARE(picture->height(), 128.0);
        // An existing .swf cannot play here: the placeholder in its place, at the placeholder size.
        QQuickItem* animation = shown.stage->element(QStringLiteral("swf_0123456789abcdef"));
        QVERIFY(animation);
        QCOMPARE(animation->property("d").toMap().value(QStringLiteral("mediaKind")).toString(), QStringLiteral("placeholder"));
        QCOMPARE(animation->width(), 128.0);
    }

    void shippedTemplatesFullSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // Each shipped template at its own size, drawn on the draw movie at the default scale of
        // 100.
        QTest::newRow("红色盛典") << QStringLiteral("红色盛典") << QSize(1920, 1080);
        QTest::newRow("蓝色星空") << QStringLiteral("蓝色星空") << QSize(1024, 768);
    }
    void shippedTemplatesFullSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        Shown shown = showMovie(QuickStage::Movie::Draw, size);
        drawTemplate(*shown.stage, name, PageRenderer::Caller::DrawScreen);
        QQuickItem* title = shown.stage->element(QStringLiteral("txt_zbt"));
        QVERIFY(title);
        // The title stays inside the page, horizontally about centred.
        const QRectF rect = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        QVERIFY2(rect.left() > 0 && rect.right() < size.width(), qPrintable(QString::number(rect.right())));
        // Centre within 5 % of the width: at 1920 the title's centre must lie within 96 px of 960.
        QVERIFY2(qAbs(rect.center().x() - size.width() / 2.0) < size.width() * 0.05,
                 qPrintable(QString::number(rect.center().x())));
        const QString shots = qEnvironmentVariable("ORVANTA_STAGE_SHOTS");
        // Pictures are saved only when the shots variable names a folder, and the folder is
        // created if needed.
        if (!shots.isEmpty()) {
            m_clock.advance(2500);   // the winner line runs into view
            QDir().mkpath(shots);
            QVERIFY(shown.stage->grab().save(shots + QStringLiteral("/draw-%1.png").arg(name)));
        }
    }

    // Without a prize the movies leave "$Name1 $Name2 $1 $2" empty; the designer shows them as written.
    void templateVariablesWithoutPrize_data()
    {
        QTest::addColumn<int>("movie");
        QTest::addColumn<int>("caller");
        QTest::addColumn<QString>("prize");
        QTest::addColumn<QString>("counts");
        // The cleared counts keep the spaces on both sides of each removed variable, which gives 共
        // 份 with two spaces.
        QTest::newRow("draw screen") << int(QuickStage::Movie::Draw) << int(PageRenderer::Caller::DrawScreen)
                                     << "奖品：" << "共  份 · 剩余  份";
        QTest::newRow("main preview") << int(QuickStage::Movie::MainPreview) << int(PageRenderer::Caller::MainPreview)
                                      << "奖品：" << "共  份 · 剩余  份";
        QTest::newRow("designer") << int(QuickStage::Movie::Designer) << int(PageRenderer::Caller::Designer)
                                  << "奖品：$Name1" << "共 $1 份 · 剩余 $2 份";
    }
    void templateVariablesWithoutPrize()
    {
        QFETCH(int, movie);
        QFETCH(int, caller);
        QFETCH(QString, prize);
        QFETCH(QString, counts);
        Shown shown = showMovie(QuickStage::Movie(movie), {960, 540});
        QSignalSpy spy(shown.stage, &Stage::fsCommand);
        // The page is rendered only after the movie's first command, its ready signal.
        QTRY_VERIFY(!spy.isEmpty());
        TemplateDatabase db;
        QVERIFY(db.open(m_home.file(QStringLiteral("skin/红色盛典.jsk"))));
        // Built directly, with no titles, luck delay, scale or vbLoadJx, so no prize reaches the
        // movie.
        PageRenderer renderer(*shown.stage, db, m_home.path(), PageRenderer::Caller(caller));
        QVERIFY(renderer.sendBackground());
        renderer.loadPage();
        QCOMPARE(shown.stage->element(QStringLiteral("txt_jpname"))->property("shownText").toString(), prize);
        QCOMPARE(shown.stage->element(QStringLiteral("txt_jpinfo"))->property("shownText").toString(), counts);
    }

    void mainPreviewShot()
    {
        const QString shots = qEnvironmentVariable("ORVANTA_STAGE_SHOTS");
        // Skipped unless the shots variable is set.
        if (shots.isEmpty())
            QSKIP("pictures only on request");
        // 257 by 145 is 1920 by 1080 narrowed to a width of 257: 257 × 1080 / 1920 ≈ 144.6.
        Shown shown = showMovie(QuickStage::Movie::MainPreview, {257, 145});
        // 100 × 257 / 1920 ≈ 13.38542 %, sent before drawTemplate because that helper sends a
        // scale only for the draw screen.
        shown.stage->setVariable(QStringLiteral("vbSetScale"), StageCodec::percentText(100.0 * 257 / 1920));
        drawTemplate(*shown.stage, QStringLiteral("红色盛典"), PageRenderer::Caller::MainPreview);
        // 200 ms of movie time pass before the grab.
        m_clock.advance(200);
        QVERIFY(shown.stage->grab().save(shots + QStringLiteral("/preview-红色盛典.png")));
    }
};

QTEST_MAIN(TestQuickStage)
#include "tst_quickstage.moc"
