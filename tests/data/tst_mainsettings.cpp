/*
 * Tests loading and changing the main settings file of a test home. One test reads the shipped
 * config.ini and checks known values. Others damage one numeric key by removing it or writing a
 * bad value, and expect load to fail with an exact message while leaving the target settings
 * untouched. The last test changes two keys with set, then reads the file again into a new object
 * to show each change reached both the cached field and the file.
 */
#include "IniFile.h"
#include "MainSettings.h"
#include "TestHome.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestMainSettings final : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheShippedFile()
    {
        TestHome home;
        QVERIFY(home.isValid());
        MainSettings settings;
        QString error;
        // home.file gives the path of the named file inside the copied test home.
        QVERIFY2(MainSettings::load(home.file("config.ini"), settings, &error), qPrintable(error));
        QVERIFY(!settings.BT1.isEmpty());
        QCOMPARE(settings.maxImgWidth, 160);
        QCOMPARE(settings.maxImgHeight, 200);
        QCOMPARE(settings.playTitleType, 1);
        QCOMPARE(settings.selSkinName, QStringLiteral("红色盛典"));
        QCOMPARE(settings.selJxid, 0);
        QCOMPARE(settings.timeProtectNum, 3);
        QCOMPARE(settings.luckDelay, 5);
        QCOMPARE(settings.guideHide, 1);
        QCOMPARE(settings.hideLeft, 1);
        QCOMPARE(settings.hideRight, 1);
        QCOMPARE(settings.hideReStr, QStringLiteral("*"));
        QCOMPARE(settings.errorReportUrl, QString());
    }

    void badNumericKeyIsALoadError_data()
    {
        QTest::addColumn<QString>("key");
        // A null QString removes the key, while the empty-string row writes the key with no value;
        // the test tells the two apart with isNull.
        QTest::addColumn<QString>("value");   // empty: the key line is removed
        QTest::newRow("missing") << "luckDelay" << QString();
        QTest::newRow("not a number") << "luckDelay" << "快";
        QTest::newRow("empty value") << "selJxid" << "";
        QTest::newRow("decimal") << "hideLeft" << "1.5";
    }
    void badNumericKeyIsALoadError()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestHome home;
        const QString path = home.file("config.ini");
        if (value.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(file.readAll());
            file.close();
            // Anchored to the start of the text or a newline, so only a line that begins with the
            // key and '=' is removed.
            text.remove(QRegularExpression(QStringLiteral("(^|\\n)") + key + QStringLiteral("=[^\\n]*")));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.toUtf8());
        } else {
            QVERIFY(WriteIniValue("main", key, value, path));
        }
        MainSettings settings;
        // A sentinel value: after a failed load it must still read "unchanged", showing load fills
        // nothing when any key is bad.
        settings.BT1 = QStringLiteral("unchanged");
        QString error;
        QVERIFY(!MainSettings::load(path, settings, &error));
        // The message names the file, the [main] section and the key, and says it is missing or
        // not a number.
        QCOMPARE(error, QStringLiteral("配置文件 config.ini 中 [main] 的 %1 缺失或不是数字").arg(key));
        QCOMPARE(settings.BT1, QStringLiteral("unchanged"));
    }

    void missingFileIsALoadError()
    {
        MainSettings settings;
        QString error;
        QVERIFY(!MainSettings::load(QStringLiteral("/nonexistent/config.ini"), settings, &error));
        QVERIFY(error.contains(QStringLiteral("config.ini")));
    }

    void setWritesTheFileAndTheCachedValue()
    {
        TestHome home;
        const QString path = home.file("config.ini");
        MainSettings settings;
        QVERIFY(MainSettings::load(path, settings, nullptr));
        // set writes one key into the file and updates the matching field, converting "7" to the
        // number 7.
        QVERIFY(settings.set(path, "selJxid", "7"));
        QVERIFY(settings.set(path, "BT2", "万事如意"));
        QCOMPARE(settings.selJxid, 7);
        QCOMPARE(settings.BT2, QStringLiteral("万事如意"));

        MainSettings reread;
        QVERIFY(MainSettings::load(path, reread, nullptr));
        QCOMPARE(reread.selJxid, 7);
        QCOMPARE(reread.BT2, QStringLiteral("万事如意"));
        // A key in another section must be unchanged after the writes to [main].
        QCOMPARE(ReadIniValue("music", "BgMusicFile", path), QStringLiteral("no"));
    }
};

QTEST_GUILESS_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"
