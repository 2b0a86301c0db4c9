/*
 * Tests WorkbookReader across its formats. detect picks the format from a file's content. open
 * returns a reader, or null with a message. A reader gives sheetNames, columnCount and a
 * SheetCursor per sheet that yields rows of cell texts. Workbooks are either written by
 * WorkbookFixtures into the test object's temporary folder or read from ORVANTA_TEST_DATA.
 * CellText's number and date formatting is checked directly, as are the refusals of oversized
 * repeats, document type declarations, damaged packages, pages without tables and encrypted files.
 */
#include "CsvWorkbook.h"
#include "OdsWorkbook.h"
#include "WorkbookFixtures.h"
#include "WorkbookReader.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QTest>

// The workbook readers: sheets by name, rows without a header, every cell as text; files recognised by
// their content; unreadable files refused with a message naming the file.
class tst_WorkbookReader final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every file lives in m_dir, which lasts as long as the test object, so data rows that reuse a
    // name write to the same path.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Reads rows until next returns false, which happens at the end or on failure. The cursor's
    // error is read only afterwards and is assigned even when empty. That replaces any message
    // open left behind, so an empty error means the sheet was read to the end cleanly.
    static QList<QStringList> allRows(WorkbookReader& book, int sheet, QString* error = nullptr)
    {
        QList<QStringList> rows;
        std::unique_ptr<SheetCursor> cursor = book.rows(sheet);
        QStringList cells;
        while (cursor->next(cells))
            rows << cells;
        if (error)
            *error = cursor->error();
        return rows;
    }

    // Encodes a UTF-8 literal as GB18030 bytes, used to build a page that declares no character
    // set.
    static QByteArray gbk(const char* text)
    {
        QStringEncoder encoder("GB18030");
        return encoder.encode(QString::fromUtf8(text));
    }

