/*
 * Exercises clsMusic against a real two-second tone written once into a temporary folder. The
 * tests cover clamping of volume, balance and speed, the reset that a new file name brings, zero
 * readings whenever the file cannot be played, and position, end and restart during real playback.
 * Tests that wait on the media backend poll with QTRY macros bounded by mediaTimeout, since
 * opening and seeking finish after the call that starts them.
 */
#include "SineWav.h"
#include "clsMusic.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Upper bound in milliseconds for each QTRY wait on the media backend; a slow backend fails a test
// only after this.
constexpr int mediaTimeout = 10000;
}

class TestClsMusic final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void volumeIsClamped_data();
    void volumeIsClamped();
    void balanceAndSpeedAreClamped();
    void newFileStartsAtFullVolume();
    void withoutPlayableFileEverythingReadsZero_data();
    void withoutPlayableFileEverythingReadsZero();
    void positionWrittenWhileOpeningIsKeptAndClamped();
    void playsToTheEndAndPlayStartsOver();
    void stopKeepsThePosition();

private:
    // The folder and the tone file inside it last as long as the test object, so every test can
    // use m_wav.
    QTemporaryDir m_dir;
    QString m_wav;
};

void TestClsMusic::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_wav = m_dir.filePath(QStringLiteral("tone.wav"));
    // Two seconds of tone; later tests rely on this length, e.g. the duration check near 2.0 and
    // playing to the end from 1.5.
    QVERIFY(writeSineWav(m_wav, 2.0));
}

void TestClsMusic::volumeIsClamped_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");
    QTest::addColumn<float>("gain");
    // Stored volume is clamped to -10000..0; the -20 dB row shows that -2000 stands for -20 dB, a
    // linear gain of 0.1, while -10000 gives gain 0.
    QTest::newRow("above full") << 500 << 0 << 1.0f;
    QTest::newRow("full") << 0 << 0 << 1.0f;
    QTest::newRow("-20 dB") << -2000 << -2000 << 0.1f;
    QTest::newRow("silent") << -10000 << -10000 << 0.0f;
    QTest::newRow("below silent") << -20000 << -10000 << 0.0f;
}

void TestClsMusic::volumeIsClamped()
{
    QFETCH(int, written);
    QFETCH(int, stored);
    QFETCH(float, gain);
    clsMusic music;
    music.setVolume(written);
    QCOMPARE(music.Volume(), stored);
    // Compared with a tolerance because linearGain returns a float derived from the stored value.
    QVERIFY(qAbs(clsMusic::linearGain(music.Volume()) - gain) < 1e-5f);
}

void TestClsMusic::balanceAndSpeedAreClamped()
{
    clsMusic music;
    music.setBalance(20000);
    QCOMPARE(music.Balance(), 10000);
    music.setBalance(-20000);
    QCOMPARE(music.Balance(), -10000);
    music.setBalance(-2500);
    QCOMPARE(music.Balance(), -2500);

    music.setSpeed(0.05);
    // Speed has a floor of 0.1, and negative speeds land on it too; 1.5 comes back unchanged.
    QCOMPARE(music.Speed(), 0.1);
    music.setSpeed(-1.0);
    QCOMPARE(music.Speed(), 0.1);
    music.setSpeed(1.5);
    QCOMPARE(music.Speed(), 1.5);
}

void TestClsMusic::newFileStartsAtFullVolume()
{
    clsMusic music;
    music.setVolume(-10000);
    music.setBalance(300);
    // Volume and balance written before setFilename are expected back at 0 afterwards.
    music.setFilename(m_wav);
    QCOMPARE(music.Volume(), 0);
    QCOMPARE(music.Balance(), 0);
    QCOMPARE(music.Filename(), m_wav);
}

