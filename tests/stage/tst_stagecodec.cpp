/*
 * Tests StageCodec and MovieMessages::translate. StageCodec turns each message between the host
 * and its movies into a '|'-separated text and back, and translate turns such a text into the
 * QVariantMap a movie reads. roundTrip checks that encode gives exactly the expected text and that
 * decode restores an equal value. everyForm builds one Sample per message form, and everyMessage
 * runs each Sample and, where requiredFields is declared, also checks the shortest accepted
 * prefix. Optional members add fields only at the end of a text, so one type carries both a
 * shorter preview form and a longer form.
 */
#include "MovieMessages.h"
#include "StageCodec.h"

#include <QColor>
#include <QtTest>
#include <functional>

using namespace StageCodec;

namespace {

// One sample of a message: its exact text, and whether a text decodes back to the sample.
struct Sample {
    QString text;
    // Encodes the captured value each time it is called.
    std::function<QString()> encoded;
    // True only when decoding succeeds and the result equals the captured value.
    std::function<bool(const QString&)> decodesToSample;
    // True whenever decoding succeeds, whatever value comes back.
    std::function<bool(const QString&)> accepted;
    int requiredFields = -1;   // declared messages: the fewest fields decode() accepts
};

template <typename T>
Sample sample(const T& value, const QString& text)
{
    Sample s;
    s.text = text;
    // Each lambda holds its own copy of value, so the Sample can outlive the argument.
    s.encoded = [value] { return encode(value); };
    s.decodesToSample = [value](const QString& t) {
        T back;
        return decode(t, back) && back == value;
    };
    s.accepted = [](const QString& t) {
        T back;
        return decode(t, back);
    };
    // if constexpr lets types without a declared field count compile; for them requiredFields
    // stays -1 and everyMessage skips the length checks.
    if constexpr (DeclaredMessage<T>)
        s.requiredFields = requiredFields<T>();
    return s;
}

TextElement titleText()
{
    // No tail is set, so this encodes to the 17-field preview form, with the text at index 10.
    TextElement t;
    t.selected = true;
    t.name = QStringLiteral("txt_zbt");
    t.depth = 3;
    t.x = -12;
    t.y = 40;
    t.alpha = 90;
    t.bgColor = QStringLiteral("0xFFFFFF");
    t.bgAlpha = 50;
    t.borderNum = 5;
    t.borderType = QStringLiteral("round");
    t.text = QStringLiteral("2027年度盛典");
    t.font = QStringLiteral("黑体");
    t.color = QStringLiteral("0xFFE08A");
    t.size = 72;
    t.bold = true;
    t.underline = true;
    return t;
}

ScrollTextElement winnerLine()
{
    // The aggregate's order is the field order of the text; shadow is empty, giving 21 fields.
    ScrollTextElement s{false, QStringLiteral("scr_luckls"), 8, 2, 10, 600, 900, 60, QStringLiteral("0x000000"), 40,
                        QStringLiteral("box"), 0, QStringLiteral("恭喜"), 100, QStringLiteral("宋体"),
                        QStringLiteral("0xFFFFFF"), 28, false, true, false, 4, std::nullopt};
    return s;
}

// Every message the host and its movies exchange, in each of its forms, with the text it has always had.
QList<std::pair<const char*, Sample>> everyForm()
{
    TextElement text = titleText();
    TextElement textWithTail = text;
    // A tail adds three fields, taking the form from 17 to 20.
    textWithTail.tail = TextElement::Tail{1.5, QStringLiteral("right"), 1};
    ScrollTextElement scroll = winnerLine();
    ScrollTextElement scrollWithShadow = scroll;
    // A shadow of 0 is still a value, so a 22nd field is written.
    scrollWithShadow.shadow = 0;
    DrawListBox box{QStringLiteral("ssm_Tovras"), 60, 300, 900, 360, 1, std::nullopt};
    DrawListBox boxWithFont = box;
    // The font part adds six fields to the six-field box.
    boxWithFont.font = DrawListBox::Font{QStringLiteral("楷体"), QStringLiteral("0x00FF00"), 40, false, true, false};
    PlaybackStyle style;
    style.boxWidth = 819;
    style.boxHeight = 384;
    style.speed = 3;
    style.field4 = 1;
    style.field5 = 2;
    style.maxImgWidth = 160;
    style.maxImgHeight = 200;
    style.columns = 4;
    style.titleFont.size = 30;
    style.nameFont.italic = true;
    // 34 fields: eight leading fields, eight of block style, then nine for the title font and nine
    // for the name font; besides the members set above they hold encode's defaults, as in
    // playback().
    const QString styleText = QStringLiteral("819|384|3|1|2|160|200|4|0x00FE00|80|5|0xFFFFFF|50|5|1|1|"
                                             "黑体|0xFF0000|30|100|true|false|false|center|1|"
                                             "黑体|0xFF0000|16|100|false|true|false|center|1");
    // Nine fields, the same shape as the font parts of the block and playback forms.
    TextLook look{QStringLiteral("宋体"), QStringLiteral("0x990000"), 30, 90, true, false, true, QStringLiteral("left"), 0};

    // Some last fields hold a '|' of their own, such as the picture path /h/a|b.png and the
    // preview sample 甲|乙, and still decode whole. vbLoadBlock ends in s and an empty field, and
    // its absent block part is a single empty field.
    return {
        {"setAsBgColor", sample(BackgroundColor{1024, 768, QStringLiteral("0x102030"), std::nullopt},
                                QStringLiteral("1024|768|0x102030"))},
        {"setAsBgColor draw", sample(BackgroundColor{1920, 1080, QStringLiteral("0xFFFFFF"), 0},
                                     QStringLiteral("1920|1080|0xFFFFFF|0"))},
        {"setAsBgImg", sample(BackgroundImage{QStringLiteral("D:\\a\\红色.jpg"), 800, 600},
                              QStringLiteral("D:\\a\\红色.jpg|800|600"))},
        {"vbSetScale", sample(Scale{25.09766, std::nullopt}, QStringLiteral("25.09766"))},
        {"vbSetScale draw", sample(Scale{125, 66.66666}, QStringLiteral("125|66.66666"))},
        {"vbAddTxt preview", sample(text, QStringLiteral("true|txt_zbt|3|-12|40|90|0xFFFFFF|50|5|round|2027年度盛典|黑体|"
                                                         "0xFFE08A|72|true|false|true"))},
        {"vbAddTxt", sample(textWithTail, QStringLiteral("true|txt_zbt|3|-12|40|90|0xFFFFFF|50|5|round|2027年度盛典|黑体|"
                                                         "0xFFE08A|72|true|false|true|1.5|right|1"))},
        {"vbAddStxt preview", sample(scroll, QStringLiteral("false|scr_luckls|8|2|10|600|900|60|0x000000|40|box|0|恭喜|100|"
                                                            "宋体|0xFFFFFF|28|false|true|false|4"))},
        {"vbAddStxt", sample(scrollWithShadow, QStringLiteral("false|scr_luckls|8|2|10|600|900|60|0x000000|40|box|0|恭喜|"
                                                              "100|宋体|0xFFFFFF|28|false|true|false|4|0"))},
        {"vbAddImg", sample(PictureElement{true, QStringLiteral("img_a"), 1, 2, 3, 4, 5, 60, false,
                                           QStringLiteral("/h/a|b.png")},
                            QStringLiteral("true|img_a|1|2|3|4|5|60|false|/h/a|b.png"))},
        {"vbAddSwf", sample(AnimationElement{false, QStringLiteral("swf_a"), 2, 5, 6, 128, 64, QString()},
                            QStringLiteral("false|swf_a|2|5|6|128|64|"))},
        {"vbAddJpBox", sample(box, QStringLiteral("ssm_Tovras|60|300|900|360|1"))},
        {"vbAddJpBox font", sample(boxWithFont, QStringLiteral("ssm_Tovras|60|300|900|360|1|楷体|0x00FF00|40|false|true|false"))},
        {"vbLoadJx", sample(PrizeInfo{QStringLiteral("特等奖"), 1, 1, 1, QStringLiteral("汽车"), QStringLiteral("/h/JP1.png")},
                            QStringLiteral("特等奖|1|1|1|汽车|/h/JP1.png"))},
        {"vbndluck", sample(ResultList{1, {{3, QStringLiteral("王五")}}}, QStringLiteral("1|3$王五"))},
        {"loadAllUserPics", sample(PhotoList{QStringLiteral("/h/"), {QStringLiteral("Photos/U1.jpg")}},
                                   QStringLiteral("/h/|Photos/U1.jpg|"))},
        {"vbLoadBlock", sample(BlockLayout{QStringLiteral("张三"), 160, 200,
                                           BlockPart{1, 5, QStringLiteral("round"), QStringLiteral("0xFFCC00"), 80, 6, 8, 5}, look},
                               QStringLiteral("张三|160|200|1|5|round|0xFFCC00|80|6|8|5|宋体|0x990000|30|90|true|false|true|left|0|s|"))},
        {"vbLoadBlock no style", sample(BlockLayout{QStringLiteral("张三"), 160, 200, std::nullopt, TextLook::titleDefault()},
                                        QStringLiteral("张三|160|200||黑体|0xFF0000|26|100|true|false|false|center|1|s|"))},
        {"vbLuckBox", sample(BlockPreview{QStringLiteral("演示文字"), 160, 200, 1, 6, QStringLiteral("box"),
                                          QStringLiteral("0x123456"), 50, 5, 6, 0, look, QStringLiteral("甲|乙")},
                             QStringLiteral("演示文字|160|200|1|6|box|0x123456|50|5|6|0|宋体|0x990000|30|90|true|false|true|left|0|甲|乙"))},
        {"vbLuckPlay designer", sample(Playback{style, std::nullopt}, styleText)},
        {"vbLuckPlay draw", sample(Playback{style, Playback::Prize{QStringLiteral("一等奖"), 2, {QStringLiteral("张三")}, {7}}},
                                   styleText + QStringLiteral("|一等奖|2|张三$|7$"))},
        {"vbStartScroll", sample(StartScroll{true, std::nullopt}, QStringLiteral("yes"))},
        {"vbStartScroll designer", sample(StartScroll{false, 5}, QStringLiteral("no|5"))},
        {"selObj", sample(ElementGeometry{QStringLiteral("img_x"), QStringLiteral("10"), QStringLiteral("-4"),
                                          QStringLiteral("200"), QStringLiteral("100"), {}},
                          QStringLiteral("img_x|10|-4|200|100"))},
        {"resetAsDepth", sample(NamePair{QStringLiteral("img_a"), QStringLiteral("txt_b")}, QStringLiteral("img_a|txt_b"))},
        {"font part", sample(look, QStringLiteral("宋体|0x990000|30|90|true|false|true|left|0"))},
    };
}

}

