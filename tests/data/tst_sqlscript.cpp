/*
 * Tests splitting an SQL script into statements and running a script as one unit. The split must
 * ignore semicolons inside quoted text, quoted names and comments, drop empty statements, and keep
 * a trigger body whole until its END. The run test first builds two tables and a trigger whose
 * body has two statements. It then shows that a failing script leaves none of its earlier
 * statements behind.
 */
#include "SqlScript.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestSqlScript final : public QObject
{
    Q_OBJECT

private slots:
    void splitsOnSemicolonsOutsideQuotesAndComments()
    {
        // Every semicolon that must not split is inside a double-quoted name, a single-quoted
        // string with a doubled quote, a line or block comment, or a trigger body.
        const QString script = QStringLiteral(
            "-- heading; not a statement\n"
            "CREATE TABLE t (a TEXT, \"b;c\" TEXT); /* block; comment */\n"
            "INSERT INTO t VALUES ('x;y', 'it''s -- not a comment');\n"
            "INSERT INTO t VALUES ('/* kept */', '红色;盛典') -- trailing\n"
            ";;\n"
            "CREATE TRIGGER t_log AFTER INSERT ON t BEGIN\n"
            "  INSERT INTO t VALUES ('end;', NEW.a); -- inner statement\n"
            "  UPDATE t SET a = 'x' WHERE a = 'begin; end';\n"
            "END;\n"
            "SELECT 1");
        const QStringList statements = SqlScript::splitStatements(script);
        // The five statements are the table, two inserts, the trigger and the final SELECT, which
        // has no closing semicolon; ";;" yields nothing.
        QCOMPARE(statements.size(), 5);
        QCOMPARE(statements.at(0), QStringLiteral("CREATE TABLE t (a TEXT, \"b;c\" TEXT)"));
        QCOMPARE(statements.at(1), QStringLiteral("INSERT INTO t VALUES ('x;y', 'it''s -- not a comment')"));
        // The trailing line comment is dropped and the statement is trimmed, while text that
        // merely looks like a comment inside quotes is kept.
        QCOMPARE(statements.at(2), QStringLiteral("INSERT INTO t VALUES ('/* kept */', '红色;盛典')"));
        QVERIFY(statements.at(3).startsWith(QStringLiteral("CREATE TRIGGER t_log AFTER INSERT ON t BEGIN")));
        QVERIFY(statements.at(3).contains(QStringLiteral("VALUES ('end;', NEW.a);")));
        // Inside the trigger the semicolons stay, and the statement ends at END without the
        // closing semicolon.
        QVERIFY(statements.at(3).endsWith(QStringLiteral("WHERE a = 'begin; end';\nEND")));
        QCOMPARE(statements.at(4), QStringLiteral("SELECT 1"));
    }

    void runIsAllOrNothing()
    {
        QTemporaryDir dir;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "script");
            db.setDatabaseName(dir.filePath("t.db"));
            QVERIFY(db.open());
            QVERIFY(SqlScript::run(db, "CREATE TABLE t (a TEXT); CREATE TABLE log (a TEXT);\n"
                                       "CREATE TRIGGER t_log AFTER INSERT ON t BEGIN INSERT INTO log VALUES (NEW.a); "
                                       "INSERT INTO log VALUES ('second'); END;\n"
                                       "INSERT INTO t VALUES ('a;b');"));
            QString error;
            // The second script fails on the missing table, and the message must name it.
            QVERIFY(!SqlScript::run(db, "INSERT INTO t VALUES ('c'); INSERT INTO missing VALUES (1);", &error));
            QVERIFY(error.contains("missing"));
            QSqlQuery query(db);
            QVERIFY(query.exec("SELECT group_concat(a) FROM t") && query.next());
            // Only 'a;b' remains, so the insert of 'c' before the failure was undone.
            QCOMPARE(query.value(0).toString(), QStringLiteral("a;b"));
            // The trigger was made whole: both statements of its body ran for the insert.
            QVERIFY(query.exec("SELECT group_concat(a) FROM log") && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("a;b,second"));
        }
        QSqlDatabase::removeDatabase("script");
    }
};

QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
