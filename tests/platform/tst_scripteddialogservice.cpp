/*
 * Checks the scripted dialog service. With nothing scripted, every dialog declines. Queued answers
 * are handed out in the order the dialogs are called. Every call is recorded in shown with its
 * kind, title, text and icon, whether or not it was answered, and the tests inspect those records
 * afterwards.
 */
#include "ScriptedDialogService.h"

#include <QtTest>

// The double every window test relies on: unscripted dialogs must answer No or cancel.
class TestScriptedDialogService final : public QObject
{
    Q_OBJECT

private slots:
    void unscriptedDialogsDecline();
    void answersFollowTheScriptInOrder();
};

void TestScriptedDialogService::unscriptedDialogsDecline()
{
    ScriptedDialogService dialogs;
    // Nothing is queued, so ask returns false. Its record gets the default question title checked
    // below.
    QVERIFY(!dialogs.ask(QStringLiteral("确定要删除吗？")));
    QCOMPARE(dialogs.openFileName(QStringLiteral("打开"), QStringLiteral("*.txt")), QString());
    QCOMPARE(dialogs.saveFileName(QStringLiteral("导出文件"), QStringLiteral("CSV Files (*.csv)|*.csv"),
                                  QStringLiteral("/tmp/中奖名单.csv")),
             QString());
    QCOMPARE(dialogs.existingFolder(QStringLiteral("选择文件夹")), QString());
    QCOMPARE(dialogs.inputText(QStringLiteral("新建"), QStringLiteral("名称")), std::nullopt);
    QVERIFY(!dialogs.pickColor(Qt::red, true).isValid());

    // The proposed save path is recorded even though the answer was empty, so a test can check
    // what a window offered.
    QCOMPARE(dialogs.lastProposedPath, QStringLiteral("/tmp/中奖名单.csv"));
    QCOMPARE(dialogs.shown.size(), 6);
    QCOMPARE(dialogs.shown.at(0).kind, QStringLiteral("question"));
    QCOMPARE(dialogs.shown.at(0).title, QStringLiteral("提示"));
    // Index 2 is the saveFileName call. Its record's text holds the filter string, not the title.
    QCOMPARE(dialogs.shown.at(2).text, QStringLiteral("CSV Files (*.csv)|*.csv"));
}

void TestScriptedDialogService::answersFollowTheScriptInOrder()
{
    ScriptedDialogService dialogs;
    dialogs.answerQuestion(true);
    dialogs.answerQuestion(false);
    dialogs.answerFile(QStringLiteral("/a.txt"));
    dialogs.answerFile(QStringLiteral("/b.csv"));
    dialogs.answerInput(QStringLiteral("年会"));
    dialogs.answerColor(QColor(1, 2, 3));

    // error takes no answer but is still recorded, which is why it appears first in shown with the
    // Critical icon and the title 错误.
    dialogs.error(QStringLiteral("磁盘已满"));
    QVERIFY(dialogs.ask(QStringLiteral("一")));
    QVERIFY(!dialogs.ask(QStringLiteral("二")));
    // Two answers were queued for three questions. Once the question queue is empty, ask falls
    // back to false.
    QVERIFY(!dialogs.ask(QStringLiteral("三")));
    // openFileName and saveFileName draw from one shared file queue in call order, so the first
    // gets /a.txt and the second /b.csv.
    QCOMPARE(dialogs.openFileName(QStringLiteral("打开"), QString()), QStringLiteral("/a.txt"));
    QCOMPARE(dialogs.saveFileName(QStringLiteral("保存"), QString()), QStringLiteral("/b.csv"));
    QCOMPARE(dialogs.inputText(QStringLiteral("新建"), QStringLiteral("名称")), std::optional<QString>(QStringLiteral("年会")));
    QCOMPARE(dialogs.pickColor(Qt::red, false), QColor(1, 2, 3));

    QCOMPARE(dialogs.shown.first().icon, DialogService::Icon::Critical);
    QCOMPARE(dialogs.shown.first().title, QStringLiteral("错误"));
    QCOMPARE(dialogs.texts().mid(0, 4),
             QStringList({QStringLiteral("磁盘已满"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}));
    QCOMPARE(dialogs.last()->kind, QStringLiteral("color"));
}

QTEST_MAIN(TestScriptedDialogService)
#include "tst_scripteddialogservice.moc"
