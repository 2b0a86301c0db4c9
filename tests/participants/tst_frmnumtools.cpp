/*
 * Checks the number-generating dialog frmNumTools against a database opened in a test home.
 * ScriptedDialogService records each message box and supplies scripted answers to questions. Each
 * test builds its own dialog, and init empties the lists and the recorded dialogs first, so row
 * counts and dialog counts start from zero in every test.
 */
#include "ImportFixture.h"
#include "MainDatabase.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "TestSql.h"
#include "frmNumTools.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using ImportFixture::child;

class tst_frmNumTools final : public QObject
{
    Q_OBJECT

    TestHome m_home;
    MainDatabase m_db;
    ScriptedDialogService m_dialogs;


private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
    }
    // Runs before every test. The lists must be emptied and the scripted answers and recorded
    // dialogs dropped, because later checks count rows and dialogs from scratch.
    void init()
    {
        QVERIFY(emptyEventLists(m_db));
        m_dialogs.clear();
    }

    void defaultsAndNames()
    {
        frmNumTools dialog(m_db, m_home.path(), m_dialogs);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("编号生成"));
        QCOMPARE(dialog.demoText(), QStringLiteral("EN0001 - EN1000"));
        QCOMPARE(child<QLineEdit>(dialog, "txtStart")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(dialog, "txtEnd")->text(), QStringLiteral("1000"));
        QCOMPARE(child<QLineEdit>(dialog, "txtPrefix")->toolTip(), QStringLiteral("如不需前缀可不填写，保留为空"));
        QCOMPARE(child<QLineEdit>(dialog, "txtMask")->accessibleName(), QStringLiteral("屏蔽数字："));
        QVERIFY(child<QCheckBox>(dialog, "chkFill")->isChecked());
        // Unticking the fill box is enough to disable the fill-character field, and no dialog
        // needs to be shown.
        child<QCheckBox>(dialog, "chkFill")->setChecked(false);
        QVERIFY(!child<QLineEdit>(dialog, "txtFill")->isEnabled());
    }

    void demoFollowsTyping()
    {
        frmNumTools dialog(m_db, m_home.path(), m_dialogs);
        dialog.show();
        auto* prefix = child<QLineEdit>(dialog, "txtPrefix");
        prefix->selectAll();
        // Typing replaces the selected prefix, and the demo follows each key press; the default
        // end of 1000 gives four digits.
        QTest::keyClicks(prefix, "NO");
        QCOMPARE(dialog.demoText(), QStringLiteral("NO0001E - NO1000E"));
        auto* end = child<QLineEdit>(dialog, "txtEnd");
        end->selectAll();
        // Emptying the end field raises a warning at once, without waiting for generation.
        QTest::keyClick(end, Qt::Key_Backspace);
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("终止数值不能为空！"));
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("警告"));
        QTest::keyClicks(end, "1x");   // letters are refused
        QCOMPARE(end->text(), QStringLiteral("1"));
        // Only the digit 1 is accepted, so start 1 is no longer below end 1. That raises the error
        // and empties the demo.
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("开始数值只能小于终止数值!"));
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("错误"));
        QVERIFY(dialog.demoText().isEmpty());
    }

    void generatesWithMasksAfterAsking()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        frmNumTools dialog(m_db, m_home.path(), m_dialogs);
        child<QLineEdit>(dialog, "txtMask")->setText("4，13");
        // The first confirmation is answered No, so the single existing participant must survive.
        m_dialogs.answerQuestion(false);
        dialog.startGenerating();
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("重要提示"));
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("生成数字编号将会完全覆盖原来名单\n您确认要生成编号么？"));
        QCOMPARE(participantCount(m_db), qint64(1));

        m_dialogs.answerQuestion(true);
        dialog.startGenerating();
        // Of the codes ST0001E to ST1000E, those holding a 4 or a 13 are dropped. From 0001 to
        // 0999, 728 codes lack a 4, and so does 1000, giving 729; 18 of those hold 13, leaving 711
        // stored and 289 masked.
        QCOMPARE(participantCount(m_db), qint64(711));
        const QStringList rows = ImportFixture::rows(m_db);
        QCOMPARE(rows.first(), QStringLiteral("ST0001E|"));
        QVERIFY(!rows.contains(QStringLiteral("ST0004E|")));
        const QString masked = child<QPlainTextEdit>(dialog, "txtMasked")->toPlainText();
        QVERIFY(masked.startsWith(QStringLiteral("屏蔽数据如下：\n")));
        QVERIFY(masked.contains(QStringLiteral("ST0113E\n")));
        QCOMPARE(child<QLabel>(dialog, "labResult")->text(), QStringLiteral("共导入711条，屏蔽289条"));
        QVERIFY(child<QPushButton>(dialog, "cmdOk")->isEnabled());
    }

    void startNotBelowEndRefused()
    {
        frmNumTools dialog(m_db, m_home.path(), m_dialogs);
        child<QLineEdit>(dialog, "txtStart")->setText("5");
        child<QLineEdit>(dialog, "txtEnd")->setText("5");
        dialog.startGenerating();
        // Exactly one dialog is shown, because the error comes before the overwrite question,
        // which is never asked.
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("开始数值只能小于终止数值!"));
    }
};

QTEST_MAIN(tst_frmNumTools)
#include "tst_frmnumtools.moc"
