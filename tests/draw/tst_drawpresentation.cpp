/*
 * Drives the draw window on a recording Stage and checks what it sends back. Each test raises
 * Stage events ("asok", "btnclick" with a button name, "callLoadPlay", "loaduserok" and so on),
 * then reads the recorded call names and their last values. It also decodes playback values
 * through StageCodec, or checks the current DrawMusic kind. init builds the settings and database
 * state, and openWindow must come after the rows and settings a test needs, because the window is
 * built from them. cleanup deletes the window before releasing the rest, since the window was
 * built from the db, settings, dialogs and stage of f.
 */
#include "../music/FakeMusicPlayer.h"
#include "DrawInProgress.h"
#include "DrawMusic.h"
#include "DrawPresentation.h"
#include "IniFile.h"
#include "frmStart.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

// The draw screen's presentation on a recording Stage: what "asok" sends, the prize picture, the
// winner playback and its style, the page scale, and the music of each event.
class TestDrawPresentation final : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test: a fresh set of the objects the window is built from, with two title
    // strings that the page later sends through "vbAddTxt".
    void init();
    void cleanup();
    void asokSendsPhotosBackgroundPageAndPrize_data();
    void asokSendsPhotosBackgroundPageAndPrize();
    void prizePictureOnlyForAnotherPrize();
    void prizeWithoutPictureShowsTheTemplatesPicture();
    void playbackWalksThePrizesInOrder();
    void playbackStyleDefaultsWithoutRows();
    void playbackMasksAsTheDrawDoes_data();
    void playbackMasksAsTheDrawDoes();
    void roundsHalvesToEven();
    void musicFollowsTheDraw();

private:
    void openWindow(const QString& skin);
    QStringList namesFrom(int index) const;
    std::unique_ptr<DrawInProgress> f;
    QPointer<frmStart> window;
};

void TestDrawPresentation::init()
{
    f = std::make_unique<DrawInProgress>();
    QVERIFY(f->init());
    f->settings.BT1 = QStringLiteral("年会");
    f->settings.BT2 = QStringLiteral("副题");
    f->settings.luckDelay = 3;
}

// The window goes first because it was constructed from the db, settings, dialogs and stage of f;
// releasing those first would leave it holding references to destroyed objects. QPointer turns
// into null if the window is already gone, and deleting null does nothing.
void TestDrawPresentation::cleanup()
{
    delete window.data();
    f.reset();
}

