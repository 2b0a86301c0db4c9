/*
 * Tests ReadIniValue and WriteIniValue on a config.ini inside a temporary folder. Each test first
 * writes raw bytes, then checks either the values read back or the exact bytes left on disk.
 * Before every slot, init() points m_path at the same file name and deletes it, so no test sees
 * another test's file. The reads check how section and key names are matched, how values are
 * trimmed and unquoted, and how NUL or invalid bytes are handled. The writes check that only the
 * target line changes, that BOM, line endings and GB18030 encoding are kept, that missing keys and
 * sections are appended, and that names or paths that cannot be written are refused.
 */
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
    // Lives as long as the test object, so every slot's file lands in the same folder, which is
    // deleted with the object.
    QTemporaryDir m_dir;
    QString m_path;

    // Writes bytes with no text conversion, so each test controls the encoding, BOM and line
    // endings exactly. A failed open is recorded as a test failure, but QVERIFY only returns from
    // this helper, so the calling slot keeps running.
    void writeBytes(const QByteArray& bytes)
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Returns an empty array when the file cannot be opened, so a byte comparison then fails
    // instead of the test stopping.
    QByteArray readBytes()
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // Runs before every slot and every data row; deleting the file means each test starts without
    // one, which createsAMissingFile relies on.
    void init() { m_path = m_dir.filePath(QStringLiteral("config.ini")); QFile::remove(m_path); }

    void readsKeysLikeTheWindowsApi()
    {
        // The first line is a comment containing "key=no", and BT1 exists in both sections, so the
        // reads show that the section chooses the value. BT1's value has two blanks before and
        // after it.
        writeBytes("; 注释 key=no\r\n[Main]\r\n  BT1 =  年会抽奖  \r\nselJxid=7\r\n[music]\r\nBT1=other\r\n");
        // Section and key names ignore case; the value is trimmed.
        QCOMPARE(ReadIniValue("main", "bt1", m_path), QStringLiteral("年会抽奖"));
        QCOMPARE(ReadIniValue("MAIN", "selJxid", m_path), QStringLiteral("7"));
        QCOMPARE(ReadIniValue("music", "BT1", m_path), QStringLiteral("other"));
        // A missing key, a missing section and a missing file all give an empty QString, not an
        // error.
        QCOMPARE(ReadIniValue("main", "missing", m_path), QString());
        QCOMPARE(ReadIniValue("nosection", "BT1", m_path), QString());
        QCOMPARE(ReadIniValue("main", "BT1", m_dir.filePath("absent.ini")), QString());
    }

    void removesNulCharacters()
    {
        // The length 13 is passed because the literal contains a NUL, where the char* constructor
        // would stop; the reader is expected to drop the NUL and join "a" and "b".
        writeBytes(QByteArray("[main]\nk=a\0b\n", 13));
        QCOMPARE(ReadIniValue("main", "k", m_path), QStringLiteral("ab"));
    }

    void singleKeyWriteKeepsEverythingElse()
    {
        // Starts with a UTF-8 BOM and uses CRLF, with comments and blank lines; the write must
        // keep all of these byte for byte.
        const QByteArray original = "\xEF\xBB\xBF; 抽奖设置\r\n[main]\r\nBT1=旧标题\r\n\r\n; 保护\r\nselJxid=0\r\n\r\n"
                                    "[music]\r\nisBgMusic=1\r\n";
        writeBytes(original);
        // The section and key are given in a different case from the file; the existing line is
        // rewritten in place and keeps its own spelling "selJxid".
        QVERIFY(WriteIniValue("MAIN", "SELJXID", "7", m_path));
        QByteArray expected = original;
        expected.replace("selJxid=0", "selJxid=7");
        QCOMPARE(readBytes(), expected);

        QVERIFY(WriteIniValue("main", "BT1", "2027年度盛典", m_path));
        QCOMPARE(ReadIniValue("main", "BT1", m_path), QStringLiteral("2027年度盛典"));
        QCOMPARE(ReadIniValue("music", "isBgMusic", m_path), QStringLiteral("1"));
        // The new value is longer than the old one, so later bytes shift; this prefix shows that
        // the BOM, the comment and CRLF survived.
        QVERIFY(readBytes().startsWith("\xEF\xBB\xBF; 抽奖设置\r\n[main]\r\nBT1=2027年度盛典\r\n"));
    }

    void missingKeyGoesToTheEndOfItsSection()
    {
        writeBytes("[main]\nBT1=a\n\n[music]\nisBgMusic=0\n");
        // The new key goes after BT1 and before the blank line that ends [main]; the '=' inside
        // the value survives, as the read further down shows.
        QVERIFY(WriteIniValue("main", "errorReportUrl", "http://x/?a=1", m_path));
        // A missing section is added at the end of the file together with its key, using the
        // file's LF endings.
        QVERIFY(WriteIniValue("extra", "k", "v", m_path));
        QCOMPARE(readBytes(), QByteArray("[main]\nBT1=a\nerrorReportUrl=http://x/?a=1\n\n[music]\nisBgMusic=0\n"
                                         "[extra]\nk=v\n"));
        QCOMPARE(ReadIniValue("main", "errorReportUrl", m_path), QStringLiteral("http://x/?a=1"));
    }

    void lastLineWithoutLineBreak()
    {
        // CRLF file whose last line has no break: the write gives that line a CRLF before adding
        // BT2, so the line ending is taken from the existing lines.
        writeBytes("[main]\r\nBT1=a");
        QVERIFY(WriteIniValue("main", "BT2", "b", m_path));
        QCOMPARE(readBytes(), QByteArray("[main]\r\nBT1=a\r\nBT2=b\r\n"));
        QVERIFY(WriteIniValue("main", "BT1", "c", m_path));
        QCOMPARE(readBytes(), QByteArray("[main]\r\nBT1=c\r\nBT2=b\r\n"));
    }

    void createsAMissingFile()
    {
        // init deleted the file, so this write has to create it.
        QVERIFY(WriteIniValue("main", "selJxid", "3", m_path));
        QCOMPARE(ReadIniValue("main", "selJxid", m_path), QStringLiteral("3"));
    }

    void gb18030FileStaysGb18030()
    {
        QStringEncoder toGb("GB18030");
        // The whole file is GB18030, not UTF-8; the read must decode it, and the write must encode
        // the new value the same way.
        const QByteArray original = toGb.encode(QStringLiteral("; 设置\r\n[main]\r\nBT1=新年快乐\r\nBT2=副标题\r\n"));
        writeBytes(original);
        QCOMPARE(ReadIniValue("main", "BT1", m_path), QStringLiteral("新年快乐"));

        QVERIFY(WriteIniValue("main", "BT2", "好运连连", m_path));
        const QByteArray written = readBytes();
        QStringDecoder fromGb("GB18030");
        QCOMPARE(QString(fromGb.decode(written)), QStringLiteral("; 设置\r\n[main]\r\nBT1=新年快乐\r\nBT2=好运连连\r\n"));
        // Every byte before BT2 is unchanged, so only the rewritten line was re-encoded.
        QVERIFY(written.startsWith(original.left(original.indexOf("BT2"))));
        QCOMPARE(ReadIniValue("main", "BT2", m_path), QStringLiteral("好运连连"));
    }
    // Each value contains something the reader would otherwise split, trim, unquote or treat as a
    // new line or key, so the writer has to encode it in a way that reads back unchanged.
    void valuesReadBackExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("年会抽奖");
        QTest::newRow("windows path keeps its backslashes") << QStringLiteral("skin\\sPhoto\\a.jpg");
        QTest::newRow("pasted two-line title") << QStringLiteral("2027年会\n[music]");
        QTest::newRow("key at a line's start") << QStringLiteral("a\r\nmaxImgWidth=1\rb");
        QTest::newRow("blanks at the ends") << QStringLiteral("  标题 ");
        QTest::newRow("surrounding quotes") << QStringLiteral("\"引号\"");
        QTest::newRow("escapes in the text") << QStringLiteral("\\n is not a break\n\\\\");
        QTest::newRow("unicode separators") << QStringLiteral("a\u2028b\u2029c\u0085d");
        QTest::newRow("empty") << QString();
    }

    void valuesReadBackExactly()
    {
        QFETCH(QString, value);
        // Six CRLF lines; split on '\n' later, they give seven parts, the last one empty.
        writeBytes("[main]\r\nBT1=a\r\nBT2=b\r\nmaxImgWidth=200\r\n[music]\r\nisBgMusic=1\r\n");
        QVERIFY(WriteIniValue("main", "BT1", value, m_path));
        QCOMPARE(ReadIniValue("main", "BT1", m_path), value);
        // Nothing else moved: no key left its section, none was added or changed.
        QCOMPARE(ReadIniValue("main", "BT2", m_path), QStringLiteral("b"));
        QCOMPARE(ReadIniValue("main", "maxImgWidth", m_path), QStringLiteral("200"));
        QCOMPARE(ReadIniValue("music", "isBgMusic", m_path), QStringLiteral("1"));
        // Seven parts means BT1's value, whatever it contains, stayed on one physical line; parts
        // 2 and 4 show that BT2 and [music] did not move.
        const QList<QByteArray> lines = readBytes().split('\n');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.at(2), QByteArray("BT2=b\r"));
        QCOMPARE(lines.at(4), QByteArray("[music]\r"));
    }

    void quotedValuesAreReadWithoutTheirQuotes()
    {
        // As the Windows API reads them.
        writeBytes("[main]\nBT1=\"  年会  \"\nBT2=\"a\nBT3=C:\\new\n");
        // BT1 is quoted at both ends, so the quotes are removed and the inner blanks kept; BT2 has
        // only an opening quote and keeps it; BT3 shows that "\n" is not treated as an escape.
        QCOMPARE(ReadIniValue("main", "BT1", m_path), QStringLiteral("  年会  "));
        QCOMPARE(ReadIniValue("main", "BT2", m_path), QStringLiteral("\"a"));
        QCOMPARE(ReadIniValue("main", "BT3", m_path), QStringLiteral("C:\\new"));
    }

    // Each row is a section or key that, if written as given, would add a line, close a header
    // early, start a section or comment, or make an empty key.
    void namesThatWouldBreakTheFileAreRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("line break in key") << "main" << "a\nb";
        QTest::newRow("equals in key") << "main" << "a=b";
        QTest::newRow("key starting a section") << "main" << "[x";
        QTest::newRow("comment key") << "main" << ";k";
        QTest::newRow("empty key") << "main" << "";
        QTest::newRow("bracket in section") << "ma]in" << "k";
        QTest::newRow("line break in section") << "main\r" << "k";
    }

    void namesThatWouldBreakTheFileAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        const QByteArray original = "[main]\nBT1=a\n";
        writeBytes(original);
        // A refused write must return false and leave the file byte for byte as it was.
        QVERIFY(!WriteIniValue(section, key, "v", m_path));
        QCOMPARE(readBytes(), original);
    }

    void badByteSpoilsOnlyItsOwnLine()
    {
        // A UTF-8 file with one invalid byte in BT2: every other title reads right, and a write elsewhere
        // leaves every other line byte for byte as it was.
        const QByteArray original = "; 设置\r\n[main]\r\nBT1=好运连连\r\nBT2=坏\xFF字\r\nBT3=新年快乐\r\nselJxid=0\r\n";
        // \xFF is invalid in UTF-8; only BT2 may decode wrongly, so only its text before that byte
        // is checked.
        writeBytes(original);
        QCOMPARE(ReadIniValue("main", "BT1", m_path), QStringLiteral("好运连连"));
        QCOMPARE(ReadIniValue("main", "BT3", m_path), QStringLiteral("新年快乐"));
        QVERIFY(ReadIniValue("main", "BT2", m_path).startsWith(QStringLiteral("坏")));

        // Both writes must keep the invalid byte, so the file is not decoded and re-encoded as a
        // whole.
        QVERIFY(WriteIniValue("main", "selJxid", "5", m_path));
        QByteArray expected = original;
        expected.replace("selJxid=0", "selJxid=5");
        QCOMPARE(readBytes(), expected);
        QVERIFY(WriteIniValue("main", "BT3", "恭喜发财", m_path));
        expected.replace("新年快乐", "恭喜发财");
        QCOMPARE(readBytes(), expected);
    }

    void legacyFileWithOneUtf8Line()
    {
        // A GB18030 file in which one line happens to be UTF-8: both read right; new text follows the
        // file's own encoding.
        QStringEncoder toGb("GB18030");
        // The GB18030 text is followed by one line in the source's UTF-8 bytes, so two encodings
        // share one file and both must read.
        const QByteArray original = QByteArray(toGb.encode(QStringLiteral("[main]\r\nBT1=新年快乐\r\nBT2=副标题\r\n")))
            + "hideReStr=★\r\n";
        writeBytes(original);
        QCOMPARE(ReadIniValue("main", "BT1", m_path), QStringLiteral("新年快乐"));
        QCOMPARE(ReadIniValue("main", "hideReStr", m_path), QStringLiteral("★"));
        QVERIFY(WriteIniValue("main", "BT2", "好运", m_path));
        // The endsWith check that follows shows that the UTF-8 line kept its bytes after the
        // GB18030 write.
        QVERIFY(readBytes().contains(QByteArray(toGb.encode(QStringLiteral("BT2=好运")))));
        QVERIFY(readBytes().endsWith("hideReStr=★\r\n"));
        QCOMPARE(ReadIniValue("main", "BT2", m_path), QStringLiteral("好运"));
    }

    void failedWriteReturnsFalse()
    {
        // A plain file named notAFolder makes a path beneath it impossible to create, so the write
        // must fail and return false.
        QFile blocker(m_dir.filePath(QStringLiteral("notAFolder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!WriteIniValue("main", "k", "v", blocker.fileName() + QStringLiteral("/config.ini")));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
