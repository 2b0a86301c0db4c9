/*
 * Tests the text-list import dialog frmTxtToUser. Files in several encodings and line ends are
 * written into the test home and imported with startImport in append or replace mode. The
 * resulting UserList rows, report text and button states are then checked. Each line splits at the
 * first separator into name and remark; replacing asks first and can be undone, and duplicates and
 * over-long lines are reported. Missing files, or text holding NUL characters, leave the list
 * unchanged.
 */
#include "ImportFixture.h"
#include "MainDatabase.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "TestSql.h"
#include "WorkbookFixtures.h"
#include "frmTxtToUser.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTest>
#include <QSqlQuery>
#include <QCheckBox>

using ImportFixture::child;

class tst_frmTxtToUser final : public QObject
{
    Q_OBJECT

    TestHome m_home;
    MainDatabase m_db;
    ScriptedDialogService m_dialogs;

    // Writes the bytes to 名单.txt in the test home, builds and shows a dialog for it, sets the mode
    // and separator, and runs the import. The dialog is returned so its widgets can be inspected,
    // and it is shown so isVisible checks are meaningful. Replace is the default mode here.
    std::unique_ptr<frmTxtToUser> importFile(const QByteArray& bytes, bool append = false, const QString& separator = ",")
    {
        const QString path = m_home.file("名单.txt");
        if (!WorkbookFixtures::writeFile(path, bytes))
            qFatal("cannot write fixture");
        auto dialog = std::make_unique<frmTxtToUser>(m_db, m_home.path(), m_dialogs, path);
        dialog->show();
        child<QRadioButton>(*dialog, append ? "optAppend" : "optReplace")->setChecked(true);
        child<QLineEdit>(*dialog, "txtSeparator")->setText(separator);
        dialog->startImport();
        return dialog;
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

    void controlsAndTexts()
    {
        // The label shows the path as given; no file at that path is needed to build the dialog.
        frmTxtToUser dialog(m_db, m_home.path(), m_dialogs, "/x/名单.txt");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("导入txt文件"));
        QCOMPARE(child<QLineEdit>(dialog, "txtSeparator")->text(), QStringLiteral(","));
        QCOMPARE(child<QLineEdit>(dialog, "txtSeparator")->accessibleName(), QStringLiteral("Txt文件中信息间隔符号："));
        QVERIFY(child<QRadioButton>(dialog, "optReplace")->isChecked());
        QCOMPARE(child<QLabel>(dialog, "labPath")->text(), QStringLiteral("/x/名单.txt"));
    }

