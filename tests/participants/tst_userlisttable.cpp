/*
 * Checks UserListTable against a fixture of eleven participants with IDs 1 to 11 in list order.
 * readPage returns one page of rows for a search text, sort, offset, limit and optional check-in
 * filter, and count must agree with it for the same search. insert, update, setDiffNum, remove and
 * readOne are exercised with IDs that need 64 bits. The tests run in declaration order on the same
 * rows. pagesAndSorts rewrites UserPart, DiffNum and UserStatus, checkInFilterAndOrder deletes its
 * check-ins, and largeIdsStayWhole removes the rows it inserts.
 */
#include "ParticipantsFixture.h"
#include "UserListTable.h"

#include <QSqlQuery>

class TestUserListTable final : public QObject
{
    Q_OBJECT

private:
    ParticipantsFixture f;

    // Reads one page large enough for every row, so the result is the full match list in default
    // order. An error comes back as a single entry, so the comparison shows its text.
    QStringList namesFound(const QString& search)
    {
        QList<UserListTable::UserRow> rows;
        QString error;
        if (!UserListTable::readPage(f.db, search, UserListTable::Sort::Default, 0, 1000, rows, &error))
            return {QStringLiteral("error: ") + error};
        QStringList names;
        for (const auto& row : rows)
            names << row.userName;
        return names;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.init());
        const QStringList names = {"50%_a'b", "50xxa'b", "50%Xa'b", "5_a", "张三", "张三丰", "li\\si", "lixsi",
                                   "Alice", "ALICE smith", "O'Brien"};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(f.addParticipant({.id = i + 1, .name = names.at(i), .remark = QStringLiteral("r")}));
        // After an import the department lives in the remark.
        QSqlQuery(f.db.db()).exec(QStringLiteral("UPDATE UserList SET UserPart = '1001 财务部 13800000000' "
                                                 "WHERE UserName IN ('lixsi', 'Alice')"));
    }

    // The search is the literal substring typed: %, _, \ and ' match only themselves; letters ignore case.
    void searchIsLiteralSubstring_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("percent underscore quote") << "50%_a'b" << QStringList{"50%_a'b"};
        // "%" finds only the two names that contain it, not 50xxa'b.
        QTest::newRow("percent") << "%" << QStringList{"50%_a'b", "50%Xa'b"};
        // "_" finds 50%_a'b and 5_a but not 50%Xa'b.
        QTest::newRow("underscore") << "_" << QStringList{"50%_a'b", "5_a"};
        QTest::newRow("backslash") << "\\" << QStringList{"li\\si"};
        QTest::newRow("apostrophe") << "O'B" << QStringList{"O'Brien"};
        QTest::newRow("chinese substring") << "三" << QStringList{"张三", "张三丰"};
        QTest::newRow("case blind") << "alice" << QStringList{"Alice", "ALICE smith"};
        QTest::newRow("nothing") << "无此人" << QStringList{};
        // Found through the remark set in initTestCase, not through the name.
        QTest::newRow("remark too") << "财务" << QStringList{"lixsi", "Alice"};
        // A search of only blanks counts as no search and lists every row.
        QTest::newRow("blank lists all") << "   " << QStringList{"50%_a'b", "50xxa'b", "50%Xa'b", "5_a", "张三", "张三丰",
                                                             "li\\si", "lixsi", "Alice", "ALICE smith", "O'Brien"};
    }
    void searchIsLiteralSubstring()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        QCOMPARE(namesFound(search), expected);
        // Compared with the list length, so a pager total agrees with the rows shown for the same
        // search.
        qint64 total = -1;
        QVERIFY(UserListTable::count(f.db, search, total, nullptr));
        QCOMPARE(total, qint64(expected.size()));
    }

    void pagesAndSorts()
    {
        QList<UserListTable::UserRow> rows;
        // Offset 9 with limit 5 on eleven rows leaves IDs 10 and 11.
        QVERIFY(UserListTable::readPage(f.db, {}, UserListTable::Sort::Default, 9, 5, rows, nullptr));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).id, 10);

        QSqlQuery query(f.db.db());
        // Even IDs get part 'a' and odd IDs 'b'. DiffNum falls from 19 at ID 1 to 9 at ID 11. Only
        // ID 5 gets status 0.
        QVERIFY(query.exec(QStringLiteral("UPDATE UserList SET UserPart = CASE WHEN ID % 2 = 0 THEN 'a' ELSE 'b' END, "
                                          "DiffNum = 20 - ID, UserStatus = CASE WHEN ID = 5 THEN 0 ELSE 3 END")));
        QVERIFY(UserListTable::readPage(f.db, {}, UserListTable::Sort::ByPart, 0, 3, rows, nullptr));
        // ByPart puts 'a' first, with ties in ID order, giving 2, 4, 6.
        QCOMPARE((QList<qint64>{rows.at(0).id, rows.at(1).id, rows.at(2).id}), (QList<qint64>{2, 4, 6}));
        QVERIFY(UserListTable::readPage(f.db, {}, UserListTable::Sort::ByDiffNum, 0, 1, rows, nullptr));
        // ByDiffNum is ascending, so ID 11 with DiffNum 9 comes first.
        QCOMPARE(rows.at(0).id, 11);
        QVERIFY(UserListTable::readPage(f.db, {}, UserListTable::Sort::ByStatus, 0, 2, rows, nullptr));
        // Status 0 comes first, then the ties in ID order: 5, then 1.
        QCOMPARE((QList<qint64>{rows.at(0).id, rows.at(1).id}), (QList<qint64>{5, 1}));
    }

    // 现场签到: only those who checked in (earliest first) or only those who did not, with the search.
    void checkInFilterAndOrder()
    {
        QSqlQuery query(f.db.db());
        // Three check-ins inserted out of time order: ID 6 is earliest, then 9, then 5.
        QVERIFY(query.exec(QStringLiteral("INSERT INTO CheckIn (UserID, CheckTime, Device) VALUES "
                                          "(9, '2027-01-01 18:05:00', 'a'), (5, '2027-01-01 18:09:00', 'b'), "
                                          "(6, '2027-01-01 18:01:00', 'c')")));
        using Filter = UserListTable::CheckInFilter;
        QList<UserListTable::UserRow> rows;
        QVERIFY(UserListTable::readPage(f.db, {}, UserListTable::Sort::Default, 0, 100, rows, nullptr, Filter::CheckedIn));
        // Checked-in rows are expected in check-in time order, not ID order.
        QCOMPARE((QList<qint64>{rows.at(0).id, rows.at(1).id, rows.at(2).id}), (QList<qint64>{6, 9, 5}));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).checkInTime, QStringLiteral("2027-01-01 18:01:00"));
        qint64 total = 0;
        QVERIFY(UserListTable::count(f.db, QStringLiteral("张三"), total, nullptr, Filter::CheckedIn));
        // 张三 and 张三丰 are IDs 5 and 6. Both checked in, so the filtered count is 2 and the
        // not-checked-in count is 0.
        QCOMPARE(total, 2);
        QVERIFY(UserListTable::count(f.db, QStringLiteral("张三"), total, nullptr, Filter::NotCheckedIn));
        QCOMPARE(total, 0);
        QVERIFY(UserListTable::readPage(f.db, {}, UserListTable::Sort::Default, 0, 100, rows, nullptr, Filter::NotCheckedIn));
        // Eleven rows minus the three that checked in.
        QCOMPARE(rows.size(), 8);
        for (const auto& row : rows)
            QVERIFY(row.checkInTime.isEmpty() && row.id != 5 && row.id != 6 && row.id != 9);
        // Cleared so that later tests see no check-ins.
        QVERIFY(query.exec(QStringLiteral("DELETE FROM CheckIn")));
    }

    // IDs beyond 16 and 32 bits are read, updated and deleted as they are.
    void largeIdsStayWhole()
    {
        // Five billion needs more than 32 bits, and 40000 is above the signed 16-bit range.
        const qint64 big = 5'000'000'000LL;
        QVERIFY(UserListTable::insert(f.db, big, QStringLiteral("大号"), QStringLiteral("r"), 7, {}, nullptr));
        QVERIFY(UserListTable::insert(f.db, 40000, QStringLiteral("四万"), QStringLiteral("r"), 7, {}, nullptr));
        bool found = false;
        QVERIFY(UserListTable::update(f.db, big, QStringLiteral("大号2"), QStringLiteral("r"), 9, {}, found, nullptr));
        QVERIFY(found);
        QCOMPARE(UserListTable::readOne(f.db, big)->userName, QStringLiteral("大号2"));
        QVERIFY(UserListTable::setDiffNum(f.db, {big, 40000}, 3, nullptr));
        QCOMPARE(f.value(40000, QStringLiteral("DiffNum")).toInt(), 3);
        QCOMPARE(f.value(big, QStringLiteral("DiffNum")).toInt(), 3);
        QVERIFY(UserListTable::remove(f.db, {big}, nullptr));
        // readOne must come back empty once its row is removed, while the other large ID is still
        // found.
        QVERIFY(!UserListTable::readOne(f.db, big, nullptr));
        QVERIFY(UserListTable::readOne(f.db, 40000, nullptr));
        QVERIFY(UserListTable::remove(f.db, {40000}, nullptr));
    }
};

QTEST_MAIN(TestUserListTable)
#include "tst_userlisttable.moc"
