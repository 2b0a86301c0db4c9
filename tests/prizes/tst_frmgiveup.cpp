/*
 * Checks the forfeit dialog against a database seeded per test. init creates a PrizeWindowFixture
 * with prizes 3 and 7, and each test adds participants whose JxID holds |id| tokens for those
 * prizes. Only then does open() build and show the dialog, so the list reflects that seed. The
 * private helpers reach widgets by object name, so tests click and read them as an operator would.
 * Questions are answered through answerQuestion, and with none scripted the tests expect No. One
 * test reads the file through a second connection to show the forfeit was committed.
 */
#include "PrizeWindowFixture.h"
#include "frmGiveUp.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

// The forfeit dialog: who is listed, pages, the literal search, ticking and the forfeit itself.
class TestFrmGiveUp final : public QObject
{
    Q_OBJECT
private slots:
    // Building a fresh fixture for every test keeps rows from one test out of the next. Prize ids
    // 3 and 7 are the ids the participants' JxID tokens name, and their names fill the prize
    // column.
    void init();
    void cleanup();
    void listsEveryResultNewestFirst();
    void showsWhetherAWinnerCheckedIn();
    void pagesOfFifty();
    void searchIsLiteral_data();
    void searchIsLiteral();
    void searchWithoutMatch();
    void forfeitNeedsATickAndAYes();
    void forfeitIsStoredAtOnce();
    void controlsCarryTheirNames();
    void picture();

private:
    // The list is read right after this call, so participants and check-ins must be inserted
    // before it.
    void open();
    QTreeWidget* list() { return child<QTreeWidget>(*m_dialog, "lstUser"); }
    QString info() { return child<QLabel>(*m_dialog, "labInfo")->text(); }
    QPushButton* button(const char* name) { return child<QPushButton>(*m_dialog, name); }
    // Typing alone does not filter; the find click runs the query. An empty key brings back the
    // full list, which searchWithoutMatch relies on.
    void search(const QString& text)
    {
        child<QLineEdit>(*m_dialog, "txtKey")->setText(text);
        button("cmdFind")->click();
    }
    // Column 2 holds the participant name. Collecting it in row order lets a test compare both
    // order and membership in one step.
    QStringList names();

    std::unique_ptr<PrizeWindowFixture> f;
    std::unique_ptr<frmGiveUp> m_dialog;
};

void TestFrmGiveUp::init()
{
    f = std::make_unique<PrizeWindowFixture>();
    QVERIFY(f->init());
    f->addPrize({.id = 3, .name = QStringLiteral("三等奖"), .winners = 3, .order = 1});
    f->addPrize({.id = 7, .name = QStringLiteral("一等奖"), .winners = 3, .order = 2});
}

void TestFrmGiveUp::cleanup()
{
    // The dialog was built from the fixture's db and dialogs, so it is released first.
    m_dialog.reset();
    f.reset();
}

void TestFrmGiveUp::open()
{
    m_dialog = std::make_unique<frmGiveUp>(f->db, f->dialogs);
    m_dialog->show();
}

QStringList TestFrmGiveUp::names()
{
    QStringList texts;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        texts << list()->topLevelItem(i)->text(2);
    return texts;
}