// Call only after the participants, prizes and settings a test needs are in place, because the
// window is built from them here.
void TestDrawPresentation::openWindow(const QString& skin)
{
    // "draw-test" ships beside the home folder and has to be copied into skin/ before the window
    // can select it; the other skins are used by name.
    if (skin == QLatin1String("draw-test"))
        QVERIFY(QFile::copy(f->home.file(QStringLiteral("draw-test.jsk")), f->home.file(QStringLiteral("skin/draw-test.jsk"))));
    f->settings.selSkinName = skin;
    window = new frmStart(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    window->show();
    window->engine().record().declinePublicNumber();   // drawn without a public number (once per seal)
}

QStringList TestDrawPresentation::namesFrom(int index) const
{
    return f->stage.names().mid(index);
}

// luckType 0 sends names only, 1 photos, 2 photos and names; only the last two should make the
// page load participant photos.
void TestDrawPresentation::asokSendsPhotosBackgroundPageAndPrize_data()
{
    QTest::addColumn<int>("luckType");
    QTest::newRow("text") << 0;
    QTest::newRow("photo") << 1;
    QTest::newRow("photo and text") << 2;
}
void TestDrawPresentation::asokSendsPhotosBackgroundPageAndPrize()
{
    QFETCH(int, luckType);
    f->settings.luckType = luckType;
    f->addParticipant(QStringLiteral("甲"));
    const qint64 b = f->addParticipant(QStringLiteral("乙"));
    const qint64 c = f->addParticipant(QStringLiteral("丙"));
    // Only 乙 and 丙 get photos, and 甲 stays without one. The path is built from each ID, so for IDs
    // 2 and 3 the values are Photos\U2.jpg and Photos\U3.jpg.
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET UserPhoto = 'Photos\\U' || ID || '.jpg' WHERE ID IN (?, ?)"), {c, b}));
    const qint64 prize = f->addPrize({.name = QStringLiteral("一等奖"), .winners = 3, .batches = 1,
                                      .item = QStringLiteral("电脑"), .photo = QStringLiteral("Photos\\JP1.png"),
                                      .order = 1});
    // The stage is cleared after the window opens, so only calls caused by "asok" are recorded.
    openWindow(QStringLiteral("红色盛典"));
    f->stage.clear();
    f->stage.raise(QStringLiteral("asok"));

    const QStringList sent = f->stage.names();
    QCOMPARE(sent.contains(QStringLiteral("loadAllUserPics")), luckType > 0);
    if (luckType > 0) {
        // Photos must come before anything else on the page. The value is the home path followed
        // by each photo between pipes, in ID order (b before c, although c was bound first), and 甲
        // is left out because it has no photo.
        QCOMPARE(sent.first(), QStringLiteral("loadAllUserPics"));
        QCOMPARE(f->stage.lastValueOf(QStringLiteral("loadAllUserPics")),
                 f->home.path() + QStringLiteral("|Photos\\U%1.jpg|Photos\\U%2.jpg|").arg(b).arg(c));
    }
    const int bg = int(sent.indexOf(QStringLiteral("setAsBgColor")));
    QVERIFY(bg >= 0);
    // The value starts with the page size 1920 x 1080; background colour, background image and
    // page clear have to follow one another directly.
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("setAsBgColor")), QStringLiteral("1920|1080|0xB0101F|3"));
    QCOMPARE(sent.at(bg + 1), QStringLiteral("setAsBgImg"));
    QCOMPARE(sent.at(bg + 2), QStringLiteral("ClsPage"));
    // The page's titles come from the settings; the prize picture is held back for the prize.
    QVERIFY(f->stage.lastValueOf(QStringLiteral("vbAddTxt")).size() > 0);
    // The prize box has to exist before the prize is loaded into it.
    QVERIFY(sent.indexOf(QStringLiteral("vbLoadJx")) > sent.indexOf(QStringLiteral("vbAddJpBox")));
    QCOMPARE(window->engine().currentPrizeId(), prize);
    const QString picture = f->stage.lastValueOf(QStringLiteral("vbAddImg"));
    // Everything before the file path is fixed by the template's prize-picture element; the path
    // ends the value and is the home path joined to the prize's stored photo.
    QVERIFY2(picture.startsWith(QStringLiteral("false|img_jpimgs|5|120|300|400|400|100|false|")), qPrintable(picture));
    QVERIFY(picture.endsWith(f->home.path() + QStringLiteral("Photos\\JP1.png")));
    // Scaling comes last, once the whole page is built.
    QCOMPARE(sent.last(), QStringLiteral("vbSetScale"));
}