private slots:
    void xlsxSheetsCellsAndRows()
    {
        QVERIFY(WorkbookFixtures::writeStandardXlsx(path("standard.xlsx")));
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path("standard.xlsx"), &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->format(), WorkbookReader::Format::Xlsx);
        // Sheet names keep their blanks and apostrophes.
        QCOMPARE(book->sheetNames(), (QStringList{"名单", "销售 部's", "空表"}));
        QCOMPARE(book->columnCount(0), 3);

        const QList<QStringList> rows = allRows(*book, 0, &error);
        QVERIFY(error.isEmpty());
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(0), (QStringList{"姓名", "组别", "部门"}));
        QCOMPARE(rows.at(1), (QStringList{"张三", "A组", "销售部"}));
        QCOMPARE(rows.at(2), (QStringList{"李四", "", "财务部"}));           // empty middle cell
        QCOMPARE(rows.at(3), (QStringList{"13800138000", "2024-01-05", "2.5"})); // long number, date
        // A row number that is absent from the sheet still yields an empty row, so later rows keep
        // their positions.
        QCOMPARE(rows.at(4), QStringList());                                  // row left out of the file
        QCOMPARE(rows.at(5), (QStringList{"2", "TRUE", "王五"}));             // formula, boolean, rich text

        const QList<QStringList> sales = allRows(*book, 1);
        QCOMPARE(sales.size(), 2);
        QCOMPARE(sales.at(0).at(1), QStringLiteral("O'Brien \"%_\\\""));
        // A sheet without cells has zero columns and no rows, and neither counts as an error.
        QCOMPARE(book->columnCount(2), 0);
        QVERIFY(allRows(*book, 2).isEmpty());
    }

    // two-sheets.xls is a small BIFF8 workbook written by data/make-two-sheets-xls.py.
    void xlsSheetsAndCells()
    {
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(QStringLiteral(ORVANTA_TEST_DATA "/two-sheets.xls"), &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->format(), WorkbookReader::Format::Xls);
        QCOMPARE(book->sheetNames(), (QStringList{"名单", "销售 部's"}));
        QCOMPARE(book->columnCount(0), 3);
        QCOMPARE(allRows(*book, 0, &error),
                 (QList<QStringList>{{"姓名", "部门"}, {"张三", "销售部"}, {"李四", "", "13800138000"}, {"2.5"}}));
        QVERIFY(error.isEmpty());
        QCOMPARE(allRows(*book, 1), QList<QStringList>{{"赵六"}});
    }

    // Stored results of formula cells: a number, a string (in its STRING record), a boolean and an error
    // are read as an .xlsx or .ods shows them.
    void xlsFormulaResults()
    {
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(QStringLiteral(ORVANTA_TEST_DATA "/formulas.xls"), &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(allRows(*book, 0, &error),
                 (QList<QStringList>{{"姓名", "工号"}, {"张三-销售部", "1001"}, {"李四", "TRUE"}, {"王五", "#DIV/0!"}}));
        QVERIFY(error.isEmpty());
    }

    // The same workbook as LibreOffice Calc saves it in its three formats (data/calc-staff.fods, saved as
    // .xls, .xlsx and .ods): dates by their format, long numbers in full, formula results (a number, a
    // date, a boolean), an empty middle cell and a sheet named with a blank and an apostrophe. The small
    // .xls keeps its workbook in the compound file's mini stream.
    void savedByASpreadsheetProgram_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<WorkbookReader::Format>("format");
        QTest::newRow("xls") << "calc-staff.xls" << WorkbookReader::Format::Xls;
        QTest::newRow("xlsx") << "calc-staff.xlsx" << WorkbookReader::Format::Xlsx;
        QTest::newRow("ods") << "calc-staff.ods" << WorkbookReader::Format::Ods;
    }
    void savedByASpreadsheetProgram()
    {
        QFETCH(QString, file);
        QFETCH(WorkbookReader::Format, format);
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(QStringLiteral(ORVANTA_TEST_DATA "/") + file, &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->format(), format);
        QCOMPARE(book->sheetNames(), (QStringList{"全体员工", "销售 部's"}));
        // Seven columns, the widest row of the first sheet.
        QCOMPARE(book->columnCount(0), 7);
        QCOMPARE(allRows(*book, 0, &error),
                 (QList<QStringList>{{"姓名", "部门", "手机号", "入职日期", "工号", "转正日期", "老员工"},
                                     {"徐静", "市场部", "13800000000", "2011-01-10", "1001", "2011-04-10", "TRUE"},
                                     {"高敏", "研发部", "13800007919", "2012-02-11", "1002", "2012-05-11", "TRUE"},
                                     {"李娜", "", "13800015838", "2013-03-12", "1003", "2013-06-10", "TRUE"}}));
        QVERIFY(error.isEmpty());
        QCOMPARE(allRows(*book, 1), (QList<QStringList>{{"O'Brien", "嘉宾"}}));
    }

    // A .csv (data/calc-csv.csv) opened in LibreOffice Calc 7.4 with the staff number as text and the date as
    // Y-M-D, saved as Excel 97 .xls, HTML, .xlsx, .ods and Excel 2003 XML (Calc 7.4 no longer saves Excel 95);
    // Calc's .xlsx saved again by Gnumeric 1.12 (ssconvert, zh_CN.GBK locale) as Excel 95 (code page 936) and
    // Excel 97. Each opens with what Calc shows (the staff number's leading zeros, dates, booleans, formula
    // results of a number, a text and a reference to a boolean).
    void csvSavedByCalc_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<WorkbookReader::Format>("format");
        QTest::newRow("Excel 97") << "calc-csv-97.xls" << WorkbookReader::Format::Xls;
        QTest::newRow("HTML (StarCalc)") << "calc-csv.html" << WorkbookReader::Format::Html;
        QTest::newRow("xlsx") << "calc-csv.xlsx" << WorkbookReader::Format::Xlsx;
        QTest::newRow("ods") << "calc-csv.ods" << WorkbookReader::Format::Ods;
        QTest::newRow("Excel 2003 XML") << "calc-csv.xml" << WorkbookReader::Format::SpreadsheetMl;
        QTest::newRow("Excel 95 by Gnumeric") << "gnumeric-95.xls" << WorkbookReader::Format::Xls;
        QTest::newRow("Excel 97 by Gnumeric") << "gnumeric-97.xls" << WorkbookReader::Format::Xls;
    }
    void csvSavedByCalc()
    {
        QFETCH(QString, file);
        QFETCH(WorkbookReader::Format, format);
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(QStringLiteral(ORVANTA_TEST_DATA "/") + file, &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->format(), format);
        // All seven files must agree on six columns for the first sheet.
        QCOMPARE(book->columnCount(0), 6);
        // Calc's Excel 97 filter stores the text formula's result as the number 0 (no STRING record); Calc and
        // Excel calculate it again when they open the file, the reader shows what the file stores.
        QEXPECT_FAIL("Excel 97", "the file stores 0 as the text formula's result", Continue);
        QCOMPARE(allRows(*book, 0, &error),
                 (QList<QStringList>{{"姓名", "部门", "工号", "入职日期", "在职", "合计"},
                                     {"张三", "销售部", "320102199001011234", "2024-01-05", "TRUE", "3"},
                                     {"李四", "研发部", "00012345678901234567", "2023-12-31", "FALSE", "00012345678901234567号"},
                                     {"欧阳娜娜", "市场部", "13800138000", "2022-02-28", "TRUE", "1"}}));
        QVERIFY(error.isEmpty());
    }

    void xlsxInlineStrings()
    {
        QVERIFY(WorkbookFixtures::writeXlsx(path("inline.xlsx"), {{"甲", "", "乙"}, {"丙"}}, true));
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path("inline.xlsx"), &error);
        QVERIFY2(book, qPrintable(error));
        // The empty middle cell must survive as "" between the other two cells.
        QCOMPARE(allRows(*book, 0), (QList<QStringList>{{"甲", "", "乙"}, {"丙"}}));
    }

    void formatByContentNotExtension()
    {
        QVERIFY(WorkbookFixtures::writeXlsx(path("upper.XLSX"), {{"a"}}));
        // Detection ignores the letter case of the extension.
        QCOMPARE(WorkbookReader::detect(path("upper.XLSX")), WorkbookReader::Format::Xlsx);
        QVERIFY(QFile::copy(path("upper.XLSX"), path("named-as.xls")));
        // A package copied under an .xls name is still detected as Xlsx.
        QCOMPARE(WorkbookReader::detect(path("named-as.xls")), WorkbookReader::Format::Xlsx);
        QVERIFY(WorkbookFixtures::writeFile(path("list.CSV"), "a,b\r\n"));
        // Plain comma-separated text is detected as Csv.
        QCOMPARE(WorkbookReader::detect(path("list.CSV")), WorkbookReader::Format::Csv);
    }

    void csvRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        const QByteArray gb = QStringEncoder("GB18030").encode(QStringLiteral("张三,销售部\r\n李四,财务部"));
        // The byte-order mark is dropped, and the final line break does not add an empty row.
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + QStringLiteral("张三,销售部\n").toUtf8()
                                  << QList<QStringList>{{"张三", "销售部"}};
        QTest::newRow("utf8") << QStringLiteral("张三,销售部\r\n李四").toUtf8()
                              << QList<QStringList>{{"张三", "销售部"}, {"李四"}};
        QTest::newRow("gb18030") << gb << QList<QStringList>{{"张三", "销售部"}, {"李四", "财务部"}};
        // Doubled quotes become one quote, and a comma or line break inside quotes stays in the
        // field. A lone \r outside quotes ends the row.
        QTest::newRow("quoted") << QByteArray("\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\rnext")
                                << QList<QStringList>{{"a,b", "say \"hi\"", "two\nlines"}, {"next"}};
        QTest::newRow("empty middle field") << QByteArray("a,,c") << QList<QStringList>{{"a", "", "c"}};
    }
    void csvRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        QVERIFY(WorkbookFixtures::writeFile(path("t.csv"), bytes));
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path("t.csv"), &error);
        QVERIFY2(book, qPrintable(error));
        // A CSV file has one sheet, named after the file's base name.
        QCOMPARE(book->sheetNames(), QStringList{"t"});
        QCOMPARE(allRows(*book, 0), rows);
    }

    void odsRepeatsExpanded()
    {
        // <text:s text:c="2"/> stands for two spaces, so the first cell reads "张  三".
        const QString xml = QStringLiteral(
            "<table:table table:name=\"第一 表's\">"
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>张<text:s text:c=\"2\"/>三</text:p></table:table-cell>"
            "<table:table-cell table:number-columns-repeated=\"2\"/>"
            "<table:table-cell office:value-type=\"float\" office:value=\"13800138000\"><text:p>1.38E+10</text:p></table:table-cell>"
            "<table:table-cell table:number-columns-repeated=\"1000\"/></table:table-row>"
            "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"
            "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/></table:table-row>"
            "<table:table-row><table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-05\"><text:p>05/01/24</text:p></table:table-cell></table:table-row>"
            "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
            "</table:table><table:table table:name=\"二\"/>");
        QVERIFY(WorkbookFixtures::writeOds(path("book.ods"), xml));
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path("book.ods"), &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->format(), WorkbookReader::Format::Ods);
        QCOMPARE(book->sheetNames(), (QStringList{"第一 表's", "二"}));
        const QList<QStringList> rows = allRows(*book, 0, &error);
        QVERIFY(error.isEmpty());
        // The two inner repeated empty cells and the three empty rows are expanded. The trailing
        // 1000 empty cells and 1048000 empty rows are dropped. Numbers come from office:value
        // rather than the shown 1.38E+10, and dates come from office:date-value.
        QCOMPARE(rows, (QList<QStringList>{{"张  三", "", "", "13800138000"}, {"x", "x"}, {"x", "x"}, {}, {}, {}, {"2024-01-05"}}));
        // Four columns: the widest row after trailing empty cells are dropped.
        QCOMPARE(book->columnCount(0), 4);
    }

    // A cell repeated 999,999,999 times in a row repeated as often: a file of a kilobyte that would stream
    // 1.7 x 10^10 cells is refused once a sheet passes its cell cap, in a fraction of a second.
    void odsRepeatBombRefused()
    {
        QVERIFY(WorkbookFixtures::writeOds(path("bomb.ods"), QStringLiteral(
            "<table:table table:name=\"b\"><table:table-row table:number-rows-repeated=\"999999999\">"
            "<table:table-cell table:number-columns-repeated=\"999999999\" office:value-type=\"string\"><text:p>x</text:p>"
            "</table:table-cell></table:table-row></table:table>")));
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path("bomb.ods"), &error);
        QVERIFY2(book, qPrintable(error));
        // columnCount refuses with -1 and the cell-cap message instead of a count.
        QCOMPARE(book->columnCount(0, &error), -1);
        QCOMPARE(error, QStringLiteral("表格的单元格过多，超出了可以导入的范围。"));
        const QList<QStringList> rows = allRows(*book, 0, &error);
        // Rows stream until the cap. The test expects exactly OdsWorkbook::maxCells / 16384 rows
        // before the cursor stops with the same message.
        QCOMPARE(rows.size(), qsizetype(OdsWorkbook::maxCells / 16384));
        QCOMPARE(error, QStringLiteral("表格的单元格过多，超出了可以导入的范围。"));
    }

    // Entity blow-ups: a few kilobytes of XML whose document type declaration expands to gigabytes. Workbook
    // parts never declare one, so each is refused before it is parsed, wherever it sits.
    void documentTypeDeclarationsRefused_data()
    {
        // A 4000-character entity referenced 20000 times expands to 80 million characters without
        // any nesting.
        const QByteArray quadratic = "<!DOCTYPE sst [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>";
        const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                 "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
        const QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>"
                                   + QByteArray("&a;").repeated(20000) + "</t></si></sst>";
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<QByteArray>("sheetXml");
        // The declaration follows a comment, so a check that only looks at the first bytes would
        // miss it.
        QTest::newRow("shared strings, after a comment") << "quadratic.xlsx"
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- <a> -->\n" + quadratic + strings) << sheet;
        QByteArray utf16("\xFF\xFE");
        const QString declared = QString::fromLatin1("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + quadratic + strings);
        // The byte-order mark is followed by the string's UTF-16 code units copied as raw bytes,
        // so the declaration cannot be found by a plain byte search.
        utf16 += QByteArray(reinterpret_cast<const char*>(declared.utf16()), declared.size() * 2);
        QTest::newRow("shared strings in UTF-16") << "utf16.xlsx" << utf16 << sheet;
        // strings.left(0) is empty, so no shared strings part is added and the declaration sits in
        // the sheet.
        QTest::newRow("sheet") << "sheet.xlsx" << strings.left(0)
            << QByteArray("<?xml version=\"1.0\"?>" + quadratic + sheet);
        // Excel 2003 XML under an .xls name, with the same declaration.
        QTest::newRow("Excel 2003 XML") << "names.xls" << QByteArray()
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Workbook [<!ENTITY a \"" + QByteArray(400, 'x') + "\">]>"
                          + "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table><Row>"
                            "<Cell><Data>" + QByteArray("&a;").repeated(20000) + "</Data></Cell></Row></Table></Worksheet></Workbook>");
    }
    void documentTypeDeclarationsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(QByteArray, sheetXml);
        // The .xls row is written as a plain file. The other rows are packed into a minimal .xlsx
        // package whose relationships name sheet1.xml and sharedStrings.xml.
        if (name.endsWith(QLatin1String(".xls"))) {
            QVERIFY(WorkbookFixtures::writeFile(path(name), sheetXml));
        } else {
            QList<QPair<QString, QByteArray>> parts{
                {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
                {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                    "<sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                {"xl/_rels/workbook.xml.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                 "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                 "</Relationships>"},
                {"xl/worksheets/sheet1.xml", sheetXml}};
            // The shared strings part is added only when the row supplies one, although the
            // relationships always reference it.
            if (!sharedStrings.isEmpty())
                parts.append({"xl/sharedStrings.xml", sharedStrings});
            QVERIFY(WorkbookFixtures::writeZip(path(name), parts));
        }
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path(name), &error);
        // The refusal may come from open or while reading. Either way the message must mention the
        // document type declaration.
        if (book) {
            QCOMPARE(book->columnCount(0, &error), -1);
            QVERIFY(allRows(*book, 0, &error).isEmpty());
        }
        QVERIFY2(error.contains(QStringLiteral("文档类型声明")), qPrintable(error));
    }

    void unreadableFilesNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "empty.xlsx" << QByteArray();
        QTest::newRow("not a workbook") << "picture.xlsx" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 12);
        QTest::newRow("corrupt xls") << "broken.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1garbage", 15);
        // Each row's name is part of its path, so every failure message can be checked for that
        // name below.
        QTest::newRow("zip without workbook") << "other.xlsx" << QByteArray("PK\x03\x04garbage", 11);
    }
    void unreadableFilesNamed()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QVERIFY(WorkbookFixtures::writeFile(path(name), bytes));
        QString error;
        QVERIFY(!WorkbookReader::open(path(name), &error));
        QVERIFY2(error.contains(name), qPrintable(error));
    }

    void truncatedXlsxRefused()
    {
        QList<QStringList> rows;
        // Three thousand rows make the package big enough that cutting it in half removes a large
        // part of it.
        for (int i = 0; i < 3000; ++i)
            rows << QStringList{QStringLiteral("名字%1").arg(i), QStringLiteral("部门%1").arg(i)};
        QVERIFY(WorkbookFixtures::writeXlsx(path("big.xlsx"), rows));
        QFile file(path("big.xlsx"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        // Only the first half of the bytes is kept.
        QVERIFY(WorkbookFixtures::writeFile(path("cut.xlsx"), whole.left(whole.size() / 2)));
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path("cut.xlsx"), &error);
        if (book) {   // a cut that leaves the package readable must fail while reading the sheet
            allRows(*book, 0, &error);
            QVERIFY(!error.isEmpty());
        } else {
            QVERIFY(error.contains("cut.xlsx"));
        }
    }

    // A damaged compressed stream inside the package once kept the reader waiting for more data forever.
    void damagedStreamEndsWithError()
    {
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(QStringLiteral(ORVANTA_TEST_DATA "/corrupt-stream.xlsx"), &error);
        if (book) {
            // Every sheet is read. Each allRows call overwrites error, so the check sees the last
            // sheet's outcome, or open's message when no reader was returned.
            for (int sheet = 0; sheet < book->sheetNames().size(); ++sheet)
                allRows(*book, sheet, &error);
        }
        QVERIFY(!error.isEmpty());
    }

    void cellTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // An eleven-digit phone number is written in full, without an exponent.
        QTest::newRow("phone") << 13800138000.0 << "13800138000";
        QTest::newRow("negative") << -42.0 << "-42";
        // In binary, 0.1 + 0.2 is not exactly 0.3, yet the text must read 0.3.
        QTest::newRow("fraction") << 0.1 + 0.2 << "0.3";
        // Very large values switch to exponent form.
        QTest::newRow("huge") << 1e20 << "1e+20";
    }
    void cellTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CellText::number(value), text);
    }

    void dateFormats()
    {
        QVERIFY(CellText::isDateFormat("yyyy/mm/dd"));
        // A bracketed locale prefix and quoted literal text do not stop the y, m and d codes from
        // marking a date.
        QVERIFY(CellText::isDateFormat("[$-804]yyyy\"年\"m\"月\"d\"日\""));
        QVERIFY(CellText::isDateFormat("h:mm:ss"));
        QVERIFY(!CellText::isDateFormat("0.00"));
        QVERIFY(!CellText::isDateFormat("General"));
        // A colour in brackets and letters inside quotes do not make a format a date.
        QVERIFY(!CellText::isDateFormat("[Red]0;\"day\"0"));
        // Serial 45296 is 2024-01-05, its fraction .5 adds 12:00:00, and a value below 1 gives
        // only the time.
        QCOMPARE(CellText::serialDate(45296), QStringLiteral("2024-01-05"));
        QCOMPARE(CellText::serialDate(45296.5), QStringLiteral("2024-01-05 12:00:00"));
        QCOMPARE(CellText::serialDate(0.25), QStringLiteral("06:00:00"));
    }

    // Files that web systems and Excel write under an .xls name, recognised by their content: an HTML page
    // (Excel's web-page export: a declared character set, non-breaking spaces, merged cells, line breaks;
    // an HR system's page in GBK without a declared character set) and Excel 2003 XML.
    void markupNamedXls_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<WorkbookReader::Format>("format");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("rows");
        // Cells covered by rowspan stay as empty positions, while a colspan's trailing cover is
        // dropped. &nbsp; becomes an empty cell, <br> a line break, and runs of spaces collapse.
        // With no caption, the sheet is named 表格1.
        QTest::newRow("Excel web page")
            << QByteArray("<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\n<head><meta http-equiv=Content-Type "
                          "content=\"text/html; charset=utf-8\"><style>td {color: red}</style></head><body>\n"
                          "<table border=0><tr><td>姓名</td><td>部门</td><td>备注</td></tr>\n"
                          "<tr><td rowspan=2>张 &amp;  三</td><td colspan=2>销售部</td></tr>\n"
                          "<tr><td>&nbsp;</td><td x:num=\"13800138000\">13800138000</td></tr>\n"
                          "<tr><td>李四<br>王五</td></tr></table></body></html>")
            << WorkbookReader::Format::Html << QStringList{"表格1"}
            << "姓名|部门|备注/张 & 三|销售部/||13800138000/李四\n王五";
        // The caption names the sheet, and a th cell is read like td. Only the first sheet's rows
        // are compared.
        QTest::newRow("HR system page in GBK")
            << (QByteArray("<table><caption>") + gbk("员工") + "</caption><tr><th>"
                + gbk("工号") + "</th><td>1001</td></tr></table>"
                "<table><tr><td></td></tr></table><table><tr><td>x<table><tr><td>y</td></tr></table></td></tr></table>")
            << WorkbookReader::Format::Html << QStringList{"员工", "表格2"} << "工号|1001";
        // MergeAcross="1" leaves one empty cell, Row ss:Index="3" inserts an empty row, and Cell
        // ss:Index="3" skips a column. Inline markup is flattened and the comment ignored. A
        // midnight DateTime shows only the date, Boolean 1 shows TRUE, and the error text is kept.
        QTest::newRow("Excel 2003 XML")
            << QByteArray("<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                          "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                          "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                          "<Worksheet ss:Name=\"名单\"><Table>\n"
                          "<Row><Cell><Data ss:Type=\"String\">姓名</Data></Cell><Cell ss:MergeAcross=\"1\"><Data "
                          "ss:Type=\"String\">工号</Data></Cell><Cell><Data ss:Type=\"String\">入职</Data></Cell></Row>\n"
                          "<Row ss:Index=\"3\"><Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
                          "<B>张</B>三</ss:Data><Comment><Data>批注</Data></Comment></Cell><Cell ss:Index=\"3\">"
                          "<Data ss:Type=\"Number\">13800138000</Data></Cell><Cell><Data ss:Type=\"DateTime\">"
                          "2024-01-05T00:00:00.000</Data></Cell><Cell><Data ss:Type=\"Boolean\">1</Data></Cell>"
                          "<Cell><Data ss:Type=\"Error\">#N/A</Data></Cell></Row>\n"
                          "</Table></Worksheet><Worksheet ss:Name=\"Sheet2\"><Table/></Worksheet></Workbook>")
            << WorkbookReader::Format::SpreadsheetMl << QStringList{"名单", "Sheet2"}
            << "姓名|工号||入职//张三||13800138000|2024-01-05|TRUE|#N/A";
    }
    void markupNamedXls()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(WorkbookReader::Format, format);
        QFETCH(QStringList, names);
        QFETCH(QString, rows);
        QVERIFY(WorkbookFixtures::writeFile(path("export.xls"), bytes));
        // The file is named .xls, yet the format comes from its content.
        QCOMPARE(WorkbookReader::detect(path("export.xls")), format);
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path("export.xls"), &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->sheetNames(), names);
        QStringList joined;
        // Cells are joined with | and rows with /, so a single string comparison covers the whole
        // layout, empty cells included.
        for (const QStringList& row : allRows(*book, 0, &error))
            joined << row.join('|');
        QVERIFY(error.isEmpty());
        QCOMPARE(joined.join('/'), rows);
    }

    void markupWithoutTableRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("page without a table") << QByteArray("<!DOCTYPE html><html><body><p>登录已过期</p></body></html>")
                                              << "网页文件中没有表格，无法导入。";
        QTest::newRow("cut XML") << QByteArray("<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">"
                                               "<Worksheet><Table><Row><Cell>")
                                 << "文件内容不完整或格式有误（第 1 行），文件可能已经损坏。";
    }
    void markupWithoutTableRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(WorkbookFixtures::writeFile(path("page.xls"), bytes));
        QString error;
        QVERIFY(!WorkbookReader::open(path("page.xls"), &error));
        // Each refusal is the file-name prefix followed by the reason.
        QCOMPARE(error, QStringLiteral("无法读取文件“page.xls”：") + reason);
    }

    // An .xlsx as other programs write it: the workbook part found through _rels/.rels (not at
    // xl/workbook.xml), a chart sheet first (not offered), _xHHHH_ escapes, a [Magenta] number format (no
    // date), [hh]:mm:ss, an ISO date cell (t="d"), an error and a boolean.
    void xlsxAsOtherProgramsWriteIt()
    {
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        QVERIFY(WorkbookFixtures::writeZip(path("other.xlsx"), {
            {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"_rels/.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + rel + "officeDocument\" Target=\"book/wb.xml\"/></Relationships>"},
            {"book/wb.xml", "<workbook xmlns:r=\"" + rel.chopped(1) + "\"><sheets><sheet name=\"图表\" r:id=\"c\"/>"
                            "<sheet name=\"名单\" r:id=\"s\"/></sheets></workbook>"},
            {"book/_rels/wb.xml.rels", "<Relationships><Relationship Id=\"c\" Type=\"" + rel + "chartsheet\" Target=\"charts/c1.xml\"/>"
                                       "<Relationship Id=\"s\" Type=\"" + rel + "worksheet\" Target=\"sheets/s.xml\"/>"
                                       "<Relationship Id=\"t\" Type=\"" + rel + "sharedStrings\" Target=\"ss.xml\"/>"
                                       "<Relationship Id=\"y\" Type=\"" + rel + "styles\" Target=\"st.xml\"/></Relationships>"},
            {"book/charts/c1.xml", "<chartsheet/>"},
            {"book/ss.xml", "<sst><si><t>第一行_x000D_第二行</t></si><si><t>a_x005F_x000D_b</t></si></sst>"},
            {"book/st.xml", "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[Magenta]0.00\"/>"
                            "<numFmt numFmtId=\"165\" formatCode=\"[hh]:mm:ss\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
                            "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
            {"book/sheets/s.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                  "<c r=\"C1\" s=\"1\"><v>3.25</v></c><c r=\"D1\" s=\"2\"><v>1.5</v></c>"
                                  "<c r=\"E1\" t=\"d\"><v>2014-02-14T08:27:48.765Z</v></c><c r=\"F1\" t=\"e\"><v>#N/A</v></c>"
                                  "<c r=\"G1\" t=\"b\"><v>1</v></c><c r=\"H1\" s=\"3\"><v>45296</v></c></row></sheetData></worksheet>"}}));
        QCOMPARE(WorkbookReader::detect(path("other.xlsx")), WorkbookReader::Format::Xlsx);
        QString error;
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(path("other.xlsx"), &error);
        QVERIFY2(book, qPrintable(error));
        QCOMPARE(book->sheetNames(), QStringList{"名单"});
        QCOMPARE(allRows(*book, 0, &error),
                 (QList<QStringList>{{"第一行\r第二行", "a_x000D_b", "3.25", "36:00:00", "2014-02-14 08:27:48", "#N/A", "TRUE", "2024-01-05"}}));
        QVERIFY(error.isEmpty());
    }

    void encryptedOdsGivesPasswordMessage()
    {
        QVERIFY(WorkbookFixtures::writeZip(path("locked.ods"), {
            {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
            {"META-INF/manifest.xml", "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                                      "<manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data/>"
                                      "</manifest:file-entry></manifest:manifest>"},
            {"content.xml", QByteArray("\x8f\x12\x00\xff", 4)}}));
        QString error;
        QVERIFY(!WorkbookReader::open(path("locked.ods"), &error));
        QCOMPARE(error, QStringLiteral("无法读取文件“locked.ods”：工作簿设有密码保护，请先在表格程序中取消密码后再导入。"));
    }
};

QTEST_GUILESS_MAIN(tst_WorkbookReader)
#include "tst_workbookreader.moc"