void TestFrmGiveUp::listsEveryResultNewestFirst()
{
    // Status 3 with prizes, status 1 with 无, no result at all, and status 2 cover the four cases.
    // The padded name " 甲 " is expected back trimmed.
    f->addParticipant({.id = 1, .name = QStringLiteral(" 甲 "), .jxId = QStringLiteral("|3||7|"), .status = 3,
                       .updateTime = QStringLiteral("2027-01-01 20:00:00")});
    f->addParticipant({.id = 2, .name = QStringLiteral("乙"), .jxId = QStringLiteral("无"), .status = 1,
                       .updateTime = QStringLiteral("2027-01-01 21:00:00")});
    f->addParticipant({.id = 3, .name = QStringLiteral("丙")});
    f->addParticipant({.id = 4, .name = QStringLiteral("丁"), .jxId = QStringLiteral("|7|"), .status = 2,
                       .updateTime = QStringLiteral("2027-01-01 20:00:00")});
    open();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("弃奖"));
    // Participant 3 was never drawn and is not listed. 乙 at 21:00 comes first as the newest, ahead
    // of 甲 and 丁 at 20:00.
    QCOMPARE(names(), (QStringList{"乙", "甲", "丁"}));
    const QTreeWidgetItem* forfeited = list()->topLevelItem(0);
    const QTreeWidgetItem* winner = list()->topLevelItem(1);
    // The row key is the participant id followed by K, so participant 2 gives 2K.
    QCOMPARE(forfeited->data(0, Qt::UserRole).toString(), QStringLiteral("2K"));
    // JxID 无 carries no prize token, so the prize column stays empty.
    QCOMPARE(forfeited->text(3), QString());
    QCOMPARE(forfeited->text(4), QStringLiteral("已弃奖"));
    QCOMPARE(forfeited->foreground(4).color(), QColor(255, 0, 0));
    // Column 1 is the position on the page, not the id: 甲 has id 1 but is the second row.
    QCOMPARE(winner->text(1), QStringLiteral("2"));
    // Each |id| token becomes that prize's name plus a space, so |3||7| reads as 三等奖, 一等奖 and a
    // trailing space.
    QCOMPARE(winner->text(3), QStringLiteral("三等奖 一等奖 "));
    QCOMPARE(winner->text(4), QStringLiteral("已中奖"));
    // Status colours are red 255,0,0 for a forfeit and green 18,118,0 for a winner.
    QCOMPARE(winner->foreground(4).color(), QColor(18, 118, 0));
    QCOMPARE(list()->topLevelItem(2)->text(4), QStringLiteral("已领奖"));
    QCOMPARE(list()->currentItem(), forfeited);
    // Three people fit on one page, so both paging buttons are off.
    QCOMPARE(info(), QStringLiteral("总计∶3 人, 当前第1页/共1页"));
    QVERIFY(!button("cmdPre")->isEnabled());
    QVERIFY(!button("cmdNext")->isEnabled());
}

void TestFrmGiveUp::showsWhetherAWinnerCheckedIn()
{
    f->addParticipant({.id = 1, .name = QStringLiteral("到场"), .jxId = QStringLiteral("|3|"), .status = 3,
                       .updateTime = QStringLiteral("2027-01-01 21:00:00")});
    f->addParticipant({.id = 2, .name = QStringLiteral("缺席"), .jxId = QStringLiteral("|3|"), .status = 3,
                       .updateTime = QStringLiteral("2027-01-01 20:00:00")});
    QSqlQuery query(f->db.db());
    // The check-in is inserted directly for participant 1. Its time 18:42:09 is shown to the
    // minute as 18:42, while participant 2, with no row, reads 未签到.
    QVERIFY(query.exec(QStringLiteral("INSERT INTO CheckIn (UserID, CheckTime, Device) VALUES (1, '2027-01-01 18:42:09', 'p')")));
    open();
    QCOMPARE(list()->headerItem()->text(5), QStringLiteral("现场签到"));
    QCOMPARE(list()->topLevelItem(0)->text(5), QStringLiteral("已签到 18:42"));
    QCOMPARE(list()->topLevelItem(1)->text(5), QStringLiteral("未签到"));
}

