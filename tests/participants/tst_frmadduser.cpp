/*
 * Drives the participant add dialog through its widgets, with a fresh fixture for each test, and
 * reads results back from the UserList table, the recorded message boxes and the stored photo
 * files. Each slot opens a dialog with open(), types into its three line edits with fill() and
 * clicks buttons by object name with press(), so the dialog's own slots run as a click would run
 * them. File choices and camera actions are answered before the click that asks for them:
 * answerFile queues the picked path, and takeRetakeAndSaveNextCamera schedules a zero-delay timer
 * that drives the modal camera window once it is open.
 */
#include "ParticipantsFixture.h"
#include "frmAddUser.h"
#include "frmCamre.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

class TestFrmAddUser final : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init() before every test slot, so each test starts with an empty participant list
    // and no recorded dialogs.
    std::unique_ptr<ParticipantsFixture> f;

    std::unique_ptr<frmAddUser> open()
    {
        // Builds a new dialog on each call; several can be open at once, and the duplicate test
        // uses four.
        return std::make_unique<frmAddUser>(f->db, f->home.path(), f->dialogs, f->cameraFactory(),
                                            ParticipantsFixture::stageFactory());
    }
    static QLineEdit* edit(frmAddUser& w, const char* name) { return w.findChild<QLineEdit*>(QLatin1String(name)); }
    // The number defaults to "0", the dialog's own starting text; passing an empty string
    // exercises the empty-number path.
    static void fill(frmAddUser& w, const QString& name, const QString& part, const QString& number = QStringLiteral("0"))
    {
        edit(w, "txtName")->setText(name);
        edit(w, "txtPart")->setText(part);
        edit(w, "txtNum")->setText(number);
    }
    // The click runs the connected slot synchronously, so the checks right after it see the
    // outcome.
    static void press(QWidget& w, const char* name) { w.findChild<QAbstractButton*>(QLatin1String(name))->click(); }

