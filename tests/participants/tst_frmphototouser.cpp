/*
 * Tests the photo-import dialog frmPhotoToUser and the PhotoStore helpers. Pictures are written
 * into a temporary folder, chosen through the scripted file dialog or setFiles, and imported with
 * startImport. The results are then checked in the UserList table and in the Photos folder of the
 * test home. Names and remarks come from the file names, shrunk copies keep their aspect ratio,
 * and replacing the list asks first and can be undone with the restore button.
 */
#include "ImportFixture.h"
#include "MainDatabase.h"
#include "PhotoStore.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "TestSql.h"
#include "WorkbookFixtures.h"
#include "frmPhotoToUser.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using ImportFixture::child;

class tst_frmPhotoToUser final : public QObject
{
    Q_OBJECT

    TestHome m_home;
    MainDatabase m_db;
    ScriptedDialogService m_dialogs;
    // Holds the source pictures, kept apart from the test home where imports are stored.
    QTemporaryDir m_pictures;

    // Writes either a solid opaque picture or a fully transparent one with an alpha channel, in
    // the format QImage picks from the file extension. A failed write aborts the whole run.
    QString picture(const QString& name, const QSize& size, bool transparent = false)
    {
        QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(transparent ? QColor(0, 0, 0, 0) : QColor(200, 30, 30));
        const QString path = m_pictures.filePath(name);
        if (!image.save(path))
            qFatal("cannot write picture");
        return path;
    }
    // Returns one name|remark|photo string per participant in ID order; the photo column holds the
    // path relative to the home.
    QStringList photos()
    {
        QStringList result;
        QSqlQuery query(m_db.db());
        query.exec("SELECT UserName, UserPart, UserPhoto FROM UserList ORDER BY ID");
        while (query.next())
            result << query.value(0).toString() + '|' + query.value(1).toString() + '|' + query.value(2).toString();
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
    }
    void init()
    {
        QVERIFY(emptyEventLists(m_db));
        m_dialogs.clear();
    }

