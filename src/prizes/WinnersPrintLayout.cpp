#include "WinnersPrintLayout.h"

#include <iterator>

namespace WinnersPrintLayout {

namespace {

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
    page.lines << PrintLine{QPointF(0, y), QPointF(tableWidth, y)};
    for (double x : columnEdges)
        page.lines << PrintLine{QPointF(x, top), QPointF(x, y)};
    const double line = lineHeight(rowPointSize);
    page.texts << PrintText{QRectF(0, y + 2 * line, tableWidth, line),
                            QStringLiteral("当前第%1页").arg(pageNumber), rowPointSize, false, false};
}

} // namespace

double lineHeight(double pointSize)
{
    return pointSize * 25.4 / 72.0;
}

QList<PrintPage> layout(const WinnersExport::Results& results, const QString& title)
{
    QList<PrintPage> pages;
    PrintPage page;

    const double titleLine = lineHeight(titlePointSize);
    page.texts << PrintText{QRectF(0, 0, tableWidth, titleLine), title, titlePointSize, true, true};

    const double tableTop = titleLine + titleGap;
    const double headLine = lineHeight(headPointSize);
    page.lines << PrintLine{QPointF(0, tableTop), QPointF(tableWidth, tableTop)};
    const QString heads[columnCount] = {QStringLiteral("序号"), QStringLiteral("奖项名称"),
                                        QStringLiteral("奖品名称"), QStringLiteral("中奖名单")};
    for (int column = 0; column < columnCount; ++column)
        page.texts << PrintText{QRectF(columnLeft(column), tableTop, columnWidth(column), headLine), heads[column],
                                headPointSize, true, true};

    const double rowLine = lineHeight(rowPointSize);
    double pageTop = tableTop;              // where this page's vertical lines start
    double y = tableTop + headLine;
    int rowsOnPage = 0;
    int pageRows = firstPageRows;

    for (qsizetype i = 0; i < results.rows.size(); ++i) {
        const WinnersExport::Row& row = results.rows.at(i);
        page.lines << PrintLine{QPointF(0, y), QPointF(tableWidth, y)};
        const QString values[columnCount] = {QString::number(row.number), row.jxName,
                                             row.jpName, row.userName};
        for (int column = 0; column < columnCount; ++column)
            page.texts << PrintText{QRectF(columnLeft(column) + textIndent, y, columnWidth(column) - textIndent, rowLine),
                                    values[column], rowPointSize, false, false};
        y += rowLine;

        // A page is only broken when more rows follow; the last page is closed after the loop.
        if (++rowsOnPage == pageRows && i + 1 < results.rows.size()) {
            closePage(page, pageTop, y, int(pages.size()) + 1);
            pages << page;
            page = PrintPage();
            pageTop = 0;
            y = 0;
            rowsOnPage = 0;
            pageRows = laterPageRows;
        }
    }
    closePage(page, pageTop, y, int(pages.size()) + 1);
    pages << page;
    return pages;
}

} // namespace WinnersPrintLayout
