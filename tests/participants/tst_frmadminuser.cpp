/*
 * Tests the participant manager window against a fresh fixture in each slot: listing and paging,
 * search, sorting, status display, saving from the edit panel, batch distinguishing numbers,
 * deletion, CSV export, photos, camera and the bulk tool buttons. Each slot fills UserList, opens
 * the window with open(), acts through widgets, actions and the list model found by object name,
 * and then checks the database, the recorded dialogs, the ini settings and the recording preview
 * stage. Dialog answers are queued on the fixture before the click that asks for them. When no
 * file answer is queued, the file dialog comes back empty and acts as a cancel. parseCsv reads the
 * exported file back without using the exporter's code.
 */
#include "DatabaseLock.h"
#include "IniFile.h"
#include "ParticipantsFixture.h"
#include "TestWidgets.h"
#include "UserListModel.h"
#include "frmAddUser.h"
#include "frmAdminUser.h"
#include "frmExcelToUser.h"
#include "frmTxtToUser.h"
#include "frmCamre.h"

#include <QAbstractButton>
#include <QPainter>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// Reads comma-separated text with quoted fields (RFC 4180) into rows of fields.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // True between an opening quote and its closing quote; commas and line breaks inside are kept
    // as field text.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote, so "a""b" gives a"b.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote outside quotes only turns quoting on and is not added to the field, so text
            // before and after it joins the same field.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Rows are appended only at CR LF, so text after the last CR LF is not returned; the export
    // test's count of 3 relies on each of its rows ending in CR LF.
    return rows;
}

} // namespace

class TestFrmAdminUser final : public QObject
{
    Q_OBJECT

private:
    // Recreated before every slot by init(), so settings, rows and recorded dialogs do not carry
    // over between tests.
    std::unique_ptr<ParticipantsFixture> f;

    std::unique_ptr<frmAdminUser> open()
    {
        // The window lists on construction, so the model already holds the first page when open()
        // returns.
        return std::make_unique<frmAdminUser>(f->db, f->settings, f->home.path(), f->iniPath(), f->dialogs,
                                              f->cameraFactory(), ParticipantsFixture::stageFactory());
    }
    static void trigger(QWidget& w, const char* name) { w.findChild<QAction*>(QLatin1String(name))->trigger(); }
    static QString text(QWidget& w, const char* name) { return child<QLabel>(w, name)->text(); }
    // qobject_cast gives null unless the window's preview is a RecordingStage, which open()
    // supplies through the fixture's stage factory.
    static RecordingStage* stage(frmAdminUser& w) { return qobject_cast<RecordingStage*>(w.previewStage()); }
    static void check(frmAdminUser& w, int row)
    {
        // Ticks a row by setting its check cell's CheckStateRole directly, without any click.
        w.model()->setData(w.model()->index(row, UserListModel::ColumnCheck), Qt::Checked, Qt::CheckStateRole);
    }
    // Sets the text and clicks the search button; the searches below show the result starting
    // again at page 1.
    static void search(frmAdminUser& w, const QString& text)
    {
        child<QLineEdit>(w, "txtSearch")->setText(text);
        child<QPushButton>(w, "cmdSearch")->click();
    }
    // Text 0 of rowTexts is the row's number on the page, and text 1 is the name.
    static QStringList names(frmAdminUser& w)
    {
        QStringList list;
        for (int row = 0; row < w.model()->rowCount(); ++row)
            list << w.model()->rowTexts(row).at(1);
        return list;
    }

private slots:
    void init()
    {
        f = std::make_unique<ParticipantsFixture>();
        QVERIFY(f->init());
    }

