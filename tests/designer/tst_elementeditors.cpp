/*
 * Tests each element editor and the font dialog against a fresh template copy opened in a
 * temporary home. Each test builds an editor on a named row, calls load() to fill its controls,
 * changes controls through their object names, calls save(), and reads the row back through
 * TemplateDatabase to check the stored columns. Every editor gets the shared
 * ScriptedDialogService, so colour choices are answered in advance and message boxes are recorded
 * instead of shown. init() and cleanup() rebuild the home, the database connection and the dialog
 * script for each test, so no test sees another's writes.
 */
#include "DesignerWidgets.h"
#include "ScriptedDialogService.h"
#include "TemplateDatabase.h"
#include "TestHome.h"
#include "frmImg.h"
#include "frmSetFont.h"
#include "frmStxt.h"
#include "frmSwf.h"
#include "frmTxt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSqlQuery>
#include <QTextEdit>
#include <QtTest>

// The element editors and the font dialog on a template copy: what they load, the one statement each
// writes, and their messages for a missing row.
class TestElementEditors final : public QObject
{
    Q_OBJECT

private:
    // Recreated for every test in init(), so each test starts from an unmodified copy of the
    // template files.
    std::unique_ptr<TestHome> m_home;
    TemplateDatabase m_db;
    ScriptedDialogService m_dialogs;

    // Looks a control up by object name. qFatal stops the whole run, so a renamed control shows up
    // as a named failure rather than as a null dereference later in the test.
    template <typename T>
    static T* control(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("control %s missing", name);
        return found;
    }

