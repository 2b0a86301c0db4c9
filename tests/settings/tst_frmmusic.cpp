/*
 * Tests the music settings dialog frmMusic. It shows four slots, each a checkable group with set,
 * clear, test and stop buttons and a file label. The slots are backed by a Music folder in the
 * fixture's home and by keys in the "music" section of the settings file: BgMusicFile,
 * StartMusicFile, LuckMusicFile and PlayMusicFile for slots 1 to 4, each with an is…Music switch.
 * Each test writes keys and Music/ files first; open() then builds the dialog and injects a
 * factory, so test playback goes to ScriptedPlayer objects that play nothing. choose() and save()
 * press the buttons, after which the test reads the settings file, the Music folder and the
 * recorded dialogs.
 */
#include "IniFile.h"
#include "MusicPlayer.h"
#include "SettingsFixture.h"
#include "frmMusic.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

namespace {
// A player that plays nothing and reports what it was told, also in its last state when it goes.
class ScriptedPlayer final : public MusicPlayer
{
public:
    // Reports the state the player was in at destruction, so a test can tell both that the dialog
    // dropped the player and whether it was stopped first.
    ~ScriptedPlayer() override
    {
        if (gone)
            gone(state);
    }
    // Set by the factory in open(); left empty, destruction reports nothing.
    std::function<void(int lastState)> gone;
    QString file;
    int state = Stopped;
    double position = 0;
    // A nonzero length, so a test can put position at the end to stand for a finished file.
    double duration = 30;
    int volume = 0;

    QString Filename() const override { return file; }
    void setFilename(const QString& filename) override { file = filename; }
    void Play() override { state = Playing; }
    void Pause() override { state = Paused; }
    void StopPlaying() override { state = Stopped; }
    int State() const override { return state; }
    double Position() const override { return position; }
    void setPosition(double seconds) override { position = seconds; }
    double Duration() const override { return duration; }
    int Volume() const override { return volume; }
    void setVolume(int v) override { volume = v; }
    bool isLoading() const override { return false; }
};

// The settings section every key in these tests is written to and read from.
const QString section = QStringLiteral("music");
}

class TestFrmMusic final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadShowsTheSlots();
    void controlsHaveAccessibleNames();
    void newFileIsCopiedAndReplacesTheOld();
    void sameNameIsKept();
    void fileOfAnotherSlotIsKept();
    void savingUnchangedRewritesOnlySwitches();
    void untickedSlotKeepsItsFile();
    void clearingWritesNo();
    void listeningOneSlotAtATime();
    void lineBreakInFileNameIsRefused();
    void failedWriteIsReportedAndEntriesStay();
    void looksFinished();

private:
    frmMusic& open();
    QString outside(const QString& name, const QByteArray& content = "RIFF");
    void putInMusic(const QString& name, const QByteArray& content = "old");
    QByteArray musicFile(const QString& name);
    template<typename T> T* child(const QString& name) { return m_dialog->findChild<T*>(name); }
    // Builds object names such as "cmdTest3" from a prefix and a slot number from 1 to 4.
    QPushButton* button(const char* prefix, int slot) { return child<QPushButton>(QLatin1String(prefix) + QString::number(slot)); }
    void choose(int slot, const QString& path)
    {
        // The slot is ticked first because an unticked slot's set button is disabled and the click
        // would do nothing.
        child<QGroupBox>(QStringLiteral("chkMusic%1").arg(slot))->setChecked(true);
        // The answer is queued before the click because the set button asks the dialog service for
        // a file while the click is handled.
        f->dialogs.answerFile(path);
        QTest::mouseClick(button("cmdSet", slot), Qt::LeftButton);
    }
    void save() { QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdSave")), Qt::LeftButton); }

    std::unique_ptr<EventHome> f;
    QTemporaryDir m_outside;
    std::unique_ptr<frmMusic> m_dialog;
    QList<ScriptedPlayer*> m_players;   // null once the window has let the player go
    // Keyed by the player's index in creation order; holds the state each destroyed player
    // reported.
    QHash<qsizetype, int> m_lastStates;
};