// Each form: encode gives the exact text, decode gives the value back.
class TestStageCodec final : public QObject
{
    Q_OBJECT

private:
    template <typename T>
    void roundTrip(const T& value, const QString& text)
    {
        // QCOMPARE and QVERIFY here return only from this helper, not from the calling test slot.
        QCOMPARE(encode(value), text);
        T back;
        QVERIFY(decode(text, back));
        QVERIFY(back == value);
    }

private slots:
    void pageForms()
    {
        roundTrip(BackgroundColor{1024, 768, QStringLiteral("0x102030"), std::nullopt}, QStringLiteral("1024|768|0x102030"));
        roundTrip(BackgroundColor{1920, 1080, QStringLiteral("0xFFFFFF"), 5}, QStringLiteral("1920|1080|0xFFFFFF|5"));
        // Backslashes in a path pass through unchanged, and a path ending in '/' keeps that
        // ending.
        roundTrip(BackgroundImage{QStringLiteral("/home/a/skin\\sPhoto\\红色.jpg"), 800, 600},
                  QStringLiteral("/home/a/skin\\sPhoto\\红色.jpg|800|600"));
        roundTrip(BackgroundImage{QStringLiteral("/home/a/"), 800, 600}, QStringLiteral("/home/a/|800|600"));
        // Scale has a second field only when a second percent is given.
        roundTrip(Scale{125, 140.625}, QStringLiteral("125|140.625"));
        roundTrip(Scale{25.09766, std::nullopt}, QStringLiteral("25.09766"));
    }

