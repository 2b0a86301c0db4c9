/*
 * Drives DrawMusic through the draw's events (opening, draw start, result, cancel, clear,
 * playback, minimise and restore) and then checks the file, position, state and volume of its
 * player. Most tests use a FakeMusicPlayer whose clock they move by hand and call tick()
 * themselves in place of the timer. init writes music-section keys to config.ini and placeholder
 * files under Music before building a fresh DrawMusic for each test. m_fake keeps a raw pointer to
 * the player that DrawMusic owns. The last test instead uses the real clsMusic with its own timer
 * and generated WAV files.
 */
#include "DrawMusic.h"
#include "FakeMusicPlayer.h"
#include "IniFile.h"
#include "SineWav.h"
#include "TestHome.h"
#include "clsMusic.h"

#include <QDir>
#include <QTest>
#include <memory>

namespace {
// Milliseconds for each QTRY wait in the real-player test, the only test here that waits on the
// media backend.
constexpr int mediaTimeout = 15000;
}

class TestDrawMusic final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backgroundResumesNearTheInterruptedSecond_data();
    void backgroundResumesNearTheInterruptedSecond();
    void endedMusicLoopsOrHandsOver_data();
    void endedMusicLoopsOrHandsOver();
    void musicFollowsTheSettings_data();
    void musicFollowsTheSettings();
    void muteKeepsEveryLaterMusicSilent();
    void cancelLeavesRunningBackgroundAlone();
    void playbackEndWithoutBackgroundStopsTheMusic();
    void minimisingPausesAndRestoringResumes();
    void restoringNeverReplaysEndedSound();
    void tickWaitsWhileAFileOpens();
    void realPlayerHandsTheWinSoundBackToTheBackground();

private:
    // Absolute path of a file in the test home's Music folder, the form in which the player's file
    // name is compared.
    QString music(const QString& name) const { return m_home->file(QStringLiteral("Music/") + name); }
    void setKey(const QString& key, const QString& value);
    void makeDrawMusic();
    QString kindFile(const QString& kind) const;

    // Created once for the whole run; init rewrites its config.ini keys and Music files before
    // every test.
    std::unique_ptr<TestHome> m_home;
    // Non-owning: the fake belongs to m_music, so it is valid only while m_music lives, and
    // cleanup clears both together.
    FakeMusicPlayer* m_fake = nullptr;
    std::unique_ptr<DrawMusic> m_music;
};

void TestDrawMusic::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir().mkpath(m_home->file(QStringLiteral("Music"))));
}

