/*
 * Tests modSavePic::SavePicture, which writes an image in the format chosen by the extension
 * argument and reports failures through a DialogService. Lowercase .jpg, .png, .tiff and .bmp are
 * written and read back. .gif and an unwritable folder each show exactly one error. Other
 * extensions fail without any message. No failing case leaves a file behind. Each call passes 100,
 * 24 and 6 unchanged.
 */
#include "ScriptedDialogService.h"
#include "modSavePic.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

class TestModSavePic final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ScriptedDialogService m_dialogs;

    static QImage sample()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        // A single solid colour lets one centre pixel stand for the whole picture after a lossy
        // round trip.
        image.fill(QColor(200, 30, 40));
        return image;
    }

private slots:
    void init() { m_dialogs.clear(); }

    void writesEachForm_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpg") << ".jpg" << QByteArray("jpeg");
        QTest::newRow("png") << ".png" << QByteArray("png");
        QTest::newRow("tiff") << ".tiff" << QByteArray("tiff");
        QTest::newRow("bmp") << ".bmp" << QByteArray("bmp");
    }
    void writesEachForm()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, format);
        const QString path = m_dir.filePath(QStringLiteral("picture") + extension);
        QVERIFY(modSavePic::SavePicture(sample(), path, extension, 100, 24, 6, m_dialogs));
        QVERIFY(m_dialogs.shown.isEmpty());
        QImageReader reader(path);
        // The file must read back in the format the extension asked for.
        QCOMPARE(reader.format(), format);
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(40, 30));
        const QColor pixel = back.pixelColor(20, 15);
        // A tolerance of less than 6 per channel absorbs JPEG compression of the solid colour.
        QVERIFY(qAbs(pixel.red() - 200) < 6 && qAbs(pixel.green() - 30) < 6 && qAbs(pixel.blue() - 40) < 6);
    }

    // No GIF writer: the error is shown in the given form, nothing is written, the caller is told.
    void gifCannotBeWritten()
    {
        const QString path = m_dir.filePath(QStringLiteral("picture.gif"));
        QVERIFY(!modSavePic::SavePicture(sample(), path, QStringLiteral(".gif"), 100, 24, 6, m_dialogs));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("错误"));
        // The error text starts with a fixed heading and a blank line, followed by a number line
        // and a description line.
        QVERIFY(m_dialogs.last()->text.startsWith(QStringLiteral("在保存图片的过程中发生错误:\n\n错误号:  ")));
        QVERIFY(m_dialogs.last()->text.contains(QStringLiteral("\n错误描述:  ")));
    }

    void otherExtensionsWriteNothingSilently_data()
    {
        QTest::addColumn<QString>("extension");
        // Matching is exact, so .JPG and .jpeg are refused even though they name a JPEG.
        QTest::newRow("upper case") << ".JPG";
        QTest::newRow("jpeg") << ".jpeg";
        QTest::newRow("none") << "";
    }
    void otherExtensionsWriteNothingSilently()
    {
        QFETCH(QString, extension);
        const QString path = m_dir.filePath(QStringLiteral("other") + extension);
        QVERIFY(!modSavePic::SavePicture(sample(), path, extension, 100, 24, 6, m_dialogs));
        QVERIFY(!QFile::exists(path));
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void unwritableFolderReportsAndKeepsNothing()
    {
        // The folders in this path do not exist, so the write fails; the error must still be
        // reported once.
        const QString path = m_dir.filePath(QStringLiteral("missing/folder/picture.jpg"));
        QVERIFY(!modSavePic::SavePicture(sample(), path, QStringLiteral(".jpg"), 100, 24, 6, m_dialogs));
        QCOMPARE(m_dialogs.shown.size(), 1);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestModSavePic)
#include "tst_modsavepic.moc"
