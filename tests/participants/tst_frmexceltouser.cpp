/*
 * Tests the Excel/CSV import dialog frmExcelToUser against a real MainDatabase kept in a TestHome
 * directory, with a ScriptedDialogService standing in for message boxes: it records every box
 * shown (kind, title, text) and hands out answers queued in advance with answerQuestion.
 * initTestCase opens the database and writes the standard workbook once, and init checks
 * emptyEventLists and clears recorded boxes before each test. A typical test opens a dialog with
 * open(), ticks columns, picks replace or append, calls startImport, then checks
 * ImportFixture::rows, labels, report text and which buttons show. The expected row lists assume
 * UserList holds only the rows each test inserts itself.
 */
#include "ImportFixture.h"
#include "MainDatabase.h"
#include "ResultOperations.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "TestSql.h"
#include "WorkbookFixtures.h"
#include "XlsWorkbook.h"
#include "frmExcelToUser.h"

#include <QApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using ImportFixture::child;

// All tests share these members, so rows, files and queued answers one test leaves behind can
// affect the next one unless init or the test itself resets them.
class tst_frmExcelToUser final : public QObject
{
    Q_OBJECT

    TestHome m_home;
    MainDatabase m_db;
    // Answers must be queued with answerQuestion before the call that asks, because the dialog
    // asks synchronously inside startImport or a button click.
    ScriptedDialogService m_dialogs;
    // Path of the standard three-sheet workbook, written once in initTestCase and reused read-only
    // by most tests.
    QString m_book;

    // The dialog is shown because several checks test isVisible on buttons, which is false for any
    // child of a hidden window. Errors found while reading the file are already recorded in
    // m_dialogs when this returns, since reading starts in the constructor.
    std::unique_ptr<frmExcelToUser> open(const QString& path)
    {
        auto dialog = std::make_unique<frmExcelToUser>(m_db, m_home.path(), m_dialogs, path);
        dialog->show();
        return dialog;
    }
    // Flattens the preview tree into one string per item, with the first three columns joined by
    // '|', for example "2|张三-A组-|销售部-".
    static QStringList preview(frmExcelToUser& dialog)
    {
        QStringList rows;
        auto* list = child<QTreeWidget>(dialog, "lstPreview");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            rows << item->text(0) + '|' + item->text(1) + '|' + item->text(2);
        }
        return rows;
    }

