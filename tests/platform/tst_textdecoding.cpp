/*
 * Tests TextDecoding. decode turns raw bytes into text and reports through a pointer which
 * encoding it chose. splitLines breaks text at any of the three line-end conventions. Every
 * encoding row carries the same text, so only the reported encoding differs between rows.
 */
#include "TextDecoding.h"

#include <QStringEncoder>
#include <QTest>

class tst_TextDecoding final : public QObject
{
    Q_OBJECT

private slots:
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        const QString text = QStringLiteral("张三,销售部");
        // For byte-order-marked input the mark's encoding is reported, and the mark is not part of
        // the decoded text.
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << int(TextDecoding::Encoding::Utf8Bom);
        // Without a byte-order mark, UTF-8 bytes are reported as Utf8.
        QTest::newRow("utf8") << text.toUtf8() << int(TextDecoding::Encoding::Utf8);
        QTest::newRow("utf16le bom") << QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(text)
                                     << int(TextDecoding::Encoding::Utf16LE);
        QTest::newRow("utf16be bom") << QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(text)
                                     << int(TextDecoding::Encoding::Utf16BE);
        // The same text in GB18030 bytes, without a byte-order mark, must be reported as Gb18030.
        QTest::newRow("gb18030") << QByteArray(QStringEncoder("GB18030").encode(text)) << int(TextDecoding::Encoding::Gb18030);
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        TextDecoding::Encoding used;
        QCOMPARE(TextDecoding::decode(bytes, &used), QStringLiteral("张三,销售部"));
        QCOMPARE(int(used), encoding);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("lf") << "a\nb" << QStringList{"a", "b"};
        // A trailing CRLF still ends a line, so an empty last line follows.
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b", ""};
        QTest::newRow("cr") << "a\rb" << QStringList{"a", "b"};
        // The \r\n ends "a", the \n then gives an empty line, and \r\r gives a second one, so each
        // of the three conventions counts as exactly one break.
        QTest::newRow("mixed and blank") << "a\r\n\nb\r\rc" << QStringList{"a", "", "b", "", "c"};
        // Empty text yields one empty line, not an empty list.
        QTest::newRow("empty") << "" << QStringList{""};
    }
    void lineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextDecoding::splitLines(text), lines);
    }
};

QTEST_GUILESS_MAIN(tst_TextDecoding)
#include "tst_textdecoding.moc"
