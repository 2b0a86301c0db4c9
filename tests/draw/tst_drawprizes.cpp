/*
 * Drives the draw window's "btnAdd" and "btnGiveUp" buttons and the prize checks, with the real
 * engine on a recording Stage and modal dialogs filled in by code. Buttons that open a modal
 * dialog go through press, which queues a zero-delay timer; the timer finds the active modal
 * widget inside the dialog's event loop, fills it in and closes it if needed. Each test adds
 * prizes, opens one with loadJx or defulteJx, and draws batches with drawOneBatch. It then checks
 * the engine's current prize and batch size, the values recorded on the stage and the winners
 * stored in the database.
 */
#include "DrawInProgress.h"
#include "IniFile.h"
#include "RecordingStage.h"
#include "WinnersExport.h"
#include "frmAddJP.h"
#include "frmAddJX.h"
#include "frmGiveUp.h"
#include "frmJP.h"
#include "frmStart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <limits>

// The draw screen's "btnAdd" and "btnGiveUp" with the real engine on a recording Stage: the supplementary
// prize becomes the current prize with its batches worked out again, and forfeited places are drawn again
// while the forfeited never are.
class TestDrawPrizes final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void forfeitingTwoOfFiveFreesTwoPlaces();
    void topUpOfAFullPrizeGivesTheNextBatch();
    void topUpMakesThePrizeCurrent();
    void newPrizeBecomesCurrent();
    void notWhileNamesScroll();
    void eveningWalkThrough();
    void countOutOfRangeIsRefusedByName_data();
    void countOutOfRangeIsRefusedByName();

private:
    // Presses a Stage button that opens a modal dialog and lets drive work that dialog; false when none opened.
    template <typename Dialog>
    bool press(const QString& button, const std::function<void(Dialog&)>& drive)
    {
        // The timer is queued before the button is raised. It fires inside the modal dialog's own
        // event loop, while the dialog is the active modal widget.
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            drive(*dialog);
            // A dialog still open after drive is rejected, so its exec returns and the raise below
            // can finish.
            if (dialog->isVisible())
                dialog->reject();
        });
        f->stage.raise(QStringLiteral("btnclick"), button);
        // When no dialog opened, the queued lambda runs here, while opened and drive still exist,
        // and finds no modal widget, so press returns false.
        QCoreApplication::processEvents();
        return opened;
    }
    // Used when the code under test opens the dialog itself. drive is captured by value because
    // the lambda runs after this call returns, and context ties the timer to that object's
    // lifetime.
    template <typename Dialog>
    static void whenModal(QObject* context, const std::function<void(Dialog&)>& drive)
    {
        QTimer::singleShot(0, context, [drive] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
                drive(*dialog);
        });
    }
    void drawOneBatch();
    QList<qint64> winnersOf(qint64 prizeId);

    std::unique_ptr<DrawInProgress> f;
    QPointer<frmStart> window;
};