private slots:
    // The database and standard workbook are created once for the whole run. If either fails,
    // every later test would fail for a reason unrelated to the dialog.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
        m_book = m_home.file("standard.xlsx");
        QVERIFY(WorkbookFixtures::writeStandardXlsx(m_book));
    }
    // Clearing m_dialogs makes shown.first() and shown.size() in each test refer only to boxes
    // from that test.
    void init()
    {
        QVERIFY(emptyEventLists(m_db));
        m_dialogs.clear();
    }

    // The standard workbook gives three sheets, and the second has a space and an apostrophe in
    // its name. lstColumns lists three columns, with "F<n> <first-row text>" in column 1. cmdStart
    // stays disabled until a column is ticked, replace is the default mode and the join text
    // defaults to one space.
    void opensEverySheetWithControlsNamed()
    {
        auto dialog = open(m_book);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("导入Excel"));
        auto* sheets = child<QListWidget>(*dialog, "lstSheet");
        QCOMPARE(sheets->count(), 3);
        QCOMPARE(sheets->item(1)->text(), QStringLiteral("销售 部's"));
        QCOMPARE(sheets->currentRow(), 0);
        auto* columns = child<QTreeWidget>(*dialog, "lstColumns");
        QCOMPARE(columns->topLevelItemCount(), 3);
        QCOMPARE(columns->topLevelItem(2)->text(1), QStringLiteral("F3 部门"));
        QVERIFY(!child<QPushButton>(*dialog, "cmdStart")->isEnabled());
        QVERIFY(child<QRadioButton>(*dialog, "optReplace")->isChecked());
        QCOMPARE(child<QLineEdit>(*dialog, "txtJoin")->text(), QStringLiteral(" "));
        QVERIFY(!child<QPushButton>(*dialog, "cmdOk")->isVisible());
        // Every named button, line edit or item view must carry an accessible name, unless it is a
        // button with visible text. The failure message gives the object name of the control that
        // lacks one.
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            const bool pressable = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control)
                || qobject_cast<QAbstractItemView*>(control);
            if (!pressable || control->objectName().isEmpty())
                continue;
            const auto* button = qobject_cast<QAbstractButton*>(control);
            QVERIFY2(!control->accessibleName().isEmpty() || (button && !button->text().isEmpty()),
                     qPrintable(control->objectName()));
        }
    }

    // With columns A and B ticked and the join set to "-", preview column 1 holds the ticked cells
    // each followed by "-" ("姓名-组别-"), and column 2 holds the rest ("部门-"). An empty B cell gives
    // "李四--". A fourth item with no row number marks that more rows exist.
    void previewFollowsColumnsTitleAndJoin()
    {
        auto dialog = open(m_book);
        dialog->setColumnTicked(0, true);
        dialog->setColumnTicked(1, true);
        child<QLineEdit>(*dialog, "txtJoin")->setText("-");
        QCOMPARE(preview(*dialog), (QStringList{"1|姓名-组别-|部门-", "2|张三-A组-|销售部-", "3|李四--|财务部-",
                                                "|以下省略更多内容...|"}));
        // Ticking the title row drops row 1, so the preview starts at row 2 but still shows four
        // items, and a ticked column is enough to enable cmdStart.
        child<QCheckBox>(*dialog, "chkTitle")->setChecked(true);
        QCOMPARE(preview(*dialog).first(), QStringLiteral("2|张三-A组-|销售部-"));
        QCOMPARE(preview(*dialog).size(), 4);
        QVERIFY(child<QPushButton>(*dialog, "cmdStart")->isEnabled());
    }

    void columnTitlesBesideNames()
    {
        // The first row's texts show from the start, before the title-row box is ticked.
        auto dialog = open(m_book);
        auto* columns = child<QTreeWidget>(*dialog, "lstColumns");
        QVERIFY(!child<QCheckBox>(*dialog, "chkTitle")->isChecked());
        QCOMPARE(columns->topLevelItem(0)->text(1), QStringLiteral("F1 姓名"));
        QCOMPARE(columns->topLevelItem(1)->text(1), QStringLiteral("F2 组别"));
        // Ticking a column and toggling the title box must leave both the label text and the tick
        // unchanged.
        dialog->setColumnTicked(1, true);
        child<QCheckBox>(*dialog, "chkTitle")->setChecked(true);
        QCOMPARE(columns->topLevelItem(1)->text(1), QStringLiteral("F2 组别"));
        child<QCheckBox>(*dialog, "chkTitle")->setChecked(false);
        QCOMPARE(columns->topLevelItem(1)->text(1), QStringLiteral("F2 组别"));
        QCOMPARE(columns->topLevelItem(1)->checkState(0), Qt::Checked);   // ticks stay
    }

    // A sheet whose XML breaks off at a late row although the package's checksums are right.
    void sheetBrokenLate_data()
    {
        // Runs sheetBrokenLate twice, once in replace mode and once in append mode.
        QTest::addColumn<bool>("append");
        QTest::newRow("replace") << false;
        QTest::newRow("append") << true;
    }
    // Participant 1 is first made a winner with a photo on disk, so that a replace that fails can
    // be shown to have restored win status, JxID and the photo as well as the rows.
    void sheetBrokenLate()
    {
        QFETCH(bool, append);
        exec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES (1, '一等奖', 1, 1, '电脑', 1)");
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart, UserPhoto) VALUES (1, '得主', '', 'Photos/U1.jpg'), (2, '路人', '', '')");
        QVERIFY(ResultOperations::recordWinners(m_db, {1}, 1, QDateTime::currentDateTime()));
        QVERIFY(QDir().mkpath(m_home.file("Photos")));
        QVERIFY(WorkbookFixtures::writeFile(m_home.file("Photos/U1.jpg"), "photo"));
        const QStringList before = ImportFixture::rows(m_db);

        QList<QStringList> rows;
        // There are 15010 rows, and the XML breaks at row 15001. This puts the failure past the
        // first 15000 rows, which the append branch expects to have been saved already.
        for (int i = 1; i <= 15010; ++i)
            rows << QStringList{QStringLiteral("员工%1").arg(i)};
        const QString path = m_home.file("断开.xlsx");
        QVERIFY(WorkbookFixtures::writeXlsx(path, rows));
        QVERIFY(WorkbookFixtures::breakXlsxRow(path, 15001));
        auto dialog = open(path);
        dialog->setColumnTicked(0, true);
        child<QRadioButton>(*dialog, append ? "optAppend" : "optReplace")->setChecked(true);
        // The damage lies deep in the sheet, so opening the file must not report anything. The
        // error has to come from startImport.
        QVERIFY(m_dialogs.shown.isEmpty());
        // Only replace mode asks for confirmation here, so append gets no queued answer.
        if (!append)
            m_dialogs.answerQuestion(true);
        dialog->startImport();
        QCOMPARE(m_dialogs.shown.last().title, QStringLiteral("错误"));
        const QString message = m_dialogs.shown.last().text;
        QVERIFY2(message.contains(QStringLiteral("第15001行")), qPrintable(message));
        if (append) {
            QVERIFY2(message.contains(QStringLiteral("出错之前导入的15000条名单已保存")), qPrintable(message));
            // 15000 rows imported before the break plus the two participants inserted above gives
            // 15002.
            QCOMPARE(participantCount(m_db), qint64(15002));
        } else {
            QVERIFY(message.contains(QStringLiteral("原有名单、中奖记录和照片没有任何改动")));
            QCOMPARE(ImportFixture::rows(m_db), before);
            QSqlQuery won(m_db.db());
            QVERIFY(won.exec("SELECT UserStatus, JxID FROM UserList WHERE ID = 1") && won.next());
            // These are the status and JxID values recordWinners left on participant 1, so they
            // show the win survived the failed replace.
            QCOMPARE(won.value(0).toInt(), 3);
            QCOMPARE(won.value(1).toString(), QStringLiteral("|1|"));
            QVERIFY(QFile::exists(m_home.file("Photos/U1.jpg")));
            // After the failure the dialog stays in its pre-import state. cmdOk is hidden and
            // cancelling is still possible.
            QVERIFY(!child<QPushButton>(*dialog, "cmdOk")->isVisible());
            QVERIFY(child<QPushButton>(*dialog, "cmdCancel")->isEnabled());
        }
    }

    void replaceOffersTheOldListBack()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        auto dialog = open(m_book);
        dialog->setColumnTicked(0, true);
        m_dialogs.answerQuestion(true);
        dialog->startImport();
        // The single old row is replaced by the five rows column A of the standard sheet yields
        // with the title box unticked.
        QCOMPARE(participantCount(m_db), qint64(5));
        auto* restore = child<QPushButton>(*dialog, "cmdRestore");
        QVERIFY(restore->isVisible());
        QVERIFY(child<QPlainTextEdit>(*dialog, "txtReport")->toPlainText().contains(QStringLiteral("原有1条名单及照片已另存至")));
        // This second yes answers the confirmation that pressing cmdRestore asks for.
        m_dialogs.answerQuestion(true);
        // The spy is attached before the click so it counts only the participantsChanged emitted
        // by the restore.
        QSignalSpy changed(dialog.get(), &BulkToolDialog::participantsChanged);
        QTest::mouseClick(restore, Qt::LeftButton);
        QCOMPARE(ImportFixture::rows(m_db), QStringList{"甲|"});
        QCOMPARE(changed.count(), 1);
        // cmdRestore is disabled after use, so the old list cannot be written back a second time.
        QVERIFY(!restore->isEnabled());
        QCOMPARE(m_dialogs.shown.last().text, QStringLiteral("替换前的1条名单已恢复。"));
    }

    void importsWithBlanksAndDuplicates()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (5, '旧', '')");
        auto dialog = open(m_book);
        QSignalSpy changed(dialog.get(), &BulkToolDialog::participantsChanged);
        // Column B becomes the name, and the unticked columns A and C are joined with the default
        // single space into the second field, as in "A组|张三 销售部". Non-text cells reach the table as
        // the texts shown.
        dialog->setColumnTicked(1, true);          // B: empty in row 3 and row 5
        child<QRadioButton>(*dialog, "optAppend")->setChecked(true);
        dialog->startImport();
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"旧|", "组别|姓名 部门", "A组|张三 销售部",
                                                         "2024-01-05|13800138000 2.5", "TRUE|2 王五"}));
        QCOMPARE(changed.count(), 1);
        // Four rows are imported. Rows with a blank name are left out and listed in the report
        // rather than counted as duplicates.
        QCOMPARE(child<QLabel>(*dialog, "labResult")->text(), QStringLiteral("共导入数据4条，屏蔽重复数据0条"));
        QVERIFY(child<QPlainTextEdit>(*dialog, "txtReport")->toPlainText().contains("屏蔽空白数据"));
        QVERIFY(child<QPushButton>(*dialog, "cmdOk")->isVisible());
        QVERIFY(!child<QPushButton>(*dialog, "cmdStart")->isVisible());

        // The same sheet again: every row is a duplicate, reported by name.
        auto again = open(m_book);
        again->setColumnTicked(1, true);
        child<QRadioButton>(*again, "optAppend")->setChecked(true);
        again->startImport();
        QCOMPARE(child<QGroupBox>(*again, "fraPreview")->title(), QStringLiteral("重复数据"));
        QVERIFY(child<QPlainTextEdit>(*again, "txtReport")->toPlainText().contains("重复数据：A组"));
        QCOMPARE(child<QLabel>(*again, "labResult")->text(), QStringLiteral("共导入数据0条，屏蔽重复数据4条"));
        QCOMPARE(participantCount(m_db), qint64(5));
        // Once an import has run, cmdOk closes the dialog through accept.
        QSignalSpy accepted(again.get(), &QDialog::accepted);
        QTest::mouseClick(child<QPushButton>(*again, "cmdOk"), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
    }

    void duplicatesWithinOneSheet()
    {
        const QString path = m_home.file("twice.xlsx");
        // Duplicates are judged on both fields. The second "张三/A" is dropped, while "张三/B" is kept
        // because its second field differs.
        QVERIFY(WorkbookFixtures::writeXlsx(path, {{"张三", "A"}, {"张三", "A"}, {"张三", "B"}}));
        auto dialog = open(path);
        dialog->setColumnTicked(0, true);
        dialog->startImport();
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"张三|A", "张三|B"}));
        QVERIFY(child<QPlainTextEdit>(*dialog, "txtReport")->toPlainText().contains("重复数据：张三"));
    }

    void sheetWithBlanksAndApostropheInName()
    {
        auto dialog = open(m_book);
        // Sheet 1 contains quotes, percent, underscore and backslash characters, which must reach
        // the table exactly as they appear in the cells.
        dialog->selectSheet(1);
        dialog->setColumnTicked(0, true);
        dialog->startImport();
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"赵六|O'Brien \"%_\\\"", "钱七|"}));
    }

    void emptySheetInReplaceModeDeletesNothing()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        auto dialog = open(m_book);
        // Sheet 2 has no data, so no column is ticked. The replace must then leave the existing
        // row in place rather than clear the table.
        dialog->selectSheet(2);
        dialog->startImport();
        QCOMPARE(participantCount(m_db), qint64(1));
        QCOMPARE(child<QLabel>(*dialog, "labResult")->text(), QStringLiteral("共导入数据0条，屏蔽重复数据0条"));
    }

    void replaceBacksUpAWinFirst()
    {
        exec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES (1, '一等奖', 1, 1, '电脑', 1)");
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '得主', '')");
        QVERIFY(ResultOperations::recordWinners(m_db, {1}, 1, QDateTime::currentDateTime()));
        // History is emptied first so that exactly one backup file can be counted after the
        // import.
        QDir(m_home.file("History")).removeRecursively();
        auto dialog = open(m_book);
        dialog->setColumnTicked(0, true);
        m_dialogs.answerQuestion(true);
        dialog->startImport();
        QCOMPARE(m_dialogs.shown.first().kind, QStringLiteral("question"));
        QCOMPARE(participantCount(m_db), qint64(5));
        const QStringList backups = QDir(m_home.file("History")).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);
        QFile backup(m_home.file("History/") + backups.first());
        QVERIFY(backup.open(QIODevice::ReadOnly));
        // The backup lists each win as a comma-separated line of prize level, prize and winner
        // name.
        QVERIFY(QString::fromUtf8(backup.readAll()).contains(QStringLiteral("一等奖,电脑,得主")));
    }

    void replaceRefusedKeepsTheList()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        auto dialog = open(m_book);
        dialog->setColumnTicked(0, true);
        m_dialogs.answerQuestion(false);
        dialog->startImport();
        QCOMPARE(ImportFixture::rows(m_db), QStringList{"甲|"});
        // Refusing the question leaves cmdStart visible so the user can change settings and try
        // again.
        QVERIFY(child<QPushButton>(*dialog, "cmdStart")->isVisible());
    }

    void corruptFileLeavesTableUntouched()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        const QString path = m_home.file("坏文件.xlsx");
        // The file starts with a zip signature but holds no workbook, so it fails while the
        // archive is being read and not at the file-type check.
        QVERIFY(WorkbookFixtures::writeFile(path, "PK\x03\x04 this is not a workbook"));
        auto dialog = open(path);
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown.first().title, QStringLiteral("错误"));
        QVERIFY(m_dialogs.shown.first().text.contains(QStringLiteral("坏文件.xlsx")));
        // After the error the sheet list is disabled, and the startImport call that follows must
        // leave the table unchanged.
        QVERIFY(!child<QListWidget>(*dialog, "lstSheet")->isEnabled());
        dialog->startImport();
        QCOMPARE(ImportFixture::rows(m_db), QStringList{"甲|"});
    }

    // .xls files are read by a separate process; one that upsets it is refused like any damaged file.
    void xlsImportedAndDamagedXlsRefused()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        // ORVANTA_TEST_DATA is a build-time directory of fixture files. The damaged file must be
        // reported during construction, naming the file.
        auto damaged = open(QStringLiteral(ORVANTA_TEST_DATA "/damaged-names.xls"));
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown.first().title, QStringLiteral("错误"));
        QVERIFY(m_dialogs.shown.first().text.contains(QStringLiteral("damaged-names.xls")));
        damaged->startImport();
        QCOMPARE(ImportFixture::rows(m_db), QStringList{"甲|"});

        auto dialog = open(QStringLiteral(ORVANTA_TEST_DATA "/two-sheets.xls"));
        QCOMPARE(child<QListWidget>(*dialog, "lstSheet")->count(), 2);
        dialog->setColumnTicked(0, true);
        child<QRadioButton>(*dialog, "optAppend")->setChecked(true);
        dialog->startImport();
        // The .xls path imports like xlsx. Column A goes to the name, column B to the second
        // field, and title row 1 is included because the title box is unticked.
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"甲|", "姓名|部门", "张三|销售部", "李四|13800138000", "2.5|"}));
    }

    // A file that takes long to open shows the window reading with "取消"; pressing it closes the window at once,
    // while the reading goes on unseen, and nothing is said or changed.
    void cancelWhileAWorkbookIsStillOpening()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        const QString gate = m_home.file("gate");
        QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {gate}) == 0);
        const QString standIn = m_home.file("slow-reader.sh");
        QVERIFY(WorkbookFixtures::writeFile(standIn, QStringLiteral("#!/bin/sh\nread line < '%1'\ntouch '%1.done'\nexit 1\n")
                                                          .arg(gate).toUtf8()));
        QVERIFY(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The scope guard resets the reader program to empty when the test ends, even after a
        // failed check, so later .xls tests use the normal reader again.
        XlsWorkbook::setReaderProgram(standIn);
        const auto restore = qScopeGuard([] { XlsWorkbook::setReaderProgram(QString()); });

        QStringList seenWhileReading;
        QTimer cancelWhenShown;
        // The timer polls every 10 ms for a visible frmExcelToUser. It records the label text,
        // whether cancel can be pressed and whether the sheet list is enabled, then clicks cancel.
        // The check has to happen from the event loop because the constructor below does not
        // return while reading.
        connect(&cancelWhenShown, &QTimer::timeout, this, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<frmExcelToUser*>(window);
                if (!dialog || !dialog->isVisible())
                    continue;
                cancelWhenShown.stop();
                seenWhileReading << child<QLabel>(*dialog, "labResult")->text();
                auto* cancel = child<QPushButton>(*dialog, "cmdCancel");
                seenWhileReading << (cancel->isVisible() && cancel->isEnabled() ? QStringLiteral("取消可按") : QString());
                seenWhileReading << (child<QListWidget>(*dialog, "lstSheet")->isEnabled() ? QStringLiteral("工作表可选")
                                                                                          : QString());
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        cancelWhenShown.start(10);
        // The dialog is built on the stack rather than through open(), because the timer has to
        // act while this constructor is still running. show() would come too late.
        frmExcelToUser dialog(m_db, m_home.path(), m_dialogs, QStringLiteral(ORVANTA_TEST_DATA "/two-sheets.xls"));
        // During reading the label shows the reading text, cancel is usable, and the sheet list is
        // disabled, which the empty third entry records.
        QCOMPARE(seenWhileReading, (QStringList{QStringLiteral("正在读取文件，请稍候……"), QStringLiteral("取消可按"), QString()}));
        QVERIFY(!QFile::exists(gate + ".done"));   // the reader is still busy: the window did not wait for it
        // The cancel press already decided the result, so exec returns Rejected without user
        // input, with no message shown and the table unchanged.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(m_dialogs.shown.isEmpty());
        QCOMPARE(ImportFixture::rows(m_db), QStringList{"甲|"});

        // Let the stand-in answer (damaged); its answer is dropped without a word.
        QFile release(gate);
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.write("go\n");
        release.close();
        QTRY_VERIFY(QFile::exists(gate + ".done"));
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void manyColumnsWarned()
    {
        const QString path = m_home.file("wide.xlsx");
        QStringList wide;
        // Eleven columns on one row are enough to trigger the too-many-columns warning when the
        // file is opened.
        for (int i = 0; i < 11; ++i)
            wide << QString::number(i);
        QVERIFY(WorkbookFixtures::writeXlsx(path, {wide}));
        auto dialog = open(path);
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown.first().title, QStringLiteral("警告"));
        QVERIFY(m_dialogs.shown.first().text.startsWith(QStringLiteral("Excel中存在过多的列")));
    }

    void csvOpensInTheSameDialog()
    {
        const QString path = m_home.file("名单.csv");
        // The CSV uses CRLF line ends and a quoted field containing a comma. It must import as one
        // value, and the single sheet takes the file's base name.
        QVERIFY(WorkbookFixtures::writeFile(path, QStringLiteral("张三,\"销售,北京\"\r\n李四,财务\r\n").toUtf8()));
        auto dialog = open(path);
        QCOMPARE(child<QListWidget>(*dialog, "lstSheet")->item(0)->text(), QStringLiteral("名单"));
        dialog->setColumnTicked(0, true);
        dialog->startImport();
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{"张三|销售,北京", "李四|财务"}));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot in turn,
// with init before each test.
QTEST_MAIN(tst_frmExcelToUser)
#include "tst_frmexceltouser.moc"
