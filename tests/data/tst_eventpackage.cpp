/*
 * Exercises export and import of event packages. initTestCase fills one home with a winner,
 * photos, music, a record and a History file, exports it once and keeps every entry but the
 * manifest in m_goodEntries. The round-trip tests import that package into new or occupied folders
 * and compare database rows and per-file SHA-256 digests with the source. The bad-package tests
 * rebuild archives from the good entries through writePackage, with one entry changed, and require
 * the import to fail with a given message while the target stays byte-for-byte as it was. Path
 * rules and the exclusion of symlinks are checked through isSafePath and the manifest returned by
 * check.
 */
#include "EventPackage.h"
#include "HomeFolder.h"
#include "MainDatabase.h"
#include "ResultOperations.h"
#include "TestHome.h"
#include "TestSql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

// One archive entry to write: its name inside the zip, its contents and its Unix mode, which
// defaults to a regular file with rw-r--r-- permissions.
struct Entry {
    QString name;
    QByteArray bytes;
    quint32 unixMode = 0100644;
};
// Registers Entry with the meta-type system so QList<Entry> can be used as a QTest data column.
Q_DECLARE_METATYPE(Entry)

namespace {

// Parent folders are created first. The result is true only when the file opened and every byte
// was written, and an existing file is truncated.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable or missing file gives empty bytes, so it compares equal to an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a folder (relative path -> SHA-256), the main database and its journals aside.
QMap<QString, QByteArray> folderFiles(const QString& folder, bool withDatabase = false)
{
    QMap<QString, QByteArray> files;
    // QDir::Hidden takes dot-files in too, so a hidden file left behind in a folder shows up in
    // the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The folder's absolute path and one separator are cut off, e.g. "/tmp/x/Photos/a.jpg"
        // under "/tmp/x" becomes "Photos/a.jpg".
        const QString relative = it.next().mid(QDir(folder).absolutePath().size() + 1);
        // The prefix test skips orvanta.db and any side file whose name starts with it.
        // withDatabase keeps them all for the check that a whole folder is unchanged.
        if (!withDatabase && relative.startsWith(QStringLiteral("orvanta.db")))
            continue;
        files.insert(relative, QCryptographicHash::hash(readFile(it.filePath()), QCryptographicHash::Sha256).toHex());
    }
    return files;
}

// All rows of the tables that make an event, as text.
QStringList tableRows(const QString& home)
{
    // Each row becomes "Table|cell|cell…", ordered by ID, so two homes compare as plain lists. A
    // home that cannot be opened yields a single marker row instead.
    MainDatabase db;
    if (!db.open(home))
        return {QStringLiteral("cannot open")};
    QStringList rows;
    for (const char* table : {"UserList", "JPList"}) {
        QSqlQuery query(db.db());
        query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
        while (query.next()) {
            QStringList cells{QLatin1String(table)};
            for (int i = 0; i < query.record().count(); ++i)
                cells.append(query.value(i).toString());
            rows.append(cells.join(QLatin1Char('|')));
        }
    }
    return rows;
}


// A package written entry by entry, its manifest listing the given files with their true checksums
// unless a listed checksum is given.
bool writePackage(const QString& path, const QList<Entry>& entries, const QMap<QString, QByteArray>& listedSums = {})
{
    QuaZip zip(path);
    // UTF-8 names keep the Chinese entry names intact.
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QJsonArray files;
    for (const Entry& entry : entries) {
        QuaZipNewInfo info(entry.name);
        // The Unix mode goes into the upper 16 bits of the external attributes. With 0120777 the
        // entry becomes a symbolic link whose target is its contents.
        info.externalAttr = entry.unixMode << 16;
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, info))
            return false;
        out.write(entry.bytes);
        out.close();
        // A listed sum replaces the true one. For example, "config.ini" mapped to 64 'a'
        // characters gives a well-formed manifest checksum that cannot match.
        const QByteArray sum = listedSums.value(entry.name,
                                                QCryptographicHash::hash(entry.bytes, QCryptographicHash::Sha256).toHex());
        files.append(QJsonObject{{"path", entry.name}, {"size", qint64(entry.bytes.size())}, {"sha256", QString::fromLatin1(sum)}});
    }
    QuaZipFile out(&zip);
    // The manifest is written last and is not listed in itself. Its checksums come from the bytes
    // actually stored, so scrambled or foreign databases still pass the checksum test.
    out.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("manifest.json")));
    out.write(QJsonDocument(QJsonObject{{"format", "orvanta-event"}, {"version", 1}, {"files", files}}).toJson());
    out.close();
    zip.close();
    // The error is read after close, so a failure while finishing the archive also returns false.
    return zip.getZipError() == 0;
}

} // namespace

