/*
 * Tests the layout in WinnersPrintLayout on made-up rows. Rows are cut into pages with pageCount,
 * firstRowOf and rowsOn, each page is built with page, and the resulting texts and lines are read
 * back by position, size and weight. Page one holds the title, the column heads and up to 60 rows;
 * later pages hold up to 71 rows from the top. Each page is closed with a rule, lines at the
 * column edges and a footer. The last test hands the pages to WinnersPrintPainter::writePdf
 * through a small page source and counts the PDF's page objects.
 */
#include "WinnersPrintLayout.h"
#include "WinnersPrintPainter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace WinnersPrintLayout;

// Rows are numbered from 1. The first ten fall under 一等奖 and 平板电脑, the rest under 纪念奖 and 精美保温杯.
// Every remark is 研发部, so a test can check that remarks are never printed.
QList<WinnersWalk::Row> resultsOf(int rowCount)
{
    QList<WinnersWalk::Row> rows;
    for (int i = 1; i <= rowCount; ++i) {
        WinnersWalk::Row row;
        row.number = i;
        row.jxName = i <= 10 ? QStringLiteral("一等奖") : QStringLiteral("纪念奖");
        row.jpName = i <= 10 ? QStringLiteral("平板电脑") : QStringLiteral("精美保温杯");
        row.userName = QStringLiteral("员工%1").arg(i);
        row.userPart = QStringLiteral("研发部");
        rows << row;
    }
    return rows;
}

// Every page of the printout of rows, each given its own rows as a page source gives them.
QList<PrintPage> layout(const QList<WinnersWalk::Row>& rows, const QString& title)
{
    // Each page gets only its own slice of rows, as a page source would hand them over. For zero
    // rows, pageCount still gives one page, per the "no winner" case.
    QList<PrintPage> pages;
    for (int i = 0; i < pageCount(rows.size()); ++i)
        pages << WinnersPrintLayout::page(i, rows.mid(firstRowOf(i), rowsOn(i, rows.size())), title);
    return pages;
}

// Pages laid out beforehand, handed out as a page source.
class PageList final : public PrintPageSource
{
public:
    // page ignores the error pointer and always succeeds; index must be in range, since QList::at
    // asserts on it.
    explicit PageList(QList<PrintPage> pages) : m_pages(std::move(pages)) {}
    int pageCount() const override { return int(m_pages.size()); }
    bool page(int index, PrintPage& out, QString*) override
    {
        out = m_pages.at(index);
        return true;
    }

private:
    QList<PrintPage> m_pages;
};

// The running numbers printed on a page, in order (texts of the first column).
QList<int> numbersOn(const PrintPage& page)
{
    // Cells in the first column start at textIndent because that column's edge is 0. The heading
    // 序号, the title and the footer all start at 0, so they are not taken.
    QList<int> numbers;
    for (const PrintText& text : page.texts) {
        if (qFuzzyCompare(text.box.x(), textIndent) && !text.bold)
            numbers << text.text.toInt();
    }
    return numbers;
}

// The returned pointer points into page.texts and stays valid only while that page is alive and
// unchanged.
const PrintText* findText(const PrintPage& page, const QString& content)
{
    for (const PrintText& text : page.texts) {
        if (text.text == content)
            return &text;
    }
    return nullptr;
}

bool hasLine(const PrintPage& page, QPointF from, QPointF to)
{
    // The direction matters: from and to must each match within 1e-6, so a line stored reversed is
    // not found.
    for (const PrintLine& line : page.lines) {
        if (qAbs(line.from.x() - from.x()) < 1e-6 && qAbs(line.from.y() - from.y()) < 1e-6
            && qAbs(line.to.x() - to.x()) < 1e-6 && qAbs(line.to.y() - to.y()) < 1e-6)
            return true;
    }
    return false;
}

