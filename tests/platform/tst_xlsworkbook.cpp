#include "WorkbookReader.h"
#include "XlsFrames.h"
#include "XlsWorkbook.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// .xls workbooks come from the reading process as a stream of records: whatever that process does (dies,
// hangs, writes rubbish or stops early), the file is refused with a message naming it.
class tst_XlsWorkbook final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    const QString m_twoSheets = QStringLiteral(ORVANTA_TEST_DATA "/two-sheets.xls");

    // A reading program that runs the given shell commands ($1 is the workbook, $REAL the real reader).
    QString fakeReader(const QString& name, const QByteArray& commands)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("#!/bin/sh\nREAL='" + XlsWorkbook::readerProgram().toUtf8() + "'\n" + commands + "\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    static QList<QStringList> allRows(WorkbookReader& book, int sheet, QString& error)
    {
        QList<QStringList> rows;
        std::unique_ptr<SheetCursor> cursor = book.rows(sheet);
        QStringList cells;
        while (cursor->next(cells))
            rows << cells;
        error = cursor->error();
        return rows;
    }

    template <qsizetype N>
    static QByteArray raw(const char (&bytes)[N])
    {
        return QByteArray(bytes, N - 1);
    }

    static QByteArray stream(const std::function<void(XlsFrames::Writer&)>& write)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        XlsFrames::Writer writer(buffer);
        writer.header();
        write(writer);
        writer.end();
        return buffer.data();
    }