    // Changes a row before an editor loads it. A failing statement is reported with its SQL text
    // as the message.
    void exec(const QString& sql)
    {
        QSqlQuery q(m_db.db());
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_home->isValid());
        QVERIFY(m_db.open(m_home->file(QStringLiteral("skin/蓝色星空.jsk"))));
        // Replacing the service drops answers and recorded dialogs left over from the previous
        // test, so last() only sees this test's messages.
        m_dialogs = ScriptedDialogService();
    }

    void cleanup()
    {
        // The connection is closed before the home that holds the database file is released.
        m_db.close();
        m_home.reset();
    }

    void textEditorWritesEveryControl()
    {
        // The two extra strings are the main and sub title texts, which the editor shows for title
        // elements instead of the stored text.
        frmTxt editor(m_db, QStringLiteral("txt_jpinfo"), QStringLiteral("主"), QStringLiteral("副"), m_dialogs);
        QVERIFY(editor.load());
        QVERIFY(control<QTextEdit>(&editor, "txtContent")->isEnabled());
        control<QTextEdit>(&editor, "txtContent")->setPlainText(QStringLiteral("共有奖品:$1|剩余:$2"));
        control<QAction>(&editor, "styleBold")->setChecked(false);
        control<QAction>(&editor, "styleItalic")->setChecked(true);
        control<QAction>(&editor, "styleUnderline")->setChecked(true);
        // Each control set below maps to one column checked after save(): the slider to alpha, the
        // size text to look.size, the filter box to look.shadow, and so on.
        control<QSlider>(&editor, "txtAlpha")->setValue(70);
        control<QComboBox>(&editor, "CombofontSize")->setCurrentText(QStringLiteral("36px"));
        control<QCheckBox>(&editor, "chkFilter")->setChecked(true);
        control<QComboBox>(&editor, "comboTxtBgType")->setCurrentIndex(0);
        control<QLineEdit>(&editor, "txtBgBorder")->setText(QStringLiteral("7"));
        control<QSlider>(&editor, "txtBgAlpha")->setValue(40);
        // The answer is queued before choose(), which takes the next scripted colour instead of
        // opening a picker.
        m_dialogs.answerColor(QColor(0x12, 0x34, 0x56));
        QVERIFY(control<ColorSwatch>(&editor, "labFontColor")->choose());
        m_dialogs.answerColor(QColor(0xFF, 0xFF, 0xFF));
        QVERIFY(control<ColorSwatch>(&editor, "labTxtBgColor")->choose());
        QVERIFY(editor.save());
        const TemplateElement row = *m_db.element(QStringLiteral("txt_jpinfo"));
        // The '|' typed into the content is stored as a full-width letter, so the saved text holds
        // no '|' to break the '|'-separated fields sent to the stage.
        QCOMPARE(row.text, QStringLiteral("共有奖品:$1ｌ剩余:$2"));
        QCOMPARE(row.look.bold, false);
        QCOMPARE(row.look.italic, true);
        QCOMPARE(row.look.underline, true);
        QCOMPARE(row.alpha, 70);
        QCOMPARE(row.look.size, 36);
        // A ticked filter box is stored as shadow 1.
        QCOMPARE(row.look.shadow, 1);
        // Background type index 0 is stored as the word "box".
        QCOMPARE(row.borderType, QStringLiteral("box"));
        QCOMPARE(row.borderNum, 7);
        QCOMPARE(row.bgAlpha, 40);
        // Colours are stored as 0x followed by six upper-case hex digits, so QColor(0x12, 0x34,
        // 0x56) becomes "0x123456".
        QCOMPARE(row.look.color, QStringLiteral("0x123456"));
        QCOMPARE(row.bgColor, QStringLiteral("0xFFFFFF"));
        // A successful save() also accepts the dialog.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }

    void titlesShowTheTitleTextDisabled()
    {
        // txt_zbt is a title element: its content box shows the given main-title text and cannot
        // be edited.
        frmTxt editor(m_db, QStringLiteral("txt_zbt"), QStringLiteral("当前主标题"), QStringLiteral("副"), m_dialogs);
        QVERIFY(editor.load());
        auto* content = control<QTextEdit>(&editor, "txtContent");
        QCOMPARE(content->toPlainText(), QStringLiteral("当前主标题"));
        QVERIFY(!content->isEnabled());
        QVERIFY(editor.save());
        // Saving a title writes the shown title text into the row.
        QCOMPARE(m_db.element(QStringLiteral("txt_zbt"))->text, QStringLiteral("当前主标题"));
    }

    void contentBoxPreviewsTheStyle()
    {
        // Empty title strings are enough here because txt_jpinfo is not a title.
        frmTxt editor(m_db, QStringLiteral("txt_jpinfo"), {}, {}, m_dialogs);
        QVERIFY(editor.load());
        auto* content = control<QTextEdit>(&editor, "txtContent");
        control<QComboBox>(&editor, "CombofontSize")->setCurrentText(QStringLiteral("40px"));
        // Pixel sizes are previewed in points at three quarters: 40px × 0.75 = 30pt.
        QCOMPARE(content->font().pointSizeF(), 30.0);
        control<QAction>(&editor, "styleItalic")->setChecked(true);
        QVERIFY(content->font().italic());
        m_dialogs.answerColor(Qt::white);
        control<ColorSwatch>(&editor, "labFontColor")->choose();
        // Choosing white for the font colour puts #404040 into the content box's stylesheet.
        QVERIFY(content->styleSheet().contains(QStringLiteral("#404040")));
    }

    void sizeOutsideTheListIsKept()
    {
        // 33 is not one of the combo box's listed sizes; the editor must still show it and write
        // it back unchanged.
        exec(QStringLiteral("UPDATE LuckObj SET fSize=33 WHERE ObjName='txt_jpinfo'"));
        frmTxt editor(m_db, QStringLiteral("txt_jpinfo"), {}, {}, m_dialogs);
        QVERIFY(editor.load());
        QCOMPARE(control<QComboBox>(&editor, "CombofontSize")->currentText(), QStringLiteral("33px"));
        QVERIFY(editor.save());
        QCOMPARE(m_db.element(QStringLiteral("txt_jpinfo"))->look.size, 33);
    }

    void scrollingTextEditor()
    {
        // scr_luckls is the scrolling winner line, whose content box shows a fixed notice rather
        // than the stored text.
        frmStxt editor(m_db, QStringLiteral("scr_luckls"), m_dialogs);
        QVERIFY(editor.load());
        QCOMPARE(control<QTextEdit>(&editor, "txtContent")->toPlainText(), QStringLiteral("中奖信息变量,无法更改!"));
        const QString before = m_db.element(QStringLiteral("scr_luckls"))->text;
        // Scroll type index 0 disables the border-number box and index 1 enables it; index 1 is
        // stored as "round".
        control<QComboBox>(&editor, "comboScrType")->setCurrentIndex(0);
        QVERIFY(!control<QLineEdit>(&editor, "txtScrRound")->isEnabled());
        control<QComboBox>(&editor, "comboScrType")->setCurrentIndex(1);
        QVERIFY(control<QLineEdit>(&editor, "txtScrRound")->isEnabled());
        control<QLineEdit>(&editor, "txtScrRound")->setText(QStringLiteral("12"));
        control<QSlider>(&editor, "StxtV")->setValue(9);
        control<QComboBox>(&editor, "StxtDirection")->setCurrentIndex(2);
        control<QLineEdit>(&editor, "txtW")->setText(QStringLiteral("640"));
        // An empty height box must leave the stored height alone rather than write zero.
        control<QLineEdit>(&editor, "txtH")->clear();
        const int height = m_db.element(QStringLiteral("scr_luckls"))->geometry.height;
        QVERIFY(editor.save());
        const TemplateElement row = *m_db.element(QStringLiteral("scr_luckls"));
        QCOMPARE(row.text, before);   // the winner line keeps its content
        QCOMPARE(row.borderType, QStringLiteral("round"));
        QCOMPARE(row.borderNum, 12);
        QCOMPARE(row.speed, 9);
        QCOMPARE(row.direction, 2);
        QCOMPARE(row.geometry.width, 640);
        QCOMPARE(row.geometry.height, height);   // an empty box keeps the size
    }

    void pictureReflectionDoublesAndHalvesTheHeight()
    {
        // Starts from a 200×100 picture with reflection off.
        exec(QStringLiteral("UPDATE LuckObj SET ObjW=200, ObjH=100, isImgFilter='false' WHERE ObjName='img_jpimgs'"));
        // A new editor is loaded each pass, so every pass works on what the previous one stored.
        // Trace: ticking from off doubles 100 to 200; ticking again while already on keeps 200;
        // unticking halves 200 back to 100.
        for (const auto& [tick, height] : {std::pair{true, 200}, std::pair{true, 200}, std::pair{false, 100}}) {
            frmImg editor(m_db, QStringLiteral("img_jpimgs"), m_dialogs);
            QVERIFY(editor.load());
            control<QCheckBox>(&editor, "chkFilter")->setChecked(tick);
            control<QSlider>(&editor, "imgAlpha")->setValue(55);
            QVERIFY(editor.save());
            QCOMPARE(m_db.element(QStringLiteral("img_jpimgs"))->geometry.height, height);
            QCOMPARE(m_db.element(QStringLiteral("img_jpimgs"))->reflection, tick);
            QCOMPARE(m_db.element(QStringLiteral("img_jpimgs"))->alpha, 55);
        }
    }

    void animationDefaultSizeIsZero()
    {
        // An animation editor on the picture row; its width box shows the stored 300.
        exec(QStringLiteral("UPDATE LuckObj SET ObjW=300, ObjH=200 WHERE ObjName='img_jpimgs'"));
        frmSwf editor(m_db, QStringLiteral("img_jpimgs"), m_dialogs);
        QVERIFY(editor.load());
        QCOMPARE(control<QLineEdit>(&editor, "txtW")->text(), QStringLiteral("300"));
        // The default size is stored as 0×0.
        editor.defaultSize();
        QVERIFY(editor.save());
        QCOMPARE(m_db.element(QStringLiteral("img_jpimgs"))->geometry.width, 0);
        QCOMPARE(m_db.element(QStringLiteral("img_jpimgs"))->geometry.height, 0);
    }

    void fontDialogLoadsAndSavesItsRow()
    {
        // 'justify' is not an alignment the dialog knows, so it loads as centred; ' true ' still
        // loads as bold despite the spaces.
        exec(QStringLiteral("UPDATE LuckPlay SET txtAlign='justify', fBold=' true ' WHERE ObjName='playName'"));
        frmSetFont dialog(m_db, QStringLiteral("playName"), m_dialogs);
        QVERIFY(dialog.load());
        QVERIFY(control<QAction>(&dialog, "alignCenter")->isChecked());
        QVERIFY(control<QAction>(&dialog, "styleBold")->isChecked());
        control<QAction>(&dialog, "alignLeft")->setChecked(true);
        control<QSlider>(&dialog, "txtAlpha")->setValue(60);
        control<QComboBox>(&dialog, "CombofontSize")->setCurrentText(QStringLiteral("52px"));
        control<QCheckBox>(&dialog, "chkFilter")->setChecked(true);
        QVERIFY(dialog.save());
        const TemplateStyle s = *m_db.style(QStringLiteral("playName"));
        QCOMPARE(s.look.align, QStringLiteral("left"));
        QCOMPARE(s.look.alpha, 60);
        QCOMPARE(s.look.size, 52);
        QCOMPARE(s.look.shadow, 1);
        QVERIFY(s.look.bold);
    }

    // Each row names the editor to build and the error text it must show when its row is missing.
    void missingRowsAreReported_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << "txt" << "读取数据错误!";
        QTest::newRow("scrolling text") << "scr" << "读取数据错误!";
        QTest::newRow("picture") << "img" << "数据库中找不到图片数据!";
        QTest::newRow("animation") << "swf" << "数据库中找不到SWF元件!";
        QTest::newRow("font") << "font" << "读取数据错误!";
    }
    void missingRowsAreReported()
    {
        QFETCH(QString, editor);
        QFETCH(QString, message);
        // A name with no row in the template, so every load() must fail.
        const QString name = QStringLiteral("gone_0000000000000000");
        bool loaded = true;
        // Each editor is a temporary whose load() result is kept; only the recorded dialog matters
        // after that.
        if (editor == QLatin1String("txt"))
            loaded = frmTxt(m_db, name, {}, {}, m_dialogs).load();
        else if (editor == QLatin1String("scr"))
            loaded = frmStxt(m_db, name, m_dialogs).load();
        else if (editor == QLatin1String("img"))
            loaded = frmImg(m_db, name, m_dialogs).load();
        else if (editor == QLatin1String("swf"))
            loaded = frmSwf(m_db, name, m_dialogs).load();
        else
            loaded = frmSetFont(m_db, name, m_dialogs).load();
        QVERIFY(!loaded);
        // Every editor reports the missing row with the same error title; only the text differs by
        // editor.
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("错误"));
        QCOMPARE(m_dialogs.last()->text, message);
    }

    // The editors are only constructed, not loaded, so the check covers names set when the widgets
    // are built.
    void controlsCarryAccessibleNames()
    {
        frmStxt stxt(m_db, QStringLiteral("scr_luckls"), m_dialogs);
        frmTxt txt(m_db, QStringLiteral("txt_zbt"), {}, {}, m_dialogs);
        frmSetFont font(m_db, QStringLiteral("playName"), m_dialogs);
        frmImg img(m_db, QStringLiteral("img_jpimgs"), m_dialogs);
        frmSwf swf(m_db, QStringLiteral("img_jpimgs"), m_dialogs);
        for (QWidget* window : std::initializer_list<QWidget*>{&stxt, &txt, &font, &img, &swf}) {
            for (QWidget* w : window->findChildren<QWidget*>()) {
                // A combo box's own line edit is skipped, since the combo box itself is checked.
                const bool input = qobject_cast<QSlider*>(w) || qobject_cast<ColorSwatch*>(w) || qobject_cast<QTextEdit*>(w)
                                   || qobject_cast<QComboBox*>(w)
                                   || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parent()));
                if (input)
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(window->objectName() + "/" + w->objectName()));
            }
        }
    }
};

QTEST_MAIN(TestElementEditors)
#include "tst_elementeditors.moc"
