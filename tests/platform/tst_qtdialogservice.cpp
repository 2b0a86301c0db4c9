/*
 * Tests QtDialogService, the Qt side of the program's dialog calls. Covered are filter conversion,
 * message and question boxes with Chinese texts centred on the owner, non-modal notices, file,
 * text and colour dialogs, and message-box sizing under the program's stylesheet. Each service
 * call runs a modal dialog and returns only once it closes. So each test first queues a check with
 * onNextDialog, and the check reads the dialog and closes it. Calls that expect a second dialog
 * queue another check from inside the first.
 */
#include "ChineseTranslations.h"
#include "QtDialogService.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QTreeView>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs check on the next modal dialog once it is shown; check closes it.
static void onNextDialog(std::function<void(QWidget*)> check)
{
    // A zero timer fires inside the modal dialog's event loop. If no modal widget is active yet,
    // the check is queued again until one is. The check must close the dialog, or the call under
    // test never returns.
    QTimer::singleShot(0, [check] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            onNextDialog(check);
            return;
        }
        check(dialog);
    });
}

class TestQtDialogService final : public QObject
{
    Q_OBJECT

private slots:
    void toQtFilter_data();
    void toQtFilter();
    void messageIsCentredWithChineseButton();
    void questionDefaultsToYes();
    void questionEscapeIsNo();
    void questionDefaultNoAndSpaceIgnored();
    void noticeLeavesTheWindowInFront();
    void fileSavedSaysWhereWithOpenFolder();
    void inputText();
    void saveFileProposesNameAndAddsSuffix();
    void saveFileAsksBeforeReplacing();
    void openFileStartsAtGivenFile();
    void pickColorSetsCustomColoursOnce();
    void messageBoxGrowsToShowItsWholeText_data();
    void messageBoxGrowsToShowItsWholeText();
    void standardButtonsSpeakChinese();
};

namespace {
// The box's own label shows every line of its text: wide enough for the longest unbreakable run, tall
// enough for the wrapped lines.
bool showsWholeText(QMessageBox& box)
{
    // qt_msgbox_label is the object name QMessageBox gives its text label; if it is missing, the
    // check fails.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return false;
    const QRect room = label->contentsRect();
    // Wrapped text is measured at the label's width with a height of 100000, so only width limits
    // the wrapping. The text fits when the measured width and height both fit the label. The box
    // must also fit the screen's available width.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                           int(Qt::TextWordWrap), label->text());
    return needed.width() <= room.width() && needed.height() <= room.height()
        && box.geometry().width() <= box.screen()->availableGeometry().width();
}

void loadProgramStyle()
{
    // Sizes are measured under the program's own stylesheet, whose file ORVANTA_APP_STYLE names;
    // the test clears the stylesheet again afterwards.
    QFile style(QStringLiteral(ORVANTA_APP_STYLE));
    QVERIFY(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
}
}

void TestQtDialogService::messageBoxGrowsToShowItsWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("ownerSize");
    QTest::newRow("end-of-draw question over the draw screen")
        << QStringLiteral("您确定要删除所有中奖信息,重新开始抽奖么?") << QSize(1920, 1080);
    QTest::newRow("reset question on the main window")
        << QStringLiteral("重要提示∶\n确认要清空所有中奖记录,复原至初始状态么?") << QSize(757, 448);
    QTest::newRow("load error with a long path")
        << QStringLiteral("主数据库文件 /home/operator/年会抽奖/2027年度盛典/第一会场/备份/orvanta.db 已损坏或无法读取。\n\n"
                          "详细信息：database disk image is malformed Unable to execute statement")
        << QSize(757, 448);
    // 300 copies of one CJK character with no spaces must still wrap within the screen.
    QTest::newRow("very long text wraps") << QString(300, QChar(0x4E2D)) << QSize(757, 448);
}

void TestQtDialogService::messageBoxGrowsToShowItsWholeText()
{
    QFETCH(QString, text);
    QFETCH(QSize, ownerSize);
    loadProgramStyle();
    QWidget owner;
    owner.resize(ownerSize);
    owner.show();
    QtDialogService dialogs(&owner);

    bool whole = false;
    QSize shortSize;
    QSize longSize;
    // A short message gives a baseline size for the box.
    onNextDialog([&](QWidget* dialog) {
        shortSize = dialog->size();
        qobject_cast<QDialog*>(dialog)->accept();
    });
    dialogs.info(QStringLiteral("好"));
    onNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        whole = box && showsWholeText(*box);
        longSize = dialog->size();
        box->accept();
    });
    dialogs.question(DialogService::Icon::Question, QStringLiteral("提示"), text);
    qApp->setStyleSheet(QString());

    QVERIFY(whole);
    // The longer text must make the box grow in at least one direction.
    QVERIFY(longSize.width() > shortSize.width() || longSize.height() > shortSize.height());
}