void TestClsMusic::withoutPlayableFileEverythingReadsZero_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no file name") << QStringLiteral("empty");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("not a sound") << QStringLiteral("garbage");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestClsMusic::withoutPlayableFileEverythingReadsZero()
{
    QFETCH(QString, kind);
    QString name;
    // An empty kind leaves name empty, which gives the no-file-name row.
    if (kind == QLatin1String("missing")) {
        name = m_dir.filePath(QStringLiteral("nothing-here.wav"));
    } else if (kind == QLatin1String("garbage")) {
        name = m_dir.filePath(QStringLiteral("broken.wav"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' under a .wav name, so only decoding can reject it.
        file.write(QByteArray(4096, 'x'));
    } else if (kind == QLatin1String("folder")) {
        name = m_dir.path();
    }

    clsMusic music;
    music.setFilename(name);
    // Waits for the open attempt to end, so the checks below see the failed state and not a file
    // still opening.
    QTRY_VERIFY_WITH_TIMEOUT(!music.isLoading(), mediaTimeout);
    // With nothing playable, both the seek and Play must be ignored: state stays 0 and position
    // 0.0, not 1.0.
    music.setPosition(1.0);
    music.Play();
    QCOMPARE(music.State(), 0);
    QCOMPARE(music.Position(), 0.0);
    QCOMPARE(music.Duration(), 0.0);
    QVERIFY(!music.HasAudio());
    QVERIFY(!music.HasVideo());
    QCOMPARE(music.Width(), 0);
    QCOMPARE(music.Height(), 0);
    // Pause and StopPlaying on an unplayable file must also leave the state at 0.
    music.Pause();
    music.StopPlaying();
    QCOMPARE(music.State(), 0);
}

void TestClsMusic::positionWrittenWhileOpeningIsKeptAndClamped()
{
    clsMusic music;
    music.setFilename(m_wav);
    // Written before loading completes, the position reads back at once as 1.2, and after loading
    // the player is expected near that second.
    music.setPosition(1.2);
    QCOMPARE(music.Position(), 1.2);
    QTRY_VERIFY_WITH_TIMEOUT(!music.isLoading(), mediaTimeout);
    QVERIFY(music.HasAudio());
    QVERIFY(!music.HasVideo());
    QVERIFY(qAbs(music.Duration() - 2.0) < 0.05);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(music.Position() - 1.2) < 0.05, mediaTimeout);

    // Out-of-range seeks clamp to 0 and to the duration; QTRY gives the reading time to settle.
    music.setPosition(-5.0);
    QTRY_COMPARE_WITH_TIMEOUT(music.Position(), 0.0, mediaTimeout);
    music.setPosition(99.0);
    QTRY_COMPARE_WITH_TIMEOUT(music.Position(), music.Duration(), mediaTimeout);
}

void TestClsMusic::playsToTheEndAndPlayStartsOver()
{
    clsMusic music;
    music.setFilename(m_wav);
    // Starting 0.5 s before the end of the 2 s tone keeps the wait short; the first wait shows
    // time moving, the second that playback ends by itself.
    music.setPosition(1.5);
    music.Play();
    QCOMPARE(music.State(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(music.Position() > 1.6, mediaTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(music.State(), 0, mediaTimeout);
    QCOMPARE(music.Position(), music.Duration());

    // Play after the end starts over: a position under 1.5 can come neither from the end at 2.0
    // nor from the old 1.5.
    music.Play();
    QCOMPARE(music.State(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(music.Position() > 0.1 && music.Position() < 1.5, mediaTimeout);
}

void TestClsMusic::stopKeepsThePosition()
{
    clsMusic music;
    music.setFilename(m_wav);
    music.Play();
    QTRY_VERIFY_WITH_TIMEOUT(music.Position() > 0.3, mediaTimeout);
    // StopPlaying is expected to keep the position instead of rewinding it.
    music.StopPlaying();
    QCOMPARE(music.State(), 0);
    const double stoppedAt = music.Position();
    // 300 ms of real waiting shows that the stopped player no longer advances.
    QTest::qWait(300);
    QVERIFY(qAbs(music.Position() - stoppedAt) < 0.05);

    // Play resumes from the stopped position, so the position must pass stoppedAt plus 0.1.
    music.Play();
    QTRY_VERIFY_WITH_TIMEOUT(music.Position() > stoppedAt + 0.1, mediaTimeout);
    QVERIFY(music.State() == 1);
}

QTEST_MAIN(TestClsMusic)
#include "tst_clsmusic.moc"
