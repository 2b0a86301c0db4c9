#pragma once

#include "WinnersWalk.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// The printed winners list as drawing operations on A4 pages, in millimetres. Every coordinate is taken
// from the page origin, which lies originLeft mm from the left and originTop mm from the top edge of the
// sheet; the table is tableWidth mm wide. No printer is needed to lay the pages out.
struct PrintText {
    QRectF box;                 // mm from the origin; the text is centred vertically in it
    QString text;
    double pointSize = 10;
    bool bold = false;
    bool centred = false;       // centred horizontally in box, else left-aligned
};

struct PrintLine {
    QPointF from;               // mm from the origin
    QPointF to;
};

struct PrintPage {
    QList<PrintText> texts;
    QList<PrintLine> lines;
};

namespace WinnersPrintLayout {
inline constexpr double pageWidth = 210;
inline constexpr double pageHeight = 297;
inline constexpr double originLeft = 20;
inline constexpr double originTop = 25;
inline constexpr double tableWidth = 170;
inline constexpr double titleGap = 15;          // from the title line down to the table's top rule
inline constexpr double titlePointSize = 18;
inline constexpr double headPointSize = 15;
inline constexpr double rowPointSize = 10;
inline constexpr double textIndent = 2;         // row texts start this far right of their column's edge
inline constexpr int firstPageRows = 60;
inline constexpr int laterPageRows = 71;
// Column edges: number, award, prize, winner.
inline constexpr double columnEdges[] = {0, 20, 50, 90, 170};

// Height in mm of one line of text of the given point size.
double lineHeight(double pointSize);

// Pages needed for the given number of result rows (one page even without any).
int pageCount(qint64 rows);
// Place in the walk of results of the first row on page index (from 0), and the number of rows on it.
qint64 firstRowOf(int index);
qint64 rowsOn(int index, qint64 rows);

// Page index of the printout: the first page starts with the title and the column heads; each has one line
// per row of rows (the rows of that page), closed by a rule under its last row, the vertical lines of the
// table and the footer "当前第N页".
PrintPage page(int index, const QList<WinnersWalk::Row>& rows, const QString& title);
}