// Every test starts with all four sounds on and their files in place.
void TestDrawMusic::init()
{
    // Three bytes of content only make the files exist; the fake player never reads them.
    for (const char* name : {"bg.mp3", "start.mp3", "luck.mp3", "play.mp3"}) {
        QFile file(music(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ID3");
    }
    for (const char* flag : {"isBgMusic", "isStartMusic", "isLuckMusic", "isPlayMusic"})
        setKey(QString::fromLatin1(flag), QStringLiteral("1"));
    setKey(QStringLiteral("BgMusicFile"), QStringLiteral("bg.mp3"));
    setKey(QStringLiteral("StartMusicFile"), QStringLiteral("start.mp3"));
    setKey(QStringLiteral("LuckMusicFile"), QStringLiteral("luck.mp3"));
    setKey(QStringLiteral("PlayMusicFile"), QStringLiteral("play.mp3"));
    // Tests still call setKey after this and expect the change to count, so the settings must be
    // read when events arrive, not only at construction.
    makeDrawMusic();
}

void TestDrawMusic::cleanup()
{
    // Destroys DrawMusic, and the fake player with it, before the raw pointer is cleared.
    m_music.reset();
    m_fake = nullptr;
}

void TestDrawMusic::setKey(const QString& key, const QString& value)
{
    // Fails the current test through QVERIFY if the key cannot be written.
    QVERIFY(WriteIniValue(QStringLiteral("music"), key, value, m_home->file(QStringLiteral("config.ini"))));
}

void TestDrawMusic::makeDrawMusic()
{
    auto fake = std::make_unique<FakeMusicPlayer>();
    // The pointer is taken before ownership passes to DrawMusic.
    m_fake = fake.get();
    m_music = std::make_unique<DrawMusic>(m_home->path(), std::move(fake));
}

QString TestDrawMusic::kindFile(const QString& kind) const
{
    // An empty kind maps to an empty name, which a player holds when it was never given a file;
    // e.g. luck gives Music/luck.mp3.
    return kind.isEmpty() ? QString() : music(kind + QStringLiteral(".mp3"));
}

void TestDrawMusic::backgroundResumesNearTheInterruptedSecond_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("win sound ends") << QStringLiteral("luck");
    QTest::newRow("clear") << QStringLiteral("clear");
    QTest::newRow("start without candidates") << QStringLiteral("nocandidate");
    QTest::newRow("cancel after the result") << QStringLiteral("cancel");
    QTest::newRow("winner playback ends") << QStringLiteral("playback");
}

void TestDrawMusic::backgroundResumesNearTheInterruptedSecond()
{
    QFETCH(QString, interruption);
    // onOpened loads the background at 0 and starts the timer whose work tick() does.
    m_music->onOpened();
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("bg.mp3")));
    QCOMPARE(m_fake->Position(), 0.0);
    QVERIFY(m_music->isTimerActive());

    // 37.4 s of background, saved as whole seconds: 37 after the tick.
    m_fake->advance(37.4);
    m_music->tick();
    QCOMPARE(m_music->savedBackgroundPosition(), 37);

    m_music->onDrawStarted();
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("start.mp3")));
    // While the start music plays, ticks must not overwrite the saved background second.
    m_fake->advance(5);
    m_music->tick();
    QCOMPARE(m_music->savedBackgroundPosition(), 37);

    if (interruption == QLatin1String("luck")) {
        m_music->onResultShown();
        QCOMPARE(m_fake->Filename(), music(QStringLiteral("luck.mp3")));
        m_fake->finish(true);
        m_music->tick();
    } else if (interruption == QLatin1String("clear")) {
        m_music->onCleared();
    } else if (interruption == QLatin1String("nocandidate")) {
        m_music->onNoCandidate();
    } else if (interruption == QLatin1String("cancel")) {
        m_music->onResultShown();
        m_music->onCancelled();
    } else {
        m_music->onPlaybackStarted();
        QCOMPARE(m_fake->Filename(), music(QStringLiteral("play.mp3")));
        m_music->onPlaybackStopped();
    }
    // Whatever ends the interruption, the background comes back playing at 37.0, the saved whole
    // second, not at 37.4.
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("bg.mp3")));
    QCOMPARE(m_fake->Position(), 37.0);
    QCOMPARE(m_fake->State(), int(MusicPlayer::Playing));
    QVERIFY(m_music->currentKind() == DrawMusic::Kind::Background);
}

void TestDrawMusic::endedMusicLoopsOrHandsOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stopsAtEnd");
    QTest::addColumn<QString>("isBgMusic");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<double>("expectedPosition");

    for (bool stops : {true, false}) {
        // Each row runs twice: once for a player that stops at the end and once for one that keeps
        // reporting Playing there, both of which FakeMusicPlayer::finish allows.
        const QByteArray end = stops ? " (stops at its end)" : " (stays playing at its end)";
        QTest::newRow("start music loops" + end) << "start" << stops << "1" << "start" << 0.0;
        QTest::newRow("playback music loops" + end) << "play" << stops << "1" << "play" << 0.0;
        QTest::newRow("background loops" + end) << "bg" << stops << "1" << "bg" << 0.0;
        // The background reached 12.2 s before the win sound, so the hand-over seeks to the saved
        // 12; the other kinds loop back to 0.
        QTest::newRow("win sound hands over" + end) << "luck" << stops << "1" << "bg" << 12.0;
        // An empty expected file means that with background off, the ended win sound must be
        // stopped and nothing else loaded.
        QTest::newRow("win sound, no background" + end) << "luck" << stops << "0" << "" << 0.0;
    }
}