    void percentHasSevenSignificantDigits()
    {
        // 100 × 1280 / 1024 is exactly 125 and prints without decimals; 100 / (1920 / 257) ≈
        // 13.385417 rounds to seven significant digits as 13.38542.
        QCOMPARE(percentText(100.0 * 1280 / 1024), QStringLiteral("125"));
        QCOMPARE(percentText(100.0 / (1920.0 / 257.0)), QStringLiteral("13.38542"));
    }

    void textElement()
    {
        TextElement t;
        t.name = QStringLiteral("txt_zbt");
        t.depth = 3;
        t.x = 120;
        t.y = 40;
        t.alpha = 90;
        t.bgColor = QStringLiteral("0xFFFFFF");
        t.bgAlpha = 0;
        t.borderNum = 5;
        t.borderType = QStringLiteral("round");
        t.text = QStringLiteral("2027年度盛典");
        t.font = QStringLiteral("黑体");
        t.color = QStringLiteral("0xFFE08A");
        t.size = 72;
        t.bold = true;
        t.tail = TextElement::Tail{1.2, QStringLiteral("center"), 1};
        // With the tail the form has 20 fields; selected false and bgAlpha 0 are written out like
        // any other value.
        roundTrip(t, QStringLiteral("false|txt_zbt|3|120|40|90|0xFFFFFF|0|5|round|2027年度盛典|黑体|0xFFE08A|72|true|false|false|1.2|center|1"));

        // The main preview's form stops after fUnderline; an empty text keeps its field.
        t.tail.reset();
        t.text.clear();
        t.selected = true;
        roundTrip(t, QStringLiteral("true|txt_zbt|3|120|40|90|0xFFFFFF|0|5|round||黑体|0xFFE08A|72|true|false|false"));
    }