void TestFrmMusic::init()
{
    f = std::make_unique<EventHome>();
    QVERIFY(f->open());
    // Emptied and recreated, so every test starts with an empty Music folder whatever the fixture
    // put there; later checks count and compare its files.
    QDir(f->home.file(QStringLiteral("Music"))).removeRecursively();
    QVERIFY(QDir().mkpath(f->home.file(QStringLiteral("Music"))));
    // Player indexes restart at 0 for each test, matching m_players[0] in the listening test.
    m_players.clear();
    m_lastStates.clear();
}

void TestFrmMusic::cleanup()
{
    m_dialog.reset();
    f.reset();
}

frmMusic& TestFrmMusic::open()
{
    m_dialog = std::make_unique<frmMusic>(f->home.path(), f->iniPath(), f->dialogs);
    m_dialog->setPlayerFactory([this] {
        // Each player the dialog asks for gets the next index. Its gone callback clears that entry
        // and records its last state, so a null entry means the dialog has destroyed it.
        auto player = std::make_unique<ScriptedPlayer>();
        // Taken before the append, so the index equals the player's position in m_players.
        const qsizetype index = m_players.size();
        m_players << player.get();
        player->gone = [this, index](int lastState) {
            m_players[index] = nullptr;
            m_lastStates[index] = lastState;
        };
        return player;
    });
    m_dialog->show();
    return *m_dialog;
}