void TestDrawMusic::endedMusicLoopsOrHandsOver()
{
    QFETCH(QString, kind);
    QFETCH(bool, stopsAtEnd);
    QFETCH(QString, isBgMusic);
    QFETCH(QString, expectedFile);
    QFETCH(double, expectedPosition);

    setKey(QStringLiteral("isBgMusic"), isBgMusic);
    m_fake->durations.insert(music(QStringLiteral("luck.mp3")), 4.0);
    m_music->onOpened();
    // In the no-background rows the player has no file yet, so this advance and tick change
    // nothing.
    m_fake->advance(12.2);
    m_music->tick();

    if (kind == QLatin1String("start"))
        m_music->onDrawStarted();
    else if (kind == QLatin1String("play"))
        m_music->onPlaybackStarted();
    else if (kind == QLatin1String("luck"))
        m_music->onResultShown();
    // Half a second into the new music is not an end, so this tick must load no file.
    m_fake->advance(0.5);
    const int writes = m_fake->filenameWrites;
    m_music->tick();
    QCOMPARE(m_fake->filenameWrites, writes);

    // After finish the position equals the duration; the tick must react whether the state became
    // Stopped or stayed Playing.
    m_fake->finish(stopsAtEnd);
    m_music->tick();
    if (expectedFile.isEmpty()) {
        // In the stays-playing case this requires DrawMusic to stop the player itself.
        QCOMPARE(m_fake->State(), int(MusicPlayer::Stopped));
        QCOMPARE(m_fake->Filename(), music(QStringLiteral("luck.mp3")));
        // A further tick must neither restart the win sound nor load another file.
        m_music->tick();
        QCOMPARE(m_fake->State(), int(MusicPlayer::Stopped));
        QCOMPARE(m_fake->filenameWrites, writes);
        return;
    }
    QCOMPARE(m_fake->Filename(), kindFile(expectedFile));
    QCOMPARE(m_fake->Position(), expectedPosition);
    QCOMPARE(m_fake->State(), int(MusicPlayer::Playing));
    // Looping or handing over keeps the timer running, ready for the next end.
    QVERIFY(m_music->isTimerActive());
}

void TestDrawMusic::musicFollowsTheSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("expectedKind");

    // An empty key keeps init's settings; an empty expected kind means the player never got a file
    // and stays Stopped.
    QTest::newRow("background on") << "" << "" << "opened" << "bg";
    // isBgMusic counts as on only at 1, while isPlayMusic is on at any value but 0; a file name of
    // no, a missing file or one outside Music counts as no music.
    QTest::newRow("background on only at 1") << "isBgMusic" << "2" << "opened" << "";
    QTest::newRow("background file missing") << "BgMusicFile" << "gone.mp3" << "opened" << "";
    QTest::newRow("background file none") << "BgMusicFile" << "no" << "opened" << "";
    QTest::newRow("start music on") << "" << "" << "start" << "start";
    QTest::newRow("start music off") << "isStartMusic" << "0" << "start" << "bg";
    // ../config.ini exists but lies outside Music, so it must be refused and the background keeps
    // playing.
    QTest::newRow("start file outside Music") << "StartMusicFile" << "../config.ini" << "start" << "bg";
    QTest::newRow("win sound off") << "isLuckMusic" << "0" << "result" << "bg";
    QTest::newRow("win sound file none") << "LuckMusicFile" << "no" << "result" << "bg";
    QTest::newRow("playback music off") << "isPlayMusic" << "0" << "playback" << "bg";
    QTest::newRow("playback music on when not 0") << "isPlayMusic" << "2" << "playback" << "play";
    QTest::newRow("playback file missing") << "PlayMusicFile" << "gone.mp3" << "playback" << "bg";
}

void TestDrawMusic::musicFollowsTheSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, event);
    QFETCH(QString, expectedKind);

    if (!key.isEmpty())
        setKey(key, value);
    m_music->onOpened();
    if (event == QLatin1String("start"))
        m_music->onDrawStarted();
    else if (event == QLatin1String("result"))
        m_music->onResultShown();
    else if (event == QLatin1String("playback"))
        m_music->onPlaybackStarted();

    // When a later sound is refused, the player still holds the background started by onOpened.
    QCOMPARE(m_fake->Filename(), kindFile(expectedKind));
    QCOMPARE(m_fake->State(), int(expectedKind.isEmpty() ? MusicPlayer::Stopped : MusicPlayer::Playing));
}