    void barInTextBecomesFullWidthL()
    {
        TextElement t;
        t.text = QStringLiteral("甲|乙");
        t.tail = TextElement::Tail{1, QStringLiteral("left"), 0};
        // encode writes the '|' as 'ｌ', so the count stays 20 and decode returns 'ｌ', not the bar.
        const QString text = encode(t);
        QCOMPARE(splitFields(text).size(), 20);
        TextElement back;
        QVERIFY(decode(text, back));
        QCOMPARE(back.text, QStringLiteral("甲ｌ乙"));

        ScrollTextElement s;
        s.text = QStringLiteral("a|b|c");
        // The scrolling form likewise stays at 21 fields with two bars in its text.
        QCOMPARE(splitFields(encode(s)).size(), 21);
    }

    void scrollTextElement()
    {
        ScrollTextElement s;
        s.name = QStringLiteral("scr_luckls");
        s.depth = 8;
        s.direction = 2;
        s.geometry = {10, 600, 900, 60};
        s.bgColor = QStringLiteral("0x000000");
        s.bgAlpha = 40;
        s.borderType = QStringLiteral("round");
        s.borderNum = 12;
        s.text = QStringLiteral("恭喜");
        s.alpha = 100;
        s.font = QStringLiteral("宋体");
        s.color = QStringLiteral("0xFFFFFF");
        s.size = 28;
        s.italic = true;
        s.speed = 4;
        // In this form the border type comes before its number (round|12), the reverse of the text
        // element's 5|round.
        roundTrip(s, QStringLiteral("false|scr_luckls|8|2|10|600|900|60|0x000000|40|round|12|恭喜|100|宋体|0xFFFFFF|28|false|true|false|4"));
        // A shadow appends a 22nd field.
        s.shadow = 1;
        roundTrip(s, QStringLiteral("false|scr_luckls|8|2|10|600|900|60|0x000000|40|round|12|恭喜|100|宋体|0xFFFFFF|28|false|true|false|4|1"));
    }