void TestQtDialogService::standardButtonsSpeakChinese()
{
    // The translations are installed on the application, so every dialog created afterwards in
    // this process uses them.
    QVERIFY(InstallChineseTranslations(*qApp));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    // The file dialog's list heads too.
    QFileDialog dialog;
    // Only the non-native dialog builds the Qt widget tree that has a treeView.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    // The kinds of entries, which Qt's catalogue leaves in English.
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("文件夹"));
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Drive"), QStringLiteral("驱动器"));
    QCOMPARE(QCoreApplication::translate("QFileSystemModel", "Folder"), QStringLiteral("文件夹"));
    // Texts the catalogue has are still its own.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Recent Places"), QStringLiteral("最近位置"));
}

void TestQtDialogService::toQtFilter_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("qt");

    // When the description already shows its patterns in parentheses, only the description is
    // kept. Otherwise, for example, "图片|*.jpg;*.png" becomes "图片 (*.jpg *.png)", with ';' turned
    // into spaces.
    QTest::newRow("patterns shown once") << "CSV Files (*.csv)|*.csv" << "CSV Files (*.csv)";
    QTest::newRow("chinese, no space") << "文本文件(*.txt)|*.txt" << "文本文件(*.txt)";
    QTest::newRow("plain description") << "图片|*.jpg;*.png" << "图片 (*.jpg *.png)";
    QTest::newRow("shown with semicolons")
        << "图片文件(*.jpg;*.gif)|*.jpg;*.gif" << "图片文件(*.jpg *.gif)";
    // When the shown patterns differ from the real ones, the real ones are appended: "图片(*.jpg)
    // (*.jpg *.bmp)".
    QTest::newRow("shown differs from patterns")
        << "图片(*.jpg)|*.jpg;*.bmp" << "图片(*.jpg) (*.jpg *.bmp)";
    // Each description|pattern pair becomes one Qt filter, and pairs are joined with ";;".
    QTest::newRow("two filters")
        << "Excel 97-2003(*.xls)|*.xls|Excel 2007(*.xlsx)|*.xlsx" << "Excel 97-2003(*.xls);;Excel 2007(*.xlsx)";
    QTest::newRow("all files") << "所有文件|*.*" << "所有文件 (*)";
    QTest::newRow("description with other parentheses")
        << "音乐 (mp3)|*.mp3" << "音乐 (mp3) (*.mp3)";
    QTest::newRow("empty") << "" << "";
    // A string with no '|' passes through unchanged, as does the empty string.
    QTest::newRow("bare pattern") << "*.jsk" << "*.jsk";
}

void TestQtDialogService::toQtFilter()
{
    QFETCH(QString, windows);
    QFETCH(QString, qt);
    QCOMPARE(QtDialogService::toQtFilter(windows), qt);
}

void TestQtDialogService::messageIsCentredWithChineseButton()
{
    QWidget mainWindow;
    mainWindow.setGeometry(200, 150, 900, 700);
    QtDialogService dialogs(&mainWindow);

    QString title;
    QString text;
    QStringList buttons;
    QPoint centreOffset;
    onNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // The box is centred on the owner's geometry: a 300-pixel-wide box over the window at x
        // 200, width 900, sits at 200 + (900 - 300) / 2 = 500.
        const QPoint expected(200 + (900 - box->width()) / 2, 150 + (700 - box->height()) / 2);
        centreOffset = box->pos() - expected;
        box->accept();
    });
    dialogs.warning(QStringLiteral("奖项已抽完"));

    QCOMPARE(title, QStringLiteral("警告"));
    QCOMPARE(text, QStringLiteral("奖项已抽完"));
    QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
    QCOMPARE(centreOffset, QPoint(0, 0));
}

void TestQtDialogService::questionDefaultsToYes()
{
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 800, 600);
    QtDialogService dialogs(&mainWindow);

    QStringList buttons;
    onNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // Return presses the default button, which must be Yes, so ask returns true.
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(dialogs.ask(QStringLiteral("确定要重置吗？")));
    // Button order depends on the platform's layout, so only the set of captions is compared.
    buttons.sort();
    QStringList expected{QStringLiteral("否"), QStringLiteral("是")};
    expected.sort();
    QCOMPARE(buttons, expected);
}

void TestQtDialogService::questionEscapeIsNo()
{
    QWidget mainWindow;
    QtDialogService dialogs(&mainWindow);
    // Escape answers No.
    onNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QVERIFY(!dialogs.ask(QStringLiteral("确定要删除吗？")));
}