QString TestFrmMusic::outside(const QString& name, const QByteArray& content)
{
    // Source files live in a temporary directory outside the home, so copying into Music/ can be
    // observed and the original checked afterwards.
    const QString path = m_outside.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

void TestFrmMusic::putInMusic(const QString& name, const QByteArray& content)
{
    QFile file(f->home.file(QStringLiteral("Music/")) + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray TestFrmMusic::musicFile(const QString& name)
{
    QFile file(f->home.file(QStringLiteral("Music/")) + name);
    // A missing file reads as an empty array, so a comparison with expected content fails instead
    // of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestFrmMusic::loadShowsTheSlots()
{
    putInMusic(QStringLiteral("bg.mp3"));
    QVERIFY(WriteIniValue(section, QStringLiteral("BgMusicFile"), QStringLiteral("bg.mp3"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("isBgMusic"), QStringLiteral("1"), f->iniPath()));
    // StartMusicFile names a file that was never put in Music/, so slot 2 shows as not set.
    QVERIFY(WriteIniValue(section, QStringLiteral("StartMusicFile"), QStringLiteral("gone.mp3"), f->iniPath()));
    frmMusic& w = open();
    QCOMPARE(w.windowTitle(), QStringLiteral("音乐设置"));
    QCOMPARE(child<QLabel>(QStringLiteral("labMusic1"))->text(), QStringLiteral("bg.mp3"));
    // A set, switched-on slot can be tested but not stopped until it plays.
    QVERIFY(button("cmdTest", 1)->isEnabled());
    QVERIFY(!button("cmdStop", 1)->isEnabled());
    // A missing file and "no" both read as not set; their test buttons stay disabled.
    QCOMPARE(child<QLabel>(QStringLiteral("labMusic2"))->text(), QStringLiteral("未设置音乐"));
    QCOMPARE(child<QLabel>(QStringLiteral("labMusic3"))->text(), QStringLiteral("未设置音乐"));
    QVERIFY(!button("cmdTest", 2)->isEnabled());
    QVERIFY(!button("cmdTest", 3)->isEnabled());
    QCOMPARE(child<QGroupBox>(QStringLiteral("chkMusic3"))->toolTip(), QStringLiteral("启用或禁止中奖音乐"));

    // Unticking a slot disables its buttons.
    child<QGroupBox>(QStringLiteral("chkMusic1"))->setChecked(false);
    QVERIFY(!button("cmdTest", 1)->isEnabled());
    QVERIFY(!button("cmdSet", 1)->isEnabled());
}

void TestFrmMusic::controlsHaveAccessibleNames()
{
    frmMusic& w = open();
    QStringList names = {QStringLiteral("sldVolume"), QStringLiteral("cmdSave"), QStringLiteral("cmdExit")};
    // Five controls for each of the four slots, 20 names, plus the volume slider, save and exit:
    // 23 in all.
    for (int slot = 1; slot <= 4; ++slot) {
        for (const char* prefix : {"chkMusic", "cmdSet", "cmdClear", "cmdTest", "cmdStop"})
            names << QLatin1String(prefix) + QString::number(slot);
    }
    verifyAccessibleNames(&w, names);
    QCOMPARE(button("cmdTest", 2)->accessibleName(), QStringLiteral("开始抽奖音乐 试听"));
}

void TestFrmMusic::newFileIsCopiedAndReplacesTheOld()
{
    putInMusic(QStringLiteral("old.mp3"));
    QVERIFY(WriteIniValue(section, QStringLiteral("BgMusicFile"), QStringLiteral("old.mp3"), f->iniPath()));
    open();
    // The label shows the chosen file's name before anything is saved.
    choose(1, outside(QStringLiteral("新年.mp3"), "new"));
    QCOMPARE(child<QLabel>(QStringLiteral("labMusic1"))->text(), QStringLiteral("新年.mp3"));
    save();
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("音乐设置保存成功!"));
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
    // A successful save closes the dialog as accepted.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // The chosen file was copied into Music/ under its own name with its content.
    QCOMPARE(musicFile(QStringLiteral("新年.mp3")), QByteArray("new"));
    // The replaced file is deleted because no slot names it any more.
    QVERIFY(!QFile::exists(f->home.file(QStringLiteral("Music/old.mp3"))));
    QCOMPARE(f->ini(section, QStringLiteral("BgMusicFile")), QStringLiteral("新年.mp3"));
    // The source stays where it was: the file is copied, not moved.
    QVERIFY(QFileInfo::exists(m_outside.filePath(QStringLiteral("新年.mp3"))));
}

void TestFrmMusic::sameNameIsKept()
{
    putInMusic(QStringLiteral("win.wav"), "old");
    QVERIFY(WriteIniValue(section, QStringLiteral("LuckMusicFile"), QStringLiteral("win.wav"), f->iniPath()));
    open();
    // Choosing a file with the same name as the slot's current one overwrites the content in
    // Music/ and leaves the key as it was.
    choose(3, outside(QStringLiteral("win.wav"), "new"));
    save();
    QCOMPARE(musicFile(QStringLiteral("win.wav")), QByteArray("new"));
    QCOMPARE(f->ini(section, QStringLiteral("LuckMusicFile")), QStringLiteral("win.wav"));
}

void TestFrmMusic::fileOfAnotherSlotIsKept()
{
    putInMusic(QStringLiteral("shared.mp3"));
    QVERIFY(WriteIniValue(section, QStringLiteral("BgMusicFile"), QStringLiteral("shared.mp3"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("PlayMusicFile"), QStringLiteral("shared.mp3"), f->iniPath()));
    open();
    choose(1, outside(QStringLiteral("bg2.mp3")));
    save();
    // Slot 4 still names shared.mp3, so replacing slot 1's file must not delete it.
    QVERIFY(QFile::exists(f->home.file(QStringLiteral("Music/shared.mp3"))));
    QCOMPARE(f->ini(section, QStringLiteral("PlayMusicFile")), QStringLiteral("shared.mp3"));

    // Once no slot names it any more, replacing it removes it.
    open();
    choose(4, outside(QStringLiteral("play2.mp3")));
    save();
    QVERIFY(!QFile::exists(f->home.file(QStringLiteral("Music/shared.mp3"))));
}

void TestFrmMusic::savingUnchangedRewritesOnlySwitches()
{
    putInMusic(QStringLiteral("bg.mp3"));
    QVERIFY(WriteIniValue(section, QStringLiteral("BgMusicFile"), QStringLiteral("bg.mp3"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("isBgMusic"), QStringLiteral("1"), f->iniPath()));
    // The whole file text is captured, so any change to any key shows up in the comparison below.
    const QString before = f->iniText();
    open();
    // A file chosen from inside Music/ leaves the key as it was.
    putInMusic(QStringLiteral("other.mp3"));
    choose(1, f->home.file(QStringLiteral("Music/other.mp3")));
    save();
    // The switch keys keep their values, so the text is the same, and bg.mp3 stays because the key
    // still names it.
    QCOMPARE(f->iniText(), before);
    QVERIFY(QFile::exists(f->home.file(QStringLiteral("Music/bg.mp3"))));
}

void TestFrmMusic::untickedSlotKeepsItsFile()
{
    putInMusic(QStringLiteral("start.mp3"));
    QVERIFY(WriteIniValue(section, QStringLiteral("StartMusicFile"), QStringLiteral("start.mp3"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("isStartMusic"), QStringLiteral("1"), f->iniPath()));
    open();
    child<QGroupBox>(QStringLiteral("chkMusic2"))->setChecked(false);
    save();
    // Unticking writes only the switch as "0"; the file key and the file stay for when the slot is
    // switched on again.
    QCOMPARE(f->ini(section, QStringLiteral("isStartMusic")), QStringLiteral("0"));
    QCOMPARE(f->ini(section, QStringLiteral("StartMusicFile")), QStringLiteral("start.mp3"));
}

void TestFrmMusic::clearingWritesNo()
{
    putInMusic(QStringLiteral("bg.mp3"));
    QVERIFY(WriteIniValue(section, QStringLiteral("BgMusicFile"), QStringLiteral("bg.mp3"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("isBgMusic"), QStringLiteral("1"), f->iniPath()));
    open();
    QTest::mouseClick(button("cmdClear", 1), Qt::LeftButton);
    // Clearing shows the slot as not set at once, before any save.
    QCOMPARE(child<QLabel>(QStringLiteral("labMusic1"))->text(), QStringLiteral("未设置音乐"));
    QVERIFY(!button("cmdTest", 1)->isEnabled());
    save();
    // A cleared slot is saved as "no", and its file is deleted because no slot names it.
    QCOMPARE(f->ini(section, QStringLiteral("BgMusicFile")), QStringLiteral("no"));
    QVERIFY(!QFile::exists(f->home.file(QStringLiteral("Music/bg.mp3"))));
}

void TestFrmMusic::listeningOneSlotAtATime()
{
    putInMusic(QStringLiteral("bg.mp3"));
    putInMusic(QStringLiteral("win.mp3"));
    QVERIFY(WriteIniValue(section, QStringLiteral("BgMusicFile"), QStringLiteral("bg.mp3"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("LuckMusicFile"), QStringLiteral("win.mp3"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("isBgMusic"), QStringLiteral("1"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("isLuckMusic"), QStringLiteral("1"), f->iniPath()));
    frmMusic& w = open();
    QTest::mouseClick(button("cmdTest", 1), Qt::LeftButton);
    // testedSlot is the slot currently being listened to, and 0 when none is.
    QCOMPARE(w.testedSlot(), 1);
    QCOMPARE(m_players.size(), 1);
    // The first test press created one player, set it to the slot's file in Music/ and started it.
    QCOMPARE(m_players[0]->state, int(MusicPlayer::Playing));
    QVERIFY(m_players[0]->file.endsWith(QStringLiteral("Music/bg.mp3")));
    QVERIFY(!button("cmdTest", 1)->isEnabled());
    QVERIFY(button("cmdStop", 1)->isEnabled());

    QTest::mouseClick(button("cmdTest", 3), Qt::LeftButton);
    // Testing another slot destroys the first player; it was stopped before it went.
    QVERIFY(!m_players[0]);
    QCOMPARE(m_lastStates.value(0, -1), int(MusicPlayer::Stopped));
    // Slot 1 gets its test button back once its listening has been taken over.
    QVERIFY(button("cmdTest", 1)->isEnabled());
    QVERIFY(!button("cmdStop", 1)->isEnabled());
    QCOMPARE(w.testedSlot(), 3);

    // Stop, then the timer finds the player stopped and restores the buttons.
    QTest::mouseClick(button("cmdStop", 3), Qt::LeftButton);
    QVERIFY(!button("cmdStop", 3)->isEnabled());
    // The timer's slot is called directly, so the test needs no real waiting.
    w.tmTestTick();
    QCOMPARE(w.testedSlot(), 0);
    QVERIFY(button("cmdTest", 3)->isEnabled());

    // The end of the file ends the test too.
    QTest::mouseClick(button("cmdTest", 1), Qt::LeftButton);
    // A position at the duration counts as the end of the file, and the next tick ends the test.
    m_players.last()->position = m_players.last()->duration;
    w.tmTestTick();
    QCOMPARE(w.testedSlot(), 0);
    QVERIFY(button("cmdTest", 1)->isEnabled());
}

void TestFrmMusic::lineBreakInFileNameIsRefused()
{
    const QString before = f->iniText();
    // The name holds a line break followed by key=value text; written as it stands, it would
    // become a line of its own in the settings file.
    const QString path = outside(QStringLiteral("歌\nselJxid=abc.mp3"));
    QVERIFY(QFileInfo::exists(path));
    frmMusic& w = open();
    choose(2, path);
    save();
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    QVERIFY(w.isVisible());
    // A refused save changes nothing: the file text is the same, the main section's key keeps its
    // value, and nothing was copied into Music/.
    QCOMPARE(f->iniText(), before);
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("selJxid")), QStringLiteral("0"));
    QVERIFY(QDir(f->home.file(QStringLiteral("Music"))).entryList(QDir::Files).isEmpty());
}

void TestFrmMusic::failedWriteIsReportedAndEntriesStay()
{
    frmMusic& w = open();
    choose(1, outside(QStringLiteral("bg.mp3")));
    // From here on, writing the settings file fails.
    QVERIFY(f->blockSettingsFile());
    save();
    QCOMPARE(f->dialogs.shown.size(), 2);   // the file dialog and the error
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    // The error names the settings file that could not be written.
    QVERIFY(f->dialogs.last()->text.contains(QStringLiteral("config.ini")));
    QVERIFY(!f->messageTexts().contains(QStringLiteral("音乐设置保存成功!")));
    QVERIFY(w.isVisible());
    // The dialog stays open and keeps the chosen file, so the save can be tried again.
    QCOMPARE(child<QLabel>(QStringLiteral("labMusic1"))->text(), QStringLiteral("bg.mp3"));
}

void TestFrmMusic::looksFinished()
{
    putInMusic(QStringLiteral("新春序曲.mp3"));
    putInMusic(QStringLiteral("中奖啦.wav"));
    QVERIFY(WriteIniValue(section, QStringLiteral("BgMusicFile"), QStringLiteral("新春序曲.mp3"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("LuckMusicFile"), QStringLiteral("中奖啦.wav"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("isBgMusic"), QStringLiteral("1"), f->iniPath()));
    QVERIFY(WriteIniValue(section, QStringLiteral("isStartMusic"), QStringLiteral("0"), f->iniPath()));
    frmMusic& w = open();
    // Slot 3 is playing when the picture is taken, so the picture shows its stop button enabled.
    QTest::mouseClick(button("cmdTest", 3), Qt::LeftButton);
    takeShot(&w, QStringLiteral("settings-music"));
}

QTEST_MAIN(TestFrmMusic)
#include "tst_frmmusic.moc"