void TestFrmGiveUp::pagesOfFifty()
{
    // All 120 inserts run in one transaction, committed before open(), so the dialog sees every
    // row.
    f->db.db().transaction();
    for (int i = 1; i <= 120; ++i)
        f->addParticipant({.id = i, .name = QStringLiteral("P%1").arg(i), .jxId = QStringLiteral("|3|"), .status = 3});
    f->db.db().commit();
    open();
    // Pages hold 50 rows, so 120 people give pages of 50, 50 and 20.
    QCOMPARE(list()->topLevelItemCount(), 50);
    QCOMPARE(info(), QStringLiteral("总计∶120 人, 当前第1页/共3页"));
    QVERIFY(!button("cmdPre")->isEnabled());
    button("cmdNext")->click();
    button("cmdNext")->click();
    QCOMPARE(list()->topLevelItemCount(), 20);
    // Row numbers restart on each page. With no update times, the third page starts at P101, the
    // 101st inserted.
    QCOMPARE(list()->topLevelItem(0)->text(1), QStringLiteral("1"));
    QCOMPARE(list()->topLevelItem(0)->text(2), QStringLiteral("P101"));
    QCOMPARE(info(), QStringLiteral("总计∶120 人, 当前第3页/共3页"));
    QVERIFY(button("cmdPre")->isEnabled());
    QVERIFY(!button("cmdNext")->isEnabled());
    // A page beyond the last shows the last.
    m_dialog->fill(9, QString());
    QCOMPARE(m_dialog->currentPage().page, 3);
}

void TestFrmGiveUp::searchIsLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // % must not act as a LIKE wildcard: 1000王 would then match 100 followed by anything, yet only
    // 100%王 is found.
    QTest::newRow("percent") << "100%" << QStringList{"100%王"};
    // Likewise _ must not match any one character, so axb stays out.
    QTest::newRow("underscore") << "a_b" << QStringList{"a_b"};
    QTest::newRow("apostrophe") << "O'B" << QStringList{"O'Brien"};
    QTest::newRow("backslash") << "\\" << QStringList{"C\\D"};
    // Latin letters match regardless of case.
    QTest::newRow("latin case") << "o'b" << QStringList{"O'Brien"};
    // Surrounding spaces are trimmed before searching, so "  王 " finds both names containing 王, in
    // insertion order.
    QTest::newRow("trimmed") << "  王 " << QStringList{"100%王", "1000王"};
}

void TestFrmGiveUp::searchIsLiteral()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    const QStringList people = {"100%王", "1000王", "a_b", "axb", "O'Brien", "C\\D"};
    for (int i = 0; i < people.size(); ++i)
        f->addParticipant({.id = i + 1, .name = people[i], .jxId = QStringLiteral("|3|"), .status = 3});
    open();
    search(text);
    QCOMPARE(names(), found);
    // "×" empties the box and shows everyone again.
    child<QAbstractButton>(*m_dialog, "cmdClearKey")->click();
    QCOMPARE(child<QLineEdit>(*m_dialog, "txtKey")->text(), QString());
    QCOMPARE(list()->topLevelItemCount(), people.size());
}

void TestFrmGiveUp::searchWithoutMatch()
{
    f->addParticipant({.id = 1, .name = QStringLiteral("甲"), .jxId = QStringLiteral("|3|"), .status = 3});
    open();
    search(QStringLiteral("张"));
    // No match gives 0 people and 0 pages while still naming page 1. The forfeit button is off
    // with nothing to tick.
    QCOMPARE(info(), QStringLiteral("总计∶0 人, 当前第1页/共0页"));
    QVERIFY(!button("cmdDelLuck")->isEnabled());
    QVERIFY(!button("cmdPre")->isEnabled());
    QVERIFY(!button("cmdNext")->isEnabled());
    search(QString());
    // Searching with an empty key restores the list and re-enables forfeiting.
    QVERIFY(button("cmdDelLuck")->isEnabled());
}

void TestFrmGiveUp::forfeitNeedsATickAndAYes()
{
    f->addParticipant({.id = 1, .name = QStringLiteral("甲"), .jxId = QStringLiteral("|3|"), .status = 3});
    open();
    QSignalSpy spy(m_dialog.get(), &frmGiveUp::forfeited);
    button("cmdDelLuck")->click();
    // With nothing ticked the click only warns; the question is not asked.
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("请勾选需要做弃奖的的名单!"));
    list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Ticking a row also selects it.
    QVERIFY(list()->topLevelItem(0)->isSelected());
    button("cmdDelLuck")->click();   // answered No
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("确认要将选择的中奖名单做弃奖么?"));
    // After No, JxID keeps |3| and forfeited is not emitted.
    QCOMPARE(f->jxIdOf(1), QStringLiteral("|3|"));
    QCOMPARE(spy.count(), 0);
}