void TestDrawPresentation::prizePictureOnlyForAnotherPrize()
{
    // Two prizes of 4 in 2 batches, so the first prize still has a batch left after one draw.
    f->addParticipants(10);
    const qint64 first = f->addPrize({.name = QStringLiteral("一"), .winners = 4, .batches = 2, .order = 1});
    f->addPrize({.name = QStringLiteral("二"), .winners = 4, .batches = 2, .order = 2});
    openWindow(QStringLiteral("红色盛典"));
    f->stage.raise(QStringLiteral("asok"));
    QCOMPARE(window->engine().currentPrizeId(), first);
    // A draw and a cancel reload the same prize: no picture again.
    f->stage.clear();
    // Answers yes to the question that the cancel below asks.
    f->dialogs.answerQuestion(true);
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    f->stage.raise(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    f->stage.raise(QStringLiteral("stoplucksub"));
    // Cancelling reloads the same prize, so the picture must not be sent again.
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnCancel"));
    QVERIFY(!f->stage.names().contains(QStringLiteral("vbAddImg")));
    // Moving to the other prize sends exactly one picture.
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnNext"));
    QCOMPARE(f->stage.names().count(QStringLiteral("vbAddImg")), 1);

    // A template without a short-named picture never receives one.
    delete window.data();
    f->stage.clear();
    openWindow(QStringLiteral("draw-test"));
    f->stage.raise(QStringLiteral("asok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnNext"));
    QVERIFY(!f->stage.names().contains(QStringLiteral("vbAddImg")));
}

// A supplementary prize has no picture; one whose file is gone has none either: both show the picture the
// template gives its prize-picture element, never an empty left third of the page.
void TestDrawPresentation::prizeWithoutPictureShowsTheTemplatesPicture()
{
    // Three prizes in order: one with a picture that exists, one with no photo, and one whose
    // photo path names a missing file.
    f->addParticipants(10);
    f->addPrize({.name = QStringLiteral("一"), .winners = 4, .batches = 2, .photo = QStringLiteral("Photos\\JP1.png"),
                 .order = 1});
    f->addPrize({.name = QStringLiteral("补"), .winners = 2, .batches = 1, .order = 2});
    f->addPrize({.name = QStringLiteral("丢"), .winners = 2, .batches = 1, .photo = QStringLiteral("Photos/gone.png"),
                 .order = 3});
    openWindow(QStringLiteral("红色盛典"));
    f->stage.raise(QStringLiteral("asok"));
    // The template's own prize picture, the file named after the skin in skin/sPhoto.
    const QString own = f->home.path() + QStringLiteral("skin/sPhoto/红色盛典_奖品.png");
    QVERIFY(f->stage.lastValueOf(QStringLiteral("vbAddImg")).endsWith(f->home.path() + QStringLiteral("Photos\\JP1.png")));
    // The second prize has no photo, so its picture value has to end with the template's picture,
    // after a pipe.
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnNext"));
    QVERIFY2(f->stage.lastValueOf(QStringLiteral("vbAddImg")).endsWith(QStringLiteral("|") + own),
             qPrintable(f->stage.lastValueOf(QStringLiteral("vbAddImg"))));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnNext"));
    QVERIFY(f->stage.lastValueOf(QStringLiteral("vbAddImg")).endsWith(QStringLiteral("|") + own));
}

void TestDrawPresentation::playbackWalksThePrizesInOrder()
{
    // playTitleType 1 puts the item into the title; luckType 2 is expected back in field 5 of the
    // style.
    f->settings.playTitleType = 1;
    f->settings.luckType = 2;
    for (int i = 1; i <= 6; ++i)
        f->addParticipant(QStringLiteral("人%1").arg(i));
    const qint64 p1 = f->addPrize({.name = QStringLiteral("特等奖"), .winners = 1, .batches = 1,
                                   .item = QStringLiteral("汽车"), .order = 1});
    const qint64 p2 = f->addPrize({.name = QStringLiteral("一等奖"), .winners = 2, .batches = 1,
                                   .item = QStringLiteral("电脑"), .order = 2});
    f->addPrize({.name = QStringLiteral("二等奖"), .winners = 3, .batches = 1, .item = QStringLiteral("手机"), .order = 3});
    // Winners are written straight into the table. JxID holds the prize ID between pipes, and
    // UserStatus 3 marks a winner here.
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET JxID = ?, UserStatus = 3, UpdateTime = ? WHERE ID = 1"),
                    {QStringLiteral("|%1|").arg(p1), QStringLiteral("2027-01-20 20:00:00")}));
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET JxID = ?, UserStatus = 3, UpdateTime = ? WHERE ID IN (2, 3)"),
                    {QStringLiteral("|%1|").arg(p2), QStringLiteral("2027-01-20 20:05:00")}));
    // ID 3's name holds both field separators, and its UpdateTime is set later than ID 2's so it
    // counts as newest.
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET UserName = 'A|B$C', UpdateTime = '2027-01-20 20:06:00' WHERE ID = 3")));
    openWindow(QStringLiteral("红色盛典"));
    f->stage.raise(QStringLiteral("asok"));
    // Cleared after "asok" so the playback press is the only thing recorded.
    f->stage.clear();

    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnPlayLuck"));
    QCOMPARE(window->engine().drawState(), DrawEngine::Playback);
    // Starting playback sends exactly two calls: the button switch and the first prize.
    QCOMPARE(f->stage.names(), (QStringList{QStringLiteral("changBtn"), QStringLiteral("vbLuckPlay")}));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("luckplay"));
    StageCodec::Playback first;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbLuckPlay")), first));
    // 80 % and 72 % of 1920 x 1080 (777.6 rounds to 778), the template's styles, luckType in field 5.
    QCOMPARE(first.style.boxWidth, 1536);
    QCOMPARE(first.style.boxHeight, 778);
    QCOMPARE(first.style.speed, 5);
    QCOMPARE(first.style.columns, 4);
    QCOMPARE(first.style.field4, 0);
    QCOMPARE(first.style.field5, 2);
    QCOMPARE(first.style.nameFont.size, 32);
    QCOMPARE(first.prize->title, QStringLiteral("特等奖  奖品∶汽车"));
    QCOMPARE(first.prize->number, 1);
    QCOMPARE(first.prize->names, QStringList{QStringLiteral("人1")});

    // Each "callLoadPlay" sends the next prize as "vbLuckPlay1" with its number one higher.
    f->stage.raise(QStringLiteral("callLoadPlay"));
    StageCodec::Playback second;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbLuckPlay1")), second));
    QCOMPARE(second.prize->number, 2);
    // Newest first; separators inside a name are replaced so the fields stay in place.
    QCOMPARE(second.prize->names, (QStringList{QStringLiteral("A‖B＄C"), QStringLiteral("人2")}));
    QCOMPARE(second.prize->ids, (QList<qint64>{3, 2}));

    f->stage.raise(QStringLiteral("callLoadPlay"));
    StageCodec::Playback third;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbLuckPlay1")), third));
    // The third prize has no winners yet, but it is still sent, with an empty list.
    QCOMPARE(third.prize->number, 3);
    QVERIFY(third.prize->names.isEmpty());
    QVERIFY(!f->stage.names().contains(QStringLiteral("vbStartScroll")));
    // Once past the last prize, the next "callLoadPlay" starts the scroll instead of sending
    // another prize, so only two "vbLuckPlay1" were sent.
    f->stage.raise(QStringLiteral("callLoadPlay"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbStartScroll")), QStringLiteral("yes"));
    QCOMPARE(f->stage.names().count(QStringLiteral("vbLuckPlay1")), 2);

    f->stage.raise(QStringLiteral("luckplaystop"));
    QCOMPARE(window->engine().drawState(), DrawEngine::Idle);
    // A second playback starts at the first prize and counts from 1 again.
    f->stage.clear();
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnPlayLuck"));
    StageCodec::Playback again;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbLuckPlay")), again));
    QCOMPARE(again.prize->title, QStringLiteral("特等奖  奖品∶汽车"));
    QCOMPARE(again.prize->number, 1);
    f->stage.raise(QStringLiteral("callLoadPlay"));
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbLuckPlay1")), again));
    QCOMPARE(again.prize->number, 2);
    // callLoadPlay outside a playback does nothing.
    f->stage.raise(QStringLiteral("luckplaystop"));
    f->stage.clear();
    f->stage.raise(QStringLiteral("callLoadPlay"));
    QVERIFY(f->stage.names().isEmpty());
}

// hideLeft 1 and hideRight 1 keep the first and last character and replace each middle one with
// "*". 欧阳小锋 becomes 欧**锋 and 张三丰 becomes 张*丰; with masking off the names pass unchanged.
void TestDrawPresentation::playbackMasksAsTheDrawDoes_data()
{
    QTest::addColumn<int>("isHideName");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("masking on") << 1 << QStringList{QStringLiteral("欧**锋"), QStringLiteral("张*丰")};
    QTest::newRow("masking off") << 0 << QStringList{QStringLiteral("欧阳小锋"), QStringLiteral("张三丰")};
}

void TestDrawPresentation::playbackMasksAsTheDrawDoes()
{
    QFETCH(int, isHideName);
    QFETCH(QStringList, shown);
    f->settings.isHideName = isHideName;
    f->settings.hideLeft = 1;
    f->settings.hideRight = 1;
    f->settings.hideReStr = QStringLiteral("*");
    const qint64 prize = f->addPrize({.name = QStringLiteral("一等奖"), .winners = 2, .batches = 1, .order = 1});
    f->addParticipant(QStringLiteral("张三丰"));
    f->addParticipant(QStringLiteral("欧阳小锋"));
    // Appending the ID makes every UpdateTime distinct, so ID 2 (欧阳小锋) is newer than ID 1 and
    // comes first.
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET JxID = ?, UserStatus = 3, UpdateTime = '2027-01-20 20:00:00' || ID"),
                    {QStringLiteral("|%1|").arg(prize)}));
    openWindow(QStringLiteral("红色盛典"));
    f->stage.raise(QStringLiteral("asok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnPlayLuck"));
    StageCodec::Playback playback;
    QVERIFY(StageCodec::decode(f->stage.lastValueOf(QStringLiteral("vbLuckPlay")), playback));
    // Newest first.
    QCOMPARE(playback.prize->names, shown);
}

