/*
 * Lays out the printed winners pages in millimetres. The first page has the title and column
 * heads, and every page has ruled rows, vertical lines and a page number. pageCount, firstRowOf
 * and rowsOn share firstPageRows and laterPageRows, so callers read exactly the rows each page
 * draws.
 */
#include "WinnersPrintLayout.h"

#include <iterator>

namespace WinnersPrintLayout {

namespace {

// n+1 edges bound n columns.
constexpr int columnCount = int(std::size(columnEdges)) - 1;

double columnLeft(int column)
{
    return columnEdges[column];
}

double columnWidth(int column)
{
    return columnEdges[column + 1] - columnEdges[column];
}

// Rule at y, the table's vertical lines from top down to it, two empty lines and the page footer.
void closePage(PrintPage& page, double top, double y, int pageNumber)
{
    // Bottom rule under the last row, then one vertical line per edge from the table's top on this
    // page down to it.
    page.lines << PrintLine{QPointF(0, y), QPointF(tableWidth, y)};
    for (double x : columnEdges)
        page.lines << PrintLine{QPointF(x, top), QPointF(x, y)};
    const double line = lineHeight(rowPointSize);
    // The page number sits two row heights below the bottom rule.
    page.texts << PrintText{QRectF(0, y + 2 * line, tableWidth, line),
                            QStringLiteral("当前第%1页").arg(pageNumber), rowPointSize, false, false};
}

} // namespace

double lineHeight(double pointSize)
{
    // Points to millimetres: 72 points make an inch of 25.4 mm, so 12 points is about 4.23 mm.
    return pointSize * 25.4 / 72.0;
}

int pageCount(qint64 rows)
{
    // Ceiling division of the rows beyond the first page. Zero rows still give one page, and
    // firstPageRows + laterPageRows + 1 rows give three.
    return rows <= firstPageRows ? 1 : 1 + int((rows - firstPageRows + laterPageRows - 1) / laterPageRows);
}

qint64 firstRowOf(int index)
{
    // Index 2 starts at firstPageRows + laterPageRows.
    return index == 0 ? 0 : firstPageRows + qint64(index - 1) * laterPageRows;
}

qint64 rowsOn(int index, qint64 rows)
{
    const qint64 room = index == 0 ? firstPageRows : laterPageRows;
    // Clamped to 0 for pages past the end, and never more than the page's room.
    return qBound(qint64(0), rows - firstRowOf(index), room);
}

PrintPage page(int index, const QList<WinnersWalk::Row>& rows, const QString& title)
{
    PrintPage page;
    // Later pages have no title or heads, so their lines and rows start at the top.
    double pageTop = 0;             // where this page's vertical lines start
    double y = 0;
    if (index == 0) {
        const double titleLine = lineHeight(titlePointSize);
        page.texts << PrintText{QRectF(0, 0, tableWidth, titleLine), title, titlePointSize, true, true};

        const double tableTop = titleLine + titleGap;
        const double headLine = lineHeight(headPointSize);
        page.lines << PrintLine{QPointF(0, tableTop), QPointF(tableWidth, tableTop)};
        const QString heads[columnCount] = {QStringLiteral("序号"), QStringLiteral("奖项名称"),
                                            QStringLiteral("奖品名称"), QStringLiteral("中奖名单")};
        for (int column = 0; column < columnCount; ++column)
            page.texts << PrintText{QRectF(columnLeft(column), tableTop, columnWidth(column), headLine),
                                    heads[column], headPointSize, true, true};
        pageTop = tableTop;
        y = tableTop + headLine;
    }

    const double rowLine = lineHeight(rowPointSize);
    for (const WinnersWalk::Row& row : rows) {
        // Each row draws the rule above it; the rule under the last row comes from closePage.
        page.lines << PrintLine{QPointF(0, y), QPointF(tableWidth, y)};
        const QString values[columnCount] = {QString::number(row.number), row.jxName, row.jpName, row.userName};
        for (int column = 0; column < columnCount; ++column)
            page.texts << PrintText{QRectF(columnLeft(column) + textIndent, y, columnWidth(column) - textIndent, rowLine),
                                    values[column], rowPointSize, false, false};
        y += rowLine;
    }
    // Page numbers are 1-based.
    closePage(page, pageTop, y, index + 1);
    return page;
}

} // namespace WinnersPrintLayout