class TestEventPackage final : public QObject
{
    Q_OBJECT

private:
    // Source event shared by all tests; initTestCase adds one winner and files to it.
    TestHome m_home;
    // Holds every package and import target written by the tests.
    QTemporaryDir m_work;
    QString m_package;   // the event of m_home, exported once
    // Every entry of the exported package except manifest.json, the base from which bad packages
    // are built.
    QList<Entry> m_goodEntries;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_work.isValid());
        MainDatabase db;
        QVERIFY(db.open(m_home.path()));
        exec(db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (9001, '张三', '110101199001011234')");
        QVERIFY(ResultOperations::recordWinners(db, {9001}, 1, QDateTime(QDate(2027, 1, 1), QTime(20, 0))));
        QVERIFY(writeFile(m_home.file("Photos/张三.jpg"), QByteArray(5000, 'p')));
        QVERIFY(writeFile(m_home.file("Music/开场.mp3"), QByteArray(3000, 'm')));
        QVERIFY(writeFile(m_home.file("record/中奖记录.csv"), "序号\r\n1\r\n"));
        QVERIFY(writeFile(m_home.file("History/20271120.tmp"), "backup"));
        // Exported while the database is open and holds a write not yet checkpointed.
        m_package = m_work.filePath("event.zip");
        QString error;
        QVERIFY2(EventPackage::exportEvent(m_home.path(), m_package, &error), qPrintable(error));
        // No leftover ".part" file may sit beside the finished package.
        QVERIFY(!QFile::exists(m_package + ".part"));

        QuaZip zip(m_package);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        // manifest.json is left out because writePackage writes a fresh manifest for whatever
        // entries it is given.
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile in(&zip);
            QVERIFY(in.open(QIODevice::ReadOnly));
            if (zip.getCurrentFileName() != QLatin1String("manifest.json"))
                m_goodEntries.append({zip.getCurrentFileName(), in.readAll()});
        }
    }

    void roundTripGivesTheSameEvent()
    {
        const QString target = m_work.filePath("laptop2/");
        QString error;
        QString replaced;
        QVERIFY2(EventPackage::importEvent(m_package, target, &error, &replaced), qPrintable(error));
        // The target did not exist before, so no former event has to be saved.
        QVERIFY(replaced.isEmpty());
        QCOMPARE(tableRows(target), tableRows(m_home.path()));
        // The identity number stored in UserPart must survive the trip.
        QVERIFY(tableRows(target).join('\n').contains(QStringLiteral("110101199001011234")));
        auto expected = folderFiles(m_home.path());
        // The source's lock file is not expected in the imported folder; every other file, History
        // included, must match by digest.
        expected.remove(QStringLiteral("orvanta-draw.lock"));
        QCOMPARE(folderFiles(target), expected);
        // No hidden file or folder, such as an import working folder, may remain in the target.
        QVERIFY(QDir(target).entryList(QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\.")).isEmpty());
    }

    void replacedEventIsKeptAsAPackage()
    {
        const QString target = m_work.filePath("replace/");
        QVERIFY(writeFile(target + "config.ini", "[main]\nBT1=旧活动\n"));
        QVERIFY(writeFile(target + "orvanta-draw.lock", "lock"));
        // Fills the target around its own config.ini so that it holds a complete event of its own.
        QVERIFY(HomeFolder::writeDefaults(target));   // an event of its own around that config.ini
        QString error;
        QString replaced;
        QVERIFY2(EventPackage::importEvent(m_package, target, &error, &replaced), qPrintable(error));
        // The event being replaced is saved under History with the given name prefix.
        QVERIFY(replaced.startsWith(target + QStringLiteral("History/替换前的活动")));
        // The saved copy must itself pass the package check.
        QVERIFY2(EventPackage::check(replaced, nullptr, &error), qPrintable(error));
        QCOMPARE(readFile(target + "config.ini"), readFile(m_home.file("config.ini")));
        // The lock file already in the target is left untouched by the import.
        QCOMPARE(readFile(target + "orvanta-draw.lock"), QByteArray("lock"));
    }

    // Each row gives the archive entries, the entry whose manifest checksum is falsified (empty
    // for none) and a fragment the error text must contain.
    void badPackagesAreRefusedWithNothingChanged_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("wrongSumOf");
        QTest::addColumn<QString>("message");
        const QList<Entry> good = m_goodEntries;
        QTest::newRow("wrong checksum") << good << "config.ini" << "校验和不符";
        // Relative to victim/Photos this resolves to m_work/evil.txt, which the test later checks
        // was never written.
        QTest::newRow("parent folder") << (good + QList<Entry>{{"Photos/../../evil.txt", "x"}}) << "" << "不安全";
        QTest::newRow("absolute path") << (good + QList<Entry>{{"/tmp/evil.txt", "x"}}) << "" << "不安全";
        QTest::newRow("backslash path") << (good + QList<Entry>{{"..\\evil.txt", "x"}}) << "" << "不安全";
        QTest::newRow("symlink") << (good + QList<Entry>{{"Photos/link.jpg", "/etc/passwd", 0120777}}) << "" << "链接";
        // 48 MiB of zero bytes compresses to a tiny entry, so only the compression-ratio limit can
        // catch it.
        QTest::newRow("zip bomb") << (good + QList<Entry>{{"Music/zero.wav", QByteArray(48 << 20, '\0')}}) << ""
                                  << "压缩比异常";
        QList<Entry> noDatabase;
        for (const Entry& entry : good)
            if (entry.name != QLatin1String("orvanta.db"))
                noDatabase.append(entry);
        QTest::newRow("no database") << noDatabase << "" << "不完整";
        // Databases whose checksums are right but which the program could not open.
        QList<Entry> scrambled = good;
        QList<Entry> foreign = good;
        for (Entry& entry : scrambled) {
            if (entry.name != QLatin1String("orvanta.db"))
                continue;
            // SQLite stores the page size big-endian in header bytes 16 and 17.
            const int pageSize = (uchar(entry.bytes.at(16)) << 8) | uchar(entry.bytes.at(17));
            // Requiring more than two pages means the overwrite below leaves the header page
            // intact and corrupts real data pages.
            QVERIFY(entry.bytes.size() > 2 * pageSize);
            for (qsizetype i = pageSize; i < entry.bytes.size(); ++i)
                entry.bytes[i] = char((i * 7919) >> 3);
        }
        {
            const QString path = m_work.filePath("foreign.db");
            // Removes a file left by an earlier run so the new database holds only the Notes
            // table.
            QFile::remove(path);
            {
                // A named connection leaves the default connection untouched. The inner scope
                // destroys the handle before removeDatabase, so the connection is no longer in use
                // when it is removed.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery(db).exec("CREATE TABLE Notes (ID INTEGER, Text TEXT)");
                db.close();
            }
            QSqlDatabase::removeDatabase("foreign");
            for (Entry& entry : foreign)
                if (entry.name == QLatin1String("orvanta.db"))
                    entry.bytes = readFile(path);
        }
        QTest::newRow("scrambled database") << scrambled << "" << "主数据库已损坏";
        QTest::newRow("database without the tables") << foreign << "" << "缺少数据表 UserList";
    }
    void badPackagesAreRefusedWithNothingChanged()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, wrongSumOf);
        QFETCH(QString, message);
        const QString package = m_work.filePath("bad.zip");
        // Clears the package of the previous data row before a new one is written.
        QFile::remove(package);
        QMap<QString, QByteArray> sums;
        // Same length as a hex SHA-256 digest, but wrong.
        if (!wrongSumOf.isEmpty())
            sums.insert(wrongSumOf, QByteArray(64, 'a'));
        QVERIFY(writePackage(package, entries, sums));

        const QString target = m_work.filePath("victim/");
        // Each row starts from a fresh target holding a current event's config.ini and one photo.
        QDir(target).removeRecursively();
        QVERIFY(writeFile(target + "config.ini", "[main]\nBT1=当前活动\n"));
        QVERIFY(writeFile(target + "Photos/a.jpg", "photo"));
        // The snapshot includes the database files, so any write at all, even a partial one, would
        // show.
        const auto before = folderFiles(target, true);
        QString error;
        QVERIFY(!EventPackage::importEvent(package, target, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(folderFiles(target, true), before);
        QVERIFY(!QFile::exists(m_work.filePath("evil.txt")));
        // Neither escaping path may have produced a file outside the target.
        QVERIFY(!QFile::exists("/tmp/evil.txt"));
    }

    // Accepted paths are non-empty, relative and slash-separated, with no empty, "." or ".."
    // segment, no drive letter, no hidden top folder and no control characters.
    void pathRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safe");
        QTest::newRow("photo") << "Photos/张三.jpg" << true;
        QTest::newRow("template") << "skin/红色盛典.jsk" << true;
        QTest::newRow("dot dot") << "skin/../../x" << false;
        QTest::newRow("dot") << "skin/./x" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:/x" << false;
        QTest::newRow("hidden top") << ".import-1/x" << false;
        QTest::newRow("double slash") << "skin//x" << false;
        QTest::newRow("control") << QStringLiteral("a\nb") << false;
        QTest::newRow("empty") << "" << false;
    }
    void pathRules()
    {
        QFETCH(QString, path);
        QFETCH(bool, safe);
        QCOMPARE(EventPackage::isSafePath(path), safe);
    }

    void symlinkedFilesStayOutOfTheExport()
    {
        TestHome home;
        // Links to a file and to a folder inside the home; the export must succeed yet list
        // nothing under either name.
        QVERIFY(QFile::link("/etc/hostname", home.file("Photos/host.jpg")));
        QVERIFY(QFile::link("/etc", home.file("Music/etc")));
        const QString package = m_work.filePath("links.zip");
        QString error;
        QVERIFY2(EventPackage::exportEvent(home.path(), package, &error), qPrintable(error));
        EventPackage::Manifest manifest;
        QVERIFY2(EventPackage::check(package, &manifest, &error), qPrintable(error));
        for (const EventPackage::File& file : manifest.files)
            QVERIFY2(!file.path.startsWith("Photos/host") && !file.path.startsWith("Music/etc"), qPrintable(file.path));
    }
};

QTEST_GUILESS_MAIN(TestEventPackage)
#include "tst_eventpackage.moc"