    void everyEncodingAndLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Mixes CRLF, LF-then-CR and a lone CR as line ends, plus a full-width comma that the
        // ASCII separator does not split. Every encoding below must give the same three rows.
        const QString text = QStringLiteral("张三,销售部,北京\r\nO'Brien\n\r李四，财务\r");
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("utf8") << text.toUtf8();
        QTest::newRow("utf16le bom") << QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
        QTest::newRow("utf16be bom") << QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
        QTest::newRow("gb18030") << QByteArray(QStringEncoder("GB18030").encode(text));
    }
    void everyEncodingAndLineEnd()
    {
        QFETCH(QByteArray, bytes);
        auto dialog = importFile(bytes);
        // Only the first comma splits, so 北京 stays in the remark, and no extra row appears between
        // O'Brien and the last line.
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"张三|销售部,北京", "O'Brien|", "李四，财务|"}));
        QCOMPARE(child<QLabel>(*dialog, "labResult")->text(), QStringLiteral("共导入数据3条，屏蔽重复数据0条"));
        QVERIFY(child<QPushButton>(*dialog, "cmdOk")->isVisible());
        // Once the import is done, start is hidden and cancel disabled, leaving OK as the way out.
        QVERIFY(!child<QPushButton>(*dialog, "cmdStart")->isVisible());
        QVERIFY(!child<QPushButton>(*dialog, "cmdCancel")->isEnabled());
    }

    void duplicatesReported()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '张三', '销售部')");
        // Append mode: both file lines match the row already stored, so each is reported and
        // skipped, and only 李四 is added.
        auto dialog = importFile(QStringLiteral("张三,销售部\n张三,销售部\n李四").toUtf8(), true);
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"张三|销售部", "李四|"}));
        QCOMPARE(child<QGroupBox>(*dialog, "fraOptions")->title(), QStringLiteral("重复数据"));
        QCOMPARE(child<QPlainTextEdit>(*dialog, "txtReport")->toPlainText().count(QStringLiteral("重复数据：张三,销售部")), 2);
        QCOMPARE(child<QLabel>(*dialog, "labResult")->text(), QStringLiteral("共导入数据1条，屏蔽重复数据2条"));
    }

    void replaceWithBlankFileEmptiesTheList()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        m_dialogs.answerQuestion(true);
        // The file holds only CR-LF pairs and spaces, so no rows are read, and the confirmed
        // replacement leaves the list empty.
        importFile("\r\n\r\n  \r\n");
        QCOMPARE(participantCount(m_db), qint64(0));
    }

    // Replacing asks first, as the other imports do, and keeps the old list restorable.
    void replaceAsksAndCanBeUndone()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', ''), (2, '乙', '')");
        m_dialogs.answerQuestion(false);
        auto refused = importFile(QStringLiteral("张三\n李四").toUtf8());
        // The refused question is the only dialog shown, and its text states the size of the list
        // to be replaced.
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown.first().kind, QStringLiteral("question"));
        QVERIFY(m_dialogs.shown.first().text.startsWith(QStringLiteral("导入将完全替换原有的2条名单")));
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"甲|", "乙|"}));
        // After a No, the start button is still there for another try.
        QVERIFY(child<QPushButton>(*refused, "cmdStart")->isVisible());

        m_dialogs.answerQuestion(true);
        auto dialog = importFile(QStringLiteral("张三\n李四").toUtf8());
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"张三|", "李四|"}));
        // The restore button asks as well, and this Yes lets it put back 甲 and 乙.
        m_dialogs.answerQuestion(true);
        QTest::mouseClick(child<QPushButton>(*dialog, "cmdRestore"), Qt::LeftButton);
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"甲|", "乙|"}));
    }

    void csvWithTitleRow()
    {
        QVERIFY(frmTxtToUser::fileDialogFilter().contains(QStringLiteral("*.csv")));
        const QString path = m_home.file("名单.csv");
        QVERIFY(WorkbookFixtures::writeFile(path, QStringLiteral("工号,部门\n1001,销售\n").toUtf8()));
        frmTxtToUser dialog(m_db, m_home.path(), m_dialogs, path);
        // Ticking the title box makes the first line a heading that is not imported.
        child<QCheckBox>(dialog, "chkTitle")->setChecked(true);
        dialog.startImport();
        QCOMPARE(ImportFixture::rows(m_db), QStringList{"1001|销售"});
    }

    // UTF-16 without a byte-order mark is recognised by its zero bytes; other text holding NUL characters
    // (a document renamed .txt) is refused with the list untouched.
    void utf16WithoutBomAndNulText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QString text = QStringLiteral("张三,销售部\r\n一二,技术\r\nAnna,HR\r\n");
        const QStringList rows{"张三|销售部", "一二|技术", "Anna|HR"};
        QTest::newRow("utf16le") << QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text)) << rows;
        QTest::newRow("utf16be") << QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text)) << rows;
        QTest::newRow("nul in utf8") << QByteArray("张三") + QByteArray(1, '\0') + QByteArray(",销售部\n李四") << QStringList{"甲|"};
        QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x08\0\0\0word/document.xml", 27) << QStringList{"甲|"};
    }
    void utf16WithoutBomAndNulText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        // Only the UTF-16 rows get past the NUL check to the replace question, so only they need a
        // Yes.
        if (expected.size() > 1)
            m_dialogs.answerQuestion(true);
        auto dialog = importFile(bytes);
        QCOMPARE(ImportFixture::rows(m_db), expected);
        // A single expected row means the file was refused and the original 甲 row kept.
        if (expected.size() == 1) {
            QCOMPARE(m_dialogs.shown.size(), 1);   // refused before the question
            QCOMPARE(m_dialogs.shown.first().title, QStringLiteral("错误"));
            QVERIFY(m_dialogs.shown.first().text.contains(QStringLiteral("空字符")));
        }
    }

    // A file of one huge line: read with a bound, the name and remark cut and the cut reported.
    void overLongLinesCut()
    {
        QByteArray bytes = "短名,备注\n";
        // Builds a 20 MiB line of A with no separator, then a line of 150 B, a comma and 3000 C.
        bytes += QByteArray(20 * 1024 * 1024, 'A');
        bytes += "\n" + QByteArray(150, 'B') + "," + QByteArray(3000, 'C') + "\n";
        auto dialog = importFile(bytes, true);
        QSqlQuery query(m_db.db());
        QVERIFY(query.exec("SELECT length(UserName), length(UserPart) FROM UserList ORDER BY ID"));
        QStringList lengths;
        while (query.next())
            lengths << query.value(0).toString() + '/' + query.value(1).toString();
        QCOMPARE(lengths, (QStringList{"2/2", "200/0", "150/2000"}));
        const QString report = child<QPlainTextEdit>(*dialog, "txtReport")->toPlainText();
        // QVERIFY2 prints the whole report when the check fails.
        QVERIFY2(report.contains(QStringLiteral("第2行：内容过长，已截断")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("第3行：内容过长，已截断")));
        QVERIFY(report.contains(QStringLiteral("共2行内容过长")));
        QVERIFY(child<QPlainTextEdit>(*dialog, "txtReport")->isVisible());
    }

    void emptySeparatorImportsNothing()
    {
        // In ImportRules::splitLine, an empty separator leaves the name empty and puts the whole
        // line in the remark. Here the dialog stores no row at all.
        importFile("张三,销售部\n李四", true, "");
        QCOMPARE(participantCount(m_db), qint64(0));
    }

    void missingFileChangesNothing()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        frmTxtToUser dialog(m_db, m_home.path(), m_dialogs, m_home.file("不存在.txt"));
        dialog.startImport();
        // The one dialog names the missing file, the existing row stays, and start remains enabled
        // so another file can be tried.
        QCOMPARE(m_dialogs.shown.size(), 1);
        QVERIFY(m_dialogs.shown.first().text.contains(QStringLiteral("不存在.txt")));
        QCOMPARE(participantCount(m_db), qint64(1));
        QVERIFY(child<QPushButton>(dialog, "cmdStart")->isEnabled());
    }
};

QTEST_MAIN(tst_frmTxtToUser)
#include "tst_frmtxttouser.moc"