// The draw-test template has no playback rows, so the style falls back to the defaults spelled out
// in the expected value.
void TestDrawPresentation::playbackStyleDefaultsWithoutRows()
{
    f->addPrize({.name = QStringLiteral("一"), .winners = 1, .batches = 1, .order = 1});
    openWindow(QStringLiteral("draw-test"));
    // Changed after the window opened, yet 160 and 200 are expected in the value, so the style is
    // read at the time of the press.
    f->settings.luckType = 0;
    f->settings.playTitleType = 0;
    f->settings.maxImgWidth = 160;
    f->settings.maxImgHeight = 200;
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnPlayLuck"));
    const QString value = f->stage.lastValueOf(QStringLiteral("vbLuckPlay"));
    // 70 % of 1024 = 716.8 and 60 % of 768 = 460.8.
    QVERIFY2(value.startsWith(QStringLiteral("717|461|1|0|0|160|200|2|0x00FE00|80|5|0xFFFFFF|50|5|1|1|"
                                             "黑体|0xFF0000|26|100|true|false|false|center|1|"
                                             "黑体|0xFF0000|16|100|false|false|false|center|1|一|1|")),
             qPrintable(value));
    // Falling back to defaults must not raise a dialog.
    QVERIFY(f->dialogs.shown.isEmpty());
}

