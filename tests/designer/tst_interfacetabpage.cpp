/*
 * Tests the interface tab page by driving its named child controls. A RecordingStage stands in for
 * the preview movie: it records each command the page sends and can raise movie events. A
 * ScriptedDialogService answers dialogs and records them. Each test gets a fresh TestHome, loads
 * MainSettings from its config.ini and builds a new page over it. Results are read back from the
 * Stage's recorded names and values, from the [main] section of config.ini on disk, and from the
 * background stored in the template databases. Most tests call startTab first, because the list
 * and preview are filled only after start and the movie's two events.
 */
#include "InterfaceTabPage.h"
#include "IniFile.h"
#include "MainSettings.h"
#include "ManualAnimationClock.h"
#include "RecordingStage.h"
#include "ScriptedDialogService.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"
#include "TestHome.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The interface tab driven through its controls, with the preview movie replaced by the Stage double.
class TestInterfaceTabPage final : public QObject
{
    Q_OBJECT

private:
    // Advanced by hand only in realPreviewShot, just before the frame is grabbed.
    ManualAnimationClock m_clock;   // the preview movie's time
    // Recreated in init and reset in cleanup after the page, so every test starts from unchanged
    // template and ini files.
    std::unique_ptr<TestHome> m_home;
    // Reloaded from the home's config.ini in each init and handed to the page by reference, so
    // tests read it to see what the page changed in memory, as with BT1 after a save.
    MainSettings m_settings;
    ScriptedDialogService m_dialogs;
    // Raw pointer. After init the page owns the Stage through Qt parenting, so it is deleted along
    // with m_page in cleanup.
    RecordingStage* m_stage = nullptr;
    std::unique_ptr<InterfaceTabPage> m_page;

    // Finds a child of the page by object name. A missing control ends the whole run with qFatal,
    // because every caller goes on to use the returned pointer.
    template <typename T>
    T* control(const char* name) const
    {
        T* found = m_page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("control %s missing", name);
        return found;
    }

    // Reads the key from config.ini on disk each time, so it shows what the page wrote rather than
    // what m_settings holds.
    QString ini(const QString& key) const
    {
        return ReadIniValue(QStringLiteral("main"), key, m_home->file(QStringLiteral("config.ini")));
    }

    // Opens skin/<name>.jsk. If it cannot be opened or has no background row, a default
    // TemplateBackground comes back and the width checks fail visibly.
    TemplateBackground storedBackground(const QString& name) const
    {
        TemplateDatabase db;
        if (!db.open(m_home->file(QStringLiteral("skin/%1.jsk").arg(name))))
            return {};
        return db.background().value_or(TemplateBackground{});
    }

