/*
 * Tests the main database wrapper against a fresh test home. It covers the journal and sync
 * settings, refusals of missing, junk, incomplete and locked files, and the wording of error
 * messages. It also covers the query helpers NextFreeId, RecordExists and JoinValues, column
 * defaults, and adding a column to an older file. initTestCase opens one shared connection, and
 * init empties UserList and JPList before every test, so each test starts from known rows. Tests
 * that need a different file make their own QTemporaryDir or TestHome and their own MainDatabase.
 */
#include "DatabaseError.h"
#include "MainDatabase.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {


// Returns the first column of the first row, or an invalid QVariant when the statement fails or
// yields no row, so a failing query makes the comparison fail.
QVariant scalar(MainDatabase& db, const QString& sql)
{
    QSqlQuery query(db.db());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

} // namespace

class TestMainDatabase final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    // Opened once in initTestCase and shared by every test; KeyBoard is never cleared by init, so
    // its shipped rows stay.
    MainDatabase m_db;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QString error;
        // The home path is joined directly to the file name, as olderHomeGetsTheRangeChoice does,
        // so it ends with a separator; the temporary folders below get '/' appended for the same
        // reason.
        QVERIFY2(m_db.open(m_home.path(), &error), qPrintable(error));
    }

    void init()
    {
        exec(m_db, "DELETE FROM UserList");
        exec(m_db, "DELETE FROM JPList");
    }

    void opensWithWalAndFullSync()
    {
        QCOMPARE(scalar(m_db, "PRAGMA journal_mode").toString(), QStringLiteral("wal"));
        QCOMPARE(scalar(m_db, "PRAGMA synchronous").toInt(), 2);
        // A second connection to the same file works alongside the first.
        MainDatabase other;
        // A second MainDatabase on the same file is expected to open while m_db is still open, and
        // to see the nine shipped KeyBoard rows.
        QVERIFY(other.open(m_home.path()));
        QCOMPARE(scalar(other, "SELECT COUNT(*) FROM KeyBoard").toInt(), 9);
    }

    void refusesMissingFileOrTables()
    {
        QTemporaryDir empty;
        MainDatabase db;
        QString error;
        // With no file present, open must fail, name the file in its message and must not create
        // an empty database in its place.
        QVERIFY(!db.open(empty.path() + '/', &error));
        QVERIFY(error.contains(QLatin1String(MainDatabase::fileName)));
        QVERIFY(!QFile::exists(empty.filePath(MainDatabase::fileName)));

        QFile junk(empty.filePath(MainDatabase::fileName));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Plain text in place of the database must also be refused with some message.
        junk.write("not a database at all, just some text that is long enough to fill a header page");
        junk.close();
        QVERIFY(!db.open(empty.path() + '/', &error));
        QVERIFY(!error.isEmpty());

        QFile::remove(empty.filePath(MainDatabase::fileName));
        {
            // A real SQLite file holding only UserList: open must fail and name the missing JPList
            // table.
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
            raw.setDatabaseName(empty.filePath(MainDatabase::fileName));
            QVERIFY(raw.open());
            QSqlQuery(raw).exec("CREATE TABLE UserList (ID INTEGER)");
            raw.close();
        }
        // Called only after raw has gone out of scope, since Qt warns when a connection is removed
        // while a handle to it still exists.
        QSqlDatabase::removeDatabase("raw");
        QVERIFY(!db.open(empty.path() + '/', &error));
        QVERIFY(error.contains(QStringLiteral("JPList")));
    }

    // A file the program refuses is left byte for byte as it was, with no journal beside it: an empty file
    // is not turned into an empty database.
    void refusedFileIsLeftAsItWas_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("said");
        // Each row pairs file content with text the error message must contain; an empty file gets
        // its own wording about its size.
        QTest::newRow("zero bytes") << QByteArray() << QStringLiteral("0 字节");
        QTest::newRow("text") << QByteArray("名单\r\n张三,研发部\r\n").repeated(40) << QStringLiteral("不是本程序可以读取的数据库文件");
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << QStringLiteral("不是本程序可以读取的数据库文件");
    }
    void refusedFileIsLeftAsItWas()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(MainDatabase::fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        MainDatabase db;
        QString error;
        QVERIFY(!db.open(dir.path() + '/', &error));
        QVERIFY2(error.contains(said) && error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        // The message must be the program's own explanation, not the raw driver text for a failed
        // statement in either language.
        QVERIFY2(!error.contains(QLatin1String("Unable")) && !error.contains(QStringLiteral("无法执行语句")), qPrintable(error));
        db.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // Listing hidden files too proves no journal, WAL or shared-memory file was left beside
        // the refused file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QLatin1String(MainDatabase::fileName)});
    }

    // A rollback-journal database held by another program is said to be locked, not damaged.
    void lockedDatabaseIsSaidLocked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(MainDatabase::fileName);
        {
            // Builds the four tables in the default rollback-journal mode, then holds an exclusive
            // transaction so MainDatabase cannot read the file while it is held.
            QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
            holder.setDatabaseName(path);
            QVERIFY(holder.open());
            QSqlQuery query(holder);
            for (const char* table : {"UserList", "JPList", "KeyBoard", "UPassWord"})
                QVERIFY(query.exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY)").arg(QLatin1String(table))));
            QVERIFY(query.exec("BEGIN EXCLUSIVE"));
            MainDatabase db;
            QString error;
            QVERIFY(!db.open(dir.path() + '/', &error));
            // The message must say the file is locked, give the native path and the engine detail,
            // and must not call the file damaged.
            QVERIFY2(error.contains(QStringLiteral("已锁定")) && error.contains(QDir::toNativeSeparators(path))
                         && error.contains(QStringLiteral("详细信息：database is locked")) && !error.contains(QStringLiteral("损坏")),
                     qPrintable(error));
            // Releases the lock and closes before removeDatabase below, which runs after holder is
            // out of scope.
            query.exec("ROLLBACK");
            holder.close();
        }
        QSqlDatabase::removeDatabase("holder");
    }

    void engineErrorsAreSaidInChinese_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("reason");
        // The code column is the engine's native error code, passed as text as QSqlError takes it;
        // the reason is the wording the message must contain.
        QTest::newRow("busy") << "5" << "database is locked" << QStringLiteral("已锁定");
        QTest::newRow("locked table") << "6" << "database table is locked" << QStringLiteral("已锁定");
        QTest::newRow("not a database") << "26" << "file is not a database" << QStringLiteral("不是本程序可以读取的数据库文件");
        QTest::newRow("overflow") << "1" << "integer overflow" << QStringLiteral("数值超出");
        QTest::newRow("full") << "13" << "database or disk is full" << QStringLiteral("磁盘已满");
        QTest::newRow("damaged") << "11" << "database disk image is malformed" << QStringLiteral("已损坏");
    }
    void engineErrorsAreSaidInChinese()
    {
        QFETCH(QString, code);
        QFETCH(QString, engineText);
        QFETCH(QString, reason);
        // Built directly with driver text, engine text, type and native code, so describe is
        // tested without provoking each error in a real file.
        const QSqlError error(QStringLiteral("无法获取行"), engineText, QSqlError::StatementError, code);
        const QString text = DatabaseError::describe(error, QStringLiteral("统计奖项"), QStringLiteral("/h/orvanta.db"));
        // The expected shape is the action after the "unable to" prefix, then the reason and the
        // quoted path, and finally a blank line, the detail label and the engine's own text.
        QVERIFY2(text.startsWith(QStringLiteral("无法统计奖项：")) && text.contains(reason)
                     && text.contains(QStringLiteral("“/h/orvanta.db”"))
                     && text.endsWith(QStringLiteral("\n\n详细信息：") + engineText), qPrintable(text));
    }

    void nextFreeIdIsLargestPlusOne()
    {
        // An empty table gives 1; gaps are not reused, so ids 1, 2 and 7 give 8.
        QCOMPARE(m_db.NextFreeId("UserList", "ID"), std::optional<qint64>(1));
        for (int id : {1, 2, 7})
            exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (?, 'n', '')", {id});
        QCOMPARE(m_db.NextFreeId("UserList", "ID"), std::optional<qint64>(8));

        // 5000000000 is beyond 32 bits, so the result must come back as a full 64-bit value.
        exec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, OrderNum) VALUES (5000000000, 'a', 1, 1, NULL)");
        QCOMPARE(m_db.NextFreeId("JPList", "ID"), std::optional<qint64>(5000000001));
        // The only OrderNum is NULL, which counts like an empty column and gives 1.
        QCOMPARE(m_db.NextFreeId("JPList", "OrderNum"), std::optional<qint64>(1));

        // An unknown table, or a name with extra SQL in it, gives nullopt instead of a number; the
        // first also leaves a message in lastError.
        QCOMPARE(m_db.NextFreeId("NoSuchTable", "ID"), std::nullopt);
        QVERIFY(!m_db.lastError().isEmpty());
        QCOMPARE(m_db.NextFreeId("UserList; DROP TABLE UserList", "ID"), std::nullopt);
    }

    void recordExists()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, 'Alice', '研发部'), (2, '张三', 'Sales')");
        // Text is compared without regard to case: "alice" matches "Alice" and "SALES" matches
        // "Sales".
        QVERIFY(m_db.RecordExists("UserList", "UserName", "UserPart", "alice", "研发部", 0));
        QVERIFY(m_db.RecordExists("UserList", "UserName", "UserPart", "张三", "SALES", 0));
        QVERIFY(!m_db.RecordExists("UserList", "UserName", "UserPart", "张三", "研发部", 0));
        // The edited row itself is no duplicate.
        QVERIFY(!m_db.RecordExists("UserList", "UserName", "UserPart", "Alice", "研发部", 1));
        QVERIFY(m_db.RecordExists("UserList", "UserName", "UserPart", "Alice", "研发部", 2));
        // "Null" as second column or value compares the first column only.
        QVERIFY(m_db.RecordExists("UserList", "UserName", "Null", "ALICE", "whatever", 0));
        QVERIFY(m_db.RecordExists("UserList", "UserName", "UserPart", "Alice", "Null", 0));
        QVERIFY(!m_db.RecordExists("UserList", "UserName", "Null", "Bob", "", 0));
    }

    // The value mixes a quote, percent, underscores, a backslash and double quotes to show none of
    // them is treated as syntax.
    void valuesAreStoredAndComparedVerbatim()
    {
        const QString tricky = QStringLiteral("O'Brien 100% _x_ C:\\dir \"q\"");
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, ?, ?)", {tricky, tricky});
        QCOMPARE(scalar(m_db, "SELECT UserName FROM UserList WHERE ID = 1").toString(), tricky);
        QVERIFY(m_db.RecordExists("UserList", "UserName", "UserPart", tricky, tricky, 0));
        // LIKE wildcards in a value match nothing but themselves.
        QVERIFY(!m_db.RecordExists("UserList", "UserName", "Null", "O'Brien 1%", "", 0));
        // JoinValues puts the separator after every value, the last one included, so a single
        // match ends with '|'.
        QCOMPARE(m_db.JoinValues("UserName", "UserList", "UserPart = ?", "|", {tricky}), tricky + '|');
    }

    void joinValues_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QVariantList>("binds");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        // Row 3 has a NULL name, which comes out as an empty string that still gets its separator,
        // hence the doubled bar at the end.
        QTest::newRow("all, bar") << "" << QVariantList() << "|" << "甲|乙||";
        QTest::newRow("bound, dollar") << "UserPart = ?" << QVariantList{"x"} << "$" << "甲$";
        QTest::newRow("three blanks") << "ID <= 2" << QVariantList() << "   " << "甲   乙   ";
        // The condition is appended as it stands, so it may carry its own ORDER BY.
        QTest::newRow("own order") << "ID < 3 ORDER BY ID DESC" << QVariantList() << "," << "乙,甲,";
        QTest::newRow("no row") << "ID > 100" << QVariantList() << "|" << "";
        // A condition naming a missing column yields an empty string, the same as no matching row.
        QTest::newRow("bad statement") << "NoColumn = 1" << QVariantList() << "|" << "";
    }
    void joinValues()
    {
        QFETCH(QString, condition);
        QFETCH(QVariantList, binds);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', 'x'), (2, '乙', 'y'), (3, NULL, 'z')");
        QCOMPARE(m_db.JoinValues("UserName", "UserList", condition, separator, binds), expected);
    }

    void defaultsOfPartialRows()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, '甲', '')");
        QSqlQuery query(m_db.db());
        // Only ID, UserName and UserPart are given; the rest must get defaults: numbers 0, and
        // JxID and UserPhoto empty rather than NULL.
        QVERIFY(query.exec("SELECT DiffNum, UserStatus, JxID, UserPhoto FROM UserList WHERE ID = 1") && query.next());
        QCOMPARE(query.value(0).toInt(), 0);
        QCOMPARE(query.value(1).toInt(), 0);
        QCOMPARE(query.value(2).toString(), QString());
        QVERIFY(!query.value(2).isNull());
        QVERIFY(!query.value(3).isNull());

        exec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) VALUES (1, 'a', 1, 1, 'b', 1)");
        // All five prize columns not given in the insert must default to 0.
        QVERIFY(query.exec("SELECT isReLuck, RangeType, RangeNum1, RangeNum2, JXHave FROM JPList") && query.next());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(query.value(i).toInt(), 0);
        QVERIFY(!query.value(1).isNull());
    }

    // A home written before prizes had the choice to draw only inside their range gets the column when it
    // opens; its prizes keep topping up from outside the range, as they did.
    void olderHomeGetsTheRangeChoice()
    {
        TestHome older;
        QVERIFY(older.isValid());
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "older");
            raw.setDatabaseName(older.path() + QLatin1String(MainDatabase::fileName));
            QVERIFY(raw.open());
            QSqlQuery query(raw);
            // Dropping RangeOnly and adding a prize with a range recreates a file from before the
            // column existed.
            QVERIFY(query.exec("ALTER TABLE JPList DROP COLUMN RangeOnly"));
            QVERIFY(query.exec("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum, RangeType, RangeNum1, "
                               "RangeNum2) VALUES (7, 'a', 40, 1, 'b', 1, 4, 1, 5)"));
            raw.close();
        }
        QSqlDatabase::removeDatabase("older");
        // Opening twice checks that the column is added once and that a file which already has it
        // opens without error.
        for (int opening = 0; opening < 2; ++opening) {
            MainDatabase db;
            QString error;
            QVERIFY2(db.open(older.path(), &error), qPrintable(error));
            // The existing prize gets 0 rather than NULL, and its range columns keep their values.
            QCOMPARE(scalar(db, "SELECT RangeOnly FROM JPList WHERE ID = 7").toInt(), 0);
            QVERIFY(!scalar(db, "SELECT RangeOnly FROM JPList WHERE ID = 7").isNull());
            QCOMPARE(scalar(db, "SELECT RangeNum2 FROM JPList WHERE ID = 7").toInt(), 5);
        }
    }
};

QTEST_GUILESS_MAIN(TestMainDatabase)
#include "tst_maindatabase.moc"