void TestDrawPresentation::roundsHalvesToEven()
{
    // Exact halves go to the even neighbour: 0.5 gives 0 and 2.5 gives 2, while 1.5 gives 2. Other
    // values round to the nearest, so 716.8 gives 717.
    QCOMPARE(DrawPresentation::roundHalfEven(0.5), 0);
    QCOMPARE(DrawPresentation::roundHalfEven(1.5), 2);
    QCOMPARE(DrawPresentation::roundHalfEven(2.5), 2);
    QCOMPARE(DrawPresentation::roundHalfEven(716.8), 717);
    // 1280/1024 and 960/768 are both 1.25, sent as the percentages 125|125.
    QCOMPARE(StageCodec::encode(DrawPresentation::scaleFor(QSize(1280, 960), QSize(1024, 768))), QStringLiteral("125|125"));
    // A 4:3 page on a 16:9 screen keeps its proportions; so does a 16:9 page on a 4:3 screen.
    QCOMPARE(StageCodec::encode(DrawPresentation::evenScaleFor(QSize(1920, 1080), QSize(1024, 768))), QStringLiteral("140.625|140.625"));
    QCOMPARE(StageCodec::encode(DrawPresentation::evenScaleFor(QSize(1024, 768), QSize(1920, 1080))), QStringLiteral("53.33333|53.33333"));
}