void TestDrawMusic::muteKeepsEveryLaterMusicSilent()
{
    // Muted before anything plays, the first file comes up at -10000 even though a new file starts
    // at full volume.
    m_music->setMuted(true);
    m_music->onOpened();
    QCOMPARE(m_fake->Volume(), -10000);
    m_music->setMuted(false);
    QCOMPARE(m_fake->Volume(), 0);

    m_music->onDrawStarted();
    QCOMPARE(m_fake->Volume(), 0);
    m_music->setMuted(true);
    QCOMPARE(m_fake->Volume(), -10000);
    // The start music then loops and the win sound hands over to the background; each reload must
    // carry the mute over.
    m_fake->finish(true);
    m_music->tick();
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("start.mp3")));
    QCOMPARE(m_fake->Volume(), -10000);

    m_music->onResultShown();
    QCOMPARE(m_fake->Volume(), -10000);
    m_fake->finish(true);
    m_music->tick();
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("bg.mp3")));
    QCOMPARE(m_fake->Volume(), -10000);
    m_music->onPlaybackStarted();
    QCOMPARE(m_fake->Volume(), -10000);

    // Unmuting sets 0, and the background picked up after playback keeps it, as does DrawMusic's
    // own volume().
    m_music->setMuted(false);
    QCOMPARE(m_fake->Volume(), 0);
    m_music->onPlaybackStopped();
    QCOMPARE(m_fake->Volume(), 0);
    QCOMPARE(m_music->volume(), 0);
}

void TestDrawMusic::cancelLeavesRunningBackgroundAlone()
{
    m_music->onOpened();
    m_fake->advance(20.6);
    m_music->tick();
    const int writes = m_fake->filenameWrites;
    // A cancel while the background already plays must neither reload it nor seek back to the
    // saved 20 s, so the position stays at 20.6.
    m_music->onCancelled();
    QCOMPARE(m_fake->filenameWrites, writes);
    QCOMPARE(m_fake->Position(), 20.6);
}

void TestDrawMusic::playbackEndWithoutBackgroundStopsTheMusic()
{
    setKey(QStringLiteral("isBgMusic"), QStringLiteral("0"));
    m_music->onOpened();
    // With background off no music runs after opening, so the timer is not started.
    QVERIFY(!m_music->isTimerActive());
    m_music->onPlaybackStarted();
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("play.mp3")));
    QVERIFY(m_music->isTimerActive());
    // Playback ends with no background to return to: the player stops and so does the timer.
    m_music->onPlaybackStopped();
    QCOMPARE(m_fake->State(), int(MusicPlayer::Stopped));
    QVERIFY(!m_music->isTimerActive());
}

void TestDrawMusic::minimisingPausesAndRestoringResumes()
{
    m_music->onOpened();
    m_music->onDrawStarted();
    m_fake->advance(2.0);
    // Minimising pauses at 2.0 s and stops the timer; a second onMinimised must not disturb that.
    m_music->onMinimised();
    QCOMPARE(m_fake->State(), int(MusicPlayer::Paused));
    QVERIFY(!m_music->isTimerActive());
    m_music->onMinimised();
    // Restoring resumes the same start music at the same 2.0 s, without reloading, and restarts
    // the timer.
    m_music->onRestored();
    QCOMPARE(m_fake->State(), int(MusicPlayer::Playing));
    QCOMPARE(m_fake->Position(), 2.0);
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("start.mp3")));
    QVERIFY(m_music->isTimerActive());

    // Restoring a window that was never minimised changes nothing.
    const int writes = m_fake->filenameWrites;
    m_music->onRestored();
    QCOMPARE(m_fake->State(), int(MusicPlayer::Playing));
    QCOMPARE(m_fake->filenameWrites, writes);
}