// Every test starts with 20 participants on the draw-test skin and the window already shown.
void TestDrawPrizes::init()
{
    f = std::make_unique<DrawInProgress>();
    QVERIFY(f->init());
    QVERIFY(QFile::copy(f->home.file(QStringLiteral("draw-test.jsk")), f->home.file(QStringLiteral("skin/draw-test.jsk"))));
    f->settings.selSkinName = QStringLiteral("draw-test");
    f->addParticipants(20);
    window = new frmStart(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    window->show();
    QVERIFY(window->engine().record().declinePublicNumber());   // drawn without a public number
}

void TestDrawPrizes::cleanup()
{
    delete window.data();
    f.reset();
}

// One full draw: Start, confirm the blocks, Stop, then the stage's "stoplucksub" that ends the
// stop, in that order.
void TestDrawPrizes::drawOneBatch()
{
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    f->stage.raise(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    f->stage.raise(QStringLiteral("stoplucksub"));
}

// Every value lies outside 1 to 999999, from the largest qint64 down to 0 and -1, plus one JXGroup
// case.
void TestDrawPrizes::countOutOfRangeIsRefusedByName_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<qint64>("value");
    QTest::newRow("JXNum 2^63-1") << QStringLiteral("JXNum") << std::numeric_limits<qint64>::max();
    QTest::newRow("JXNum 2,147,483,647") << QStringLiteral("JXNum") << qint64(2147483647);
    QTest::newRow("JXNum 1,000,000") << QStringLiteral("JXNum") << qint64(1000000);
    QTest::newRow("JXNum 0") << QStringLiteral("JXNum") << qint64(0);
    QTest::newRow("JXNum -1") << QStringLiteral("JXNum") << qint64(-1);
    QTest::newRow("JXGroup 2,147,483,647") << QStringLiteral("JXGroup") << qint64(2147483647);
}

// A count that the prize dialogs never write (edited in the file by another tool) is refused with a message
// naming the prize, on opening the prize and on Start; nothing is drawn, nothing shows "-1".
void TestDrawPrizes::countOutOfRangeIsRefusedByName()
{
    QFETCH(QString, column);
    QFETCH(qint64, value);
    // A valid prize of 5 in 1 batch, whose count is then overwritten directly in the table.
    const qint64 id = f->addPrize(QStringLiteral("幸运大奖"), 5, 1);
    QVERIFY(f->exec(QStringLiteral("UPDATE JPList SET %1 = ? WHERE ID = ?").arg(column), {value, id}));
    f->dialogs.clear();
    f->stage.clear();

    // Opening the prize has to fail with one critical message that names the prize in quotes, the
    // stored value and the allowed range 1～999999, and it must send no "vbLoadJx".
    QVERIFY(!window->loadJx(id, true));
    QCOMPARE(f->dialogs.shown.size(), 1);
    const QString text = f->dialogs.last()->text;
    QCOMPARE(f->dialogs.last()->icon, DialogService::Icon::Critical);
    QVERIFY2(text.contains(QStringLiteral("“幸运大奖”")) && text.contains(QString::number(value))
                 && text.contains(QStringLiteral("1～999999")), qPrintable(text));
    QVERIFY(f->stage.valuesOf(QStringLiteral("vbLoadJx")).isEmpty());

    // Start shows the same message a second time and draws nothing, and the prize keeps 0 winners.
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    QCOMPARE(f->dialogs.shown.size(), 2);
    QCOMPARE(f->dialogs.last()->text, text);
    QVERIFY(f->stage.valuesOf(QStringLiteral("vbndluck")).isEmpty());
    QCOMPARE(f->winnerCount(id), 0);
}

QList<qint64> TestDrawPrizes::winnersOf(qint64 prizeId)
{
    QList<qint64> ids;
    QSqlQuery query(f->db.db());
    // JxID stores prize IDs between pipes, so searching for "|2|" does not also match prize 12.
    query.prepare(QStringLiteral("SELECT ID FROM UserList WHERE instr(JxID, ?) > 0 ORDER BY ID"));
    query.addBindValue(QStringLiteral("|%1|").arg(prizeId));
    query.exec();
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

void TestDrawPrizes::forfeitingTwoOfFiveFreesTwoPlaces()
{
    // 5 places in one batch, so the single draw fills the prize and leaves a batch size of 0.
    const qint64 first = f->addPrize({.name = QStringLiteral("一等奖"), .winners = 5, .batches = 1, .order = 1,
                                      .isReLuck = 1});
    const qint64 second = f->addPrize({.name = QStringLiteral("普惠奖"), .winners = 18, .batches = 1, .order = 2});
    QVERIFY(window->loadJx(first, true));
    drawOneBatch();
    const QList<qint64> winners = winnersOf(first);
    QCOMPARE(winners.size(), 5);
    QCOMPARE(window->engine().batchSize(), 0);

    QSet<qint64> forfeited;
    QVERIFY(press<frmGiveUp>(QStringLiteral("btnGiveUp"), [&](frmGiveUp& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("lstUser"));
        QCOMPARE(list->topLevelItemCount(), 5);
        for (int row : {1, 3}) {
            list->topLevelItem(row)->setCheckState(0, Qt::Checked);
            // The item's data is a string whose final character is dropped before it is read as
            // the participant ID.
            forfeited << list->topLevelItem(row)->data(0, Qt::UserRole).toString().chopped(1).toLongLong();
        }
        f->dialogs.answerQuestion(true);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdDelLuck"))->click();
    }));
    QCOMPARE(forfeited.size(), 2);
    // Forfeiting two of five leaves three winners.
    QCOMPARE(winnersOf(first).size(), 3);
    // The screen reloads the prize with its buttons reset and the blocks hidden: two places to draw.
    QCOMPARE(window->engine().currentPrizeId(), first);
    QCOMPARE(window->engine().batchSize(), 2);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("defulte"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbShowBlock")), QStringLiteral("false"));
    // The reloaded value reads 5, 1, then 2: two places still to draw.
    QVERIFY(f->stage.lastValueOf(QStringLiteral("vbLoadJx")).contains(QStringLiteral("一等奖|5|1|2|")));

    // The second draw fills the two freed places without picking either forfeited participant.
    drawOneBatch();
    const QList<qint64> after = winnersOf(first);
    QCOMPARE(after.size(), 5);
    for (qint64 id : after)
        QVERIFY(!forfeited.contains(id));
    QCOMPARE(window->engine().batchSize(), 0);

    // A prize open to everybody draws all 18 others and never the forfeited.
    QVERIFY(window->loadJx(second, true));
    drawOneBatch();
    const QList<qint64> everybody = winnersOf(second);
    QCOMPARE(everybody.size(), 18);
    for (qint64 id : everybody)
        QVERIFY(!forfeited.contains(id));
}

void TestDrawPrizes::topUpOfAFullPrizeGivesTheNextBatch()
{
    // 10 in 3 batches gives batches of 3, 3 and the remainder 4.
    const qint64 prize = f->addPrize({.name = QStringLiteral("三等奖"), .winners = 10, .batches = 3, .order = 1,
                                      .isReLuck = 1});
    QVERIFY(window->loadJx(prize, true));
    QList<int> sizes;
    for (int i = 0; i < 3; ++i) {
        sizes << window->engine().batchSize();
        drawOneBatch();
    }
    QCOMPARE(sizes, (QList<int>{3, 3, 4}));
    QCOMPARE(window->engine().batchSize(), 0);

    // Adding 2 places to the full prize raises JXNum from 10 to 12, keeps it current and offers
    // one batch of 2.
    QVERIFY(press<frmAddJX>(QStringLiteral("btnAdd"), [](frmAddJX& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("txtNum"))->setText(QStringLiteral("2"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    }));
    QCOMPARE(f->value(QStringLiteral("SELECT JXNum FROM JPList WHERE ID = ?"), {prize}).toInt(), 12);
    QCOMPARE(window->engine().currentPrizeId(), prize);
    QCOMPARE(window->engine().batchSize(), 2);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("defulte"));
    drawOneBatch();
    QCOMPARE(winnersOf(prize).size(), 12);
}

void TestDrawPrizes::topUpMakesThePrizeCurrent()
{
    f->addPrize({.name = QStringLiteral("一"), .winners = 4, .batches = 2, .order = 1});
    const qint64 other = f->addPrize({.name = QStringLiteral("二"), .winners = 4, .batches = 2, .order = 2});
    // Prize ID 1 is the first prize added in this test.
    QVERIFY(window->loadJx(1, true));
    drawOneBatch();   // prize 1 halfway
    QVERIFY(press<frmAddJX>(QStringLiteral("btnAdd"), [](frmAddJX& dialog) {
        // Index 1 in the combo chooses the second prize. Its 4 places plus 2 give 6, and in 2
        // batches that is 3 each.
        dialog.findChild<QComboBox*>(QStringLiteral("ComboJX"))->setCurrentIndex(1);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtNum"))->setText(QStringLiteral("2"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    }));
    QCOMPARE(window->engine().currentPrizeId(), other);
    // 6 places in 2 batches: 3 each.
    QCOMPARE(window->engine().batchSize(), 3);
    QCOMPARE(window->engine().drawState(), DrawEngine::Idle);
}

void TestDrawPrizes::newPrizeBecomesCurrent()
{
    f->addPrize({.name = QStringLiteral("一"), .winners = 4, .batches = 2, .order = 1});
    QVERIFY(window->loadJx(1, true));
    QVERIFY(press<frmAddJX>(QStringLiteral("btnAdd"), [](frmAddJX& dialog) {
        // The second tab of the dialog creates a new prize rather than topping up an existing one.
        dialog.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtJxName"))->setText(QStringLiteral("老板加码奖"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtJxNum"))->setText(QStringLiteral("5"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtJxGroup"))->setText(QStringLiteral("2"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtJpName"))->setText(QStringLiteral("现金红包"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    }));
    QCOMPARE(window->engine().currentPrizeId(), 2);
    QCOMPARE(window->engine().currentPrize().orderNum, 2);
    // 5 in 2 batches: 2 (halves to even), then the rest, 3.
    QCOMPARE(window->engine().batchSize(), 2);
    // The loaded value starts with the name, 5, 2, the 5 places still open and the item.
    QVERIFY(f->stage.lastValueOf(QStringLiteral("vbLoadJx")).startsWith(QStringLiteral("老板加码奖|5|2|5|现金红包|")));
    drawOneBatch();
    QCOMPARE(window->engine().batchSize(), 3);
}

void TestDrawPrizes::notWhileNamesScroll()
{
    f->addPrize({.name = QStringLiteral("一"), .winners = 4, .batches = 1, .order = 1});
    QVERIFY(window->loadJx(1, true));
    // With names scrolling, neither button may open its dialog, so press returns false and the
    // state stays Drawing.
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    QCOMPARE(window->engine().drawState(), DrawEngine::Drawing);
    QVERIFY(!press<frmAddJX>(QStringLiteral("btnAdd"), [](frmAddJX&) {}));
    QVERIFY(!press<frmGiveUp>(QStringLiteral("btnGiveUp"), [](frmGiveUp&) {}));
    QCOMPARE(window->engine().drawState(), DrawEngine::Drawing);
}

// As an organiser would: four prizes with pictures set up in the prize settings, the draw run to the end
// with one winner forfeited and a prize added on stage, then the winners exported.
void TestDrawPrizes::eveningWalkThrough()
{
    const QStringList awards = {"特等奖", "一等奖", "二等奖", "三等奖"};
    const QStringList items = {"汽车", "电脑", "耳机", "水杯"};
    {
        // The prize settings dialog gets its own recording stage, so its preview calls stay off
        // the draw window's stage.
        RecordingStage preview;
        frmJP prizes(f->db, f->settings, f->home.path(), f->dialogs, &preview);
        prizes.show();
        for (int i = 0; i < 4; ++i) {
            const QString picture = f->home.file(QStringLiteral("gift%1.png").arg(i));
            QVERIFY(QImage(16, 16, QImage::Format_RGB32).save(picture));
            // Each prize gets 1 to 4 places in one batch, so 10 places in all. The picture is
            // picked through a faked file answer before the prize is added.
            whenModal<frmAddJP>(this, [&, i, picture](frmAddJP& dialog) {
                dialog.findChild<QLineEdit*>(QStringLiteral("txtJxName"))->setText(awards[i]);
                dialog.findChild<QLineEdit*>(QStringLiteral("txtJxNum"))->setText(QString::number(i + 1));
                dialog.findChild<QLineEdit*>(QStringLiteral("txtJxGroup"))->setText(QStringLiteral("1"));
                dialog.findChild<QLineEdit*>(QStringLiteral("txtJpName"))->setText(items[i]);
                f->dialogs.answerFile(picture);
                dialog.findChild<QAbstractButton*>(QStringLiteral("toolPick"))->click();
                dialog.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
            });
            prizes.addPrize();
        }
        // The smallest prize is drawn last: 特等奖 moves from the top to the bottom.
        prizes.rdJXLst(QStringLiteral("K1"));
        for (int i = 0; i < 3; ++i)
            prizes.moveDown();
        auto* list = prizes.findChild<QTreeWidget*>(QStringLiteral("lstJX"));
        QCOMPARE(list->topLevelItemCount(), 4);
        QCOMPARE(list->topLevelItem(3)->text(2), QStringLiteral("特等奖"));
        QCOMPARE(list->topLevelItem(3)->text(6), QStringLiteral("Photos/JP1.png"));
    }
    // The picked pictures are stored as Photos/JP followed by each prize's ID.
    for (int id = 1; id <= 4; ++id)
        QVERIFY(QFile::exists(f->home.file(QStringLiteral("Photos/JP%1.png").arg(id))));

    QSignalSpy finished(window.data(), &frmStart::allPrizesDrawn);
    window->defulteJx(true);
    QCOMPARE(window->engine().currentPrize().jxName, QStringLiteral("一等奖"));
    drawOneBatch();
    QCOMPARE(winnersOf(2).size(), 2);
    // One winner is absent.
    QVERIFY(press<frmGiveUp>(QStringLiteral("btnGiveUp"), [&](frmGiveUp& dialog) {
        dialog.findChild<QTreeWidget*>(QStringLiteral("lstUser"))->topLevelItem(0)->setCheckState(0, Qt::Checked);
        f->dialogs.answerQuestion(true);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdDelLuck"))->click();
    }));
    QCOMPARE(window->engine().batchSize(), 1);
    // The boss adds a prize on stage.
    QVERIFY(press<frmAddJX>(QStringLiteral("btnAdd"), [](frmAddJX& dialog) {
        dialog.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtJxName"))->setText(QStringLiteral("董事长特别奖"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtJxNum"))->setText(QStringLiteral("2"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtJxGroup"))->setText(QStringLiteral("1"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtJpName"))->setText(QStringLiteral("红包"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    }));
    QCOMPARE(window->engine().currentPrize().jxName, QStringLiteral("董事长特别奖"));

    // Start and Stop until every prize is full; a full prize moves on by itself at Start.
    for (int presses = 0; finished.isEmpty() && presses < 40; ++presses)
        drawOneBatch();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(winnersOf(2).size(), 2);
    // 10 planned places plus the 2 added gives 12 winners; the forfeited participant has
    // UserStatus 1.
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE UserStatus = 3")).toInt(), 12);
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM UserList WHERE UserStatus = 1")).toInt(), 1);

    const QString csv = f->home.file(QStringLiteral("record/winners.csv"));
    QVERIFY(WinnersExport::exportWinners(f->db, f->dialogs, f->home.path(), csv, true));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // One header line plus one line per winner, each ending in CRLF.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 1 + 12);
    QVERIFY(text.contains(QStringLiteral("董事长特别奖")));
    QVERIFY(text.contains(QStringLiteral("特等奖")));
}

QTEST_MAIN(TestDrawPrizes)
#include "tst_drawprizes.moc"
