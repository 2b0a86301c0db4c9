/*
 * Tests the winners' .xlsx export. WinnersExport::exportWinners writes the workbook, which is then
 * read back two ways: with the project's WorkbookReader as plain strings, and with openpyxl run
 * through python3 for cell types, data types, times and the heading's boldness. A line is also
 * round-tripped through WinnersXlsxStream's joinLine and splitLine. Finally, WinnersXlsx is
 * pointed at a failing or missing writer program to check that an existing file stays as it was.
 * init clears the dialog log and sets an empty writer program before each test, so a program set
 * by one data row does not carry over.
 */
#include "MainDatabase.h"
#include "ResultOperations.h"
#include "ResultsFixture.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "WinnersExport.h"
#include "WinnersXlsx.h"
#include "WinnersXlsxStream.h"
#include "WorkbookReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

// Returns every row of the first sheet as strings. When the book cannot be opened, it returns one
// row holding the error, so a failed comparison shows the cause.
QList<QStringList> readBack(const QString& path)
{
    QString error;
    auto book = WorkbookReader::open(path, &error);
    if (!book)
        return {{error}};
    QList<QStringList> rows;
    auto cursor = book->rows(0);
    QStringList cells;
    while (cursor->next(cells))
        rows.append(cells);
    return rows;
}

