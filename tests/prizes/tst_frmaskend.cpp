/*
 * Tests frmAskEnd, the dialog shown when every prize is drawn, on one home, database and settings
 * file shared by all cases. Before each case, init redraws ResultsFixture's prizes, which leaves
 * three winner rows including one forfeit. It also sets selJxid to 1, deletes History, and clears
 * the scripted dialogs and the printer jobs, so every case starts from the same state. openDialog
 * fixes the dialog's clock at restartTime so that backup file names can be predicted. Cases click
 * the picture buttons, script answers through ScriptedDialogService, and check signals, result
 * codes, the database and the files written.
 */
#include "AskEndButton.h"
#include "DrawRecord.h"
#include "IniFile.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordVerifier.h"
#include "RecordingPrinterService.h"
#include "ResultsFixture.h"
#include "ResultsReset.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "frmAskEnd.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Every dialog reads this fixed time, so each restart names its backup after the same minute.
const QDateTime restartTime(QDate(2027, 1, 22), QTime(22, 7));
}

class TestFrmAskEnd final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;
    MainSettings m_settings;
    ScriptedDialogService m_dialogs;
    RecordingPrinterService m_printer;

    std::unique_ptr<frmAskEnd> openDialog()
    {
        auto dialog = std::make_unique<frmAskEnd>(m_db, m_settings, m_home.path(), m_dialogs, m_printer);
        dialog->setClock([] { return restartTime; });
        dialog->show();
        return dialog;
    }

    static void clickPicture(frmAskEnd& dialog, const char* name)
    {
        // A missing button fails the test with its name; the failed QVERIFY2 returns only from
        // this helper.
        auto* button = dialog.findChild<AskEndButton*>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    int winnerRows()
    {
        QSqlQuery query(m_db.db());
        // Counts users with a prize ID or a nonzero status, so forfeited winners count too.
        query.exec(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE JxID <> '' OR UserStatus <> 0"));
        // Returns -1 when the query yields no row, so a failed query cannot pass as 0 or 3.
        return query.next() ? query.value(0).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
        QVERIFY(MainSettings::load(m_home.file("config.ini"), m_settings, nullptr));
    }

    void init()
    {
        QVERIFY(ResultsFixture::drawSomePrizes(m_db));
        // selJxid starts at 1 so that the restart can be seen to reset it to 0.
        QVERIFY(m_settings.set(m_home.file("config.ini"), QStringLiteral("selJxid"), QStringLiteral("1")));
        QDir(m_home.file("History")).removeRecursively();
        m_dialogs.clear();
        // A fresh recorder drops the jobs and routes of earlier cases.
        m_printer = RecordingPrinterService();
    }

    void layout()
    {
        auto dialog = openDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("系统提示"));
        QCOMPARE(dialog->size(), QSize(430, 248));
        auto* question = dialog->findChild<QLabel*>();
        QCOMPARE(question->text(), QStringLiteral("所有的奖项均已经抽取完毕,您的下一步骤操作是?"));
        QCOMPARE(question->pos(), QPoint(48, 23));
        const QList<AskEndButton*> pictures = dialog->findChildren<AskEndButton*>();
        QCOMPARE(pictures.size(), 4);
        const QStringList captions = {QStringLiteral("重新开始"), QStringLiteral("导出名单"), QStringLiteral("打印名单"),
                                      QStringLiteral("中奖回放")};
        for (int i = 0; i < 4; ++i) {
            // Buttons sit 80 px apart at y 66: x = 56, 136, 216 and 296, in the order findChildren
            // returns them.
            QCOMPARE(pictures.at(i)->pos(), QPoint(56 + 80 * i, 66));
            // Assistive tools find each picture button by the caption printed under it.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pictures.at(i));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), captions.at(i));
            // Each picture button must also offer the press action, not just a name.
            QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QCOMPARE(cancel->geometry(), QRect(328, 176, 81, 25));
    }

    void restartKeepsABackupAndEmptiesAllResults()
    {
        auto dialog = openDialog();
        QSignalSpy reset(dialog.get(), &frmAskEnd::resultsReset);
        m_dialogs.answerQuestion(true);
        clickPicture(*dialog, "imgRestart");

        QCOMPARE(m_dialogs.shown.size(), 1);
        QCOMPARE(m_dialogs.last()->kind, QStringLiteral("question"));
        QCOMPARE(m_dialogs.last()->title, QStringLiteral("重要提示"));
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("您确定要删除所有中奖信息,重新开始抽奖么?"));

        QFile backup(m_home.file("History/2027122227.tmp"));   // 2027 1 22 22 7
        QVERIFY2(backup.open(QIODevice::ReadOnly), qPrintable(backup.fileName()));
        const QString text = QString::fromUtf8(backup.readAll());
        // Backup lines hold the number, award, item, winner name with its spaces kept, and
        // department, each ending in CRLF; both wins of 甲 are present.
        QVERIFY(text.contains(QStringLiteral("1,二等奖,耳机, 甲 ,研发部\r\n")));
        QVERIFY(text.contains(QStringLiteral("3,一等奖,电脑, 甲 ,研发部\r\n")));

        QCOMPARE(winnerRows(), 0);   // forfeits cleared as well
        // selJxid is reset both in memory and in the main section of config.ini.
        QCOMPARE(m_settings.selJxid, 0);
        QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), m_home.file("config.ini")),
                 QStringLiteral("0"));
        QCOMPARE(reset.count(), 1);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(frmAskEnd::Restart));
        // The restart shows as the dialog's result code and as its choice.
        QCOMPARE(dialog->choice(), frmAskEnd::Restart);
    }

    void twoRestartsInOneMinuteKeepTwoBackups()
    {
        for (int run = 0; run < 2; ++run) {
            // The second run draws again, because the first restart emptied the results.
            if (run == 1)
                QVERIFY(ResultsFixture::drawSomePrizes(m_db));
            auto dialog = openDialog();
            m_dialogs.answerQuestion(true);
            clickPicture(*dialog, "imgRestart");
        }
        const QStringList backups = QDir(m_home.file("History")).entryList({QStringLiteral("*.tmp")}, QDir::Files,
                                                                          QDir::Name);
        // The second restart in the same minute adds -2; sorted by name, '-' comes before '.', so
        // the suffixed file is listed first.
        QCOMPARE(backups, (QStringList{QStringLiteral("2027122227-2.tmp"), QStringLiteral("2027122227.tmp")}));
        for (const QString& name : backups) {
            QFile backup(m_home.file("History/") + name);
            QVERIFY(backup.open(QIODevice::ReadOnly));
            QVERIFY(QString::fromUtf8(backup.readAll()).contains(QStringLiteral("一等奖,电脑, 甲 ,研发部")));
        }
        // With two backups taken, the next free name is -3.
        QCOMPARE(ResultsReset::unusedBackupPath(m_home.path(), restartTime),
                 m_home.file("History/2027122227-3.tmp"));
    }

    void restartRefusedChangesNothing()
    {
        auto dialog = openDialog();
        QSignalSpy reset(dialog.get(), &frmAskEnd::resultsReset);
        m_dialogs.answerQuestion(false);
        clickPicture(*dialog, "imgRestart");
        QCOMPARE(winnerRows(), 3);
        QCOMPARE(m_settings.selJxid, 1);
        // init deleted History, so the folder may not exist at all.
        QVERIFY(!QDir(m_home.file("History")).exists() || QDir(m_home.file("History")).isEmpty());
        QCOMPARE(reset.count(), 0);
        QVERIFY(dialog->isVisible());
    }

    void withoutBackupNothingIsErased()
    {
        // A file where the History folder belongs: the backup cannot be written.
        QFile blocker(m_home.file("History"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto dialog = openDialog();
        m_dialogs.answerQuestion(true);
        clickPicture(*dialog, "imgRestart");
        // The blocking file is removed so that later cases can create History again.
        QFile::remove(m_home.file("History"));

        QCOMPARE(m_dialogs.last()->title, QStringLiteral("错误"));
        QCOMPARE(winnerRows(), 3);
        QCOMPARE(m_settings.selJxid, 1);
        // After the error the dialog stays open and the results are untouched.
        QVERIFY(dialog->isVisible());
    }

    void exportAndPrintKeepTheDialogOpen()
    {
        auto dialog = openDialog();
        const QString path = m_home.file("record/终局.csv");
        m_dialogs.answerFile(path);
        clickPicture(*dialog, "imgExport");
        // The first entry recorded is the save-file dialog, with its title and filter.
        QCOMPARE(m_dialogs.shown.at(0).title, QStringLiteral("导出文件"));
        QCOMPARE(m_dialogs.shown.at(0).text, QStringLiteral("CSV Files (*.csv)|*.csv"));
        // The dialog proposes a file named after the winner list.
        QVERIFY(m_dialogs.lastProposedPath.endsWith(QStringLiteral("/中奖名单.csv")));
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("导出名单完毕"));
        QVERIFY(QFile::exists(path));

        clickPicture(*dialog, "imgPrint");
        QCOMPARE(m_printer.jobs.size(), 1);
        // Over the audience's screen: no preview, straight to the default printer.
        QCOMPARE(m_printer.routes, QList<PrinterService::Route>{PrinterService::Route::DefaultPrinter});
        QCOMPARE(m_dialogs.last()->text, QStringLiteral("打印完成!"));

        // A cancelled save dialog exports nothing.
        m_dialogs.clear();
        clickPicture(*dialog, "imgExport");
        // After the clear no file answer is scripted, so the save dialog returns nothing and no
        // completion message follows it.
        QCOMPARE(m_dialogs.shown.size(), 1);
        QVERIFY(dialog->isVisible());
        QCOMPARE(winnerRows(), 3);
    }

    void playbackAsksTheDrawScreenAndCloses()
    {
        auto dialog = openDialog();
        QSignalSpy playback(dialog.get(), &frmAskEnd::playbackRequested);
        clickPicture(*dialog, "imgPlay");
        QCOMPARE(playback.count(), 1);
        // Playback only emits the request and closes; the results are unchanged.
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->choice(), frmAskEnd::Playback);
        QCOMPARE(winnerRows(), 3);
    }

    void cancelLeavesEverything()
    {
        auto dialog = openDialog();
        QSignalSpy playback(dialog.get(), &frmAskEnd::playbackRequested);
        QSignalSpy reset(dialog.get(), &frmAskEnd::resultsReset);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(frmAskEnd::Cancel));
        // Cancel emits neither signal.
        QCOMPARE(playback.count() + reset.count(), 0);
        QCOMPARE(winnerRows(), 3);
        QVERIFY(m_dialogs.shown.isEmpty());
    }

    void pictureButtonActsOnRelease()
    {
        auto dialog = openDialog();
        QSignalSpy playback(dialog.get(), &frmAskEnd::playbackRequested);
        auto* button = dialog->findChild<AskEndButton*>(QStringLiteral("imgPlay"));
        QTest::mousePress(button, Qt::LeftButton);
        // Pressing only shows the button down; the action waits for the release.
        QVERIFY(button->isDown());
        QCOMPARE(playback.count(), 0);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(playback.count(), 1);
    }

    void picturesAreBuiltIn()
    {
        auto dialog = openDialog();
        for (AskEndButton* button : dialog->findChildren<AskEndButton*>()) {
            // Every picture button names an image file that exists and has a caption.
            QVERIFY2(QFile::exists(button->picture()), qPrintable(button->picture()));
            QVERIFY(!button->text().isEmpty());
        }
        // A screenshot is taken only when ORVANTA_SHOTS_DIR is set.
        const QString shots = qEnvironmentVariable("ORVANTA_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(dialog->grab().save(shots + QStringLiteral("/frmAskEnd.png")));
        }
    }

    // "公布种子": the seed joins the public record after a Yes naming the seal code, the record is saved where
    // the operator chose, and it now replays (exit status 0); a No changes nothing.
    void revealSeedEndsTheSealedDraw()
    {
        DrawRecord record(m_db);
        // The record is sealed before the dialog opens, and the seed is still unrevealed.
        QVERIFY(record.ensureSealed());
        std::optional<DrawRecord::Seal> seal;
        QVERIFY(record.seal(seal) && seal && !seal->revealed);
        auto dialog = openDialog();
        auto* reveal = dialog->findChild<QPushButton*>(QStringLiteral("cmdRevealSeed"));
        QVERIFY(reveal);
        QCOMPARE(reveal->text(), QStringLiteral("公布种子"));
        reveal->click();   // unanswered: No
        bool revealed = true;
        QVERIFY(record.isRevealed(revealed) && !revealed);
        // The question that was refused names the seal's code.
        QVERIFY(m_dialogs.texts().last().contains(seal->code));

        const QString path = m_home.file(QStringLiteral("record/公证记录-公布.jsonl"));
        m_dialogs.answerQuestion(true);
        // For the second click, Yes and a save path are both scripted.
        m_dialogs.answerFile(path);
        reveal->click();
        QVERIFY(record.isRevealed(revealed) && revealed);
        QVERIFY(m_dialogs.texts().last().startsWith(QStringLiteral("种子已公布，公证记录已导出到")));
        // Revealing the seed leaves the dialog open.
        QVERIFY(dialog->isVisible());
        const RecordVerifier::Result verdict = RecordVerifier::verifyFile(path);
        // Exit status 0 means the exported record replays.
        QCOMPARE(verdict.exitStatus(), 0);
        QVERIFY(verdict.lines.contains(QStringLiteral("核验通过")));
    }
};

QTEST_MAIN(TestFrmAskEnd)
#include "tst_frmaskend.moc"