void TestDrawPresentation::musicFollowsTheDraw()
{
    // Each of the four kinds gets a small file in Music and its file name in the "music" section
    // of the ini, and then each of the four flags is set to "1".
    QVERIFY(QDir().mkpath(f->home.file(QStringLiteral("Music"))));
    const QStringList files{QStringLiteral("bg.wav"), QStringLiteral("start.wav"), QStringLiteral("luck.wav"), QStringLiteral("play.wav")};
    const QStringList keys{QStringLiteral("BgMusicFile"), QStringLiteral("StartMusicFile"), QStringLiteral("LuckMusicFile"), QStringLiteral("PlayMusicFile")};
    for (int i = 0; i < files.size(); ++i) {
        QFile file(f->home.file(QStringLiteral("Music/") + files.at(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        QVERIFY(WriteIniValue(QStringLiteral("music"), keys.at(i), files.at(i), f->iniPath()));
    }
    for (const QString& flag : {QStringLiteral("isBgMusic"), QStringLiteral("isStartMusic"), QStringLiteral("isLuckMusic"), QStringLiteral("isPlayMusic")})
        QVERIFY(WriteIniValue(QStringLiteral("music"), flag, QStringLiteral("1"), f->iniPath()));
    f->addParticipants(10);
    f->addPrize({.name = QStringLiteral("一"), .winners = 4, .batches = 2, .order = 1});
    openWindow(QStringLiteral("draw-test"));
    // Ownership of the player moves into DrawMusic, so the raw pointer is kept first to drive and
    // inspect it.
    auto player = std::make_unique<FakeMusicPlayer>();
    FakeMusicPlayer* fake = player.get();
    window->setMusic(std::make_unique<DrawMusic>(f->home.path(), std::move(player)));
    DrawMusic& music = window->music();
    using Kind = DrawMusic::Kind;

    // "asok" alone starts no music; background begins with "loaduserok".
    f->stage.raise(QStringLiteral("asok"));
    QCOMPARE(music.currentKind(), Kind::None);
    f->stage.raise(QStringLiteral("loaduserok"), QStringLiteral("ok"));
    QCOMPARE(music.currentKind(), Kind::Background);
    // 12.4 seconds of background pass and one tick records the position. After Start and Clear,
    // background comes back at 12.0 rather than from the beginning.
    fake->advance(12.4);
    music.tick();
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    QCOMPARE(music.currentKind(), Kind::Start);
    f->stage.raise(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnClear"));
    QCOMPARE(music.currentKind(), Kind::Background);
    QCOMPARE(fake->Position(), 12.0);
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    f->stage.raise(QStringLiteral("stoplucksub"));
    QCOMPARE(music.currentKind(), Kind::Luck);
    f->dialogs.answerQuestion(true);
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnCancel"));
    QCOMPARE(music.currentKind(), Kind::Background);
    // "btnSoundOn" sets the volume to -10000, and the playback music started next takes that same
    // volume.
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnSoundOn"));
    QCOMPARE(music.volume(), -10000);
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnPlayLuck"));
    QCOMPARE(music.currentKind(), Kind::Play);
    QCOMPARE(fake->Volume(), -10000);
    f->stage.raise(QStringLiteral("luckplaystop"));
    QCOMPARE(music.currentKind(), Kind::Background);
    // "btnSoundOff" brings the player's volume back to 0.
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnSoundOff"));
    QCOMPARE(fake->Volume(), 0);
    // The music pauses while the window is minimised.
    window->setWindowState(Qt::WindowMinimized);
    QCOMPARE(fake->State(), int(MusicPlayer::Paused));
    window->setWindowState(Qt::WindowNoState);
    QCOMPARE(fake->State(), int(MusicPlayer::Playing));
    // A second "loaduserok" does not restart the background music.
    fake->advance(3);
    f->stage.raise(QStringLiteral("loaduserok"), QStringLiteral("ok"));
    QVERIFY(fake->Position() > 0);
}

QTEST_MAIN(TestDrawPresentation)
#include "tst_drawpresentation.moc"