    void controlsAndBound()
    {
        frmPhotoToUser dialog(m_db, m_home.path(), m_dialogs);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("导入照片"));
        QVERIFY(child<QRadioButton>(dialog, "optAppend")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "chkShrink")->isChecked());
        QCOMPARE(child<QLabel>(dialog, "labBound")->text(), QStringLiteral("像素范围(800x800)内"));
        // Slider value 3 gives a 300x300 bound, and the slider's accessible name follows the label
        // text.
        child<QSlider>(dialog, "sldSize")->setValue(3);
        QCOMPARE(child<QLabel>(dialog, "labBound")->text(), QStringLiteral("像素范围(300x300)内"));
        QCOMPARE(child<QSlider>(dialog, "sldSize")->accessibleName(), QStringLiteral("像素范围(300x300)内"));
        child<QCheckBox>(dialog, "chkShrink")->setChecked(false);
        QVERIFY(!child<QSlider>(dialog, "sldSize")->isEnabled());
        // With no pictures chosen yet, the start button stays disabled.
        QVERIFY(!child<QPushButton>(dialog, "cmdStart")->isEnabled());
        QCOMPARE(child<QLabel>(dialog, "labStatus")->text(), QStringLiteral("请选择照片"));
    }

    void importsShrinksAndReports()
    {
        const QString big = picture("张三.jpg", QSize(1600, 1200));
        const QString small = picture("李四，财务部.jpg", QSize(640, 480));
        const QString png = picture("王五,宣传部.png", QSize(1000, 2000), true);
        const QString broken = m_pictures.filePath("赵六.jpg");
        QVERIFY(WorkbookFixtures::writeFile(broken, "not a picture"));

        frmPhotoToUser dialog(m_db, m_home.path(), m_dialogs);
        dialog.show();
        // The scripted file dialog hands back the four paths joined by newlines, read as a
        // multiple selection.
        m_dialogs.answerFile(QStringList{big, small, png, broken}.join('\n'));
        QTest::mouseClick(child<QPushButton>(dialog, "cmdChoose"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(dialog, "labStatus")->text(), QStringLiteral("共加载图片4张，请点开始导入。"));
        dialog.startImport();

        // Rows follow the order of the chosen files, and photos are named U1, U2 and U3 as they
        // are stored; the broken file gives no row. Names split at either an ASCII comma or a
        // full-width comma.
        QCOMPARE(photos(), (QStringList{"张三||Photos/U1.jpg", "李四|财务部|Photos/U2.jpg", "王五|宣传部|Photos/U3.jpg"}));
        // 1600x1200 is halved to fit the 800 bound, while 640x480 already fits and keeps its size.
        QCOMPARE(QImageReader(m_home.file("Photos/U1.jpg")).size(), QSize(800, 600));
        QCOMPARE(QImageReader(m_home.file("Photos/U2.jpg")).size(), QSize(640, 480));
        // The PNG is stored as a JPEG under a .jpg name and shrunk from 1000x2000 to 400x800.
        QImageReader shrunkPng(m_home.file("Photos/U3.jpg"));
        QCOMPARE(shrunkPng.format(), QByteArray("jpeg"));
        const QImage flattened = shrunkPng.read();
        QCOMPARE(flattened.size(), QSize(400, 800));
        QVERIFY(qGray(flattened.pixel(10, 10)) > 240);   // transparency on white
        const QString report = child<QPlainTextEdit>(dialog, "txtResult")->toPlainText();
        QVERIFY(report.contains(QStringLiteral("无法读取的图片，已跳过∶") + broken));
        QVERIFY(report.contains(QStringLiteral("导入名单3条\n重复0条,请点确定按钮刷新")));
        QVERIFY(child<QPushButton>(dialog, "cmdOk")->isVisible());

        // The same pictures again: duplicates.
        frmPhotoToUser again(m_db, m_home.path(), m_dialogs);
        // A second dialog on the same database: both pictures match rows already stored, so
        // nothing is added and the count stays at 3.
        again.setFiles({big, small});
        again.startImport();
        QVERIFY(child<QPlainTextEdit>(again, "txtResult")->toPlainText().contains(QStringLiteral("重复图片∶张三")));
        QCOMPARE(participantCount(m_db), qint64(3));
    }

    void replaceWithOneFile()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart, UserPhoto) VALUES (9, '旧', '', 'Photos/U9.jpg')");
        QVERIFY(QDir().mkpath(m_home.file("Photos")));
        QVERIFY(WorkbookFixtures::writeFile(m_home.file("Photos/U9.jpg"), "x"));
        frmPhotoToUser dialog(m_db, m_home.path(), m_dialogs);
        child<QRadioButton>(dialog, "optReplace")->setChecked(true);
        child<QCheckBox>(dialog, "chkShrink")->setChecked(false);
        // Shrinking is off, so the 40x30 bitmap is expected to be stored keeping its .bmp
        // extension.
        dialog.setFiles({picture("新人.bmp", QSize(40, 30))});
        // Replacing asks first; No changes nothing.
        m_dialogs.answerQuestion(false);
        dialog.startImport();
        QCOMPARE(m_dialogs.shown.last().kind, QStringLiteral("question"));
        QCOMPARE(photos(), QStringList{"旧||Photos/U9.jpg"});
        // After a No, the start button is still showing, so the import can be tried again.
        QVERIFY(!child<QPushButton>(dialog, "cmdStart")->isHidden());

        m_dialogs.answerQuestion(true);
        dialog.startImport();
        QCOMPARE(photos(), QStringList{"新人||Photos/U1.bmp"});
        // Replacing removes the old participant's photo file along with its row, and the new photo
        // is numbered U1.
        QVERIFY(!QFile::exists(m_home.file("Photos/U9.jpg")));
        QVERIFY(QFile::exists(m_home.file("Photos/U1.bmp")));

        // The old list comes back with its photo.
        m_dialogs.answerQuestion(true);
        // Restore asks too, and is answered Yes here. It brings back the old row and its photo
        // file and deletes the photo of the replacing list.
        QTest::mouseClick(child<QPushButton>(dialog, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(photos(), QStringList{"旧||Photos/U9.jpg"});
        QVERIFY(QFile::exists(m_home.file("Photos/U9.jpg")));
        QVERIFY(!QFile::exists(m_home.file("Photos/U1.bmp")));
    }

    // A JPEG cut off part-way (a copy or download cut short) reads as a partial picture; it is reported and
    // not stored, in the import and when one photo is chosen.
    void truncatedJpegReported()
    {
        const QString whole = picture("完整.jpg", QSize(300, 200));
        QFile source(whole);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        const QString cut = m_pictures.filePath("截断.jpg");
        // Keeps only the first two thirds of the JPEG bytes.
        QVERIFY(WorkbookFixtures::writeFile(cut, bytes.left(bytes.size() * 2 / 3)));
        QVERIFY(PhotoStore::isComplete(whole));
        QVERIFY(!PhotoStore::isComplete(cut));
        QVERIFY(!QImageReader(cut).read().isNull());   // what made it slip through: the reader shows it
        // Clears the Photos folder left by earlier tests, so the U2.jpg check below sees only this
        // import.
        QDir(m_home.file("Photos")).removeRecursively();

        frmPhotoToUser dialog(m_db, m_home.path(), m_dialogs);
        dialog.setFiles({whole, cut});
        dialog.startImport();
        // The cut picture still gives a row, with an empty photo column, and no file is written
        // for it.
        QCOMPARE(photos(), (QStringList{"完整||Photos/U1.jpg", "截断||"}));
        QVERIFY(child<QPlainTextEdit>(dialog, "txtResult")->toPlainText().contains(QStringLiteral("图片文件不完整")));
        QVERIFY(!QFile::exists(m_home.file("Photos/U2.jpg")));
    }

    void fittedSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QSize>("fitted");
        // Each row scales the larger side down to the bound and keeps the ratio. For example,
        // 3000x4000 at 800 scales by 0.2 to 600x800, and a picture already inside the bound is
        // unchanged.
        QTest::newRow("landscape") << QSize(1600, 1200) << 800 << QSize(800, 600);
        QTest::newRow("portrait") << QSize(3000, 4000) << 800 << QSize(600, 800);
        QTest::newRow("fits") << QSize(640, 480) << 800 << QSize(640, 480);
        QTest::newRow("square") << QSize(1000, 1000) << 100 << QSize(100, 100);
    }
    void fittedSizes()
    {
        QFETCH(QSize, size);
        QFETCH(int, bound);
        QTEST(PhotoStore::fittedSize(size, bound), "fitted");
    }
};

QTEST_MAIN(tst_frmPhotoToUser)
#include "tst_frmphototouser.moc"