    void pictureAnimationAndBox()
    {
        PictureElement p{false, QStringLiteral("img_jpimgs"), 4, 100, 200, 300, 400, 80, true,
                         QStringLiteral("/h/skin/sPhoto/奖品.png")};
        roundTrip(p, QStringLiteral("false|img_jpimgs|4|100|200|300|400|80|true|/h/skin/sPhoto/奖品.png"));
        // encodePrefix stops before the path and ends in '|', the same shape as PageRenderer's
        // prizePicturePrefix.
        QCOMPARE(encodePrefix(p), QStringLiteral("false|img_jpimgs|4|100|200|300|400|80|true|"));
        p.path.clear();
        // An empty path still keeps its field, so the text ends in '|'.
        roundTrip(p, QStringLiteral("false|img_jpimgs|4|100|200|300|400|80|true|"));

        roundTrip(AnimationElement{false, QStringLiteral("swf_a"), 2, 5, 6, 128, 128, QStringLiteral("/h/skin/src/block.png")},
                  QStringLiteral("false|swf_a|2|5|6|128|128|/h/skin/src/block.png"));

        DrawListBox box{QStringLiteral("ssm_Tovras"), 60, 300, 900, 360, 1, std::nullopt};
        roundTrip(box, QStringLiteral("ssm_Tovras|60|300|900|360|1"));
        // The font adds a name, a colour, a size and three true/false fields, taking the box from
        // 6 to 12 fields.
        box.font = DrawListBox::Font{QStringLiteral("黑体"), QStringLiteral("0xFFFFFF"), 40, true, false, true};
        roundTrip(box, QStringLiteral("ssm_Tovras|60|300|900|360|1|黑体|0xFFFFFF|40|true|false|true"));
    }

