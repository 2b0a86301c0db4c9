#include "IniFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    void writeBytes(const QByteArray& bytes)
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray readBytes()
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() { m_path = m_dir.filePath(QStringLiteral("config.ini")); QFile::remove(m_path); }

    void readsKeysLikeTheWindowsApi()
    {
        writeBytes("; 注释 key=no\r\n[Main]\r\n  BT1 =  年会抽奖  \r\nselJxid=7\r\n[music]\r\nBT1=other\r\n");
        // Section and key names ignore case; the value is trimmed.
        QCOMPARE(ReadIniValue("main", "bt1", m_path), QStringLiteral("年会抽奖"));
        QCOMPARE(ReadIniValue("MAIN", "selJxid", m_path), QStringLiteral("7"));
        QCOMPARE(ReadIniValue("music", "BT1", m_path), QStringLiteral("other"));
        QCOMPARE(ReadIniValue("main", "missing", m_path), QString());
        QCOMPARE(ReadIniValue("nosection", "BT1", m_path), QString());
        QCOMPARE(ReadIniValue("main", "BT1", m_dir.filePath("absent.ini")), QString());
    }

    void removesNulCharacters()
    {
        writeBytes(QByteArray("[main]\nk=a\0b\n", 13));
        QCOMPARE(ReadIniValue("main", "k", m_path), QStringLiteral("ab"));
    }

    void singleKeyWriteKeepsEverythingElse()
    {
        const QByteArray original = "\xEF\xBB\xBF; 抽奖设置\r\n[main]\r\nBT1=旧标题\r\n\r\n; 保护\r\nselJxid=0\r\n\r\n"
                                    "[music]\r\nisBgMusic=1\r\n";
        writeBytes(original);
        QVERIFY(WriteIniValue("MAIN", "SELJXID", "7", m_path));
        QByteArray expected = original;
        expected.replace("selJxid=0", "selJxid=7");
        QCOMPARE(readBytes(), expected);

        QVERIFY(WriteIniValue("main", "BT1", "2027年度盛典", m_path));
        QCOMPARE(ReadIniValue("main", "BT1", m_path), QStringLiteral("2027年度盛典"));
        QCOMPARE(ReadIniValue("music", "isBgMusic", m_path), QStringLiteral("1"));
        QVERIFY(readBytes().startsWith("\xEF\xBB\xBF; 抽奖设置\r\n[main]\r\nBT1=2027年度盛典\r\n"));
    }

    void missingKeyGoesToTheEndOfItsSection()
    {
        writeBytes("[main]\nBT1=a\n\n[music]\nisBgMusic=0\n");
        QVERIFY(WriteIniValue("main", "errorReportUrl", "http://x/?a=1", m_path));
        QVERIFY(WriteIniValue("extra", "k", "v", m_path));
        QCOMPARE(readBytes(), QByteArray("[main]\nBT1=a\nerrorReportUrl=http://x/?a=1\n\n[music]\nisBgMusic=0\n"
                                         "[extra]\nk=v\n"));
        QCOMPARE(ReadIniValue("main", "errorReportUrl", m_path), QStringLiteral("http://x/?a=1"));
    }

    void lastLineWithoutLineBreak()
    {
        writeBytes("[main]\r\nBT1=a");
        QVERIFY(WriteIniValue("main", "BT2", "b", m_path));
        QCOMPARE(readBytes(), QByteArray("[main]\r\nBT1=a\r\nBT2=b\r\n"));
        QVERIFY(WriteIniValue("main", "BT1", "c", m_path));
        QCOMPARE(readBytes(), QByteArray("[main]\r\nBT1=c\r\nBT2=b\r\n"));
    }

    void createsAMissingFile()
    {
        QVERIFY(WriteIniValue("main", "selJxid", "3", m_path));
        QCOMPARE(ReadIniValue("main", "selJxid", m_path), QStringLiteral("3"));
    }

    void gb18030FileStaysGb18030()
    {
        QStringEncoder toGb("GB18030");
        const QByteArray original = toGb.encode(QStringLiteral("; 设置\r\n[main]\r\nBT1=新年快乐\r\nBT2=副标题\r\n"));
        writeBytes(original);
        QCOMPARE(ReadIniValue("main", "BT1", m_path), QStringLiteral("新年快乐"));

        QVERIFY(WriteIniValue("main", "BT2", "好运连连", m_path));
        const QByteArray written = readBytes();
        QStringDecoder fromGb("GB18030");
        QCOMPARE(QString(fromGb.decode(written)), QStringLiteral("; 设置\r\n[main]\r\nBT1=新年快乐\r\nBT2=好运连连\r\n"));
        QVERIFY(written.startsWith(original.left(original.indexOf("BT2"))));
        QCOMPARE(ReadIniValue("main", "BT2", m_path), QStringLiteral("好运连连"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
