/*
 * Tests EventTransfer, which exports a home as a zip event package and imports one at start-up.
 * initTestCase exports a single package from a source home whose config.ini gets an extra [event]
 * section, and every later test imports that package. The imported config.ini is compared with the
 * source's to tell whether an import replaced the event. The scripted dialog service supplies the
 * save-file path and yes/no answers and records each dialog; init() clears it before every test.
 */
#include "EventPackage.h"
#include "EventTransfer.h"
#include "HomeFolder.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives an empty array when the file cannot be opened.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The operator's side of the event package: --import-event at start-up and the main window's 导出活动.
class TestEventTransfer final : public QObject
{
    Q_OBJECT

private:
    TestHome m_source;
    QTemporaryDir m_work;
    QString m_package;
    ScriptedDialogService m_dialogs;

private slots:
    void initTestCase()
    {
        QVERIFY(m_source.isValid());
        // The added [event] section makes the source's config.ini different from a fresh home's,
        // so a replaced event can be recognized.
        QVERIFY(writeFile(m_source.file("config.ini"), readFile(m_source.file("config.ini")) + "\n[event]\nname=源活动\n"));
        m_package = m_work.filePath("活动.zip");
        m_dialogs.answerFile(m_package);
        EventTransfer::exportFromMain(m_source.path(), m_dialogs, nullptr);
        // Two dialogs: the save-file prompt, whose text carries the "*.zip" filter, and the
        // message that the export succeeded.
        QCOMPARE(m_dialogs.shown.size(), 2);
        QCOMPARE(m_dialogs.shown.at(0).title, QStringLiteral("导出活动"));
        QCOMPARE(m_dialogs.shown.at(0).text, QStringLiteral("活动包 (*.zip)|*.zip"));
        QVERIFY(m_dialogs.shown.at(1).text.startsWith(QStringLiteral("活动已导出到")));
        QVERIFY(QFile::exists(m_package));
    }

    void init() { m_dialogs.clear(); }

    void arguments()
    {
        // The path is accepted both as a separate argument after --import-event and joined with
        // "=".
        QCOMPARE(EventTransfer::importArgument({"orvanta-draw", "--home", "/h", "--import-event", "/p/a.zip"}),
                 QStringLiteral("/p/a.zip"));
        QCOMPARE(EventTransfer::importArgument({"orvanta-draw", "--import-event=/p/b.zip"}), QStringLiteral("/p/b.zip"));
        QVERIFY(EventTransfer::importArgument({"orvanta-draw", "--home", "/h"}).isEmpty());
        QVERIFY(EventTransfer::replaceConfirmed({"orvanta-draw", "--replace-event"}));
        QVERIFY(!EventTransfer::replaceConfirmed({"orvanta-draw"}));
    }

    void emptyHomeIsFilledWithoutAQuestion()
    {
        // A folder that does not exist yet counts as an empty home: it is filled with only the
        // closing message, and no question is asked.
        const QString home = m_work.filePath("new/");
        QVERIFY(EventTransfer::importAtStart(home, m_package, false, m_dialogs));
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown.at(0).text, QStringLiteral("活动已导入。"));
        QCOMPARE(readFile(home + "config.ini"), readFile(m_source.file("config.ini")));
    }

    void eventIsReplacedOnlyAfterYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void eventIsReplacedOnlyAfterYes()
    {
        QFETCH(bool, yes);
        TestHome home;
        const QByteArray own = readFile(home.file("config.ini"));
        m_dialogs.answerQuestion(yes);
        // The return value follows the answer. After No, config.ini keeps its own content; after
        // Yes, it equals the source's, and a message says where the old event was saved.
        QCOMPARE(EventTransfer::importAtStart(home.path(), m_package, false, m_dialogs), yes);
        QCOMPARE(m_dialogs.shown.at(0).kind, QStringLiteral("question"));
        QCOMPARE(readFile(home.file("config.ini")), yes ? readFile(m_source.file("config.ini")) : own);
        if (yes)
            QVERIFY(m_dialogs.shown.last().text.contains(QStringLiteral("原来的活动已保存为")));
    }

    void damagedPackageIsReportedAndTheEventKept()
    {
        TestHome home;
        const QByteArray own = readFile(home.file("config.ini"));
        const QString damaged = m_work.filePath("damaged.zip");
        QByteArray bytes = readFile(m_package);
        // Cutting the package to half its size damages it. The third argument is true, so no
        // question is asked and the error is the only dialog.
        bytes.truncate(bytes.size() / 2);
        QVERIFY(writeFile(damaged, bytes));
        QVERIFY(!EventTransfer::importAtStart(home.path(), damaged, true, m_dialogs));
        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.shown.at(0).title, QStringLiteral("错误"));
        QVERIFY(m_dialogs.shown.at(0).text.startsWith(QStringLiteral("活动包未能导入，当前活动没有改变。")));
        QCOMPARE(readFile(home.file("config.ini")), own);
    }
};

QTEST_MAIN(TestEventTransfer)
#include "test_eventTransfer.moc"