// A spreadsheet program's reader: openpyxl gives every cell with its type and the heading's boldness.
QJsonObject readWithOpenpyxl(const QString& path)
{
    // The script prints JSON with three parts: the sheet names, the bold flag of each cell in row
    // 1, and each cell's Python type name, openpyxl data type and value. Empty cells become null
    // and datetimes become ISO text.
    const char* script = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = []
for row in sheet.iter_rows():
    rows.append([None if c.value is None else
                 {"type": type(c.value).__name__, "dataType": c.data_type,
                  "value": c.value.isoformat() if isinstance(c.value, datetime.datetime) else c.value}
                 for c in row])
print(json.dumps({"sheets": book.sheetnames, "bold": [c.font.b for c in sheet[1]], "rows": rows}))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // A timeout, a failed start or a nonzero exit gives an object holding only "error" with the
    // script's stderr. Every caller checks for that key first.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {{"error", QString::fromUtf8(python.readAllStandardError())}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

class TestWinnersXlsx final : public QObject
{
    Q_OBJECT

private:
    TestHome m_home;
    MainDatabase m_db;
    ScriptedDialogService m_dialogs;

    // The shared fixture plus a winner whose name is an 18-digit staff number and whose remark holds a tab
    // and a line break.
    void drawPrizes()
    {
        // The added winner is recorded under prize 7 at a time with seconds, so it appears third
        // in the export as 特等奖 and 汽车.
        QVERIFY(ResultsFixture::drawSomePrizes(m_db));
        QVERIFY(tryExec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES "
                              "(4, '110101199001011234', ?)", {QStringLiteral("一行\t二行\n三行")}));
        QVERIFY(ResultOperations::recordWinners(m_db, {4}, 7, QDateTime(QDate(2027, 1, 1), QTime(21, 30, 15))));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_db.open(m_home.path()));
    }

    void init()
    {
        m_dialogs.clear();
        WinnersXlsx::setWriterProgram({});
    }

    void streamLinesSurviveTabsBreaksAndBackslashes()
    {
        // The fields cover a tab, an empty field, a literal backslash-n, a CRLF, a trailing
        // backslash and a CJK character. joinLine must produce no newline, and splitLine must give
        // back the same list with the empty field kept.
        const QStringList fields{QStringLiteral("a\tb"), QString(), QStringLiteral("c\\n\r\nd\\"), QStringLiteral("中")};
        const QString line = WinnersXlsxStream::joinLine(fields);
        QVERIFY(!line.contains(QLatin1Char('\n')));
        QCOMPARE(WinnersXlsxStream::splitLine(line), fields);
    }

    void workbookReadsBackWithTheExportsValues()
    {
        drawPrizes();
        const QString path = m_home.file("record/中奖名单.xlsx");
        QVERIFY(WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), path, true));
        QCOMPARE(m_dialogs.shown.last().text, QStringLiteral("导出名单完毕"));
        // Once the export is done, no file named path plus ".part" may be left behind.
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));

        const QList<QStringList> rows = readBack(path);
        // The heading plus four winners. The leading and trailing spaces in " 甲 " are kept as
        // written.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0), WinnersXlsx::heading());
        QCOMPARE(rows.at(1).mid(0, 5), (QStringList{"1", "二等奖", "耳机", " 甲 ", "研发部"}));
        QCOMPARE(rows.at(2).mid(0, 4), (QStringList{"2", "二等奖", "耳机", "乙"}));
        QCOMPARE(rows.at(3).mid(0, 5), (QStringList{"3", "特等奖", "汽车", "110101199001011234", "一行\t二行\n三行"}));
        QCOMPARE(rows.at(4).mid(0, 5), (QStringList{"4", "一等奖", "电脑", " 甲 ", "研发部"}));

        const QJsonObject book = readWithOpenpyxl(path);
        QVERIFY2(!book.contains("error"), qPrintable(book.value("error").toString()));
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{QStringLiteral("中奖名单")});
        for (const QJsonValue& bold : book.value("bold").toArray())
            QCOMPARE(bold.toBool(), true);
        // Index 3 is the staff-number winner, since index 0 is the heading. The running number is
        // an int, the 18-digit name stays a str rather than becoming a number, the remark keeps
        // its tab and line break, and the time is a real datetime with seconds.
        const QJsonArray staff = book.value("rows").toArray().at(3).toArray();
        QCOMPARE(staff.at(0).toObject().value("type").toString(), QStringLiteral("int"));
        QCOMPARE(staff.at(0).toObject().value("value").toInt(), 3);
        QCOMPARE(staff.at(3).toObject().value("type").toString(), QStringLiteral("str"));
        QCOMPARE(staff.at(3).toObject().value("value").toString(), QStringLiteral("110101199001011234"));
        QCOMPARE(staff.at(4).toObject().value("value").toString(), QStringLiteral("一行\t二行\n三行"));
        QCOMPARE(staff.at(5).toObject().value("type").toString(), QStringLiteral("datetime"));
        QCOMPARE(staff.at(5).toObject().value("value").toString(), QStringLiteral("2027-01-01T21:30:15"));
        const QJsonArray first = book.value("rows").toArray().at(1).toArray();
        QCOMPARE(first.at(5).toObject().value("value").toString(), QStringLiteral("2027-01-01T21:00:00"));
    }

    // Names and remarks that a spreadsheet would run as formulas are string cells holding the same text.
    void formulaTextsAreStringCells()
    {
        QVERIFY(emptyEventLists(m_db));
        // The name, the remark and both prize texts begin with =, @, + or -. Columns 1 to 4 must
        // each have openpyxl data type "s" and hold exactly the stored text.
        const QString name = QStringLiteral("=HYPERLINK(\"http://x.example/\",\"点我\")");
        const QString remark = QStringLiteral("@SUM(1+1)");
        QVERIFY(tryExec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) "
                              "VALUES (1, '+一等奖', 1, 1, '-电脑', 1)"));
        QVERIFY(tryExec(m_db, "INSERT INTO UserList (ID, UserName, UserPart) VALUES (1, ?, ?)", {name, remark}));
        QVERIFY(ResultOperations::recordWinners(m_db, {1}, 1, QDateTime(QDate(2027, 1, 1), QTime(20, 0))));
        const QString path = m_home.file("record/formulas.xlsx");
        QVERIFY(WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), path, false));
        const QJsonObject book = readWithOpenpyxl(path);
        QVERIFY2(!book.contains("error"), qPrintable(book.value("error").toString()));
        const QJsonArray row = book.value("rows").toArray().at(1).toArray();
        const QStringList texts{QStringLiteral("+一等奖"), QStringLiteral("-电脑"), name, remark};
        for (int column = 1; column <= 4; ++column) {
            const QJsonObject cell = row.at(column).toObject();
            QCOMPARE(cell.value("dataType").toString(), QStringLiteral("s"));
            QCOMPARE(cell.value("value").toString(), texts.at(column - 1));
        }
    }

    void noWinnersGivesTheHeadingOnly()
    {
        QVERIFY(emptyEventLists(m_db));
        QVERIFY(tryExec(m_db, "INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, OrderNum) "
                              "VALUES (1, '一等奖', 1, 1, '电脑', 1)"));
        const QString path = m_home.file("record/empty.xlsx");
        QVERIFY(WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), path, false));
        // A prize with no winners exports just the heading row.
        QCOMPARE(readBack(path), QList<QStringList>{WinnersXlsx::heading()});
    }

    // A writer that fails or is missing leaves an older workbook whole and says why.
    void failedWriteKeepsTheOlderFile_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("message");
        // A writer that exits with failure and a writer path that does not exist each give their
        // own message. The test checks only that the text starts with it.
        QTest::newRow("writer fails") << "/bin/false" << "无法写入文件";
        QTest::newRow("writer missing") << "/nonexistent/orvanta-xlsx-writer" << "找不到写入 .xlsx 文件的组件";
    }
    void failedWriteKeepsTheOlderFile()
    {
        QFETCH(QString, program);
        QFETCH(QString, message);
        drawPrizes();
        // The older content is written first. After the failed export it must still read the same,
        // and no ".part" file may remain.
        const QString path = m_home.file("record/old.xlsx");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older export");
        old.close();
        WinnersXlsx::setWriterProgram(program);
        QVERIFY(!WinnersExport::exportWinners(m_db, m_dialogs, m_home.path(), path, true));
        QCOMPARE(m_dialogs.shown.last().title, QStringLiteral("错误"));
        QVERIFY2(m_dialogs.shown.last().text.startsWith(message), qPrintable(m_dialogs.shown.last().text));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older export"));
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    }
};

QTEST_GUILESS_MAIN(TestWinnersXlsx)
#include "tst_winnersxlsx.moc"