    // The start of the main window: list, preview movie, its "asload" and "startskin".
    void startTab()
    {
        m_page->start();
        // The two events are raised in this order, asload before startskin, and only after start
        // has built the list.
        m_stage->raise(QStringLiteral("asload"));
        m_stage->raise(QStringLiteral("startskin"));
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_home->isValid());
        QString error;
        // A failed load fails the test with the loader's error text.
        QVERIFY2(MainSettings::load(m_home->file(QStringLiteral("config.ini")), m_settings, &error), qPrintable(error));
        // The dialog service is a member that outlives each test, so answers and records left by
        // the previous test are cleared here.
        m_dialogs.clear();
        m_stage = new RecordingStage;
        // No parent widget. The Stage passed last takes the place of the real preview movie.
        m_page = std::make_unique<InterfaceTabPage>(m_settings, m_home->path(), m_dialogs, nullptr, m_stage);
        // Handing the Stage to the page means it is destroyed with the page and needs no deletion
        // of its own.
        m_stage->setParent(m_page.get());
    }

    void cleanup()
    {
        // The page goes first because it owns the Stage and works on files inside the home.
        m_page.reset();
        m_home.reset();
    }

    // The test home holds two templates. The remembered one must be selected, its title shown and
    // its page size filled in from the stored background.
    void startSelectsRememberedTemplateAndPreviewsIt()
    {
        startTab();
        auto* combo = control<QComboBox>("ComboMB");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("红色盛典"));
        QCOMPARE(control<QLineEdit>("txtBT1")->text(), m_settings.BT1);
        // getIsOk is answered exactly once, with "yes".
        QCOMPARE(m_stage->valuesOf("getIsOk"), QStringList{"yes"});
        // The first recorded command is skipped. The next four must come in exactly this order:
        // scale, background colour, background image, clear page.
        QCOMPARE(m_stage->names().mid(1, 4), (QStringList{"vbSetScale", "setAsBgColor", "setAsBgImg", "ClsPage"}));
        QCOMPARE(m_stage->lastValueOf("vbSetScale"), QStringLiteral("13.38542"));
        QCOMPARE(control<QLineEdit>("txtW")->text(), QStringLiteral("1920"));
        QCOMPARE(control<QLineEdit>("txtH")->text(), QStringLiteral("1080"));
        QVERIFY(control<QPushButton>("cmdEditSkin")->isEnabled());

        // Another template: fitted by its height, remembered in the settings.
        m_stage->clear();
        // Changing the index runs the page's handler at once. The Stage was cleared just before,
        // so lastValueOf sees only the new template's commands.
        combo->setCurrentIndex(combo->findText(QStringLiteral("蓝色星空")));
        QCOMPARE(m_stage->lastValueOf("vbSetScale"), QStringLiteral("23.04688"));
        // A user change of template is written to selSkinName in config.ini right away.
        QCOMPARE(ini("selSkinName"), QStringLiteral("蓝色星空"));
        QCOMPARE(m_page->pageWidth(), 1024);
    }

    // The preview is built from what the title box holds now, even though nothing has been saved.
    void previewUsesTitleBoxesAsTyped()
    {
        startTab();
        control<QLineEdit>("txtBT1")->setText(QStringLiteral("未保存的标题"));
        m_stage->clear();
        m_page->reFrashObj();
        bool found = false;
        // Each vbAddTxt value is a field list. The one for the txt_zbt object must carry the typed
        // title in field index 10.
        for (const QString& v : m_stage->valuesOf("vbAddTxt"))
            found = found || (v.contains(QStringLiteral("|txt_zbt|")) && StageCodec::splitFields(v).at(10) == QStringLiteral("未保存的标题"));
        QVERIFY(found);
    }

    void editTemplateOpensTheDesignerAndRefreshes()
    {
        startTab();
        QStringList opened;
        // The designer is replaced by a lambda that records the path and reports success, so no
        // editor window opens.
        m_page->setTemplateEditor([&opened](const QString& path) {
            opened << path;
            return true;
        });
        // selSkinName is set to "x" first. The check at the end then proves the click refreshed
        // the preview (ClsPage) without writing the template name back.
        QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("selSkinName"), QStringLiteral("x"), m_home->file(QStringLiteral("config.ini"))));
        m_stage->clear();
        QTest::mouseClick(control<QPushButton>("cmdEditSkin"), Qt::LeftButton);
        // The path opened comes from the selected template, not from the ini value that was just
        // overwritten.
        QCOMPARE(opened, QStringList{m_home->file(QStringLiteral("skin/红色盛典.jsk"))});
        QVERIFY(m_stage->names().contains(QStringLiteral("ClsPage")));
        QCOMPARE(ini("selSkinName"), QStringLiteral("x"));
    }

    void damagedTemplateIsNamedAndFactoryCopyOffered_data()
    {
        // With a factory copy under skin/bak the user is asked a question. Without one, only a
        // message can be shown.
        QTest::addColumn<bool>("withFactoryCopy");
        QTest::newRow("factory copy offered") << true;
        QTest::newRow("no factory copy") << false;
    }
    void damagedTemplateIsNamedAndFactoryCopyOffered()
    {
        QFETCH(bool, withFactoryCopy);
        startTab();
        const QString path = m_home->file(QStringLiteral("skin/红色盛典.jsk"));
        // Overwrites the template with bytes that are not a database.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("damaged");
        file.close();
        if (!withFactoryCopy)
            QVERIFY(QFile::remove(m_home->file(QStringLiteral("skin/bak/红色盛典.jsk"))));
        m_dialogs.clear();
        // The question is answered "no", so no restore from the factory copy may happen.
        m_dialogs.answerQuestion(false);
        m_page->editTemplate();
        QVERIFY(m_dialogs.last());
        QCOMPARE(m_dialogs.last()->kind, withFactoryCopy ? QStringLiteral("question") : QStringLiteral("message"));
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("错误"));
        QVERIFY(m_dialogs.last()->text.contains(QStringLiteral("红色盛典.jsk")));
        // No working copy sdb.tmp is left behind after the failed open.
        QVERIFY(!QFileInfo::exists(m_home->file(QStringLiteral("skin/sdb.tmp"))));
        // The declined restore must leave the damaged file exactly as it was.
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), QByteArray("damaged"));
    }

    // A refresh of the preview redraws it but must not write selSkinName.
    void refreshDoesNotRememberTemplate()
    {
        startTab();
        QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("selSkinName"), QStringLiteral("x"), m_home->file(QStringLiteral("config.ini"))));
        m_page->reFrashObj();
        QCOMPARE(ini("selSkinName"), QStringLiteral("x"));
    }

    void saveRefusesTooSmallPage_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row gives a width below 257 or a height below 177. Width is checked first ("both"
        // reports width), and an empty width counts as too small.
        QTest::newRow("width 256") << "256" << "768" << "分辨率宽度最小不低于257px" << "txtW";
        QTest::newRow("height 176") << "1024" << "176" << "分辨率高度不能低于177px" << "txtH";
        QTest::newRow("both") << "256" << "176" << "分辨率宽度最小不低于257px" << "txtW";
        QTest::newRow("empty width") << "" << "768" << "分辨率宽度最小不低于257px" << "txtW";
    }
    void saveRefusesTooSmallPage()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        startTab();
        // The page is shown and activated so that QApplication::focusWidget can report which box
        // received focus.
        m_page->show();
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        control<QLineEdit>("txtW")->setText(width);
        control<QLineEdit>("txtH")->setText(height);
        // This title must not reach config.ini, which proves the refused save wrote nothing at
        // all.
        control<QLineEdit>("txtBT1")->setText(QStringLiteral("不应保存"));
        QTest::mouseClick(control<QPushButton>("cmdSave"), Qt::LeftButton);
        QVERIFY(m_dialogs.last());
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("警告"));
        QCOMPARE(m_dialogs.last()->text, message);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(focus.toLatin1().constData()));
        // The stored width keeps its original 1920, so the template was not touched either.
        QCOMPARE(storedBackground(QStringLiteral("红色盛典")).width, 1920);
        QVERIFY(ini("BT1") != QStringLiteral("不应保存"));
    }

    void sizeBoxesTakeFourDigitsOnly()
    {
        // No startTab here, because the size boxes exist from construction.
        auto* w = control<QLineEdit>("txtW");
        w->clear();
        // Non-digits are dropped and at most four digits are kept: from "12a3x45" the digits
        // 1,2,3,4,5 arrive and "1234" remains.
        QTest::keyClicks(w, QStringLiteral("12a3x45"));
        QCOMPARE(w->text(), QStringLiteral("1234"));
    }

    void saveStoresTitlesSizeAndCopiesBackground()
    {
        startTab();
        QTemporaryDir pics;
        const QString source = pics.filePath(QStringLiteral("stage.photo.jpg"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("picture bytes");
        }
        m_dialogs.answerFile(source);
        m_stage->clear();
        // Choosing a picture sends only setAsBgImg, with the path followed by the current width
        // and height, and shows labHF to mark an unsaved picture.
        m_page->changeBackground();
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("选择背景图片"));
        QCOMPARE(m_stage->names(), QStringList{"setAsBgImg"});
        QCOMPARE(m_stage->lastValueOf("setAsBgImg"), source + QStringLiteral("|1920|1080"));
        QVERIFY(!control<QLabel>("labHF")->isHidden());

        control<QLineEdit>("txtW")->setText(QStringLiteral("1280"));
        control<QLineEdit>("txtH")->setText(QStringLiteral("720"));
        control<QLineEdit>("txtBT1")->setText(QStringLiteral("新主标题"));
        control<QLineEdit>("txtBT2")->setText(QStringLiteral("新副标题"));
        // The save copies the picture into skin/sPhoto under the template's name with a .jpg name,
        // stores its relative path and the new size in the template, writes both titles to the ini
        // and to m_settings, hides labHF and re-sends the background colour with the new size.
        QTest::mouseClick(control<QPushButton>("cmdSave"), Qt::LeftButton);

        QFile copied(m_home->file(QStringLiteral("skin/sPhoto/红色盛典.jpg")));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("picture bytes"));
        const TemplateBackground bg = storedBackground(QStringLiteral("红色盛典"));
        QCOMPARE(bg.width, 1280);
        QCOMPARE(bg.height, 720);
        QCOMPARE(bg.image, QStringLiteral("skin/sPhoto/红色盛典.jpg"));
        QCOMPARE(ini("BT1"), QStringLiteral("新主标题"));
        QCOMPARE(ini("BT2"), QStringLiteral("新副标题"));
        QCOMPARE(m_settings.BT1, QStringLiteral("新主标题"));
        QVERIFY(control<QLabel>("labHF")->isHidden());
        QCOMPARE(m_stage->lastValueOf("setAsBgColor"), QStringLiteral("1280|720|0xB0101F"));
    }

    void pastedTwoLineTitleIsStoredAsShown()
    {
        startTab();
        // Taken before the save so the end can prove the pasted text did not change this key.
        const QString before = ini("maxImgWidth");
        // A second line that looks like a section would move every key below it out of [main].
        control<QLineEdit>("txtBT1")->setText(QStringLiteral("2027年会\n[music]\r\nmaxImgWidth=1"));
        QTest::mouseClick(control<QPushButton>("cmdSave"), Qt::LeftButton);
        // Each line break becomes one space: "\n" gives one space and "\r\n" also gives one.
        QCOMPARE(ini("BT1"), QStringLiteral("2027年会 [music] maxImgWidth=1"));
        // The box is updated to the stored single-line text.
        QCOMPARE(control<QLineEdit>("txtBT1")->text(), ini("BT1"));
        QCOMPARE(ini("maxImgWidth"), before);
        // A fresh load proves the file still parses and the other keys in [main] kept their
        // values.
        MainSettings reloaded;
        QString error;
        QVERIFY2(MainSettings::load(m_home->file(QStringLiteral("config.ini")), reloaded, &error), qPrintable(error));
        QCOMPARE(reloaded.BT2, m_settings.BT2);
        QCOMPARE(reloaded.selSkinName, QStringLiteral("红色盛典"));
    }

    void saveWithVanishedBackgroundKeepsOldPicture()
    {
        startTab();
        QTemporaryDir pics;
        // The chosen file is never created, so it no longer exists when the save tries to copy it.
        const QString source = pics.filePath(QStringLiteral("gone.png"));
        m_dialogs.answerFile(source);
        m_page->changeBackground();
        QTest::mouseClick(control<QPushButton>("cmdSave"), Qt::LeftButton);
        // The stored image and its file under skin/sPhoto stay as they were.
        QCOMPARE(storedBackground(QStringLiteral("红色盛典")).image, QStringLiteral("skin/sPhoto/红色盛典.jpg"));
        QVERIFY(QFile::exists(m_home->file(QStringLiteral("skin/sPhoto/红色盛典.jpg"))));
    }

    void restorePictureDropsPending()
    {
        startTab();
        m_dialogs.answerFile(QStringLiteral("/tmp/x.png"));
        m_page->changeBackground();
        QCOMPARE(m_page->pendingBackground(), QStringLiteral("/tmp/x.png"));
        // Dropping the chosen picture clears the pending path and hides the marker label again.
        m_page->restorePicture();
        QVERIFY(m_page->pendingBackground().isEmpty());
        QVERIFY(control<QLabel>("labHF")->isHidden());
    }

    void brokenTemplateChangesNothing()
    {
        {
            TemplateDatabase db;
            QVERIFY(db.open(m_home->file(QStringLiteral("skin/蓝色星空.jsk"))));
            QSqlQuery q(db.db());
            // Without a LuckBg row the second template counts as broken.
            QVERIFY(q.exec(QStringLiteral("DELETE FROM LuckBg")));
        }
        startTab();
        m_stage->clear();
        m_dialogs.clear();
        auto* combo = control<QComboBox>("ComboMB");
        combo->setCurrentIndex(combo->findText(QStringLiteral("蓝色星空")));
        QVERIFY(m_dialogs.last());
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("错误"));
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("界面数据文件损坏!"));
        // Selecting the broken template must send nothing to the Stage, keep selSkinName and leave
        // the size boxes showing the previous template.
        QVERIFY(m_stage->variables.isEmpty());
        QCOMPARE(ini("selSkinName"), QStringLiteral("红色盛典"));
        QCOMPARE(control<QLineEdit>("txtW")->text(), QStringLiteral("1920"));
    }

    void realPreviewShot()
    {
        // Skipped unless the environment variable names a folder for the pictures.
        const QString shots = qEnvironmentVariable("ORVANTA_STAGE_SHOTS");
        if (shots.isEmpty())
            QSKIP("pictures only on request");
        QWidget frame;
        frame.setStyleSheet(QStringLiteral("background: #FFEBEC;"));
        // Built without a Stage argument, so the real preview is used, inside a tinted frame that
        // is grabbed as a whole.
        auto* page = new InterfaceTabPage(m_settings, m_home->path(), m_dialogs, &frame);
        frame.resize(page->size());
        frame.show();
        page->start();
        // QTRY_COMPARE polls until the combo shows the remembered template or the timeout is
        // reached.
        QTRY_COMPARE(page->findChild<QComboBox*>(QStringLiteral("ComboMB"))->currentText(), QStringLiteral("红色盛典"));
        m_clock.advance(500);
        QVERIFY(frame.grab().save(shots + QStringLiteral("/interface-tab.png")));
    }

    void movieMessageIsShown()
    {
        // A msg event from the movie is shown as a dialog with the event's text. It needs no
        // startTab.
        m_stage->raise(QStringLiteral("msg"), QStringLiteral("你好"));
        QVERIFY(m_dialogs.last());
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("AS提示"));
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("你好"));
    }
};

QTEST_MAIN(TestInterfaceTabPage)
#include "tst_interfacetabpage.moc"
