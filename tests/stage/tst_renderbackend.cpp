/*
 * Tests RenderBackend's start-up choice between Qt Quick's software backend and OpenGL.
 * isSoftwareRenderer classifies an OpenGL renderer string, parse turns the setting text into a
 * Choice, and decide combines that Choice with a probe callback it calls only under auto.
 * choiceFrom reads the setting from an ini file, while apply and current follow QT_QUICK_BACKEND.
 */
#include "IniFile.h"
#include "RenderBackend.h"

#include <QTemporaryDir>
#include <QtTest>

// The start-up choice of Qt Quick's backend: software wherever OpenGL would run on the CPU.
class TestRenderBackend final : public QObject
{
    Q_OBJECT

private slots:
    void softwareRenderersAreRecognised_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        // Software rasterisers are recognised by their renderer strings: llvmpipe, softpipe,
        // swrast and the GDI generic rasterizer.
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << "softpipe" << true;
        QTest::newRow("swrast") << "Mesa DRI swrast" << true;
        QTest::newRow("Windows GDI") << "GDI Generic Software Rasterizer" << true;
        QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        // This GPU string also mentions LLVM, so recognition cannot rest on that word alone.
        QTest::newRow("AMD") << "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)" << false;
        QTest::newRow("NVIDIA") << "NVIDIA GeForce GTX 1650/PCIe/SSE2" << false;
        // virgl is not software here, though its string names a GPU in parentheses.
        QTest::newRow("virgl") << "virgl (NVIDIA GeForce GTX 1650)" << false;
    }
    void softwareRenderersAreRecognised()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(RenderBackend::isSoftwareRenderer(renderer), software);
    }

    // The setting decides; "auto" (and anything unknown or empty) asks the probe, and only then.
    void settingAndProbeDecide_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("probed");
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("probeAsked");
        QTest::newRow("auto, llvmpipe") << "auto" << "llvmpipe (LLVM 15.0.6, 256 bits)" << true << true;
        QTest::newRow("auto, GPU") << "auto" << "Mesa Intel(R) UHD Graphics 620" << false << true;
        // An empty probe result, meaning no OpenGL at all, counts as software.
        QTest::newRow("auto, no OpenGL at all") << "auto" << "" << true << true;
        QTest::newRow("empty is auto") << "" << "NVIDIA GeForce GTX 1650/PCIe/SSE2" << false << true;
        QTest::newRow("unknown is auto") << "vulkan" << "softpipe" << true << true;
        // Case and surrounding spaces do not matter: Software and ' opengl ' are read as forced
        // choices, and for them the probe is not called.
        QTest::newRow("forced software on a GPU") << "Software" << "NVIDIA GeForce GTX 1650/PCIe/SSE2" << true << false;
        QTest::newRow("forced OpenGL on llvmpipe") << " opengl " << "llvmpipe" << false << false;
    }
    void settingAndProbeDecide()
    {
        QFETCH(QString, setting);
        QFETCH(QString, probed);
        QFETCH(bool, software);
        QFETCH(bool, probeAsked);
        bool asked = false;
        // The probe lambda records whether decide called it and returns the row's renderer string.
        const RenderBackend::Decision d = RenderBackend::decide(RenderBackend::parse(setting), [&] {
            asked = true;
            return probed;
        });
        QCOMPARE(d.software, software);
        QCOMPARE(asked, probeAsked);
        // Every decision, forced or probed, carries a reason text.
        QVERIFY(!d.reason.isEmpty());
    }

    // The key is read from section main of the settings file.
    void settingIsReadFromTheSettingsFile()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("config.ini"));
        QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("renderBackend"), QStringLiteral("software"), ini));
        QCOMPARE(RenderBackend::choiceFrom(ini), RenderBackend::Choice::Software);
        QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("renderBackend"), QStringLiteral("opengl"), ini));
        QCOMPARE(RenderBackend::choiceFrom(ini), RenderBackend::Choice::OpenGL);
        // A missing settings file reads as Auto.
        QCOMPARE(RenderBackend::choiceFrom(dir.filePath(QStringLiteral("missing.ini"))), RenderBackend::Choice::Auto);
    }

    // The backend named for logs and benchmarks is the one the environment asks for before any window opens.
    void currentFollowsTheEnvironment()
    {
        // The earlier value is put back after the checks.
        const QByteArray kept = qgetenv("QT_QUICK_BACKEND");
        qputenv("QT_QUICK_BACKEND", "software");
        const RenderBackend::Decision d = RenderBackend::apply(QString());
        QVERIFY(d.software);
        QCOMPARE(RenderBackend::current(), QStringLiteral("software"));
        qputenv("QT_QUICK_BACKEND", kept);
    }
};

QTEST_MAIN(TestRenderBackend)
#include "tst_renderbackend.moc"