// The draw screen's quit question: "否" takes Enter, and the space bar (the start key) presses no button.
void TestQtDialogService::questionDefaultNoAndSpaceIgnored()
{
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 800, 600);
    QtDialogService dialogs(&mainWindow);
    // Turning space answers off makes the space bar press no button in question boxes.
    dialogs.setSpaceAnswers(false);
    QString defaultText;
    bool openAfterSpace = false;
    onNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Space goes to every button; the box must still be open afterwards.
        for (QAbstractButton* button : box->buttons())
            QTest::keyClick(button, Qt::Key_Space);
        openAfterSpace = box->isVisible();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Answer::No makes No the default, so Return answers No and ask returns false.
    QVERIFY(!dialogs.ask(QStringLiteral("确认要退出当前抽奖界面么?"), DialogService::Answer::No));
    QCOMPARE(defaultText, QStringLiteral("否"));
    QVERIFY(openAfterSpace);

    // Elsewhere the space bar presses the focused button as usual.
    dialogs.setSpaceAnswers(true);
    onNextDialog([](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // With space answers on again, space on the Yes button answers Yes.
        QTest::keyClick(box->button(QMessageBox::Yes), Qt::Key_Space);
    });
    QVERIFY(dialogs.ask(QStringLiteral("确定要删除吗？")));
}

// A notice during the draw: not modal, in the top-left corner of the window it is about, replaced by the
// next one.
void TestQtDialogService::noticeLeavesTheWindowInFront()
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 1000, 700);
    mainWindow.show();
    QtDialogService dialogs(&mainWindow);
    // A notice is neither modal nor returned to the caller, so visible message boxes are found
    // among the top-level widgets.
    auto notices = [] {
        QList<QMessageBox*> boxes;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                boxes << box;
        }
        return boxes;
    };
    dialogs.notice(QStringLiteral("区分编号范围内仅剩 7 人，本批另有 33 人从范围外补足"));
    // No modal widget is active, so the call returned at once and left the owner usable.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(notices().size(), 1);
    QMessageBox* box = notices().first();
    QCOMPARE(box->text(), QStringLiteral("区分编号范围内仅剩 7 人，本批另有 33 人从范围外补足"));
    // The box's position must fall within the top-left third of the owner's frame.
    const QRect corner(mainWindow.frameGeometry().topLeft(), QSize(mainWindow.width() / 3, mainWindow.height() / 3));
    QVERIFY2(corner.contains(box->pos()), qPrintable(QStringLiteral("%1,%2").arg(box->x()).arg(box->y())));
    // A second notice replaces the first instead of stacking: one box remains, showing the new
    // text.
    dialogs.notice(QStringLiteral("第二条"));
    QCOMPARE(notices().size(), 1);
    QCOMPARE(notices().first()->text(), QStringLiteral("第二条"));
    // The notice stays open by itself, so it is closed here.
    notices().first()->close();
}