    void tooFewFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("value");
        // Each text is shorter than its form needs: 5 of 17 for text, 20 of 21 for scrolling text,
        // 9 of 10 for a picture, and 5 of 6 for the box and the prize.
        QTest::newRow("text") << "txt" << "false|a|1|2|3";
        QTest::newRow("scroll") << "scr" << "false|a|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18";
        QTest::newRow("picture") << "img" << "false|a|1|2|3|4|5|6|7";
        QTest::newRow("box") << "box" << "a|1|2|3|4";
        QTest::newRow("prize") << "prize" << "一等奖|3|1|3|手机";
        // A result list needs the '|' after its count: '0|' is the empty list, while '0' is
        // refused.
        QTest::newRow("result") << "result" << "0";
    }
    void tooFewFieldsAreRefused()
    {
        QFETCH(QString, form);
        QFETCH(QString, value);
        // ok starts true, so a form name that matches no branch fails the test.
        bool ok = true;
        if (form == "txt") { TextElement v; ok = decode(value, v); }
        else if (form == "scr") { ScrollTextElement v; ok = decode(value, v); }
        else if (form == "img") { PictureElement v; ok = decode(value, v); }
        else if (form == "box") { DrawListBox v; ok = decode(value, v); }
        else if (form == "prize") { PrizeInfo v; ok = decode(value, v); }
        else if (form == "result") { ResultList v; ok = decode(value, v); }
        QVERIFY(!ok);
    }

    void prizeAndVariables()
    {
        const PrizeInfo prize{QStringLiteral("一等奖"), 10, 3, 0, QStringLiteral("笔记本电脑"), QStringLiteral("/h/Photos/JP3.jpg")};
        roundTrip(prize, QStringLiteral("一等奖|10|3|0|笔记本电脑|/h/Photos/JP3.jpg"));
        // A default PrizeInfo writes its numbers as 0 and its texts as empty fields.
        roundTrip(PrizeInfo{}, QStringLiteral("|0|0|0||"));
        // $Name2 takes the first field, $Name1 the fifth, $1 the second and $2 the fourth: 一等奖,
        // 笔记本电脑, 10 and 0.
        QCOMPARE(fillTemplateVariables(QStringLiteral("当前正在抽取的是:$Name2"), prize), QStringLiteral("当前正在抽取的是:一等奖"));
        QCOMPARE(fillTemplateVariables(QStringLiteral("共有奖品:$1 剩余:$2"), prize), QStringLiteral("共有奖品:10 剩余:0"));
        QCOMPARE(fillTemplateVariables(QStringLiteral("$Name1"), prize), QStringLiteral("笔记本电脑"));
        // Without a prize every variable is left empty.
        QCOMPARE(clearTemplateVariables(QStringLiteral("$Name2 $Name1 共有奖品:$1 剩余:$2")), QStringLiteral("  共有奖品: 剩余:"));
    }

    void resultLists()
    {
        // Entries after the count are number$name; these names already hold ‖ and ＄, which pass
        // through unchanged.
        roundTrip(ResultList{2, {{12, QStringLiteral("张三")}, {40, QStringLiteral("李‖四＄")}}},
                  QStringLiteral("2|12$张三|40$李‖四＄"));
        roundTrip(ResultList{0, {}}, QStringLiteral("0|"));
        // displayName writes '|' as ‖ and '$' as ＄, which keeps a name from adding separators to
        // its entry.
        QCOMPARE(displayName(QStringLiteral("a|b$c")), QStringLiteral("a‖b＄c"));
        // Every photo path is followed by '|', so an empty list is the base plus one bar.
        roundTrip(PhotoList{QStringLiteral("/h/"), {QStringLiteral("Photos/U1.jpg"), QStringLiteral("Photos/U2.png")}},
                  QStringLiteral("/h/|Photos/U1.jpg|Photos/U2.png|"));
        roundTrip(PhotoList{QStringLiteral("/h/"), {}}, QStringLiteral("/h/|"));
    }

    void blockLayout()
    {
        BlockLayout b;
        b.sample = QStringLiteral("欧阳娜娜");
        b.maxImgWidth = 160;
        b.maxImgHeight = 200;
        b.block = BlockPart{0, 5, QStringLiteral("round"), QStringLiteral("0xB22222"), 80, 5, 5, 0};
        b.font = FontPart::titleDefault();
        // 22 fields: three leading fields, the eight of the block part, the nine font fields, s,
        // and the empty field after the closing '|'.
        roundTrip(b, QStringLiteral("欧阳娜娜|160|200|0|5|round|0xB22222|80|5|5|0|黑体|0xFF0000|26|100|true|false|false|center|1|s|"));
        QCOMPARE(splitFields(encode(b)).size(), 22);
        b.block.reset();
        // Without a block part its eight fields shrink to one empty field.
        roundTrip(b, QStringLiteral("欧阳娜娜|160|200||黑体|0xFF0000|26|100|true|false|false|center|1|s|"));

        BlockPreview p{QStringLiteral("演示文字"), 160, 200, 1, 6, QStringLiteral("box"), QStringLiteral("0x123456"), 50,
                       5, 6, 0, FontPart::nameDefault(), QStringLiteral("演示数据")};
        // 21 fields: eleven leading fields, the nine font fields and the sample data.
        roundTrip(p, QStringLiteral("演示文字|160|200|1|6|box|0x123456|50|5|6|0|黑体|0xFF0000|16|100|false|false|false|center|1|演示数据"));
    }

    void playback()
    {
        Playback play;
        play.style.boxWidth = 819;
        play.style.boxHeight = 384;
        // Past 819|384 everything is PlaybackStyle's default, with a title font size of 26 and a
        // name font size of 16.
        QCOMPARE(encode(play), QStringLiteral("819|384|1|0|0|0|0|2|0x00FE00|80|5|0xFFFFFF|50|5|1|1|"
                                              "黑体|0xFF0000|26|100|true|false|false|center|1|"
                                              "黑体|0xFF0000|16|100|false|false|false|center|1"));
        roundTrip(play, encode(play));
        play.prize = Playback::Prize{QStringLiteral("一等奖  奖品∶手机"), 3, {QStringLiteral("张三"), QStringLiteral("李四")}, {7, 9}};
        const QString text = encode(play);
        // A prize adds its name, a number, the names each followed by '$' and the numbers each
        // followed by '$'.
        QVERIFY(text.endsWith(QStringLiteral("|一等奖  奖品∶手机|3|张三$李四$|7$9$")));
        roundTrip(play, text);
        play.prize = Playback::Prize{QStringLiteral("二等奖"), 4, {}, {}};
        // Empty name and number lists leave two empty fields.
        QVERIFY(encode(play).endsWith(QStringLiteral("|二等奖|4||")));
        roundTrip(play, encode(play));
    }

    // Every form of every message: the exact text, decoded back to the same value; a declared message
    // refuses one field too few and accepts its shortest form.
    void everyMessage_data()
    {
        QTest::addColumn<int>("index");
        const auto forms = everyForm();
        for (int i = 0; i < forms.size(); ++i)
            QTest::newRow(forms.at(i).first) << i;
    }
    void everyMessage()
    {
        QFETCH(int, index);
        const Sample s = everyForm().at(index).second;
        QCOMPARE(s.encoded(), s.text);
        QVERIFY(s.decodesToSample(s.text));
        if (s.requiredFields < 0)
            return;
        const QStringList fields = splitFields(s.text);
        // A text cut to requiredFields fields must decode and one field fewer must not; for
        // vbAddImg the cut drops the part of the path after its '|'.
        QVERIFY(s.accepted(joinFields(fields.mid(0, s.requiredFields))));
        QVERIFY(!s.accepted(joinFields(fields.mid(0, s.requiredFields - 1))));
    }

    void requiredFieldCounts()
    {
        // These are the shortest forms: TextElement without its tail, ScrollTextElement without
        // shadow, DrawListBox without font.
        QCOMPARE(requiredFields<TextElement>(), 17);
        QCOMPARE(requiredFields<ScrollTextElement>(), 21);
        QCOMPARE(requiredFields<PictureElement>(), 10);
        QCOMPARE(requiredFields<AnimationElement>(), 8);
        QCOMPARE(requiredFields<DrawListBox>(), 6);
        QCOMPARE(requiredFields<PrizeInfo>(), 6);
        QCOMPARE(requiredFields<BlockPreview>(), 21);
        QCOMPARE(requiredFields<PlaybackStyle>(), 34);
        QCOMPARE(requiredFields<ElementGeometry>(), 5);
        QCOMPARE(requiredFields<FontPart>(), 9);
    }

    void handWrittenFormsRefuseShortTexts_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("value");
        // Each text stops one field short. The block layout lacks its final empty field and the
        // playback lacks its last name-font field. The photo list has no closing bar, the scroll
        // answer is neither yes nor no, and the scale is blank.
        QTest::newRow("block layout") << "block" << "张三|160|200||黑体|0xFF0000|26|100|true|false|false|center|1|s";
        QTest::newRow("playback") << "play" << "819|384|1|0|0|0|0|2|0x00FE00|80|5|0xFFFFFF|50|5|1|1|"
                                               "黑体|0xFF0000|26|100|true|false|false|center|1|黑体|0xFF0000|16|100|false|false|false|center";
        QTest::newRow("photos") << "photos" << "/h/";
        QTest::newRow("scroll neither yes nor no") << "scroll" << "on|5";
        QTest::newRow("empty scale") << "scale" << " ";
    }
    void handWrittenFormsRefuseShortTexts()
    {
        QFETCH(QString, form);
        QFETCH(QString, value);
        bool ok = true;
        if (form == "block") { BlockLayout v; ok = decode(value, v); }
        else if (form == "play") { Playback v; ok = decode(value, v); }
        else if (form == "photos") { PhotoList v; ok = decode(value, v); }
        else if (form == "scroll") { StartScroll v; ok = decode(value, v); }
        else if (form == "scale") { Scale v; ok = decode(value, v); }
        QVERIFY(!ok);
    }

    // The movie's map follows each field's kind: colours, fractions of percents, switches, missing tails.
    void movieMapsFollowTheFields()
    {
        using MovieMessages::ValueForm;
        // The 17-field title text: alpha 90 becomes 0.9, a hex colour becomes a QColor, the border
        // type round becomes the flag round, and the missing tail gives a lineHeight of 1.
        const QVariantMap text = MovieMessages::translate(QStringLiteral("vbAddTxt"), encode(titleText()), ValueForm::PageElements);
        QCOMPARE(text.value("kind"), QVariant(QStringLiteral("text")));
        QCOMPARE(text.value("x"), QVariant(-12));
        QCOMPARE(text.value("alpha").toDouble(), 0.9);
        QCOMPARE(text.value("bgColor").value<QColor>(), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(text.value("round"), QVariant(true));
        QCOMPARE(text.value("lineHeight").toDouble(), 1.0);   // the preview form has no tail
        const QVariantMap font = text.value("font").toMap();
        QCOMPARE(font.value("family"), QVariant(QStringLiteral("黑体")));
        QCOMPARE(font.value("color").value<QColor>(), QColor(0xFF, 0xE0, 0x8A));
        // The font's alpha is 1 while the element's alpha is 0.9; without a tail, align and shadow
        // read left and false.
        QCOMPARE(font.value("alpha").toDouble(), 1.0);
        QCOMPARE(font.value("align"), QVariant(QStringLiteral("left")));
        QCOMPARE(font.value("shadow"), QVariant(false));
        QCOMPARE(font.value("underline"), QVariant(true));

        const QVariantMap bg = MovieMessages::translate(QStringLiteral("setAsBgColor"), QStringLiteral("10|20|0x0000FF"),
                                                        ValueForm::PageElements);
        // Without a fourth field luckDelay is 0, and value keeps the raw text.
        QCOMPARE(bg.value("luckDelay"), QVariant(0));
        QCOMPARE(bg.value("color").value<QColor>(), QColor(0, 0, 0xFF));
        QCOMPARE(bg.value("value"), QVariant(QStringLiteral("10|20|0x0000FF")));

        PlaybackStyle style;
        style.nameFont.shadow = 0;
        // vbLuckPlay1 is read in the playback form: 80 becomes the fraction 0.8, the title font's
        // default shadow of 1 becomes true, and the name font's 0 becomes false.
        const QVariantMap play = MovieMessages::translate(QStringLiteral("vbLuckPlay1"), encode(Playback{style, std::nullopt}),
                                                          ValueForm::PageElements);
        QCOMPARE(play.value("titleBgAlpha").toDouble(), 0.8);
        QCOMPARE(play.value("titleFont").toMap().value("size"), QVariant(26));
        QCOMPARE(play.value("titleFont").toMap().value("shadow"), QVariant(true));
        QCOMPARE(play.value("nameFont").toMap().value("shadow"), QVariant(false));
        QCOMPARE(play.value("hasPrize"), QVariant(false));

        // One percent sets both axes, so 50 becomes 0.5 for x and for y.
        const QVariantMap scale = MovieMessages::translate(QStringLiteral("vbSetScale"), QStringLiteral("50"), ValueForm::PageElements);
        QCOMPARE(scale.value("x").toDouble(), 0.5);
        QCOMPARE(scale.value("y").toDouble(), 0.5);

        // A value too short for its message reaches the movie as its text alone.
        const QVariantMap shortText = MovieMessages::translate(QStringLiteral("vbAddTxt"), QStringLiteral("false|a|1"),
                                                               ValueForm::PageElements);
        QCOMPARE(shortText.keys(), QStringList{QStringLiteral("value")});
    }

    void designerForms()
    {
        roundTrip(StartScroll{true, std::nullopt}, QStringLiteral("yes"));
        roundTrip(StartScroll{false, 5}, QStringLiteral("no|5"));
        // The optional list adds its values after the five fields, here a sixth field of 3; the
        // geometry strings stay as written, including 1.5 and an empty one.
        roundTrip(ElementGeometry{QStringLiteral("img_x"), QStringLiteral("10"), QStringLiteral("-4"),
                                  QStringLiteral("200"), QStringLiteral("100"), {QStringLiteral("3")}},
                  QStringLiteral("img_x|10|-4|200|100|3"));
        roundTrip(ElementGeometry{QStringLiteral("txt_a"), QStringLiteral("1.5"), QStringLiteral(""), QStringLiteral("0"),
                                  QStringLiteral("0"), {}},
                  QStringLiteral("txt_a|1.5||0|0"));
        roundTrip(NamePair{QStringLiteral("img_a"), QStringLiteral("true")}, QStringLiteral("img_a|true"));
        roundTrip(FontPart::nameDefault(), QStringLiteral("黑体|0xFF0000|16|100|false|false|false|center|1"));
    }
};

QTEST_GUILESS_MAIN(TestStageCodec)
#include "tst_stagecodec.moc"