void TestDrawMusic::restoringNeverReplaysEndedSound()
{
    m_music->onOpened();
    m_fake->advance(9.0);
    m_music->tick();
    m_music->onResultShown();
    // The win sound ends before the window is minimised. Restoring must not play it again but
    // leaves the timer running, so the next tick hands over to the background at the saved 9 s.
    m_fake->finish(true);
    m_music->onMinimised();
    m_music->onRestored();
    QCOMPARE(m_fake->State(), int(MusicPlayer::Stopped));
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("luck.mp3")));
    QVERIFY(m_music->isTimerActive());
    m_music->tick();
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("bg.mp3")));
    QCOMPARE(m_fake->Position(), 9.0);
}

// While a file opens its length is unknown (0): that is neither an end nor a reason to restart.
void TestDrawMusic::tickWaitsWhileAFileOpens()
{
    m_music->onOpened();
    m_fake->advance(30.0);
    m_music->tick();

    // From here the fake reports a length of 0 and keeps positions unclamped, as a file still
    // opening would.
    m_fake->loading = true;
    m_music->onDrawStarted();
    int writes = m_fake->filenameWrites;
    // With duration and position both 0, these ticks must not treat the start music as ended and
    // loop or hand over.
    m_music->tick();
    m_music->tick();
    QCOMPARE(m_fake->filenameWrites, writes);
    QCOMPARE(m_fake->Filename(), music(QStringLiteral("start.mp3")));

    // onCleared loads the background and seeks to 30 while it is still opening; the tick must
    // neither save the 0 read during loading over the 30 nor load again.
    m_music->onCleared();
    writes = m_fake->filenameWrites;
    m_music->tick();
    QCOMPARE(m_fake->filenameWrites, writes);
    QCOMPARE(m_music->savedBackgroundPosition(), 30);

    // Once the file has opened, the background holds the 30 s that waited for it, and the tick
    // leaves it there.
    m_fake->loading = false;
    m_music->tick();
    QCOMPARE(m_fake->filenameWrites, writes);
    QCOMPARE(m_fake->Position(), 30.0);
}

// The real player, its own timer running: the win sound plays once, then the background continues
// near the second at which it was interrupted.
void TestDrawMusic::realPlayerHandsTheWinSoundBackToTheBackground()
{
    QVERIFY(writeSineWav(music(QStringLiteral("bg.wav")), 5.0));
    QVERIFY(writeSineWav(music(QStringLiteral("luck.wav")), 0.5));
    setKey(QStringLiteral("BgMusicFile"), QStringLiteral("bg.wav"));
    setKey(QStringLiteral("LuckMusicFile"), QStringLiteral("luck.wav"));
    m_music.reset();
    m_fake = nullptr;
    // Built without a player argument, DrawMusic makes its own, which this test casts to clsMusic
    // and expects to run its own timer.
    DrawMusic drawMusic(m_home->path());
    auto& player = static_cast<clsMusic&>(drawMusic.player());

    drawMusic.onOpened();
    // Real playback of the 5 s tone for at least 2 s before the interruption.
    QTRY_VERIFY_WITH_TIMEOUT(drawMusic.savedBackgroundPosition() >= 2, mediaTimeout);
    const int saved = drawMusic.savedBackgroundPosition();

    drawMusic.onResultShown();
    QCOMPARE(player.Filename(), music(QStringLiteral("luck.wav")));
    // The 0.5 s win sound ends on its own, and DrawMusic returns to the background without any
    // manual tick.
    QTRY_VERIFY_WITH_TIMEOUT(drawMusic.currentKind() == DrawMusic::Kind::Background, mediaTimeout);
    QCOMPARE(player.Filename(), music(QStringLiteral("bg.wav")));
    QTRY_VERIFY_WITH_TIMEOUT(player.State() == 1 && !player.isLoading(), mediaTimeout);
    // Allows half a second of slack below the saved whole second; on failure the message shows the
    // position read.
    QVERIFY2(player.Position() >= saved - 0.5, qPrintable(QString::number(player.Position())));
}

QTEST_MAIN(TestDrawMusic)
#include "tst_drawmusic.moc"