void TestQtDialogService::fileSavedSaysWhereWithOpenFolder()
{
    QWidget mainWindow;
    QtDialogService dialogs(&mainWindow);
    QString text;
    QStringList buttons;
    onNextDialog([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // Clicking OK ends the box without using the extra button; only the captions are checked.
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.fileSaved(QStringLiteral("导出名单完毕"), QStringLiteral("/tmp/record/中奖名单.xlsx"));
    QVERIFY(text.startsWith(QStringLiteral("导出名单完毕")));
    QVERIFY2(text.contains(QStringLiteral("/tmp/record/中奖名单.xlsx")), qPrintable(text));
    QVERIFY(buttons.contains(QStringLiteral("打开文件夹")));
    QVERIFY(buttons.contains(QStringLiteral("确定")));
}

void TestQtDialogService::inputText()
{
    QWidget mainWindow;
    QtDialogService dialogs(&mainWindow);

    onNextDialog([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        QCOMPARE(input->labelText(), QStringLiteral("请输入模板名称"));
        QCOMPARE(input->textValue(), QStringLiteral("默认"));
        input->setTextValue(QStringLiteral("年会"));
        input->accept();
    });
    // Accepting returns the edited text. Rejecting returns std::nullopt, and the default value may
    // be omitted.
    QCOMPARE(dialogs.inputText(QStringLiteral("新建模板"), QStringLiteral("请输入模板名称"), QStringLiteral("默认")),
             std::optional<QString>(QStringLiteral("年会")));

    onNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QCOMPARE(dialogs.inputText(QStringLiteral("新建模板"), QStringLiteral("请输入模板名称")), std::nullopt);
}

void TestQtDialogService::pickColorSetsCustomColoursOnce()
{
    QWidget mainWindow;
    QtDialogService dialogs(&mainWindow);

    QColor shownInitial;
    onNextDialog([&](QWidget* dialog) {
        auto* colors = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(colors);
        shownInitial = colors->currentColor();
        colors->reject();
    });
    // Rejecting gives an invalid QColor. Passing true fills the custom colours first: slot 0 is
    // light blue, slot 1 is black, and the rest take the palette's button colour, checked here at
    // slots 2 and 15.
    QVERIFY(!dialogs.pickColor(QColor(10, 20, 30), true).isValid());
    QCOMPARE(shownInitial, QColor(10, 20, 30));
    QCOMPARE(QColorDialog::customColor(0), QColor(150, 200, 250));
    QCOMPARE(QColorDialog::customColor(1), QColor(0, 0, 0));
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    QCOMPARE(QColorDialog::customColor(2), buttonFace);
    QCOMPARE(QColorDialog::customColor(15), buttonFace);

    // The operator's own custom colours live on for the rest of the process.
    QColorDialog::setCustomColor(0, QColor(1, 2, 3));
    onNextDialog([](QWidget* dialog) {
        auto* colors = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(colors);
        colors->setCurrentColor(QColor(200, 0, 0));
        colors->accept();
    });
    // Passing false leaves the custom colours alone, so slot 0 keeps the value the operator set.
    QCOMPARE(dialogs.pickColor(QColor(10, 20, 30), false), QColor(200, 0, 0));
    QCOMPARE(QColorDialog::customColor(0), QColor(1, 2, 3));
}

void TestQtDialogService::saveFileProposesNameAndAddsSuffix()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QWidget mainWindow;
    QtDialogService dialogs(&mainWindow);

    QString proposed;
    QStringList filters;
    onNextDialog([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        proposed = files->selectedFiles().value(0);
        filters = files->nameFilters();
        // The chosen name has no suffix; the service adds ".csv" from the filter.
        files->selectFile(QStringLiteral("年会名单"));
        static_cast<QDialog*>(files)->accept();
    });
    const QString chosen = dialogs.saveFileName(QStringLiteral("导出文件"), QStringLiteral("CSV Files (*.csv)|*.csv"),
                                                dir.filePath(QStringLiteral("中奖名单.csv")));
    QCOMPARE(proposed, dir.filePath(QStringLiteral("中奖名单.csv")));
    QCOMPARE(filters, QStringList{QStringLiteral("CSV Files (*.csv)")});
    QCOMPARE(chosen, dir.filePath(QStringLiteral("年会名单.csv")));
}

void TestQtDialogService::saveFileAsksBeforeReplacing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("中奖名单.csv"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget mainWindow;
    QtDialogService dialogs(&mainWindow);

    // Declining the replacement keeps the dialog open; the operator then cancels.
    QString confirmation;
    onNextDialog([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        // The replace question opens from inside accept(), so its check is queued before accept is
        // called.
        onNextDialog([&](QWidget* box) {
            confirmation = qobject_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        static_cast<QDialog*>(files)->accept();
        // Declining leaves the file dialog open; the reject that follows makes saveFileName return
        // an empty string.
        QVERIFY(files->isVisible());
        files->reject();
    });
    QCOMPARE(dialogs.saveFileName(QStringLiteral("导出文件"), QStringLiteral("CSV Files (*.csv)|*.csv"), existing),
             QString());
    QVERIFY(confirmation.contains(QStringLiteral("中奖名单.csv")));

    // Agreeing returns the existing file.
    onNextDialog([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        onNextDialog([](QWidget* box) {
            // Answering Yes lets the accept go through, and the existing path is returned.
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(files)->accept();
    });
    QCOMPARE(dialogs.saveFileName(QStringLiteral("导出文件"), QStringLiteral("CSV Files (*.csv)|*.csv"), existing),
             existing);
}

void TestQtDialogService::openFileStartsAtGivenFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("名单.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget mainWindow;
    QtDialogService dialogs(&mainWindow);

    QString title;
    onNextDialog([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        title = files->windowTitle();
        static_cast<QDialog*>(files)->accept();
    });
    // The given file is preselected, so accepting returns it unchanged; the first argument becomes
    // the window title.
    QCOMPARE(dialogs.openFileName(QStringLiteral("打开文本"), QStringLiteral("文本文件(*.txt)|*.txt"), path), path);
    QCOMPARE(title, QStringLiteral("打开文本"));

    onNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    // Cancelling gives an empty string, not the starting file.
    QCOMPARE(dialogs.openFileName(QStringLiteral("打开文本"), QStringLiteral("文本文件(*.txt)|*.txt"), path), QString());
}

QTEST_MAIN(TestQtDialogService)
#include "tst_qtdialogservice.moc"