private slots:
    void cleanup()
    {
        XlsWorkbook::setReaderProgram(QString());
        XlsWorkbook::setTimeLimit(60000);
    }

    // libfreexl reads far outside its buffers on a directory entry whose name is longer than the name field
    // (found by fuzzing: damaged-names.xls); such files are refused before libfreexl sees them.
    void damagedFileRefusedByName_data()
    {
        QTest::addColumn<QString>("path");
        QFile source(m_twoSheets);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        bytes[1024 + 128 + 64] = 66;   // the "Workbook" entry's name length, in the first directory sector
        QFile patched(m_dir.filePath("long-name.xls"));
        QVERIFY(patched.open(QIODevice::WriteOnly) && patched.write(bytes) == bytes.size());
        QTest::newRow("fuzzed") << QStringLiteral(ORVANTA_TEST_DATA "/damaged-names.xls");
        // The root entry claims a mini stream of 8 GB (found by fuzzing, once ran out of memory).
        QTest::newRow("fuzzed: stream size") << QStringLiteral(ORVANTA_TEST_DATA "/huge-stream-size.xls");
        QTest::newRow("entry name of 66 bytes") << patched.fileName();
    }
    void damagedFileRefusedByName()
    {
        QFETCH(QString, path);
        QString error;
        QVERIFY(!WorkbookReader::open(path, &error));
        const QString name = QFileInfo(path).fileName();
        QVERIFY2(error == QStringLiteral("无法读取文件“%1”：文件不是完整的 .xls 工作簿，或已经损坏。").arg(name), qPrintable(error));
    }

    // A sheet is as large as its cells: the DIMENSIONS record is not trusted (real files put cells outside
    // it, damaged ones claim millions of rows). huge-second-sheet.xls (found by fuzzing) claims more rows than
    // an .xls holds for its second sheet, which has no cells.
    void declaredDimensionsIgnored()
    {
        QString error;
        std::unique_ptr<WorkbookReader> fuzzed = WorkbookReader::open(QStringLiteral(ORVANTA_TEST_DATA "/huge-second-sheet.xls"), &error);
        QVERIFY2(fuzzed, qPrintable(error));
        QCOMPARE(allRows(*fuzzed, 0, error).size(), 4);
        QVERIFY(error.isEmpty());
        QCOMPARE(fuzzed->columnCount(1, &error), 0);
        QVERIFY(allRows(*fuzzed, 1, error).isEmpty());
        QVERIFY(error.isEmpty());

        QFile source(m_twoSheets);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        const QByteArray dimensions = QByteArray::fromHex("00020e00000000000400000000000300");   // 4 rows, 3 columns
        const qsizetype at = bytes.indexOf(dimensions);
        QVERIFY(at > 0);
        bytes.replace(at + 8, 4, QByteArray::fromHex("01000100"));   // 65,537 rows
        const QString path = m_dir.filePath("tall.xls");
        QFile patched(path);
        QVERIFY(patched.open(QIODevice::WriteOnly) && patched.write(bytes) == bytes.size());
        patched.close();
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path, &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->columnCount(0, &error), 3);
        QCOMPARE(book->rowCountHint(0), 4);
        QCOMPARE(allRows(*book, 1, error), QList<QStringList>{{"赵六"}});
    }

    // Workbooks in the shapes real programs write, made by data/make-biff-xls.py: each opens with the values a
    // spreadsheet program shows.
    void realShapesOpen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("rows");
        // Stream "WORKBOOK", a chart sheet first (not offered), sheet offsets missing the BOF, an empty shared
        // string, a shared string continued in a CONTINUE record, an unpaired surrogate, TRUE/#N/A,
        // [hh]:mm:ss, [Magenta]0.00, a date, a text formula, a cell outside the declared dimensions.
        QTest::newRow("BIFF8") << "biff8-shapes.xls" << QStringList{"名单"}
                               << "姓名||工号/Zoë 李||1001/坏\uFFFD字|1002|12.34/TRUE|#N/A|36:00:00/3.25|2024-01-05|销售部/"
                                          + QString("/").repeated(65) + "|||||||外";
        QTest::newRow("BIFF5, code page 936") << "biff5-gbk.xls" << QStringList{"员工名单"}
                                              << "姓名|部门/张三|销售部/李四|2024-01-05 12:00:00|1001/42";
        QTest::newRow("BIFF5, Mac Roman") << "biff5-macroman.xls" << QStringList{"Équipe"} << "Zoë|Café///42";
    }
    void realShapesOpen()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QString, rows);
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(QStringLiteral(ORVANTA_TEST_DATA "/") + file, &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->sheetNames(), names);
        QStringList joined;
        for (const QStringList& row : allRows(*book, 0, error))
            joined << row.join('|');
        QVERIFY(error.isEmpty());
        QCOMPARE(joined.join('/'), rows);
    }

    // FILEPASS: the workbook is encrypted; the message says so instead of calling the file damaged.
    void filePassGivesPasswordMessage()
    {
        QString error;
        QVERIFY(!WorkbookReader::open(QStringLiteral(ORVANTA_TEST_DATA "/filepass.xls"), &error));
        QCOMPARE(error, QStringLiteral("无法读取文件“filepass.xls”：工作簿设有密码保护，请先在表格程序中取消密码后再导入。"));
    }

    void passwordReasonPassedOver()
    {
        const QString path = m_dir.filePath("locked.xlsx");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')
                   + QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));
        file.close();
        QString error;
        QVERIFY(!WorkbookReader::open(path, &error));
        QVERIFY2(error.contains(QStringLiteral("locked.xlsx")) && error.contains(QStringLiteral("密码")), qPrintable(error));
    }

    void failingReaderRefusesFile_data()
    {
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<QString>("reason");
        QTest::newRow("whole stream, then killed by a signal") << QByteArray("\"$REAL\" \"$1\"; kill -SEGV $$") << "损坏";
        QTest::newRow("whole stream, then exit 3") << QByteArray("\"$REAL\" \"$1\"; exit 3") << "损坏";
        QTest::newRow("rubbish") << QByteArray("printf 'H\\377\\377\\377\\377'") << "损坏";
        QTest::newRow("cut off") << QByteArray("\"$REAL\" \"$1\" | head -c 60") << "损坏";
        QTest::newRow("nothing") << QByteArray("exit 0") << "损坏";
        QTest::newRow("never ends") << QByteArray("exec sleep 30") << "时间过长";
        QTest::newRow("missing") << QByteArray() << "orvanta-xls-reader";
    }
    void failingReaderRefusesFile()
    {
        QFETCH(QByteArray, commands);
        QFETCH(QString, reason);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        XlsWorkbook::setReaderProgram(commands.isEmpty() ? m_dir.filePath("absent") : fakeReader(name, commands));
        XlsWorkbook::setTimeLimit(300);
        QString error;
        QVERIFY(!WorkbookReader::open(m_twoSheets, &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法读取文件“two-sheets.xls”：")) && error.contains(reason), qPrintable(error));
    }

    // The real reader's stream of two-sheets.xls is refused when cut anywhere, and read when whole.
    void everyCutOfAStreamRefused()
    {
        QProcess reader;
        reader.start(XlsWorkbook::readerProgram(), {m_twoSheets});
        QVERIFY(reader.waitForFinished());
        const QByteArray whole = reader.readAllStandardOutput();
        for (qsizetype size = 0; size < whole.size(); ++size)
            QVERIFY2(!XlsWorkbook::fromStream(whole.left(size), nullptr), qPrintable(QString::number(size)));
        QVERIFY(!XlsWorkbook::fromStream(whole + 'Z', nullptr));
        QVERIFY(XlsWorkbook::fromStream(whole, nullptr));
    }

    void streamsDecoded_data()
    {
        using XlsFrames::Problem;
        using XlsFrames::Writer;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("rows");    // sheet 0's rows joined with | and /, then its error; or the refusal
        QTest::newRow("rows, then a cell unreadable")
            << stream([](Writer& w) { w.sheetName("甲"); w.sheetName("乙"); w.sheetStart(2, 3); w.row({"a", "", "c"});
                                      w.row({}); w.rowsProblem(Problem::CellUnreadable); w.sheetProblem(Problem::SheetUnreadable); })
            << true << QStringList{"甲", "乙"} << "a||c/ 工作表的单元格无法读取，文件可能已损坏。";
        QTest::newRow("whole sheet, then one that cannot be opened")
            << stream([](Writer& w) { w.sheetName("甲"); w.sheetName("乙"); w.sheetStart(1, 1); w.row({"a"});
                                      w.sheetProblem(Problem::SheetUnreadable); })
            << true << QStringList{"甲", "乙"} << "a ";
        QTest::newRow("rows stopped early twice")
            << stream([](Writer& w) { w.sheetName("甲"); w.sheetStart(1, 1); w.rowsProblem(Problem::CellUnreadable);
                                      w.rowsProblem(Problem::CellUnreadable); })
            << false << QStringList() << "损坏";
        QTest::newRow("sheet cannot be opened")
            << stream([](Writer& w) { w.sheetName("甲"); w.sheetProblem(Problem::SheetUnreadable); })
            << true << QStringList{"甲"} << " 工作表无法打开。";
        QTest::newRow("password") << stream([](Writer& w) { w.problem(Problem::Password); }) << false << QStringList() << "密码";
        QTest::newRow("password, end record missing")
            << stream([](Writer& w) { w.problem(Problem::Password); }).chopped(5) << false << QStringList() << "损坏";
        QTest::newRow("a sheet without rows part") << stream([](Writer& w) { w.sheetName("甲"); }) << false << QStringList() << "损坏";
        QTest::newRow("rows of no sheet") << stream([](Writer& w) { w.sheetStart(1, 1); w.row({"a"}); }) << false << QStringList() << "损坏";
        QTest::newRow("unknown problem")
            << raw("H\x0d\0\0\0orvanta-xls/1P\x04\0\0\0\x09\0\0\0Z\0\0\0\0") << false << QStringList() << "损坏";
        QTest::newRow("cell longer than its row")
            << raw("H\x0d\0\0\0orvanta-xls/1N\0\0\0\0S\x08\0\0\0\1\0\0\0\1\0\0\0R\x05\0\0\0\xff\xff\xff\x7f" "aZ\0\0\0\0")
            << false << QStringList() << "损坏";
        QTest::newRow("record longer than the stream")
            << raw("H\x0d\0\0\0orvanta-xls/1N\xff\xff\xff\xff" "ab") << false << QStringList() << "损坏";
        QTest::newRow("wrong header") << raw("H\x0d\0\0\0orvanta-xls/2Z\0\0\0\0") << false << QStringList() << "损坏";
    }
    void streamsDecoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        QFETCH(QStringList, names);
        QFETCH(QString, rows);
        QString error;
        std::unique_ptr<WorkbookReader> book = XlsWorkbook::fromStream(bytes, &error);
        QCOMPARE(bool(book), opens);
        if (!book) {
            QVERIFY2(error.contains(rows), qPrintable(error));
            return;
        }
        QCOMPARE(book->sheetNames(), names);
        QStringList joined;
        for (const QStringList& row : allRows(*book, 0, error))
            joined << row.join('|');
        QCOMPARE(joined.join('/') + ' ' + error, rows);
    }
};

QTEST_GUILESS_MAIN(tst_XlsWorkbook)
#include "tst_xlsworkbook.moc"
