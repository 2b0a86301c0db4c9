/*
 * Drives the designer window through DesignerFixture, which starts the designer on a working copy
 * of a template and replaces the Flash stage with a double that records every message sent to it
 * and can raise stage events. Tests act through toolbar actions, slots, named controls and raised
 * stage events such as selObj and ObjChang, then check three places: the template rows, the
 * messages the stage received, and the window's own state such as isSaveEnabled(). Dialogs are
 * scripted through f.dialogs, and setDialogRunner() replaces running a child dialog so a test can
 * drive an editor or the restore window inside the call. Whether saving is enabled follows from
 * comparing the working copy with the saved template, so undoing a change turns it off again.
 * Several tests also follow the working copy and copied picture files through save, discard and
 * restore.
 */
#include "DesignerFixture.h"
#include "IniFile.h"
#include "StageCodec.h"
#include "DesignerWidgets.h"
#include "StylePanels.h"
#include "frmSkinBack.h"
#include "frmTxt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

// The designer window on the Stage double: every operation and the life of its working copy.
class TestFrmDesign final : public QObject
{
    Q_OBJECT

private:
    // Holds the designer, the stage double, the working copy, the scripted dialogs and the test
    // home; init() starts it afresh for each test.
    DesignerFixture f;

    // Finds a designer child by object name; qFatal stops the run when the name is gone, rather
    // than returning null.
    template <typename T>
    T* control(const QString& name) const
    {
        T* found = f.designer->findChild<T*>(name);
        if (!found)
            qFatal("control %s missing", qPrintable(name));
        return found;
    }

    QAction* action(const QString& name) const { return control<QAction>(name); }

    // Raises the stage's selection event with the six '|'-separated fields it sends when an
    // element is clicked; only the name is read back by these tests.
    void select(const QString& name)
    {
        f.stage->raise(QStringLiteral("selObj"), name + QStringLiteral("|10|20|30|40|5"));
    }

