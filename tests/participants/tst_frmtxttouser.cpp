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

using ImportFixture::child;

class tst_frmTxtToUser final : public QObject
{
    Q_OBJECT

    TestHome m_home;
    MainDatabase m_db;
    ScriptedDialogService m_dialogs;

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
        QVERIFY(ImportFixture::clear(m_db));
        m_dialogs.clear();
    }

    void controlsAndTexts()
    {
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
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"张三|销售部,北京", "O'Brien|", "李四，财务|"}));
        QCOMPARE(child<QLabel>(*dialog, "labResult")->text(), QStringLiteral("共导入数据3条，屏蔽重复数据0条"));
        QVERIFY(child<QPushButton>(*dialog, "cmdOk")->isVisible());
        QVERIFY(!child<QPushButton>(*dialog, "cmdStart")->isVisible());
        QVERIFY(!child<QPushButton>(*dialog, "cmdCancel")->isEnabled());
    }

    void duplicatesReported()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '张三', '销售部')");
        auto dialog = importFile(QStringLiteral("张三,销售部\n张三,销售部\n李四").toUtf8(), true);
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"张三|销售部", "李四|"}));
        QCOMPARE(child<QGroupBox>(*dialog, "fraOptions")->title(), QStringLiteral("重复数据"));
        QCOMPARE(child<QPlainTextEdit>(*dialog, "txtReport")->toPlainText().count(QStringLiteral("重复数据：张三,销售部")), 2);
        QCOMPARE(child<QLabel>(*dialog, "labResult")->text(), QStringLiteral("共导入数据1条，屏蔽重复数据2条"));
    }

    void replaceWithBlankFileEmptiesTheList()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        importFile("\r\n\r\n  \r\n");
        QCOMPARE(ImportFixture::count(m_db), qint64(0));
    }

    void emptySeparatorImportsNothing()
    {
        importFile("张三,销售部\n李四", true, "");
        QCOMPARE(ImportFixture::count(m_db), qint64(0));
    }

    void missingFileChangesNothing()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        frmTxtToUser dialog(m_db, m_home.path(), m_dialogs, m_home.file("不存在.txt"));
        dialog.startImport();
        QCOMPARE(m_dialogs.shown.size(), 1);
        QVERIFY(m_dialogs.shown.first().text.contains(QStringLiteral("不存在.txt")));
        QCOMPARE(ImportFixture::count(m_db), qint64(1));
        QVERIFY(child<QPushButton>(dialog, "cmdStart")->isEnabled());
    }
};

QTEST_MAIN(tst_frmTxtToUser)
#include "tst_frmtxttouser.moc"