private slots:
    void init()
    {
        f = std::make_unique<ParticipantsFixture>();
        QVERIFY(f->init());
    }

    void controls()
    {
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("新增 - 抽奖名单"));
        QCOMPARE(edit(*w, "txtNum")->text(), QStringLiteral("0"));
        QCOMPARE(edit(*w, "txtNum")->toolTip(), QStringLiteral("用于对抽奖条件进行筛选的标识号码"));
        QCOMPARE(edit(*w, "txtName")->maxLength(), 255);
        // "no" marks that no picture is pending; after a file is chosen it holds that file's path,
        // and after the camera it holds "camre".
        QCOMPARE(w->pendingPhoto(), QStringLiteral("no"));
        QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("fraInfo"))->title(), QStringLiteral("名单信息"));
        QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("fraPhoto"))->title(), QStringLiteral("照片信息"));
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("picPreview"))->size(), QSize(189, 152));
        // Each button must name itself by its caption or by an accessible name; the object name in
        // the failure message shows which one did not.
        for (auto* button : w->findChildren<QAbstractButton*>())
            QVERIFY2(!button->text().trimmed().isEmpty() || !button->accessibleName().isEmpty(), qPrintable(button->objectName()));
        for (auto* line : w->findChildren<QLineEdit*>())
            QVERIFY2(!line->accessibleName().isEmpty(), qPrintable(line->objectName()));
        QStringList captions;
        for (const char* name : {"cmdCamera", "cmdPicture", "cmdClearPhoto", "cmdAdd", "cmdCancel"})
            captions << w->findChild<QAbstractButton*>(QLatin1String(name))->text();
        // The first three captions end in a space, and the comparison keeps that space.
        QCOMPARE(captions, (QStringList{"拍照 ", "图片 ", "清空 ", "添加", "取消"}));
    }

    void addsRowsAndRefusesDuplicates()
    {
        // Starting at ID 7 makes the next added row take ID 8, one past the largest.
        QVERIFY(f->addParticipant({.id = 7, .name = QStringLiteral("张三"), .remark = QStringLiteral("销售部")}));
        auto w = open();
        press(*w, "cmdAdd");
        // Pressing add with every box empty only warns; nothing is written.
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("请输入抽奖名单!"));
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));

        // Leading and trailing spaces are trimmed before the duplicate check, so this pair equals
        // the existing 张三/销售部 row.
        fill(*w, QStringLiteral(" 张三 "), QStringLiteral(" 销售部"));
        press(*w, "cmdAdd");
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("新增失败"));
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("名单重复,已经存在同样的人员信息"));
        QCOMPARE(f->participantCount(), 1);

        // Same name with another remark: added with the next ID, texts trimmed, empty number as 0.
        fill(*w, QStringLiteral(" 张三 "), QStringLiteral(" 研发部 "), QString());
        press(*w, "cmdAdd");
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->addedId(), 8);
        QCOMPARE(f->value(8, QStringLiteral("UserName")).toString(), QStringLiteral("张三"));
        QCOMPARE(f->value(8, QStringLiteral("UserPart")).toString(), QStringLiteral("研发部"));
        QCOMPARE(f->value(8, QStringLiteral("DiffNum")).toInt(), 0);
        QCOMPARE(f->value(8, QStringLiteral("UserStatus")).toInt(), 0);
        QCOMPARE(f->value(8, QStringLiteral("UserPhoto")).toString(), QString());

        // Case-blind duplicate, and the "Null" remark compares names only.
        auto again = open();
        // ZHANG/x is added as ID 9, which gives the lower-case retry below a row to collide with.
        fill(*again, QStringLiteral("ZHANG"), QStringLiteral("x"));
        press(*again, "cmdAdd");
        auto third = open();
        // A different case in both name and remark still counts as the same participant, so the
        // count stays at 3 (IDs 7, 8 and 9).
        fill(*third, QStringLiteral("zhang"), QStringLiteral("X"));
        press(*third, "cmdAdd");
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("新增失败"));
        auto fourth = open();
        // With the remark "Null" only the name is compared, and a 张三 already exists.
        fill(*fourth, QStringLiteral("张三"), QStringLiteral("Null"));
        press(*fourth, "cmdAdd");
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("新增失败"));
        QCOMPARE(f->participantCount(), 3);
    }

    void photoFromFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("stored");
        // The stored name is Photos/U, then the new ID, then the chosen file's text after its last
        // dot with its case kept: me.photo.png gives .png, PIC.JPG keeps .JPG, and a name with no
        // dot gets no extension.
        QTest::newRow("me.photo.png") << "me.photo.png" << "Photos/U1.png";
        QTest::newRow("upper-case jpg") << "PIC.JPG" << "Photos/U1.JPG";
        QTest::newRow("no extension") << "photo" << "Photos/U1";
    }
    void photoFromFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, stored);
        QTemporaryDir outside;
        const QString chosen = outside.filePath(fileName);
        // The file is written as PNG whatever its name, so only the name decides the stored
        // extension.
        QVERIFY(TestPictures::writePicture(chosen, Qt::green, "PNG"));
        auto w = open();
        f->dialogs.answerFile(chosen);
        press(*w, "cmdPicture");
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("图片文件|*.jpg;*.gif;*.bmp;*.jpeg;*.png"));
        QCOMPARE(w->pendingPhoto(), chosen);
        fill(*w, QStringLiteral("甲"), QString());
        press(*w, "cmdAdd");
        QCOMPARE(f->value(1, QStringLiteral("UserPhoto")).toString(), stored);
        QVERIFY(TestPictures::nearColour(f->home.path() + stored, Qt::green));
        // The picture is copied into the home's Photos folder, and the chosen file stays where it
        // was.
        QVERIFY(QFile::exists(chosen));
    }

    void photoFileGoneOrClearedStoresNone()
    {
        QTemporaryDir outside;
        const QString chosen = outside.filePath(QStringLiteral("a.png"));
        QVERIFY(TestPictures::writePicture(chosen, Qt::green));
        auto w = open();
        f->dialogs.answerFile(chosen);
        press(*w, "cmdPicture");
        // Removing the chosen file after it was picked but before add leaves the row with an empty
        // photo column.
        QFile::remove(chosen);
        fill(*w, QStringLiteral("甲"), QString());
        press(*w, "cmdAdd");
        QCOMPARE(f->value(1, QStringLiteral("UserPhoto")).toString(), QString());

        auto cleared = open();
        // A file inside the program home is picked and then cleared; clearing resets the pending
        // marker to "no".
        f->dialogs.answerFile(f->home.file(QStringLiteral("skin/src/block.png")));
        press(*cleared, "cmdPicture");
        press(*cleared, "cmdClearPhoto");
        QCOMPARE(cleared->pendingPhoto(), QStringLiteral("no"));
        fill(*cleared, QStringLiteral("乙"), QString());
        press(*cleared, "cmdAdd");
        QCOMPARE(f->value(2, QStringLiteral("UserPhoto")).toString(), QString());
    }

    // A JPEG cut off part-way reads as a partial picture: choosing it is refused with a warning.
    void cutOffJpegRefused()
    {
        QTemporaryDir outside;
        const QString whole = outside.filePath(QStringLiteral("whole.jpg"));
        QVERIFY(TestPictures::writePicture(whole, Qt::green, "JPEG"));
        QFile source(whole);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        const QString cut = outside.filePath(QStringLiteral("cut.jpg"));
        QFile target(cut);
        QVERIFY(target.open(QIODevice::WriteOnly));
        // Keeping only the first half of the bytes gives a JPEG that stops part-way.
        target.write(bytes.left(bytes.size() / 2));
        target.close();
        auto w = open();
        const QString before = w->pendingPhoto();
        f->dialogs.answerFile(cut);
        press(*w, "cmdPicture");
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
        QVERIFY(f->dialogs.last()->text.contains(QStringLiteral("cut.jpg")));
        // The refused file does not replace what was pending; the whole file chosen next is
        // accepted.
        QCOMPARE(w->pendingPhoto(), before);
        f->dialogs.answerFile(whole);
        press(*w, "cmdPicture");
        QCOMPARE(w->pendingPhoto(), whole);
    }

    // Take, retake, save: the second picture becomes Photos/U<ID>.jpg.
    void cameraPictureIsStored()
    {
        auto w = open();
        // Queued before the click because the camera window is modal: the click does not return
        // until the timer lambda finishes with it.
        ParticipantsFixture::takeRetakeAndSaveNextCamera(QStringLiteral("frmAddUser"));
        press(*w, "cmdCamera");
        QCOMPARE(w->pendingPhoto(), QStringLiteral("camre"));
        fill(*w, QStringLiteral("甲"), QString());
        press(*w, "cmdAdd");
        QCOMPARE(f->value(1, QStringLiteral("UserPhoto")).toString(), QStringLiteral("Photos/U1.jpg"));
        QVERIFY(TestPictures::nearColour(f->home.file(QStringLiteral("Photos/U1.jpg")), Qt::blue));
        // The camera's temporary picture is left on disk after the participant is saved.
        QVERIFY(QFile::exists(frmCamre::temporaryPicture(f->home.path())));   // stays until the next picture
    }

    // No camera: the dialog keeps trying; cancelling leaves the pending photo as it was.
    void noCameraChangesNothing()
    {
        // The fake camera reports no device, so each connect tick leaves the window still trying.
        f->camera->present = false;
        auto w = open();
        QTimer::singleShot(0, [] {
            auto* camera = qobject_cast<frmCamre*>(QApplication::activeModalWidget());
            QVERIFY(camera);
            camera->tmConnectTick();
            camera->tmConnectTick();
            QVERIFY(camera->isConnecting());
            camera->close();
        });
        press(*w, "cmdCamera");
        QCOMPARE(w->pendingPhoto(), QStringLiteral("no"));
        // Closing the camera window this way shows no message box at all.
        QVERIFY(f->dialogs.shown.isEmpty());
    }

    void cancelAddsNothing()
    {
        auto w = open();
        fill(*w, QStringLiteral("甲"), QString());
        // Rejecting the dialog after the boxes are filled writes no row.
        press(*w, "cmdCancel");
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(f->participantCount(), 0);
    }
};

QTEST_MAIN(TestFrmAddUser)
#include "tst_frmadduser.moc"