    // QImage::save picks the format from the file suffix, so the same 40×30 red image serves for
    // each file name given.
    QString picture(const QString& fileName)
    {
        const QString path = f.home->file(fileName);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path);
        return path;
    }

    // An unreadable or missing file gives an empty array, so two missing files compare equal.
    QByteArray bytesOf(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        QVERIFY(f.start());
        // Dialogs recorded while the designer started are dropped, so tests see only their own.
        f.dialogs.clear();
    }

    void cleanup()
    {
        // Closing the designer after each test lets the next init() start a new one.
        f.designer.reset();
    }

    void loadokRendersPageAndTicksShownElements()
    {
        const QStringList names = f.stage->names();
        // Loading sends these three calls first and ends by asking the movie for its depths.
        QCOMPARE(names.mid(0, 3), (QStringList{"setAsBgColor", "setAsBgImg", "ClsPage"}));
        QCOMPARE(names.last(), QStringLiteral("getAsDepth"));
        QCOMPARE(f.designer->pageWidth(), 1920);
        QVERIFY(control<QCheckBox>("chk_txt_zbt")->isChecked());
        QVERIFY(control<QCheckBox>("chk_ssm_Tovras")->isChecked());
        // The draw-list box is always shown, so its box is ticked and locked.
        QVERIFY(!control<QCheckBox>("chk_ssm_Tovras")->isEnabled());
        QVERIFY(!f.designer->isSaveEnabled());
        // Ticking the boxes while the page loads writes nothing.
        QVERIFY(!f.copy->isChanged());
    }

    // Each row: the toolbar action, the stage call and type stored for the new element, its name
    // prefix, and for pictures and animations the file answered to the open dialog.
    void addsEachElementKind_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("file");
        QTest::newRow("text") << "addText" << "vbAddTxt" << "txt_" << "";
        QTest::newRow("scrolling text") << "addScrollText" << "vbAddStxt" << "scr_" << "";
        QTest::newRow("picture") << "addPicture" << "vbAddImg" << "img_" << "logo.png";
        QTest::newRow("animation") << "addAnimation" << "vbAddSwf" << "swf_" << "fireworks.webp";
    }
    void addsEachElementKind()
    {
        QFETCH(QString, tool);
        QFETCH(QString, type);
        QFETCH(QString, prefix);
        QFETCH(QString, file);
        // The new element must land one above the current topmost depth.
        const int depthBefore = f.value(QStringLiteral("SELECT max(ObjDepth) FROM LuckObj")).toInt();
        if (!file.isEmpty())
            f.dialogs.answerFile(picture(file));
        // Clearing the stage makes the add call the first message recorded.
        f.stage->clear();
        action(tool)->trigger();

        const QString name = f.newestElement();
        QVERIFY(name.startsWith(prefix));
        // Generated names are 20 characters long, prefix included.
        QCOMPARE(name.size(), 20);
        const std::optional<TemplateElement> row = f.element(name);
        QVERIFY(row);
        QCOMPARE(row->type, type);
        QCOMPARE(row->depth, depthBefore + 1);
        QCOMPARE(row->geometry.x, 50);
        QCOMPARE(row->geometry.y, 50);
        QVERIFY(row->visible);
        QCOMPARE(f.stage->names().first(), type);
        QVERIFY(StageCodec::splitFields(f.stage->valuesOf(type).first()).contains(name));
        // A new scrolling text is sent with a leading "true" field and is not selected; other
        // kinds are selected by name right after being added.
        if (type == QLatin1String("vbAddStxt")) {
            QVERIFY(f.stage->valuesOf(type).first().startsWith(QStringLiteral("true|")));
            QVERIFY(f.stage->valuesOf("selMcByName").isEmpty());
        } else {
            QCOMPARE(f.stage->lastValueOf("selMcByName"), name + QStringLiteral("|true"));
        }
        if (!file.isEmpty()) {
            // The chosen file is copied under skin/sPhoto/ with a name starting with the first
            // three letters of the prefix and keeping its suffix, byte for byte.
            QVERIFY(row->imagePath.startsWith(QStringLiteral("skin/sPhoto/") + prefix.left(3)));
            QVERIFY(row->imagePath.endsWith(QStringLiteral(".") + QFileInfo(file).suffix()));
            QCOMPARE(bytesOf(f.home->file(row->imagePath)), bytesOf(f.home->file(file)));
            // Pictures and animations start with width 0.
            QCOMPARE(row->geometry.width, 0);
        }
        QVERIFY(f.designer->isSaveEnabled());
        // Each add moves the next position 20 pixels right and down, from 50 to 70.
        QCOMPARE(f.designer->nextX(), 70);
        QCOMPARE(f.designer->nextY(), 70);
    }

    void flashFileOrCancelAddsNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        // A .swf file is refused with a message; an empty answer is a cancelled file dialog and
        // shows nothing after it.
        QTest::newRow("swf") << "old.swf" << "Flash动画(.swf)在本软件中无法播放。\n请改用GIF、APNG、WebP动画图片或MP4、WebM视频文件。";
        QTest::newRow("cancel") << "" << "";
    }
    void flashFileOrCancelAddsNothing()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        const QVariant count = f.value(QStringLiteral("SELECT count(*) FROM LuckObj"));
        if (!answer.isEmpty()) {
            // A tiny file with the .swf suffix is enough to be refused.
            f.writeFile(f.home->file(answer), "FWS");
            f.dialogs.answerFile(f.home->file(answer));
        }
        f.designer->addAnimation();
        // The file dialog is always the first dialog recorded.
        QCOMPARE(f.dialogs.shown.first().title, QStringLiteral("添加Flash动画"));
        if (!message.isEmpty())
            QCOMPARE(f.dialogs.last()->text, message);
        // Neither case adds a row, moves the next position or copies a file into the working copy.
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM LuckObj")), count);
        QCOMPARE(f.designer->nextX(), 50);
        QVERIFY(f.copy->addedFiles().isEmpty());
    }

    void placementReturnsToFiftyPastHalfThePage()
    {
        // Restarts on the named template, whose page is narrower than the default 1920.
        f.designer.reset();
        QVERIFY(f.start(QStringLiteral("蓝色星空")));
        QList<int> xs;
        for (int i = 0; i < 25; ++i) {
            xs << f.designer->nextX();
            f.designer->addText();
        }
        QCOMPARE(xs.mid(0, 3), (QList<int>{50, 70, 90}));
        // 50 + 20 * 23 = 510 is the last position not past 512.
        QCOMPARE(xs.at(23), 510);
        // The next step, 50 + 20 × 24 = 530, would pass 512, so placement returns to 50.
        QCOMPARE(xs.at(24), 50);
    }

    void stageMovesAreStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("args");
        // A negative expected value means the stored size must not change.
        QTest::addColumn<QList<int>>("expected");   // x, y, w, h
        // Text elements take only the new position from a move; the 999×888 size is ignored.
        QTest::newRow("text keeps its size") << "txt_jxname" << "txt_jxname|301|402|999|888" << QList<int>{301, 402, -1, -1};
        QTest::newRow("picture") << "img_jpimgs" << "img_jpimgs|11|12|313|214" << QList<int>{11, 12, 313, 214};
        QTest::newRow("draw-list box") << "ssm_Tovras" << "ssm_Tovras|100|200|800|500" << QList<int>{100, 200, 800, 500};
        // Fractions are rounded: 10.4 gives 10, 300.6 gives 301 and 40.2 gives 40.
        QTest::newRow("scrolling text, fractions") << "scr_luckls" << "scr_luckls|10.4|20|300.6|40.2" << QList<int>{10, 20, 301, 40};
    }
    void stageMovesAreStored()
    {
        QFETCH(QString, name);
        QFETCH(QString, args);
        QFETCH(QList<int>, expected);
        const TemplateElement before = *f.element(name);
        f.stage->raise(QStringLiteral("ObjChang"), args);
        const TemplateElement after = *f.element(name);
        QCOMPARE(after.geometry.x, expected[0]);
        QCOMPARE(after.geometry.y, expected[1]);
        QCOMPARE(after.geometry.width, expected[2] < 0 ? before.geometry.width : expected[2]);
        QCOMPARE(after.geometry.height, expected[3] < 0 ? before.geometry.height : expected[3]);
        QVERIFY(f.designer->isSaveEnabled());
        // Each stored move is also reported in the status bar.
        QVERIFY(control<QLabel>("sMsgbox")->text().startsWith(QStringLiteral("移动坐标:")));
    }

    void badStageArgumentsAreRefused()
    {
        const TemplateElement before = *f.element(QStringLiteral("txt_zbt"));
        // A non-numeric x is refused with a warning, nothing is stored and saving stays off.
        f.stage->raise(QStringLiteral("ObjChang"), QStringLiteral("txt_zbt|abc|5|1|1"));
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("警告"));
        QCOMPARE(f.dialogs.last()->text, QStringLiteral("坐标数据错误,非数字类型"));
        QCOMPARE(f.element(QStringLiteral("txt_zbt"))->geometry.x, before.geometry.x);
        QVERIFY(!f.designer->isSaveEnabled());

        select(QStringLiteral("txt_zbt"));
        // This event carries five fields instead of the six select() sends, so it is refused and
        // the earlier selection stays.
        f.stage->raise(QStringLiteral("selObj"), QStringLiteral("txt_fbt|1|2|3|4"));
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("错误"));
        QCOMPARE(f.dialogs.last()->text, QStringLiteral("参数传递错误,数组数量少于5"));
        QCOMPARE(f.designer->selectedName(), QStringLiteral("txt_zbt"));
    }

    void selectionToolsFollowTheSelection()
    {
        // The draw-list box can change layer but cannot be edited or deleted.
        select(QStringLiteral("ssm_Tovras"));
        QVERIFY(!control<QToolBar>("ToolbarObj")->isHidden());
        QVERIFY(action("layerUp")->isEnabled());
        QVERIFY(!action("editObj")->isEnabled());
        QVERIFY(!action("deleteObj")->isEnabled());
        select(QStringLiteral("txt_zbt"));
        QVERIFY(action("editObj")->isEnabled());
        // An empty selection event hides the element toolbar and clears the selected name.
        f.stage->raise(QStringLiteral("selObj"), QString());
        QVERIFY(control<QToolBar>("ToolbarObj")->isHidden());
        QVERIFY(f.designer->selectedName().isEmpty());
    }

    void layersSwapWithTheNeighbour()
    {
        // The two topmost elements by depth are the pair that will swap.
        const QString front = f.value(QStringLiteral("SELECT ObjName FROM LuckObj ORDER BY ObjDepth DESC LIMIT 1")).toString();
        const QString second = f.value(QStringLiteral("SELECT ObjName FROM LuckObj ORDER BY ObjDepth DESC LIMIT 1 OFFSET 1")).toString();
        const int frontDepth = f.element(front)->depth;
        const int secondDepth = f.element(second)->depth;

        select(front);
        // Moving the topmost element up changes nothing and disables the up action.
        f.designer->moveLayer(true);
        QVERIFY(!action("layerUp")->isEnabled());
        QCOMPARE(f.element(front)->depth, frontDepth);

        // Moving down swaps depths with the neighbour below and tells the stage both names in
        // their new order.
        f.designer->moveLayer(false);
        QCOMPARE(f.element(front)->depth, secondDepth);
        QCOMPARE(f.element(second)->depth, frontDepth);
        QCOMPARE(f.stage->lastValueOf("resetAsDepth"), front + QLatin1Char('|') + second);
        QVERIFY(f.designer->isSaveEnabled());

        // Selecting again enables the direction that had nowhere to go.
        QVERIFY(!action("layerUp")->isEnabled());
        select(front);
        QVERIFY(action("layerUp")->isEnabled());
        // Moving back up restores both depths, and saving turns off because the copy matches the
        // saved template again.
        f.designer->moveLayer(true);
        QCOMPARE(f.element(front)->depth, frontDepth);
        QCOMPARE(f.element(second)->depth, secondDepth);
        QVERIFY(!f.designer->isSaveEnabled());   // back as it was: nothing to save
    }

    void deletedPictureFileGoesOnSaveNotOnDiscard_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("closed without saving") << false;
        QTest::newRow("saved") << true;
    }
    // Deleting a picture element keeps its file until the delete is saved; closing without saving
    // must leave the file in place.
    void deletedPictureFileGoesOnSaveNotOnDiscard()
    {
        QFETCH(bool, save);
        f.dialogs.answerFile(picture(QStringLiteral("logo.png")));
        f.designer->addPicture();
        const QString name = f.newestElement();
        const QString file = f.home->file(f.element(name)->imagePath);
        // Saving first makes the picture part of the template, so a later discard must not remove
        // it.
        QVERIFY(f.designer->saveDesign());
        QVERIFY(QFileInfo::exists(file));
        // The save says so in the status bar, the button going grey is not enough.
        QVERIFY(control<QLabel>("sMsgbox")->text().startsWith(QStringLiteral("模板修改已保存")));

        select(name);
        f.stage->clear();
        action("deleteObj")->trigger();
        QVERIFY(!f.element(name));
        QCOMPARE(f.stage->lastValueOf("delObj"), name);
        // The file outlives the delete itself.
        QVERIFY(QFileInfo::exists(file));
        if (save)
            QVERIFY(f.designer->saveDesign());
        // Closing answers no to the save question; after a save there is nothing left to ask
        // about.
        f.dialogs.answerQuestion(false);
        f.designer->reject();
        // The file is gone only when the delete was saved, and the working copy is removed on
        // every close.
        QCOMPARE(QFileInfo::exists(file), !save);
        QVERIFY(!f.copy->workingCopyExists());
    }

    void fixedElementsHideInsteadOfDeleting()
    {
        // The draw-list box cannot be deleted and only raises a warning.
        select(QStringLiteral("ssm_Tovras"));
        f.designer->deleteSelected();
        QCOMPARE(f.dialogs.last()->text, QStringLiteral("系统变量不能删除!"));
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("警告"));

        // A fixed element such as the main title is hidden rather than deleted: its row stays,
        // marked invisible, and its box unticks.
        select(QStringLiteral("txt_zbt"));
        f.designer->deleteSelected();
        QVERIFY(f.element(QStringLiteral("txt_zbt")));
        QVERIFY(!f.element(QStringLiteral("txt_zbt"))->visible);
        QVERIFY(!control<QCheckBox>("chk_txt_zbt")->isChecked());
    }

    void checkBoxesHideAndShowFixedElements()
    {
        auto* box = control<QCheckBox>("chk_txt_zbt");
        f.stage->clear();
        // Unticking hides the element on the stage and in its row, and enables saving.
        box->setChecked(false);
        QVERIFY(!f.element(QStringLiteral("txt_zbt"))->visible);
        QCOMPARE(f.stage->lastValueOf("delObj"), QStringLiteral("txt_zbt"));
        QVERIFY(f.designer->isSaveEnabled());
        f.stage->clear();
        // Ticking again sends the element back with its name in field 1 and its stored text in
        // field 10.
        box->setChecked(true);
        QVERIFY(f.element(QStringLiteral("txt_zbt"))->visible);
        const QStringList fields = StageCodec::splitFields(f.stage->lastValueOf("vbAddTxt"));
        QCOMPARE(fields.at(1), QStringLiteral("txt_zbt"));
        QCOMPARE(fields.at(10), QStringLiteral("年会主标题"));
        // Re-running the change test after hiding and showing finds the copy unchanged, so saving
        // turns off.
        f.designer->isDbRefrash();
        QVERIFY(!f.designer->isSaveEnabled());
    }

    void changeTestSeesAChangeAndItsUndoing()
    {
        const TemplateElement row = *f.element(QStringLiteral("txt_jpname"));
        // The move by 10 pixels enables saving; moving back to the stored position disables it
        // after the next check.
        f.stage->raise(QStringLiteral("ObjChang"), QStringLiteral("txt_jpname|%1|%2|0|0").arg(row.geometry.x + 10).arg(row.geometry.y));
        f.designer->isDbRefrash();
        QVERIFY(f.designer->isSaveEnabled());
        f.stage->raise(QStringLiteral("ObjChang"), QStringLiteral("txt_jpname|%1|%2|0|0").arg(row.geometry.x).arg(row.geometry.y));
        f.designer->isDbRefrash();
        QVERIFY(!f.designer->isSaveEnabled());
    }

    void saveAndCloseSettleTheTemplate_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes saves") << true;
        QTest::newRow("no discards") << false;
    }
    // Closing with unsaved changes asks whether to save. Yes writes the working copy into the
    // template and keeps the added picture; no leaves the template bytes unchanged and removes the
    // picture. Either way the working copy is removed.
    void saveAndCloseSettleTheTemplate()
    {
        QFETCH(bool, answer);
        const QByteArray original = bytesOf(f.copy->templatePath());
        f.dialogs.answerFile(picture(QStringLiteral("logo.png")));
        f.designer->addPicture();
        const QString name = f.newestElement();
        const QString file = f.home->file(f.element(name)->imagePath);
        f.dialogs.answerQuestion(answer);
        f.designer->reject();
        QCOMPARE(f.dialogs.last()->text, QStringLiteral("是否保存修改内容?"));
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("提示"));
        QVERIFY(!QFileInfo::exists(f.copy->workingPath()));
        QCOMPARE(QFileInfo::exists(file), answer);
        QCOMPARE(bytesOf(f.copy->templatePath()) == original, !answer);
        // The template is reopened on its own to see whether the added row reached it.
        TemplateDatabase saved;
        QVERIFY(saved.open(f.copy->templatePath()));
        QCOMPARE(saved.element(name).has_value(), answer);
    }

    // With nothing changed, closing asks no question and still removes the working copy.
    void closeWithoutChangesAsksNothing()
    {
        f.designer->reject();
        QVERIFY(f.dialogs.shown.isEmpty());
        QVERIFY(!f.copy->workingCopyExists());
    }

    void restoreBringsBackTheFactoryCopy()
    {
        // A saved move to x = 1 lets the test see the restore undo saved changes.
        f.stage->raise(QStringLiteral("ObjChang"), QStringLiteral("txt_zbt|1|2|0|0"));
        QVERIFY(f.designer->saveDesign());
        f.dialogs.answerFile(picture(QStringLiteral("logo.png")));
        f.designer->addPicture();
        // The picture added after saving is the unsaved change the restore must also remove.
        const QString added = f.copy->addedFiles().first();
        QStringList states;
        // The runner stands in for running the restore window: it ticks the window until done,
        // recording each status text, and reports it accepted.
        f.designer->setDialogRunner([&states](QDialog& dialog) {
            auto& window = static_cast<frmSkinBack&>(dialog);
            while (!window.isDone()) {
                window.tick();
                states << window.statusText();
            }
            return int(QDialog::Accepted);
        });
        f.dialogs.answerQuestion(true);
        f.stage->clear();
        // Restoring copies the factory file over the template, starts a new working copy, removes
        // added files and reloads the stage from a selection reset onward.
        f.designer->restoreTemplate();
        QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("您确定要将界面还原至初始状态么?"));
        QVERIFY2(states.contains(QStringLiteral("正在还原备份文件...")), qPrintable(states.join(",")));
        QCOMPARE(bytesOf(f.copy->templatePath()), bytesOf(f.copy->factoryPath()));
        QVERIFY(f.copy->workingCopyExists());
        QVERIFY(!QFileInfo::exists(added));
        QVERIFY(!f.designer->isSaveEnabled());
        QCOMPARE(f.stage->names().first(), QStringLiteral("selObj"));
        QVERIFY(f.stage->names().contains(QStringLiteral("ClsPage")));
        QVERIFY(f.element(QStringLiteral("txt_zbt"))->geometry.x != 1);
    }

    // Without the factory file the restore window ends on an error status and the template stays
    // byte for byte as it was.
    void restoreWithoutFactoryCopyReportsIt()
    {
        QVERIFY(QFile::remove(f.copy->factoryPath()));
        const QByteArray original = bytesOf(f.copy->templatePath());
        QString label;
        f.designer->setDialogRunner([&label](QDialog& dialog) {
            auto& window = static_cast<frmSkinBack&>(dialog);
            while (!window.isDone()) {
                window.tick();
                // Only the status shown when the window first reaches Done is kept.
                if (window.state() == frmSkinBack::State::Done && label.isEmpty())
                    label = window.statusText();
            }
            return int(QDialog::Accepted);
        });
        f.dialogs.answerQuestion(true);
        f.designer->restoreTemplate();
        QCOMPARE(label, QStringLiteral("找不到原始数据文件无法恢复..."));
        QCOMPARE(bytesOf(f.copy->templatePath()), original);
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("错误"));
        QVERIFY(!f.copy->workingCopyExists());
    }

    void editorWritesAndRefreshesTheElement()
    {
        // The runner types text with a '|' into the text editor and saves, standing in for a user
        // inside the editor dialog.
        f.designer->setDialogRunner([](QDialog& dialog) {
            auto& editor = static_cast<frmTxt&>(dialog);
            editor.findChild<QTextEdit*>(QStringLiteral("txtContent"))->setPlainText(QStringLiteral("赞助商|鸣谢"));
            editor.save();
            return editor.result();
        });
        select(QStringLiteral("txt_jpinfo"));
        f.stage->clear();
        // A double-click on the stage opens the editor for the selected element.
        f.stage->raise(QStringLiteral("doubleObjClick"));
        QCOMPARE(f.element(QStringLiteral("txt_jpinfo"))->text, QStringLiteral("赞助商ｌ鸣谢"));
        // After the edit the element is redrawn with its new text and the selection is cleared
        // with "Null".
        QCOMPARE(f.stage->names(), (QStringList{"vbAddTxt", "selObj"}));
        QCOMPARE(StageCodec::splitFields(f.stage->valuesOf("vbAddTxt").first()).at(10), QStringLiteral("赞助商ｌ鸣谢"));
        QCOMPARE(f.stage->lastValueOf("selObj"), QStringLiteral("Null"));
        QVERIFY(f.designer->isSaveEnabled());
    }

    void tabsSwitchPanelsAndPreviews()
    {
        // Each tab switch clears the selection and sends its own preview call.
        auto* tabs = control<QTabBar>("TabS");
        f.stage->clear();
        tabs->setCurrentIndex(1);
        QCOMPARE(f.stage->names(), (QStringList{"selObj", "vbLuckBox"}));
        const QStringList box = StageCodec::splitFields(f.stage->lastValueOf("vbLuckBox"));
        // The block preview carries 21 fields; the first is a sample name.
        QCOMPARE(box.size(), 21);
        QCOMPARE(box.first(), QStringLiteral("欧阳娜娜"));
        QCOMPARE(control<QLabel>("labTitleBar")->text(), QStringLiteral("抽奖时滚动文字样式设计"));
        f.stage->clear();
        tabs->setCurrentIndex(2);
        QCOMPARE(f.stage->names(), (QStringList{"selObj", "vbLuckPlay", "vbStartScroll"}));
        // The winner preview carries 34 fields and is followed by the start of scrolling.
        QCOMPARE(StageCodec::splitFields(f.stage->lastValueOf("vbLuckPlay")).size(), 34);
        f.stage->clear();
        tabs->setCurrentIndex(0);
        QCOMPARE(f.stage->names(), (QStringList{"selObj", "vbLuckDesign"}));
    }

    void winnerPreviewStartsWithTheDisplaySize()
    {
        f.designer.reset();
        // Restarts on the named template so the preview size follows its page size.
        QVERIFY(f.start(QStringLiteral("蓝色星空")));
        control<QTabBar>("TabS")->setCurrentIndex(2);
        control<QSlider>("sBoxW")->setValue(80);
        control<QSlider>("sBoxH")->setValue(50);
        // The preview starts with the box size the two sliders give, while the slider value itself
        // is stored in playTitle's boxW.
        QVERIFY(f.stage->lastValueOf("vbLuckPlay").startsWith(QStringLiteral("819|384|")));
        QCOMPARE(f.value(QStringLiteral("SELECT boxW FROM LuckPlay WHERE ObjName='playTitle'")).toInt(), 80);
        control<QCheckBox>("chkSrc")->setChecked(false);
        // Unticking the scroll box starts the scroll call with "no".
        QVERIFY(f.stage->lastValueOf("vbStartScroll").startsWith(QStringLiteral("no|")));
    }

    // Each row: the tab, the control's object name, the value to enter, the LuckPlay row and
    // column it must reach, and the text stored there.
    void styleControlsReachTheirColumns_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("controlName");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("block shape") << 1 << "bgType" << "0" << "blockValue" << "BgType" << "box";
        // Colours entered as #RRGGBB are stored as 0xRRGGBB.
        QTest::newRow("block colour") << 1 << "labScrBgColor" << "#123456" << "blockValue" << "BgColor" << "0x123456";
        QTest::newRow("block opacity") << 1 << "blockBgAlpha" << "33" << "blockValue" << "bgAlpha" << "33";
        QTest::newRow("block DotX") << 1 << "txtDotX" << "12" << "blockValue" << "DotX" << "12";
        QTest::newRow("block DotY") << 1 << "txtDotY" << "7" << "blockValue" << "DotY" << "7";
        QTest::newRow("block padding") << 1 << "txtPaddingNum" << "9" << "blockValue" << "PaddingNum" << "9";
        QTest::newRow("height") << 2 << "sBoxH" << "45" << "playTitle" << "boxH" << "45";
        QTest::newRow("speed") << 2 << "sBoxSpeed" << "17" << "playTitle" << "Speed" << "17";
        QTest::newRow("columns") << 2 << "sBoxClonum" << "6" << "playTitle" << "ColNum" << "6";
        QTest::newRow("title colour") << 2 << "TbgColor" << "#ABCDEF" << "playTitle" << "BgColor" << "0xABCDEF";
        QTest::newRow("title opacity") << 2 << "TbgAlpha" << "21" << "playTitle" << "bgAlpha" << "21";
        QTest::newRow("title padding") << 2 << "TpaddingNum" << "14" << "playTitle" << "PaddingNum" << "14";
        QTest::newRow("name colour") << 2 << "NbgColor" << "#010203" << "playName" << "BgColor" << "0x010203";
        QTest::newRow("name opacity") << 2 << "NbgAlpha" << "66" << "playName" << "bgAlpha" << "66";
        QTest::newRow("name padding") << 2 << "NpaddingNum" << "3" << "playName" << "PaddingNum" << "3";
        QTest::newRow("name DotX") << 2 << "NdotX" << "8" << "playName" << "DotX" << "8";
        QTest::newRow("name DotY") << 2 << "NdotY" << "6" << "playName" << "DotY" << "6";
    }
    void styleControlsReachTheirColumns()
    {
        QFETCH(int, tab);
        QFETCH(QString, controlName);
        QFETCH(QString, input);
        QFETCH(QString, row);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        control<QTabBar>("TabS")->setCurrentIndex(tab);
        f.stage->clear();
        QWidget* widget = f.designer->findChild<QWidget*>(controlName);
        QVERIFY(widget);
        // Each control kind is driven the way a user would change it: combo index, slider value,
        // scripted colour, or typed digits.
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->setCurrentIndex(input.toInt());
        } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
            slider->setValue(input.toInt());
        } else if (auto* swatch = qobject_cast<ColorSwatch*>(widget)) {
            f.dialogs.answerColor(QColor(input));
            QVERIFY(swatch->choose());
        } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            box->clear();
            QTest::keyClicks(box, input);
            // Digit boxes store only when they lose focus, so the signal is raised by hand; the
            // cast holds only while these boxes are StyleDigitBox.
            emit static_cast<StyleDigitBox*>(box)->focusLost();
        }
        QCOMPARE(f.value(QStringLiteral("SELECT %1 FROM LuckPlay WHERE ObjName=?").arg(column), {row}).toString(), stored);
        QVERIFY(!f.stage->names().isEmpty());
        // Tab 1 previews through the block call and tab 2 through the winner call, each as the
        // first message after the change.
        QCOMPARE(f.stage->names().first(), tab == 1 ? QStringLiteral("vbLuckBox") : QStringLiteral("vbLuckPlay"));
        QVERIFY(f.designer->isSaveEnabled());
    }

    void contentChoicesGoToTheSettings()
    {
        control<QTabBar>("TabS")->setCurrentIndex(2);
        // Content choices are written to config.ini rather than to the template, and appear as
        // fields 3 and 4 of the next winner preview.
        control<QComboBox>("ComboTitleType")->setCurrentIndex(1);
        control<QComboBox>("ComboNameType")->setCurrentIndex(2);
        const QString ini = f.home->file(QStringLiteral("config.ini"));
        QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("playTitleType"), ini), QStringLiteral("1"));
        QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("playType"), ini), QStringLiteral("2"));
        const QStringList fields = StageCodec::splitFields(f.stage->lastValueOf("vbLuckPlay"));
        QCOMPARE(fields.mid(3, 2), (QStringList{"1", "2"}));
    }

    void blockBoxesPreviewAtOnceAndStoreOnLeaving()
    {
        control<QTabBar>("TabS")->setCurrentIndex(1);
        auto* box = control<StyleDigitBox>("txtDotX");
        const QVariant before = f.value(QStringLiteral("SELECT DotX FROM LuckPlay WHERE ObjName='blockValue'"));
        box->clear();
        // Non-digits are dropped as typed, so "4x2" becomes 42.
        QTest::keyClicks(box, QStringLiteral("4x2"));
        QCOMPARE(box->text(), QStringLiteral("42"));
        // The preview gets the new value at once while the stored value stays until the box loses
        // focus.
        QCOMPARE(StageCodec::splitFields(f.stage->lastValueOf("vbLuckBox")).at(8), QStringLiteral("42"));
        QCOMPARE(f.value(QStringLiteral("SELECT DotX FROM LuckPlay WHERE ObjName='blockValue'")), before);
        emit box->focusLost();
        QCOMPARE(f.value(QStringLiteral("SELECT DotX FROM LuckPlay WHERE ObjName='blockValue'")).toInt(), 42);
    }

    void zoomIsSentToTheMovie()
    {
        // Zoom index 3 sends 25 to the movie.
        control<QComboBox>("comboSize")->setCurrentIndex(3);
        QCOMPARE(f.stage->lastValueOf("autoSize"), QStringLiteral("25"));
    }

    void controlsCarryAccessibleNames()
    {
        // Named actions, separators aside, need visible text.
        for (QAction* a : f.designer->findChildren<QAction*>())
            if (!a->isSeparator() && !a->objectName().isEmpty())
                QVERIFY2(!a->text().trimmed().isEmpty(), qPrintable(a->objectName()));
        for (QWidget* w : f.designer->findChildren<QWidget*>()) {
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QLineEdit*>(w)
                || qobject_cast<ColorSwatch*>(w)) {
                if (w->parent() && qobject_cast<QComboBox*>(w->parent()))
                    continue;   // a combo box's own line edit
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            }
        }
        // Check boxes carry their label as text instead of an accessible name.
        for (QCheckBox* c : f.designer->findChildren<QCheckBox*>())
            QVERIFY(!c->text().isEmpty());
    }
};

QTEST_MAIN(TestFrmDesign)
#include "tst_frmdesign.moc"
