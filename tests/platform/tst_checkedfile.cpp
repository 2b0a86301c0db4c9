/*
 * Checks CheckedFile::write and copy. Both must replace the target whole. On failure they return
 * false with a message naming the file, keep the old target content and leave no extra file in the
 * folder. Failures come from DiskFaults helpers: a file size limit, and a full tmpfs mounted for
 * the test where that is permitted. A missing source must be reported as unreadable without
 * creating the target.
 */
#include "CheckedFile.h"
#include "DiskFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// An unreadable file reads as empty bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes directly, without CheckedFile, to set up earlier target content or a source file.
bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestCheckedFile final : public QObject
{
    Q_OBJECT

private slots:
    void writesAndCopiesWhole()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.csv"));
        QVERIFY(writeRaw(target, "old"));
        // Much longer than the three-byte "old", and the target must hold exactly these bytes
        // afterwards.
        const QByteArray bytes(100000, 'a');
        QString error;
        QVERIFY2(CheckedFile::write(target, bytes, &error), qPrintable(error));
        QCOMPARE(readAll(target), bytes);

        const QString copy = dir.filePath(QStringLiteral("copy.csv"));
        QVERIFY2(CheckedFile::copy(target, copy, &error), qPrintable(error));
        QCOMPARE(readAll(copy), bytes);
        // Only out.csv and copy.csv remain. Hidden files are listed too, so a temporary file left
        // behind would be counted.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A write that fails where the buffered bytes reach the disk (a small file is written only on commit)
    // reports, names the file and leaves the earlier file as it was, with no temporary file behind.
    void failedWriteKeepsTheTarget_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("copying");
        QTest::addColumn<int>("size");
        // 2000 bytes against the 1000-byte limit set below. Going by the row name, a file this
        // small reaches the disk only on commit, while the 300000-byte row fails while writing.
        QTest::newRow("size limit, small file written on commit") << false << false << 2000;
        QTest::newRow("size limit, large file") << false << false << 300000;
        QTest::newRow("size limit, copy") << false << true << 2000;
        QTest::newRow("full disk, small file") << true << false << 2000;
        QTest::newRow("full disk, copy") << true << true << 300000;
    }
    void failedWriteKeepsTheTarget()
    {
        QFETCH(bool, fullDisk);
        QFETCH(bool, copying);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.bin"));
        const QByteArray bytes(size, 'b');
        QVERIFY(writeRaw(source, bytes));
        const QString folder = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/结果.csv");
        QVERIFY(writeRaw(target, "old"));

        // Declared outside the branch so that the fault lasts until the call under test has
        // returned.
        std::unique_ptr<FullDisk> disk;
        std::unique_ptr<FileSizeLimit> limit;
        QStringList before;
        if (fullDisk) {
            // The old file lives on the disk that becomes full.
            const QString mounted = dir.filePath(QStringLiteral("full"));
            disk = std::make_unique<FullDisk>(mounted);
            // Mounting needs permissions. Without them the row is skipped.
            if (!disk->mounted())
                QSKIP("mounting a tmpfs is not permitted here; the size-limit rows cover the same path");
            // Listed before the failed write, so the folder can be compared with it afterwards.
            before = QDir(mounted).entryList(QDir::Files | QDir::Hidden);
            QString error;
            QVERIFY(!(copying ? CheckedFile::copy(source, mounted + QStringLiteral("/结果.csv"), &error)
                              : CheckedFile::write(mounted + QStringLiteral("/结果.csv"), bytes, &error)));
            QVERIFY2(error.contains(QStringLiteral("无法写入文件")) && error.contains(QStringLiteral("结果.csv"))
                         && error.contains(QStringLiteral("磁盘已满")), qPrintable(error));
            QCOMPARE(QDir(mounted).entryList(QDir::Files | QDir::Hidden), before);
            return;
        }
        // The 1000-byte limit is below every row's size, so each write or copy here must fail.
        limit = std::make_unique<FileSizeLimit>(1000);
        QString error;
        const bool written = copying ? CheckedFile::copy(source, target, &error) : CheckedFile::write(target, bytes, &error);
        // Lifted before the checks, so reading the target and listing the folder are not limited.
        limit.reset();
        QVERIFY(!written);
        QVERIFY2(error.contains(QStringLiteral("无法写入文件")) && error.contains(QStringLiteral("结果.csv"))
                     && error.contains(QStringLiteral("详细信息：")), qPrintable(error));
        QCOMPARE(readAll(target), QByteArray("old"));
        // Only the original file remains, with no temporary file next to it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("结果.csv")});
    }

    void unreadableSourceIsNamed()
    {
        QTemporaryDir dir;
        QString error;
        // The message must name the missing source, and no empty target may be created.
        QVERIFY(!CheckedFile::copy(dir.filePath(QStringLiteral("missing.mp3")), dir.filePath(QStringLiteral("t.mp3")), &error));
        QVERIFY2(error.contains(QStringLiteral("无法读取文件")) && error.contains(QStringLiteral("missing.mp3")), qPrintable(error));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("t.mp3"))));
    }
};

// Runs without a GUI application, because no widgets are involved.
QTEST_GUILESS_MAIN(TestCheckedFile)
#include "tst_checkedfile.moc"
