#include "DrawFixture.h"
#include "IniFile.h"
#include "frmAddJX.h"
#include "frmGiveUp.h"
#include "frmStart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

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

private:
    // Presses a Stage button that opens a modal dialog and lets drive work that dialog; false when none opened.
    template <typename Dialog>
    bool press(const QString& button, const std::function<void(Dialog&)>& drive)
    {
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            drive(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        f->stage.raise(QStringLiteral("btnclick"), button);
        QCoreApplication::processEvents();
        return opened;
    }
    void drawOneBatch();
    QList<qint64> winnersOf(qint64 prizeId);

    std::unique_ptr<DrawFixture> f;
    QPointer<frmStart> window;
};

void TestDrawPrizes::init()
{
    f = std::make_unique<DrawFixture>();
    QVERIFY(f->init());
    QVERIFY(QFile::copy(f->home.file(QStringLiteral("draw-test.jsk")), f->home.file(QStringLiteral("skin/draw-test.jsk"))));
    f->settings.selSkinName = QStringLiteral("draw-test");
    f->addParticipants(20);
    window = new frmStart(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    window->show();
}

void TestDrawPrizes::cleanup()
{
    delete window.data();
    f.reset();
}

void TestDrawPrizes::drawOneBatch()
{
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    f->stage.raise(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStop"));
    f->stage.raise(QStringLiteral("stoplucksub"));
}

QList<qint64> TestDrawPrizes::winnersOf(qint64 prizeId)
{
    QList<qint64> ids;
    QSqlQuery query(f->db.db());
    query.prepare(QStringLiteral("SELECT ID FROM UserList WHERE instr(JxID, ?) > 0 ORDER BY ID"));
    query.addBindValue(QStringLiteral("|%1|").arg(prizeId));
    query.exec();
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

void TestDrawPrizes::forfeitingTwoOfFiveFreesTwoPlaces()
{
    const qint64 first = f->addPrize(QStringLiteral("一等奖"), 5, 1, 1, 1);
    const qint64 second = f->addPrize(QStringLiteral("普惠奖"), 18, 1, 2, 0);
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
            forfeited << list->topLevelItem(row)->data(0, Qt::UserRole).toString().chopped(1).toLongLong();
        }
        f->dialogs.answerQuestion(true);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdDelLuck"))->click();
    }));
    QCOMPARE(forfeited.size(), 2);
    QCOMPARE(winnersOf(first).size(), 3);
    // The screen reloads the prize with its buttons reset and the blocks hidden: two places to draw.
    QCOMPARE(window->engine().currentPrizeId(), first);
    QCOMPARE(window->engine().batchSize(), 2);
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("changBtn")), QStringLiteral("defulte"));
    QCOMPARE(f->stage.lastValueOf(QStringLiteral("vbShowBlock")), QStringLiteral("false"));
    QVERIFY(f->stage.lastValueOf(QStringLiteral("vbLoadJx")).contains(QStringLiteral("一等奖|5|1|2|")));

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
    const qint64 prize = f->addPrize(QStringLiteral("三等奖"), 10, 3, 1, 1);
    QVERIFY(window->loadJx(prize, true));
    QList<int> sizes;
    for (int i = 0; i < 3; ++i) {
        sizes << window->engine().batchSize();
        drawOneBatch();
    }
    QCOMPARE(sizes, (QList<int>{3, 3, 4}));
    QCOMPARE(window->engine().batchSize(), 0);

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
    f->addPrize(QStringLiteral("一"), 4, 2, 1);
    const qint64 other = f->addPrize(QStringLiteral("二"), 4, 2, 2);
    QVERIFY(window->loadJx(1, true));
    drawOneBatch();   // prize 1 halfway
    QVERIFY(press<frmAddJX>(QStringLiteral("btnAdd"), [](frmAddJX& dialog) {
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
    f->addPrize(QStringLiteral("一"), 4, 2, 1);
    QVERIFY(window->loadJx(1, true));
    QVERIFY(press<frmAddJX>(QStringLiteral("btnAdd"), [](frmAddJX& dialog) {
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
    QVERIFY(f->stage.lastValueOf(QStringLiteral("vbLoadJx")).startsWith(QStringLiteral("老板加码奖|5|2|5|现金红包|")));
    drawOneBatch();
    QCOMPARE(window->engine().batchSize(), 3);
}

void TestDrawPrizes::notWhileNamesScroll()
{
    f->addPrize(QStringLiteral("一"), 4, 1, 1);
    QVERIFY(window->loadJx(1, true));
    f->stage.raise(QStringLiteral("btnclick"), QStringLiteral("btnStart"));
    QCOMPARE(window->engine().drawState(), DrawEngine::Drawing);
    QVERIFY(!press<frmAddJX>(QStringLiteral("btnAdd"), [](frmAddJX&) {}));
    QVERIFY(!press<frmGiveUp>(QStringLiteral("btnGiveUp"), [](frmGiveUp&) {}));
    QCOMPARE(window->engine().drawState(), DrawEngine::Drawing);
}

QTEST_MAIN(TestDrawPrizes)
#include "tst_drawprizes.moc"