    void windowLayoutAndTexts()
    {
        QVERIFY(f->fill(3));
        auto w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("抽奖名单 - 管理"));
        QCOMPARE(w->minimumSize(), QSize(800, 518));
        // Seven headers, the check column included; rowTexts and the export leave that first
        // column out and give six texts.
        QCOMPARE(UserListModel::headers(), (QStringList{"选择", "排序", "抽奖名单(抽奖时滚动的内容)", "备注", "照片", "状态", "区分编号"}));
        QCOMPARE(child<QComboBox>(*w, "comboSort")->count(), 4);
        QCOMPARE(child<QComboBox>(*w, "comboSort")->currentText(), QStringLiteral("默认排序"));
        QCOMPARE(child<QGroupBox>(*w, "fraEdit")->title(), QStringLiteral("名单编辑"));
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("picPreview"))->size(), QSize(189, 152));
        QCOMPARE(child<QLineEdit>(*w, "txtNum")->toolTip(), QStringLiteral("用于对抽奖条件进行筛选的标识号码"));
        QCOMPARE(child<QLineEdit>(*w, "txtName")->maxLength(), 255);

        // Layout rules: the panel 7 pixels from the right edge, the list 10 pixels from it and 75 above the bottom.
        w->show();
        // The window is shown before it is resized so its layout runs; QTRY_COMPARE polls until
        // the new width has taken effect.
        w->resize(900, 600);
        QTRY_COMPARE(w->width(), 900);
        const QRect panel = child<QWidget>(*w, "fraEdit")->geometry();
        const QRect list = child<QWidget>(*w, "lstUser")->geometry();
        // geometry().right() is one pixel left of the edge, hence the +1: with a width of 900 the
        // panel's right edge is at x 893.
        QCOMPARE(panel.right() + 1, 900 - 7);
        QCOMPARE(list.right() + 1, panel.left() - 10);
        QCOMPARE(list.bottom() + 1, 600 - 75);
        const QRect exportButton = child<QWidget>(*w, "cmdExport")->geometry();
        // The export button starts 10 pixels below the list's bottom edge, and the page label's
        // centre is within one pixel of the button's centre.
        QCOMPARE(exportButton.top(), list.bottom() + 1 + 10);
        QVERIFY(qAbs(child<QWidget>(*w, "labPage")->geometry().center().y() - exportButton.center().y()) <= 1);

        // Every control a user presses or fills carries its caption as accessible name.
        const QList<QWidget*> widgets = w->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)) {
                if (qobject_cast<QLineEdit*>(widget->parentWidget()))
                    continue;   // the clear button Qt puts into the search box
                // A button without an accessible name falls back to its caption; line edits and
                // combo boxes must carry an accessible name.
                const QString name = widget->accessibleName().isEmpty() && qobject_cast<QAbstractButton*>(widget)
                    ? static_cast<QAbstractButton*>(widget)->text()
                    : widget->accessibleName();
                // The toolbar's overflow button, which Qt adds, has no caption of its own.
                if (widget->objectName() == QLatin1String("qt_toolbar_ext_button"))
                    continue;
                QVERIFY2(!name.trimmed().isEmpty(),
                         qPrintable(widget->objectName() + QLatin1Char(' ') + QLatin1String(widget->metaObject()->className())));
            }
        }
    }

    // 2,500 rows: three pages, page 3 holds 500 rows numbered 1 to 500; requests beyond are clamped.
    void pagingAt2500Rows()
    {
        // With 1000 rows to a page, 2500 rows make pages of 1000, 1000 and 500.
        QVERIFY(f->fill(2500));
        auto w = open();
        QCOMPARE(w->model()->rowCount(), 1000);
        QCOMPARE(text(*w, "labPage"), QStringLiteral("当前第∶1页/ 共3页"));
        QVERIFY(!child<QPushButton>(*w, "cmdPrev")->isEnabled());
        QVERIFY(child<QPushButton>(*w, "cmdNext")->isEnabled());
        QCOMPARE(text(*w, "labTotal"), QStringLiteral("总计人数：2500"));
        QVERIFY(w->selectedKey().isEmpty());   // a result over one page selects nothing

        child<QPushButton>(*w, "cmdNext")->click();
        child<QPushButton>(*w, "cmdNext")->click();
        QCOMPARE(w->currentPage(), 3);
        QCOMPARE(w->model()->rowCount(), 500);
        // The first column counts within the page, so page 3 starts again at 1 even though its
        // first row is 员工2001.
        QCOMPARE(w->model()->rowTexts(0).first(), QStringLiteral("1"));
        QCOMPARE(w->model()->rowTexts(499).first(), QStringLiteral("500"));
        QCOMPARE(w->model()->rowTexts(0).at(1), QStringLiteral("员工2001"));
        QVERIFY(child<QPushButton>(*w, "cmdPrev")->isEnabled());
        QVERIFY(!child<QPushButton>(*w, "cmdNext")->isEnabled());
        QCOMPARE(text(*w, "labPage"), QStringLiteral("当前第∶3页/ 共3页"));

        // Page numbers past the last page are clamped to 3, and those below 1 are clamped to 1.
        w->rdUserLst({}, {}, 99);
        QCOMPARE(w->currentPage(), 3);
        w->rdUserLst({}, {}, -4);
        QCOMPARE(w->currentPage(), 1);
    }

    void searchCases()
    {
        QVERIFY(f->fill(2500));
        // The two extra rows differ only where the first has % and _; if those acted as wildcards,
        // searching for the first would also match 50xxa'b.
        QVERIFY(f->addParticipant({.id = 3001, .name = QStringLiteral("50%_a'b"), .remark = QStringLiteral("r")}));
        QVERIFY(f->addParticipant({.id = 3002, .name = QStringLiteral("50xxa'b"), .remark = QStringLiteral("r")}));
        auto w = open();

        // Nothing matches: empty list, edit panel off, page 1 of 0.
        search(*w, QStringLiteral("无此人"));
        QCOMPARE(w->model()->rowCount(), 0);
        QVERIFY(!child<QLineEdit>(*w, "txtName")->isEnabled());
        QVERIFY(!child<QPushButton>(*w, "cmdSave")->isEnabled());
        QVERIFY(!child<QCheckBox>(*w, "chkAll")->isEnabled());
        QCOMPARE(text(*w, "labTotal"), QStringLiteral("总计人数：0"));
        QCOMPARE(text(*w, "labPage"), QStringLiteral("当前第∶1页/ 共0页"));
        // With an empty list, the last vbAddImg value the preview stage received is empty, so no
        // picture is shown.
        QCOMPARE(stage(*w)->lastValueOf(QStringLiteral("vbAddImg")), QString());

        // On page 3, a search matching 10: page 1 of 1, its last row selected and loaded.
        search(*w, {});
        w->rdUserLst({}, {}, 3);
        search(*w, QStringLiteral("员工24"));   // 员工24, 员工240..249, 员工2400..2499 -> 111; narrow further
        search(*w, QStringLiteral("员工249"));  // 员工249, 员工2490..2499
        // 员工249 plus 员工2490 to 员工2499 make 11 rows on one page; the last row is selected and
        // loaded into the edit panel.
        QCOMPARE(w->model()->rowCount(), 11);
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(text(*w, "labPage"), QStringLiteral("当前第∶1页/ 共1页"));
        QCOMPARE(w->selectedKey(), QStringLiteral("K2499"));
        QCOMPARE(child<QLineEdit>(*w, "txtName")->text(), QStringLiteral("员工2499"));
        QCOMPARE(text(*w, "labTotal"), QStringLiteral("总计人数：11"));

        // Wildcards and quotes are literal.
        search(*w, QStringLiteral("50%_a'b"));
        QCOMPARE(names(*w), QStringList{QStringLiteral("50%_a'b")});
        // The quote in the search text brings up no error dialog.
        QVERIFY(f->dialogs.shown.isEmpty());
    }

    void sortChoiceOrdersTheList()
    {
        QVERIFY(f->fill(12));
        auto w = open();
        child<QComboBox>(*w, "comboSort")->setCurrentIndex(2);   // 按区分编号排序: DiffNum = ID % 5
        // Ties in DiffNum appear in ID order here: 员工5 and 员工10 have 0, then 员工1 has 1, followed
        // by 6 and 11.
        QCOMPARE(names(*w).mid(0, 3), (QStringList{"员工5", "员工10", "员工1"}));
        child<QComboBox>(*w, "comboSort")->setCurrentIndex(0);
        // Index 0, the default order, puts ID 1 first again.
        QCOMPARE(names(*w).first(), QStringLiteral("员工1"));
    }

    void statusTextsAndColours()
    {
        QVERIFY(f->addParticipant({.id = 1, .name = QStringLiteral("甲"), .remark = QStringLiteral(" 研发 ")}));
        QVERIFY(f->addParticipant({.id = 2, .name = QStringLiteral("乙"), .remark = QStringLiteral("r"), .status = 1}));
        QVERIFY(f->addParticipant({.id = 3, .name = QStringLiteral("丙"), .remark = QStringLiteral("r"), .status = 2}));
        QVERIFY(f->addParticipant({.id = 4, .name = QStringLiteral("丁"), .remark = QStringLiteral("r"),
                                   .photo = QStringLiteral("Photos/U4.jpg"), .jxId = QStringLiteral("|1|"),
                                   .status = 3}));
        auto w = open();
        UserListModel* m = w->model();
        // The remark is shown trimmed (" 研发 " becomes 研发), and status 0 shows an empty status
        // text.
        QCOMPARE(m->rowTexts(0), (QStringList{"1", "甲", "研发", "", "", "0"}));
        // rowTexts holds six texts: page number, name, remark, photo path, status text and
        // distinguishing number.
        QCOMPARE(m->rowTexts(3), (QStringList{"4", "丁", "r", "Photos/U4.jpg", "已中奖", "0"}));
        const auto colour = [m](int row) {
            return m->data(m->index(row, UserListModel::ColumnStatus), Qt::ForegroundRole).value<QColor>();
        };
        QCOMPARE(m->rowTexts(1).at(4), QStringLiteral("已弃奖"));
        QCOMPARE(colour(1), QColor(255, 0, 0));
        QCOMPARE(m->rowTexts(2).at(4), QStringLiteral("已领奖"));
        QCOMPARE(colour(2), QColor(0, 0, 255));
        // Status 1 is red, 2 is blue and 3 is green; each row's check cell holds "K" plus the
        // row's ID under UserRole.
        QCOMPARE(colour(3), QColor(18, 118, 0));
        QCOMPARE(m->data(m->index(0, UserListModel::ColumnCheck), Qt::UserRole).toString(), QStringLiteral("K1"));
        // With one row each of statuses 1, 2 and 3, the winner label counts 1 and the forfeit
        // label counts 1.
        QCOMPARE(text(*w, "labLuck"), QStringLiteral("已中奖人数：1"));
        QCOMPARE(text(*w, "labForfeit"), QStringLiteral("弃奖∶1"));
    }

    // With no winner left, listing writes selJxid = 0; with a winner it is left alone.
    void selJxidClearedWithoutWinners()
    {
        // settings.set writes selJxid into the ini file before any window opens.
        QVERIFY(f->settings.set(f->iniPath(), QStringLiteral("selJxid"), QStringLiteral("2")));
        QVERIFY(f->addParticipant({.id = 1, .name = QStringLiteral("甲"), .remark = QStringLiteral("r"),
                                   .jxId = QStringLiteral("|1|"), .status = 3}));
        {
            auto w = open();
            // A participant with status 3 and a prize link remains, so listing keeps the stored 2.
            QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), f->iniPath()), QStringLiteral("2"));
        }
        // Resetting every status and prize link leaves no winner, so the next listing writes 0 to
        // the ini file and to the settings in memory.
        QSqlQuery(f->db.db()).exec(QStringLiteral("UPDATE UserList SET UserStatus = 0, JxID = ''"));
        auto w = open();
        QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), f->iniPath()), QStringLiteral("0"));
        QCOMPARE(f->settings.selJxid, 0);
    }

    void saveEditPanel()
    {
        QVERIFY(f->addParticipant({.id = 1, .name = QStringLiteral("张三"), .remark = QStringLiteral("销售部")}));
        QVERIFY(f->addParticipant({.id = 2, .name = QStringLiteral("李四"), .remark = QStringLiteral("Null")}));
        QVERIFY(f->addParticipant({.id = 3, .name = QStringLiteral("王五"), .remark = QStringLiteral("IT")}));
        auto w = open();
        // On a list that fits one page, the window selects the last row and loads 王五 into the edit
        // panel.
        QCOMPARE(w->selectedKey(), QStringLiteral("K3"));
        auto* name = child<QLineEdit>(*w, "txtName");
        auto* part = child<QLineEdit>(*w, "txtPart");
        auto* num = child<QLineEdit>(*w, "txtNum");

        // Unchanged: accepted (its own ID is excluded); empty number stores 0.
        num->clear();
        child<QPushButton>(*w, "cmdSave")->click();
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("数据更新成功！"));
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
        QCOMPARE(f->value(3, QStringLiteral("DiffNum")).toInt(), 0);
        // A successful save keeps the same row selected.
        QCOMPARE(w->selectedKey(), QStringLiteral("K3"));

        // Another participant's name and remark, case-blind and after trimming: refused.
        name->setText(QStringLiteral(" 张三 "));
        part->setText(QStringLiteral("销售部 "));
        child<QPushButton>(*w, "cmdSave")->click();
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("编辑失败"));
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("名单重复,已经存在同样的人员信息"));
        // The refused save leaves the row's stored name unchanged.
        QCOMPARE(f->value(3, QStringLiteral("UserName")).toString(), QStringLiteral("王五"));

        // Remark "Null": only the name is compared.
        name->setText(QStringLiteral("李四"));
        part->setText(QStringLiteral("Null"));
        child<QPushButton>(*w, "cmdSave")->click();
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("编辑失败"));

        // Stored as typed; quotes and wildcards verbatim; number kept.
        name->setText(QStringLiteral(" o'neil_%  "));
        part->setText(QStringLiteral("a,\"b\""));
        num->setText(QStringLiteral("42"));
        child<QPushButton>(*w, "cmdSave")->click();
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("数据更新成功！"));
        // Unlike the add dialog, which trims, saving here keeps the leading and trailing spaces.
        QCOMPARE(f->value(3, QStringLiteral("UserName")).toString(), QStringLiteral(" o'neil_%  "));
        QCOMPARE(f->value(3, QStringLiteral("UserPart")).toString(), QStringLiteral("a,\"b\""));
        QCOMPARE(f->value(3, QStringLiteral("DiffNum")).toInt(), 42);

        // A number box holding other than digits is refused with the box focused.
        num->setText(QStringLiteral("12a"));
        child<QPushButton>(*w, "cmdSave")->click();
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("“区分编号”只能填写数字"));
        // The focused box has its whole text selected, so the user can type over it.
        QCOMPARE(num->selectedText(), QStringLiteral("12a"));
    }

    // Save while the participant was deleted meanwhile reports it instead of a success.
    void saveOfVanishedRowIsReported()
    {
        QVERIFY(f->addParticipant({.id = 1, .name = QStringLiteral("张三"), .remark = QStringLiteral("r")}));
        auto w = open();
        // The rows are deleted behind the window; the edit panel still refers to ID 1, and saving
        // finds no row to update.
        QSqlQuery(f->db.db()).exec(QStringLiteral("DELETE FROM UserList"));
        child<QPushButton>(*w, "cmdSave")->click();
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("找不到对应的名单"));
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    }

    void batchDiffNum_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("message");
        // Values are rounded, with halves going to the even neighbour as these rows show: 7.5
        // becomes 8 and 6.5 becomes 6; spaces around an integer are ignored.
        QTest::newRow("7.5 to 8") << "7.5" << 8 << "数据更新成功！";
        QTest::newRow("6.5 to 6") << "6.5" << 6 << "数据更新成功！";
        QTest::newRow("negative") << " -3 " << -3 << "数据更新成功！";
        QTest::newRow("not a number") << "abc" << 1 << "您没输入正确的区分编号!";
        // 3000000000 is above 2147483647, the largest 32-bit int, so it is refused like text that
        // is not a number.
        QTest::newRow("beyond 32 bits") << "3000000000" << 1 << "您没输入正确的区分编号!";
        // An empty answer works as a cancel: only the input box is shown and no message follows.
        QTest::newRow("empty answer") << "" << 1 << "";
    }
    void batchDiffNum()
    {
        QFETCH(QString, answer);
        QFETCH(int, stored);
        QFETCH(QString, message);
        QVERIFY(f->fill(4));
        // Every row starts with DiffNum 1, and no accepted answer is 1, so a stored 1 in the
        // checks below means nothing changed.
        QSqlQuery(f->db.db()).exec(QStringLiteral("UPDATE UserList SET DiffNum = 1"));
        auto w = open();
        child<QPushButton>(*w, "cmdBatchNum")->click();
        // With nothing ticked, the button warns instead of asking for a number.
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("请勾选需要设置区分编号的名单!"));
        // Rows 0 and 2 of the default order are IDs 1 and 3; IDs 2 and 4 must keep 1.
        check(*w, 0);
        check(*w, 2);
        // Cleared so that shown.first() is the input box raised by the next click.
        f->dialogs.clear();
        f->dialogs.answerInput(answer);
        child<QPushButton>(*w, "cmdBatchNum")->click();
        QCOMPARE(f->dialogs.shown.first().kind, QStringLiteral("input"));
        QCOMPARE(f->dialogs.shown.first().text, QStringLiteral("请输入区分编号\n只能输入数字"));
        QCOMPARE(f->dialogs.shown.size(), message.isEmpty() ? 1 : 2);
        if (!message.isEmpty()) {
            QCOMPARE(f->dialogs.last()->text, message);
            // A stored value of 1 means the update was refused, and that failure uses a different
            // title from the success prompt.
            QCOMPARE(f->dialogs.last()->title, stored == 1 ? QStringLiteral("更新失败") : QStringLiteral("提示"));
        }
        QCOMPARE(f->value(1, QStringLiteral("DiffNum")).toInt(), stored);
        QCOMPARE(f->value(3, QStringLiteral("DiffNum")).toInt(), stored);
        QCOMPARE(f->value(2, QStringLiteral("DiffNum")).toInt(), 1);
        QCOMPARE(f->value(4, QStringLiteral("DiffNum")).toInt(), 1);
    }

    // Deleting removes the checked rows and their photo files, nothing else; the search box is emptied.
    void deleteCheckedRowsAndPhotos()
    {
        // Photos/ keeps its trailing slash so file names can be appended directly.
        const QString photos = f->home.file(QStringLiteral("Photos/"));
        for (int id = 1; id <= 4; ++id) {
            QVERIFY(TestPictures::writePicture(photos + QStringLiteral("U%1.png").arg(id), Qt::red));
            QVERIFY(f->addParticipant({.id = id, .name = QStringLiteral("人%1").arg(id), .remark = QStringLiteral("r"),
                                       .photo = id == 2 ? QStringLiteral("Photos\\U2.png")
                                                        : QStringLiteral("Photos/U%1.png").arg(id)}));
        }
        // JP1.png belongs to no participant and must survive the deletion.
        QVERIFY(TestPictures::writePicture(photos + QStringLiteral("JP1.png"), Qt::red));
        auto w = open();
        // The text is typed without a search, only so the test can see the box emptied after
        // deletion.
        child<QLineEdit>(*w, "txtSearch")->setText(QStringLiteral("人"));
        trigger(*w, "cmdDelete");
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("删除失败"));
        // With nothing ticked, deletion is refused before any confirmation is asked.
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("请勾选需要删除的名单!"));

        check(*w, 0);
        check(*w, 1);
        // Answering no to the confirmation leaves all four rows.
        f->dialogs.answerQuestion(false);
        trigger(*w, "cmdDelete");
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("确认要删除选择的抽奖名单么?"));
        QCOMPARE(f->participantCount(), 4);

        f->dialogs.answerQuestion(true);
        trigger(*w, "cmdDelete");
        // Rows 0 and 1 are IDs 1 and 2; IDs 3 and 4 remain together with their files.
        QCOMPARE(f->participantCount(), 2);
        QVERIFY(!f->value(3, QStringLiteral("ID")).isNull());
        QVERIFY(!QFile::exists(photos + QStringLiteral("U1.png")));
        QVERIFY(!QFile::exists(photos + QStringLiteral("U2.png")));
        QVERIFY(QFile::exists(photos + QStringLiteral("U3.png")));
        QVERIFY(QFile::exists(photos + QStringLiteral("U4.png")));
        QVERIFY(QFile::exists(photos + QStringLiteral("JP1.png")));
        QVERIFY(child<QLineEdit>(*w, "txtSearch")->text().isEmpty());
        // The list is shown again with the two rows that remain.
        QCOMPARE(w->model()->rowCount(), 2);
    }

    void lockedDatabaseIsSaidInChinese_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("what");
        // Each row gives the action's object name and the words that follow 无法 in the expected
        // message.
        QTest::newRow("delete") << "cmdDelete" << QStringLiteral("删除人员");
        QTest::newRow("distinguishing number") << "cmdBatchNum" << QStringLiteral("设置区分编号");
        QTest::newRow("edit") << "cmdSave" << QStringLiteral("保存人员");
    }
    // Another program holding the database: the operator reads what failed, why and which file, the
    // engine's own words only after "详细信息：", and the list is left as it was.
    void lockedDatabaseIsSaidInChinese()
    {
        QFETCH(QString, action);
        QFETCH(QString, what);
        QVERIFY(f->addParticipant({.id = 1, .name = QStringLiteral("张三"), .remark = QStringLiteral("r")}));
        QVERIFY(f->addParticipant({.id = 2, .name = QStringLiteral("李四"), .remark = QStringLiteral("r")}));
        auto w = open();
        check(*w, 0);
        child<QLineEdit>(*w, "txtName")->setText(QStringLiteral("王五"));
        // Both answers are queued so the confirmation and the number input go through, leaving the
        // lock as the only cause of failure; the save uses the 王五 typed above.
        f->dialogs.answerQuestion(true);
        f->dialogs.answerInput(QStringLiteral("5"));
        {
            // While this object exists, the actions below fail with the engine's "database is
            // locked".
            const DatabaseLock lock(f->db);
            QVERIFY(lock.isHeld());
            if (action == QLatin1String("cmdDelete"))
                trigger(*w, "cmdDelete");
            else
                child<QPushButton>(*w, qPrintable(action))->click();
            QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
            // lock.shownFile() supplies the database file name in the form the message shows it.
            QCOMPARE(f->dialogs.last()->text,
                     QStringLiteral("无法%1：数据库文件正被另一个程序使用（已锁定），请关闭正在使用它的程序后再试"
                                    "（数据库文件“%2”）。\n\n详细信息：database is locked")
                         .arg(what, lock.shownFile()));
        }
        // Once the lock is gone, the rows show that nothing was deleted, renamed or renumbered.
        QCOMPARE(f->participantCount(), 2);
        QCOMPARE(f->value(2, QStringLiteral("UserName")).toString(), QStringLiteral("李四"));
        QCOMPARE(f->value(1, QStringLiteral("DiffNum")).toInt(), 0);
    }

    // Tagging a department: a search finds it by its remark, 全选 ticks what is shown, Space ticks one row
    // more, and after the numbers are set the list stays where it was.
    void taggingADepartmentFromTheRemark()
    {
        QVERIFY(f->fill(700));   // remarks 部门0 .. 部门6, a hundred each
        // 部门9 does not contain 部门3, so the search leaves this row out.
        QVERIFY(f->addParticipant({.id = 701, .name = QStringLiteral("新人"), .remark = QStringLiteral("部门9")}));
        auto w = open();
        w->resize(1000, 660);
        w->show();
        // 部门3 matches the hundred IDs with ID % 7 == 3 (3, 10, ..., 696), all on one page.
        search(*w, QStringLiteral("部门3"));
        QCOMPARE(w->model()->rowCount(), 100);
        QCOMPARE(text(*w, "labTotal"), QStringLiteral("总计人数：100"));
        // The cmdAll button ticks every row on the page.
        child<QToolButton>(*w, "cmdAll")->click();
        QCOMPARE(w->model()->checkedRows().size(), 100);

        auto* list = child<QTreeView>(*w, "lstUser");
        // Space on the current row unticks it and ticks it again.
        list->setFocus();
        const QModelIndex middle = w->model()->index(40, UserListModel::ColumnName);
        list->setCurrentIndex(middle);
        // Space toggles the check of the current row.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!w->model()->isChecked(40));
        QCOMPARE(w->model()->checkedRows().size(), 99);
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(w->model()->isChecked(40));
        // Scrolling to the middle gives a non-zero offset, so the check after the update can show
        // that the offset is kept.
        list->scrollTo(middle, QAbstractItemView::PositionAtCenter);
        const int scrolled = list->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        f->dialogs.answerInput(QStringLiteral("9"));
        child<QPushButton>(*w, "cmdBatchNum")->click();
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("数据更新成功！"));
        QSqlQuery query(f->db.db());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*), MIN(UserPart), MAX(UserPart) FROM UserList WHERE DiffNum = 9"))
                && query.next());
        QCOMPARE(query.value(0).toInt(), 100);   // the department and nobody else
        QCOMPARE(query.value(1).toString(), QStringLiteral("部门3"));
        QCOMPARE(query.value(2).toString(), QStringLiteral("部门3"));
        // After the numbers are stored, the list keeps current row 40, the same scroll offset and
        // the search text instead of going back to the top.
        QCOMPARE(list->currentIndex().row(), 40);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QCOMPARE(child<QLineEdit>(*w, "txtSearch")->text(), QStringLiteral("部门3"));

        // The whole remark is the cell's tooltip.
        QCOMPARE(w->model()->data(w->model()->index(0, UserListModel::ColumnPart), Qt::ToolTipRole).toString(),
                 QStringLiteral("部门3"));
    }

    void selectAllTogglesEveryRow()
    {
        QVERIFY(f->fill(3));
        auto w = open();
        // The first click ticks every row and the chkAll box; the second click clears every tick.
        child<QToolButton>(*w, "cmdAll")->click();
        QVERIFY(child<QCheckBox>(*w, "chkAll")->isChecked());
        QCOMPARE(w->model()->checkedRows().size(), 3);
        child<QToolButton>(*w, "cmdAll")->click();
        QVERIFY(w->model()->checkedRows().isEmpty());
    }

    // The page as shown, UTF-8 with BOM; a remark with a comma and quotes reads back as one field.
    void exportPageReadsBack()
    {
        // A remark holding a comma and quotes must come back as one quoted field.
        QVERIFY(f->addParticipant({.id = 1, .name = QStringLiteral("张三"), .remark = QStringLiteral("销售部, \"华东\"区")}));
        QVERIFY(f->addParticipant({.id = 2, .name = QStringLiteral("李四"), .remark = QStringLiteral("r"),
                                   .photo = QStringLiteral("Photos/U2.jpg"), .jxId = QStringLiteral("|1|"),
                                   .status = 3}));
        auto w = open();
        const QString target = f->home.file(QStringLiteral("record/名单.csv"));
        f->dialogs.answerFile(target);
        child<QPushButton>(*w, "cmdExport")->click();
        QCOMPARE(f->dialogs.shown.first().title, QStringLiteral("导出文件"));
        QCOMPARE(f->dialogs.shown.first().text, QStringLiteral("Text Files (*.csv)|*.csv"));
        // The path the save dialog proposes ends in 抽奖名单.csv, while the answer queued above
        // decides where the file goes.
        QVERIFY(f->dialogs.lastProposedPath.endsWith(QStringLiteral("抽奖名单.csv")));
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("导出完毕"));
        QVERIFY(child<QPushButton>(*w, "cmdExport")->isEnabled());

        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with the three-byte UTF-8 byte order mark, which is skipped before
        // parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        // One header row and one row per participant, with the check column left out.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), (QStringList{"排序", "抽奖名单(抽奖时滚动的内容)", "备注", "照片", "状态", "区分编号"}));
        QCOMPARE(rows.at(1), (QStringList{"1", "张三", "销售部, \"华东\"区", "", "", "0"}));
        QCOMPARE(rows.at(2), (QStringList{"2", "李四", "r", "Photos/U2.jpg", "已中奖", "0"}));

        // Cancelling the save dialog shows nothing.
        f->dialogs.clear();
        child<QPushButton>(*w, "cmdExport")->click();
        QCOMPARE(f->dialogs.shown.size(), 1);
        QCOMPARE(f->dialogs.shown.first().kind, QStringLiteral("saveFile"));
        // The export button is enabled again after an export and after a cancel.
        QVERIFY(child<QPushButton>(*w, "cmdExport")->isEnabled());
    }

    // pendingPhoto from the panel's buttons, saved through "编辑".
    void photoButtonsAndSave()
    {
        const QString photos = f->home.file(QStringLiteral("Photos/"));
        // The file on disk is a JPEG named U1.jpg, while the row's path uses a backslash.
        QVERIFY(TestPictures::writePicture(photos + QStringLiteral("U1.jpg"), Qt::red, "JPG"));
        QVERIFY(f->addParticipant({.id = 1, .name = QStringLiteral("张三"), .remark = QStringLiteral("r"),
                                   .photo = QStringLiteral("Photos\\U1.jpg")}));
        auto w = open();
        // "yes" marks that the selected participant already has a stored photo; the stage receives
        // the path with a forward slash.
        QCOMPARE(w->pendingPhoto(), QStringLiteral("yes"));
        QCOMPARE(stage(*w)->lastValueOf(QStringLiteral("vbAddImg")), photos + QStringLiteral("U1.jpg"));

        // 更换 with a file named me.photo.png.
        QTemporaryDir outside;
        const QString chosen = outside.filePath(QStringLiteral("me.photo.png"));
        QVERIFY(TestPictures::writePicture(chosen, Qt::green));
        f->dialogs.answerFile(chosen);
        child<QToolButton>(*w, "cmdPicture")->click();
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("添加照片"));
        QCOMPARE(f->dialogs.last()->text,
                 QStringLiteral("图片文件(*.jpg,*.gif,*.bmp,*.jpeg,*.png)|*.jpg;*.gif;*.bmp;*.jpeg;*.png"));
        QCOMPARE(w->pendingPhoto(), chosen);
        QCOMPARE(stage(*w)->lastValueOf(QStringLiteral("vbAddImg")), chosen);
        child<QPushButton>(*w, "cmdSave")->click();
        // Saved under the participant's ID with the chosen file's last extension, so me.photo.png
        // becomes Photos/U1.png.
        QCOMPARE(f->value(1, QStringLiteral("UserPhoto")).toString(), QStringLiteral("Photos/U1.png"));
        QVERIFY(TestPictures::nearColour(photos + QStringLiteral("U1.png"), Qt::green));
        // After saving, the pending marker goes back to "yes".
        QCOMPARE(w->pendingPhoto(), QStringLiteral("yes"));

        // A blank file answer changes nothing.
        child<QToolButton>(*w, "cmdPicture")->click();
        QCOMPARE(w->pendingPhoto(), QStringLiteral("yes"));

        // 清空 then save removes the file and the value.
        child<QToolButton>(*w, "cmdClearPhoto")->click();
        QCOMPARE(w->pendingPhoto(), QStringLiteral("no"));
        QCOMPARE(stage(*w)->lastValueOf(QStringLiteral("vbAddImg")), QString());
        child<QPushButton>(*w, "cmdSave")->click();
        QCOMPARE(f->value(1, QStringLiteral("UserPhoto")).toString(), QString());
        // Clearing and then saving deletes the file and empties the column.
        QVERIFY(!QFile::exists(photos + QStringLiteral("U1.png")));
    }

    // The camera picture goes to the window that opened the camera, and only after "保存".
    void cameraPictureReachesOnlyItsOpener()
    {
        QVERIFY(f->addParticipant({.id = 1, .name = QStringLiteral("张三"), .remark = QStringLiteral("r")}));
        auto w = open();
        // A second window with its own recording stage, used to show that the camera picture does
        // not reach it.
        frmAddUser other(f->db, f->home.path(), f->dialogs, f->cameraFactory(), ParticipantsFixture::stageFactory());
        auto* otherStage = qobject_cast<RecordingStage*>(other.previewStage());
        // Cleared so that a vbAddImg value set during construction is not counted.
        otherStage->clear();

        // Take, retake, take, save in the manager's camera.
        ParticipantsFixture::takeRetakeAndSaveNextCamera(QStringLiteral("frmAdminUser"));
        child<QToolButton>(*w, "cmdCamera")->click();
        // The camera's temporary file, shown in the manager's preview until the participant is
        // saved.
        const QString temporary = frmCamre::temporaryPicture(f->home.path());
        QCOMPARE(w->pendingPhoto(), QStringLiteral("camre"));
        QCOMPARE(stage(*w)->lastValueOf(QStringLiteral("vbAddImg")), temporary);
        QCOMPARE(other.pendingPhoto(), QStringLiteral("no"));
        QVERIFY(otherStage->valuesOf(QStringLiteral("vbAddImg")).isEmpty());

        child<QPushButton>(*w, "cmdSave")->click();
        QCOMPARE(f->value(1, QStringLiteral("UserPhoto")).toString(), QStringLiteral("Photos/U1.jpg"));
        // The picture saved as Photos/U<ID>.jpg is the retake.
        QVERIFY(TestPictures::nearColour(f->home.file(QStringLiteral("Photos/U1.jpg")), Qt::blue));

        // Cancel after taking: the opener's pending photo stays.
        QTimer::singleShot(0, [] {
            auto* camera = qobject_cast<frmCamre*>(QApplication::activeModalWidget());
            QVERIFY(camera);
            camera->tmConnectTick();
            camera->cmdOKClick();
            camera->close();
        });
        child<QToolButton>(*w, "cmdCamera")->click();
        // The photo saved above stays pending as "yes"; the unsaved picture does not replace it.
        QCOMPARE(w->pendingPhoto(), QStringLiteral("yes"));
    }

    // The preview movie's "loadok" lists again on the current page.
    void movieLoadokListsAgain()
    {
        // With 1500 rows, page 2 holds IDs 1001 to 1500.
        QVERIFY(f->fill(1500));
        auto w = open();
        w->rdUserLst({}, {}, 2);
        // The row is removed behind the window, so the list still shows 500 rows until it lists
        // again.
        QSqlQuery(f->db.db()).exec(QStringLiteral("DELETE FROM UserList WHERE ID = 1001"));
        // The stage raises loadok, which lists page 2 again, now with 499 rows.
        stage(*w)->raise(QStringLiteral("loadok"), QStringLiteral("yes"));
        QCOMPARE(w->currentPage(), 2);
        QCOMPARE(w->model()->rowCount(), 499);
        // The stage raises another event name, and the row count is checked again.
        stage(*w)->raise(QStringLiteral("msg"), QStringLiteral("x"));
        QCOMPARE(w->model()->rowCount(), 499);
    }

    // Pictures of the manager and the add dialog as the operator sees them (ORVANTA_SHOTS_DIR set).
    void screenshots()
    {
        // Skipped unless the environment variable names a folder for the pictures.
        const QString shots = qEnvironmentVariable("ORVANTA_SHOTS_DIR");
        if (shots.isEmpty())
            QSKIP("ORVANTA_SHOTS_DIR not set");
        // The style sheet path is fixed at build time; the sheet applies to the whole application
        // until it is removed at the end.
        QFile style(QStringLiteral(ORVANTA_APP_STYLE));
        QVERIFY(style.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
        const QStringList names = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄晓明", "周杰", "吴婷",
                                   "徐强", "孙丽", "马超", "朱琳", "胡军", "郭靖", "何欢", "高原"};
        const QStringList parts = {"销售部", "研发部", "市场部", "财务部", "行政部", "技术支持"};
        const QList<QColor> colours = {QColor(200, 40, 50), QColor(40, 90, 170), QColor(30, 140, 90), QColor(180, 120, 30)};
        for (int i = 0; i < names.size(); ++i) {
            // Every third participant (i % 3 == 2) has no photo; the others get a portrait
            // coloured by i % 4.
            const QString photo = i % 3 == 2 ? QString() : QStringLiteral("Photos/U%1.jpg").arg(i + 1);
            if (!photo.isEmpty())
                QVERIFY(TestPictures::writePortrait(f->home.path() + photo, names.at(i), colours.at(i % colours.size())));
            // Indices 3 and 7 are winners linked to prize 1, and index 10 has status 1.
            const bool winner = i == 3 || i == 7;
            QVERIFY(f->addParticipant({.id = i + 1, .name = names.at(i), .remark = parts.at(i % parts.size()),
                                       .photo = photo, .jxId = winner ? QStringLiteral("|1|") : QString(),
                                       .status = winner ? 3 : (i == 10 ? 1 : 0)}));
        }
        // Sets distinguishing numbers 0 to 2, so the column is not all zeros.
        QSqlQuery(f->db.db()).exec(QStringLiteral("UPDATE UserList SET DiffNum = ID % 3"));
        // Built without a stage factory, so this window uses its default preview and stage() is
        // not called on it.
        frmAdminUser window(f->db, f->settings, f->home.path(), f->iniPath(), f->dialogs, f->cameraFactory());
        window.resize(1000, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lists page 1 with the participant keyed K2 selected.
        window.rdUserLst(QStringLiteral("K2"), {}, 1);
        check(window, 4);
        check(window, 5);
        QTest::qWait(400);   // the preview movie loads its picture
        QDir().mkpath(shots);
        QVERIFY(window.grab().save(shots + QStringLiteral("/participants-manager.png")));

        // Created with the manager as parent and an empty stage factory.
        frmAddUser add(f->db, f->home.path(), f->dialogs, f->cameraFactory(), {}, &window);
        add.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("林小雨"));
        add.findChild<QLineEdit*>(QStringLiteral("txtPart"))->setText(QStringLiteral("设计部"));
        const QString chosen = f->home.path() + QStringLiteral("new.jpg");
        QVERIFY(TestPictures::writePortrait(chosen, QStringLiteral("林小雨"), QColor(150, 60, 170)));
        f->dialogs.answerFile(chosen);
        add.findChild<QAbstractButton*>(QStringLiteral("cmdPicture"))->click();
        add.show();
        QVERIFY(QTest::qWaitForWindowExposed(&add));
        QTest::qWait(400);
        QVERIFY(add.grab().save(shots + QStringLiteral("/participants-add.png")));
        // Resetting the style sheet keeps it away from later slots.
        qApp->setStyleSheet({});
    }

    // The bulk-tool buttons ask for their file, then hand over to the hook (or say the tool is coming).
    void bulkToolButtons()
    {
        auto w = open();
        // Records each hand-over the handler receives, in order.
        QList<QPair<frmAdminUser::BulkTool, QString>> opened;
        // Looks up actions on the toolbar named Toolbar1; this local lambda hides the class's
        // trigger helper.
        auto trigger = [&](const char* name) { child<QToolBar>(*w, "Toolbar1")->findChild<QAction*>(QLatin1String(name))->trigger(); };

        trigger("cmdExcel");   // cancelled file dialog: nothing else
        QCOMPARE(f->dialogs.shown.size(), 1);
        QCOMPARE(f->dialogs.last()->title, QStringLiteral("导入Excel文件"));
        QCOMPARE(f->dialogs.last()->text, frmExcelToUser::fileDialogFilter());

        // With a file chosen and no handler set, the window shows a coming-soon message.
        f->dialogs.answerFile(QStringLiteral("/tmp/a.txt"));
        trigger("cmdTxt");
        QCOMPARE(f->dialogs.shown.at(1).title, QStringLiteral("导入Txt文件"));
        QCOMPARE(f->dialogs.shown.at(1).text, frmTxtToUser::fileDialogFilter());
        QCOMPARE(f->dialogs.last()->text, QStringLiteral("该功能即将开放,敬请期待!"));

        // With a handler set, each tool hands it the tool kind and path, and no coming-soon
        // message is shown.
        w->setBulkToolHandler([&](frmAdminUser::BulkTool tool, const QString& path) { opened.append({tool, path}); });
        f->dialogs.answerFile(QStringLiteral("/tmp/b.xlsx"));
        trigger("cmdExcel");
        trigger("cmdPhotos");
        trigger("cmdNumbers");
        // All three buttons reach the handler; only the Excel hand-over's path is checked.
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.at(0).first, frmAdminUser::BulkTool::Excel);
        QCOMPARE(opened.at(0).second, QStringLiteral("/tmp/b.xlsx"));
        QCOMPARE(opened.at(1).first, frmAdminUser::BulkTool::Photos);
        QCOMPARE(opened.at(2).first, frmAdminUser::BulkTool::Numbers);
    }
};

QTEST_MAIN(TestFrmAdminUser)
#include "tst_frmadminuser.moc"
