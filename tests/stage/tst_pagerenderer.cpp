/*
 * Checks what PageRenderer sends to a stage for the shipped 红色盛典 template. It uses a
 * RecordingStage that keeps each variable set, in call order, so tests can compare the sequence of
 * names and split the '|' values into fields with StageCodec. init gives each test a new TestHome,
 * opens that home's template database and clears the recording. Tests may then edit LuckObj and
 * LuckBg with exec() before a renderer from renderer() sends the background, loads the page or
 * refreshes one element, as Designer, DrawScreen or MainPreview.
 */
#include "PageRenderer.h"
#include "RecordingStage.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"
#include "TestHome.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using Caller = PageRenderer::Caller;

// Page rendering of a shipped template for the three callers, recorded by the Stage double.
class TestPageRenderer final : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and released in cleanup after m_db, so each test opens the template from a
    // new home.
    std::unique_ptr<TestHome> m_home;
    // Stays open for the whole test; exec() edits it, and a renderer reads the rows when it
    // renders, as singleElementRefresh shows by hiding img_jpimgs after its renderer exists.
    std::unique_ptr<TemplateDatabase> m_db;
    // Shared by every renderer of a test; cleared in init so names() and valuesOf() hold only the
    // current test's calls.
    RecordingStage m_stage;

    // Every renderer gets the same titles and a luck delay of 7, which the checks find again:
    // field 10 of txt_zbt is the main title, and the draw screen's background colour ends in |7.
    std::unique_ptr<PageRenderer> renderer(Caller caller)
    {
        auto r = std::make_unique<PageRenderer>(m_stage, *m_db, m_home->path(), caller);
        r->setTitles(QStringLiteral("主标题文字"), QStringLiteral("副标题文字"));
        r->setLuckDelay(7);
        return r;
    }

    void exec(const QString& sql)
    {
        QSqlQuery q(m_db->db());
        // On failure the SQL text is the message; QVERIFY2 returns only from this helper, so the
        // calling test goes on.
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }

    QStringList fieldsOf(const QString& name, int index = 0) const
    {
        // value(index) gives an empty string when the variable was set fewer times, and that empty
        // text is what gets split.
        return StageCodec::splitFields(m_stage.valuesOf(name).value(index));
    }

    QString valueFor(const QString& variable, const QString& elementName) const
    {
        // Takes the first value that names the element, either as a middle field (|name|) or as
        // the first field (name|); returns empty when none does.
        for (const QString& v : m_stage.valuesOf(variable)) {
            if (v.contains(QLatin1Char('|') + elementName + QLatin1Char('|')) || v.startsWith(elementName + QLatin1Char('|')))
                return v;
        }
        return {};
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_home->isValid());
        m_db = std::make_unique<TemplateDatabase>();
        QVERIFY2(m_db->open(m_home->file(QStringLiteral("skin/红色盛典.jsk"))), qPrintable(m_db->lastError()));
        m_stage.clear();
    }

    void cleanup()
    {
        m_db.reset();
        m_home.reset();
    }

    void designerRendersBackgroundThenPageByDepth()
    {
        auto r = renderer(Caller::Designer);
        QVERIFY(r->sendBackground());
        r->loadPage();
        // Designer order: sendBackground sends colour then image, then loadPage clears with
        // ClsPage, adds the elements by depth with the box first and the scrolling text last, and
        // ends with getAsDepth.
        QCOMPARE(m_stage.names(),
                 (QStringList{"setAsBgColor", "setAsBgImg", "ClsPage", "vbAddJpBox", "vbAddImg", "vbAddTxt", "vbAddTxt",
                              "vbAddTxt", "vbAddTxt", "vbAddTxt", "vbAddStxt", "getAsDepth"}));
        QCOMPARE(m_stage.lastValueOf("setAsBgColor"), QStringLiteral("1920|1080|0xB0101F"));
        // The stored picture path is sent made absolute under the home path.
        QCOMPARE(m_stage.lastValueOf("setAsBgImg"), m_home->path() + QStringLiteral("skin/sPhoto/红色盛典.jpg|1920|1080"));
        QCOMPARE(m_stage.lastValueOf("vbAddJpBox"), QStringLiteral("ssm_Tovras|600|300|1200|600|4"));
        QCOMPARE(m_stage.lastValueOf("getAsDepth"), QStringLiteral("true"));

        const QStringList title = StageCodec::splitFields(valueFor("vbAddTxt", "txt_zbt"));
        // The designer's text form has 20 fields, with the selected flag first and the text at
        // index 10; $1 and $2 stay unfilled.
        QCOMPARE(title.size(), 20);
        QCOMPARE(title.at(0), QStringLiteral("false"));
        QCOMPARE(title.at(10), QStringLiteral("主标题文字"));
        QCOMPARE(StageCodec::splitFields(valueFor("vbAddTxt", "txt_fbt")).at(10), QStringLiteral("副标题文字"));
        QCOMPARE(StageCodec::splitFields(valueFor("vbAddTxt", "txt_jpinfo")).at(10), QStringLiteral("共 $1 份 · 剩余 $2 份"));
        // The designer's scrolling text has 22 fields, one more than the main preview's 21.
        QCOMPARE(fieldsOf("vbAddStxt").size(), 22);
        QCOMPARE(fieldsOf("vbAddImg").size(), 10);
        QCOMPARE(fieldsOf("vbAddImg").last(), m_home->path() + QStringLiteral("skin/sPhoto/红色盛典_奖品.png"));

        // The box ssm_Tovras was drawn but is not in this list; the other elements come in depth
        // order.
        QCOMPARE(r->renderedFixedNames(),
                 (QStringList{"img_jpimgs", "txt_zbt", "txt_fbt", "txt_jxname", "txt_jpname", "txt_jpinfo", "scr_luckls"}));
    }

    void drawScreenKeepsPrizePictureAndAddsLuckDelay()
    {
        auto r = renderer(Caller::DrawScreen);
        r->sendBackground();
        r->loadPage();
        // The luck delay of 7 set in renderer() becomes a fourth field.
        QCOMPARE(m_stage.lastValueOf("setAsBgColor"), QStringLiteral("1920|1080|0xB0101F|7"));
        // The template's prize picture is not sent here; prizePicturePrefix() holds its fields up
        // to the path, ending in '|', so a caller can append a picture path.
        QVERIFY(m_stage.valuesOf("vbAddImg").isEmpty());
        QCOMPARE(r->prizePicturePrefix(), QStringLiteral("false|img_jpimgs|5|120|300|400|400|100|false|"));
        QVERIFY(!m_stage.names().contains(QStringLiteral("getAsDepth")));
        QCOMPARE(fieldsOf("vbAddJpBox").size(), 6);
        QVERIFY(r->renderedFixedNames().contains(QStringLiteral("txt_zbt")));
    }

    void drawScreenSendsAddedPicturesWithLongNames()
    {
        // An added picture, unlike the template's img_jpimgs, is sent on the draw screen; each
        // doubled backslash in the C++ literal stores one backslash in ImgPath.
        exec("INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjW, ObjH, ImgPath) VALUES "
             "('img_0123456789abcdef', 'vbAddImg', 20, 1, 2, 30, 40, 'skin\\sPhoto\\红色盛典_奖品.png')");
        auto r = renderer(Caller::DrawScreen);
        r->loadPage();
        // A stored "\" path is found and sent with "/" throughout.
        QCOMPARE(m_stage.valuesOf("vbAddImg"),
                 QStringList{"false|img_0123456789abcdef|20|1|2|30|40|100|false|" + m_home->path() + "skin/sPhoto/红色盛典_奖品.png"});
    }

    void mainPreviewLeavesOutItsFields()
    {
        exec("UPDATE LuckObj SET ImgPath='skin/sPhoto/gone.png' WHERE ObjName='img_jpimgs'");
        exec("INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ImgPath) VALUES ('swf_0123456789abcdef', 'vbAddSwf', 30, 'x.gif')");
        exec("UPDATE LuckBg SET BgImg='skin/sPhoto/none.jpg'");
        auto r = renderer(Caller::MainPreview);
        r->sendBackground();
        r->loadPage();
        // With the background picture missing no setAsBgImg is sent, and the preview sends no
        // animation and no getAsDepth.
        QVERIFY(!m_stage.names().contains(QStringLiteral("setAsBgImg")));
        QVERIFY(!m_stage.names().contains(QStringLiteral("vbAddSwf")));
        QVERIFY(!m_stage.names().contains(QStringLiteral("getAsDepth")));
        // Preview forms: 17 fields for text, 21 for scrolling text, and a 12-field box that
        // includes its font part.
        QCOMPARE(StageCodec::splitFields(valueFor("vbAddTxt", "txt_zbt")).size(), 17);
        QCOMPARE(fieldsOf("vbAddStxt").size(), 21);
        QCOMPARE(m_stage.lastValueOf("vbAddJpBox"), QStringLiteral("ssm_Tovras|600|300|1200|600|4|黑体|0xFFD86B|48|true|false|false"));
        // No existence test: the stored size and the missing path go to the preview.
        QCOMPARE(m_stage.lastValueOf("vbAddImg"),
                 "false|img_jpimgs|5|120|300|400|400|100|false|" + m_home->path() + "skin/sPhoto/gone.png");
    }

    void missingFilesBecomePlaceholder_data()
    {
        QTest::addColumn<int>("caller");
        QTest::newRow("designer") << int(Caller::Designer);
        QTest::newRow("draw screen") << int(Caller::DrawScreen);
    }
    void missingFilesBecomePlaceholder()
    {
        QFETCH(int, caller);
        exec("INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjW, ObjH, ImgPath) VALUES "
             "('img_0123456789abcdef', 'vbAddImg', 20, 1, 2, 300, 400, 'skin/sPhoto/gone.png'),"
             "('swf_0123456789abcdef', 'vbAddSwf', 21, 3, 4, 300, 400, 'skin/sPhoto/gone.gif')");
        auto r = renderer(Caller(caller));
        r->loadPage();
        // A missing picture or animation file is replaced by skin/src/block.png at 128 by 128,
        // whatever size is stored, while name, depth and position stay.
        const QString block = m_home->path() + QStringLiteral("skin/src/block.png");
        QCOMPARE(valueFor("vbAddImg", "img_0123456789abcdef"),
                 "false|img_0123456789abcdef|20|1|2|128|128|100|false|" + block);
        QCOMPARE(m_stage.lastValueOf("vbAddSwf"), "false|swf_0123456789abcdef|21|3|4|128|128|" + block);
    }

    void emptyPageAndEmptyBackground()
    {
        // With no background row, sendBackground returns false and sends nothing; with every
        // element hidden, loadPage still sends ClsPage and, as Designer, getAsDepth.
        exec("DELETE FROM LuckBg");
        exec("UPDATE LuckObj SET isVisible=0");
        auto r = renderer(Caller::Designer);
        QVERIFY(!r->sendBackground());
        r->loadPage();
        QCOMPARE(m_stage.names(), (QStringList{"ClsPage", "getAsDepth"}));
    }

    void equalDepthsKeepTableOrderAndBarsBecomeFullWidthL()
    {
        // At equal depth 3 the elements keep their table order, txt_jxname before txt_jpname.
        exec("UPDATE LuckObj SET ObjDepth=3 WHERE ObjName IN ('txt_jpname', 'txt_jxname')");
        exec("UPDATE LuckObj SET fTxt='奖品|$Name1' WHERE ObjName='txt_jpname'");
        auto r = renderer(Caller::Designer);
        r->loadPage();
        const QStringList texts = m_stage.valuesOf("vbAddTxt");
        QVERIFY(texts.at(0).contains(QStringLiteral("|txt_jxname|")));
        QVERIFY(texts.at(1).contains(QStringLiteral("|txt_jpname|")));
        QCOMPARE(StageCodec::splitFields(texts.at(1)).size(), 20);
        // The '|' in the text is sent as 'ｌ', so the text stays one field and the form keeps its
        // 20 fields.
        QCOMPARE(StageCodec::splitFields(texts.at(1)).at(10), QStringLiteral("奖品ｌ$Name1"));
    }

    void singleElementRefresh()
    {
        auto r = renderer(Caller::Designer);
        // ssm_Tovras is resent as a 12-field box with its font part and txt_zbt as its text, with
        // no ClsPage before them.
        r->reFrashObj(QStringLiteral("ssm_Tovras"));
        r->reFrashObj(QStringLiteral("txt_zbt"));
        exec("UPDATE LuckObj SET isVisible=0 WHERE ObjName='img_jpimgs'");
        // A hidden element and an unknown name each send delObj with the name in place of a
        // drawing.
        r->reFrashObj(QStringLiteral("img_jpimgs"));
        r->reFrashObj(QStringLiteral("txt_nothere"));
        QCOMPARE(m_stage.names(), (QStringList{"vbAddJpBox", "vbAddTxt", "delObj", "delObj"}));
        QCOMPARE(fieldsOf("vbAddJpBox").size(), 12);
        QCOMPARE(fieldsOf("vbAddTxt").at(10), QStringLiteral("主标题文字"));
        QCOMPARE(m_stage.valuesOf("delObj"), (QStringList{"img_jpimgs", "txt_nothere"}));
    }
};

QTEST_GUILESS_MAIN(TestPageRenderer)
#include "tst_pagerenderer.moc"
