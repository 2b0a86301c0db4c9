/*
 * Checks ParticipantImport on its own. start reads the next free ID from the existing rows, and
 * add classifies each name as imported, duplicate or blank. Rows are written in batches of
 * batchSize, which another connection can see before commit. Duplicates are expected to compare
 * the way the database compares, and values are stored unchanged, with an absent remark stored as
 * ''. Each test starts from emptied event lists on a database opened once.
 */
#include "ImportFixture.h"
#include "MainDatabase.h"
#include "ParticipantImport.h"
#include "ResultOperations.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Writing imported participants: batches, next IDs, the duplicate test, verbatim values. Replacing the list
// is tst_listreplacement's.
class tst_ParticipantImport final : public QObject
{
    Q_OBJECT

    TestHome m_home;
    MainDatabase m_db;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QString error;
        QVERIFY2(m_db.open(m_home.path(), &error), qPrintable(error));
    }
    void init() { QVERIFY(emptyEventLists(m_db)); }

    void idsCountOnAndBatchesCommit()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (7, '甲', '')");
        ParticipantImport import(m_db, m_home.path());
        QVERIFY(import.start(nullptr));
        // The next ID is one past the highest existing ID, 7, not one past the row count of 1.
        QCOMPARE(import.nextId(), qint64(8));
        // batchSize + 5 rows: one full batch, plus five still pending.
        for (int i = 0; i < ParticipantImport::batchSize + 5; ++i)
            QCOMPARE(import.add(QStringLiteral("名%1").arg(i), QString()), ParticipantImport::Outcome::Imported);
        // The first batch is committed already: another connection sees it.
        {
            // A second SQLite connection under its own name reads the file directly and sees only
            // committed rows: the old row plus one full batch, with the highest ID at 7 +
            // batchSize.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(m_home.file("orvanta.db"));
            QVERIFY(other.open());
            QSqlQuery query(other);
            QVERIFY(query.exec("SELECT COUNT(*), MAX(ID) FROM UserList") && query.next());
            QCOMPARE(query.value(0).toLongLong(), qint64(ParticipantImport::batchSize + 1));
            QCOMPARE(query.value(1).toLongLong(), qint64(7 + ParticipantImport::batchSize));
        }
        // Called after the block has destroyed its query and handle, so the connection is no
        // longer in use.
        QSqlDatabase::removeDatabase("other");
        QVERIFY(import.commit());
        // The batchSize + 5 new rows plus the one old row.
        QCOMPARE(participantCount(m_db), qint64(ParticipantImport::batchSize + 6));
        QCOMPARE(import.imported(), qint64(ParticipantImport::batchSize + 5));
    }

    void duplicatesAsTheDatabaseCompares()
    {
        exec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, 'Anna', 'Sales'), (2, '乙', NULL)");
        ParticipantImport import(m_db, m_home.path());
        QVERIFY(import.start(nullptr));
        QCOMPARE(import.add("ANNA", "sales"), ParticipantImport::Outcome::Duplicate);   // A-Z ignore case
        QCOMPARE(import.add("Anna", "Sales "), ParticipantImport::Outcome::Imported);   // blanks count
        QCOMPARE(import.add("Ä", ""), ParticipantImport::Outcome::Imported);
        QCOMPARE(import.add("ä", ""), ParticipantImport::Outcome::Imported);            // only A-Z fold
        QCOMPARE(import.add("乙", ""), ParticipantImport::Outcome::Imported);           // NULL remark is not ''
        QCOMPARE(import.add("乙", "Null"), ParticipantImport::Outcome::Duplicate);      // "Null": name only
        QCOMPARE(import.add("丙", "x"), ParticipantImport::Outcome::Imported);
        QCOMPARE(import.add("丙", "X"), ParticipantImport::Outcome::Duplicate);         // within one import
        QCOMPARE(import.add("  ", "x"), ParticipantImport::Outcome::Blank);
        QVERIFY(import.commit());
        // Three duplicates: ANNA/sales, 乙/Null and 丙/X. The blank name is counted apart and not
        // written.
        QCOMPARE(import.duplicates(), qint64(3));
        QCOMPARE(import.blanks(), qint64(1));
        // The two old rows plus the five imported: "Anna"/"Sales ", Ä, ä, 乙 with '' and 丙/x.
        QCOMPARE(participantCount(m_db), qint64(7));
    }

    void valuesStoredVerbatim()
    {
        // Quotes, LIKE wildcards, a backslash and SQL text, all of which must come back unchanged.
        const QString odd = QStringLiteral("O'Brien %_\\\"; DROP TABLE UserList; --");
        ParticipantImport import(m_db, m_home.path());
        QVERIFY(import.start(nullptr));
        QCOMPARE(import.add(odd, odd), ParticipantImport::Outcome::Imported);
        QCOMPARE(import.add("无备注", QString()), ParticipantImport::Outcome::Imported);
        QVERIFY(import.commit());
        // Expected as name|remark. The second row's absent remark reads back empty.
        QCOMPARE(ImportFixture::rows(m_db), (QStringList{odd + '|' + odd, "无备注|"}));
        QSqlQuery nulls(m_db.db());
        QVERIFY(nulls.exec("SELECT COUNT(*) FROM UserList WHERE UserPart IS NULL OR UserPhoto IS NULL") && nulls.next());
        QCOMPARE(nulls.value(0).toInt(), 0);   // an absent remark is '' and meets the duplicate test
    }
};

QTEST_GUILESS_MAIN(tst_ParticipantImport)
#include "tst_participantimport.moc"