void TestFrmGiveUp::forfeitIsStoredAtOnce()
{
    // Update times ending in 03, 02 and 01 seconds give the order 甲, 乙, 丙, so ticked rows 0 and 2
    // are participants 1 and 3.
    f->addParticipant({.id = 1, .name = QStringLiteral("甲"), .jxId = QStringLiteral("|3||7|"), .status = 3,
                       .updateTime = QStringLiteral("2027-01-01 20:00:03")});
    f->addParticipant({.id = 2, .name = QStringLiteral("乙"), .jxId = QStringLiteral("|3|"), .status = 3,
                       .updateTime = QStringLiteral("2027-01-01 20:00:02")});
    f->addParticipant({.id = 3, .name = QStringLiteral("丙"), .jxId = QStringLiteral("|7|"), .status = 3,
                       .updateTime = QStringLiteral("2027-01-01 20:00:01")});
    open();
    QSignalSpy spy(m_dialog.get(), &frmGiveUp::forfeited);
    list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    list()->topLevelItem(2)->setCheckState(0, Qt::Checked);
    f->dialogs.answerQuestion(true);
    button("cmdDelLuck")->click();
    // One forfeit emits forfeited once, carrying every ticked id as a list of qint64: {1, 3}.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().value<QList<qint64>>(), (QList<qint64>{1, 3}));
    // The first row is redrawn at once as forfeited, with its prize column emptied.
    QCOMPARE(list()->topLevelItem(0)->text(4), QStringLiteral("已弃奖"));
    QCOMPARE(list()->topLevelItem(0)->text(3), QString());

    // Another connection sees the forfeit: it is committed, not waiting in a transaction.
    {
        // This opens a second, named connection. The block ends its QSqlDatabase and QSqlQuery
        // before removeDatabase, because Qt expects a removed connection to be out of use.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("giveup_reader"));
        // This is the same file the dialog wrote, found under the fixture's home folder.
        other.setDatabaseName(f->home.file("orvanta.db"));
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY(query.exec("SELECT group_concat(ID || ':' || JxID || ':' || UserStatus, ' ') FROM "
                           "(SELECT * FROM UserList ORDER BY ID)"));
        QVERIFY(query.next());
        // Participants 1 and 3 become JxID 无 with UserStatus 1, the forfeit shape seen in
        // listsEveryResultNewestFirst. Participant 2 keeps |3| and status 3.
        QCOMPARE(query.value(0).toString(), QStringLiteral("1:无:1 2:|3|:3 3:无:1"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("giveup_reader"));
}

void TestFrmGiveUp::controlsCarryTheirNames()
{
    open();
    verifyAccessibleNames(*m_dialog);
    QCOMPARE(child<QWidget>(*m_dialog, "cmdClearKey")->accessibleName(), QStringLiteral("清除查询关键字"));
    QCOMPARE(child<QWidget>(*m_dialog, "txtKey")->accessibleName(), QStringLiteral("请输入查询关键字"));
}

void TestFrmGiveUp::picture()
{
    // Runs only when the screenshot environment variable is set, because it writes an image file.
    if (qEnvironmentVariable("ORVANTA_PRIZE_SHOTS").isEmpty())
        QSKIP("pictures only on request");
    const QStringList people = {"王志强", "李秀英", "张建华", "刘丽娟", "陈伟", "杨晓明", "黄海燕", "赵俊杰"};
    for (int i = 0; i < people.size(); ++i)
        f->addParticipant({.id = i + 1, .name = people[i],
                           .jxId = i == 2 ? QStringLiteral("无") : (i < 4 ? QStringLiteral("|7|") : QStringLiteral("|3|")),
                           .status = i == 2 ? 1 : 3, .updateTime = QStringLiteral("2027-01-22 21:%1:00").arg(10 + i)});
    open();
    list()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QVERIFY(savePicture(*m_dialog, QStringLiteral("forfeit.png")));
}

QTEST_MAIN(TestFrmGiveUp)
#include "tst_frmgiveup.moc"