// Closing of a page: rule at y, vertical lines from top to y at every column edge, footer two lines lower.
void verifyClosed(const PrintPage& page, double top, double y, int pageNumber)
{
    // The closing rule spans the full table width. The vertical lines run from the table's top to
    // the rule at every column edge, the outer two included.
    QVERIFY(hasLine(page, QPointF(0, y), QPointF(tableWidth, y)));
    for (double x : columnEdges)
        QVERIFY2(hasLine(page, QPointF(x, top), QPointF(x, y)), qPrintable(QString::number(x)));
    const PrintText* footer = findText(page, QStringLiteral("当前第%1页").arg(pageNumber));
    QVERIFY(footer);
    QCOMPARE(footer->box.x(), 0.0);
    QVERIFY(qAbs(footer->box.y() - (y + 2 * lineHeight(rowPointSize))) < 1e-6);
    QCOMPARE(footer->pointSize, rowPointSize);
    // The footer stays on the A4 sheet.
    QVERIFY(originTop + footer->box.bottom() < pageHeight - 5);
}

} // namespace

class TestWinnersPrintLayout final : public QObject
{
    Q_OBJECT

private slots:
    void rowsPerPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("perPage");
        // Cases: 0 rows still gives one empty page; 60 fills page one; 61 spills one row over; 131
        // is 60 + 71; 200 is 60 + 71 + 69.
        QTest::newRow("no winner") << 0 << QList<int>{0};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("first page full") << 60 << QList<int>{60};
        QTest::newRow("one more") << 61 << QList<int>{60, 1};
        QTest::newRow("second page full") << 131 << QList<int>{60, 71};
        QTest::newRow("two hundred") << 200 << QList<int>{60, 71, 69};
    }

    void rowsPerPage()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, perPage);
        const QList<PrintPage> pages = layout(resultsOf(rows), QStringLiteral("年会抽奖"));
        QList<int> counts;
        // Running numbers must carry on across pages with no gap or repeat, starting at 1.
        int next = 1;
        for (const PrintPage& page : pages) {
            const QList<int> numbers = numbersOn(page);
            counts << int(numbers.size());
            for (int number : numbers)
                QCOMPARE(number, next++);
        }
        QCOMPARE(counts, perPage);
    }

    void firstPageHeadsAndRows()
    {
        const QList<PrintPage> pages = layout(resultsOf(200), QStringLiteral("年会抽奖"));
        const PrintPage& page = pages.first();

        const PrintText* title = findText(page, QStringLiteral("年会抽奖"));
        QVERIFY(title);
        QCOMPARE(title->box, QRectF(0, 0, tableWidth, lineHeight(18)));
        QVERIFY(title->bold && title->centred);
        QCOMPARE(title->pointSize, 18.0);

        // The table begins 15 below the title's 18-point line. The heads take one 15-point line,
        // and each row one 10-point line after that. Columns run 0–20, 20–50, 50–90 and 90–170.
        const double tableTop = lineHeight(18) + 15;
        QVERIFY(hasLine(page, QPointF(0, tableTop), QPointF(170, tableTop)));
        const struct {
            const char* head;
            double left;
            double right;
        } heads[] = {{"序号", 0, 20}, {"奖项名称", 20, 50}, {"奖品名称", 50, 90}, {"中奖名单", 90, 170}};
        for (const auto& head : heads) {
            const PrintText* text = findText(page, QString::fromUtf8(head.head));
            QVERIFY2(text, head.head);
            QCOMPARE(text->box.left(), head.left);
            QCOMPARE(text->box.right(), head.right);
            QCOMPARE(text->box.top(), tableTop);
            QVERIFY(text->bold && text->centred);
            QCOMPARE(text->pointSize, 15.0);
        }

        // Row 1: a rule at its top, four texts each 2 mm right of its column's edge, 10 point regular.
        const double rowsTop = tableTop + lineHeight(15);
        const double row = lineHeight(10);
        QVERIFY(hasLine(page, QPointF(0, rowsTop), QPointF(170, rowsTop)));
        const struct {
            const char* text;
            double left;
        } cells[] = {{"1", 2}, {"一等奖", 22}, {"平板电脑", 52}, {"员工1", 92}};
        for (const auto& cell : cells) {
            const PrintText* text = findText(page, QString::fromUtf8(cell.text));
            QVERIFY2(text, cell.text);
            QCOMPARE(text->box.left(), cell.left);
            QCOMPARE(text->box.top(), rowsTop);
            QVERIFY(!text->bold && !text->centred);
            QCOMPARE(text->pointSize, 10.0);
        }
        // The remark is not printed.
        QVERIFY(!findText(page, QStringLiteral("研发部")));

        const PrintText* sixtieth = findText(page, QStringLiteral("60"));
        QVERIFY(sixtieth);
        // Row n starts at rowsTop + (n − 1) rows, so the 60th row starts 59 rows down and the page
        // closes 60 rows down.
        QVERIFY(qAbs(sixtieth->box.top() - (rowsTop + 59 * row)) < 1e-6);
        verifyClosed(page, tableTop, rowsTop + 60 * row, 1);
    }

    void laterPagesStartAtTheTop()
    {
        // With 200 rows, pages two and three repeat neither title nor heads. Their first row and
        // top rule sit at 0, and their first numbers are 61 and 132 (60 + 71 + 1).
        const QList<PrintPage> pages = layout(resultsOf(200), QStringLiteral("年会抽奖"));
        QCOMPARE(pages.size(), 3);
        const double row = lineHeight(10);
        for (int i = 1; i < 3; ++i) {
            const PrintPage& page = pages.at(i);
            QVERIFY(!findText(page, QStringLiteral("年会抽奖")));
            QVERIFY(!findText(page, QStringLiteral("序号")));
            const int first = numbersOn(page).first();
            const PrintText* firstRow = findText(page, QString::number(first));
            QCOMPARE(firstRow->box.top(), 0.0);
            QVERIFY(hasLine(page, QPointF(0, 0), QPointF(170, 0)));
            verifyClosed(page, 0, numbersOn(page).size() * row, i + 1);
        }
        QCOMPARE(numbersOn(pages.at(1)).first(), 61);
        QCOMPARE(numbersOn(pages.at(2)).first(), 132);
    }

    void noWinnerGivesTitleHeadsAndOneFooter()
    {
        // With no rows the page holds only the title, the four heads and the footer, in that
        // order. It is closed directly under the heads.
        const QList<PrintPage> pages = layout(resultsOf(0), QStringLiteral("年会抽奖"));
        QCOMPARE(pages.size(), 1);
        QStringList texts;
        for (const PrintText& text : pages.first().texts)
            texts << text.text;
        QCOMPARE(texts, (QStringList{"年会抽奖", "序号", "奖项名称", "奖品名称", "中奖名单", "当前第1页"}));
        const double tableTop = lineHeight(18) + 15;
        verifyClosed(pages.first(), tableTop, tableTop + lineHeight(15), 1);
    }

    void pdfHasOnePagePerLaidOutPage()
    {
        // The temporary directory and its PDF are deleted when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("winners.pdf"));
        const QList<PrintPage> pages = layout(resultsOf(100), QStringLiteral("2027年度盛典 幸运大抽奖"));
        QCOMPARE(pages.size(), 2);
        QString error;
        PageList source(pages);
        QVERIFY2(WinnersPrintPainter::writePdf(path, source, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // The newline, carriage return or space after "/Type /Page" keeps "/Type /Pages" out of
        // the count. 100 rows lay out as 60 + 40, which gives two pages.
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);

        // Where pictures of the printout are wanted, the PDF is kept there.
        const QString shots = qEnvironmentVariable("ORVANTA_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // The older copy is removed first, because QFile::copy does not overwrite an existing
            // file.
            QFile::remove(shots + QStringLiteral("/winners-print.pdf"));
            QVERIFY(QFile::copy(path, shots + QStringLiteral("/winners-print.pdf")));
        }
    }
};

QTEST_MAIN(TestWinnersPrintLayout)
#include "tst_winnersprintlayout.moc"
