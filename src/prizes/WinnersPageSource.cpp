/*
 * Adapts a WinnersWalk::Window to PrintPageSource so printing reads only the rows of the page
 * being asked for. open() reloads the window and must come before pageCount() or page(), which
 * both depend on its row count. Paging comes from WinnersPrintLayout, so the rows read match the
 * rows each page draws.
 */
#include "WinnersPageSource.h"

WinnersPageSource::WinnersPageSource(MainDatabase& db, QString title)
    : m_window(db), m_title(std::move(title))
{
}

bool WinnersPageSource::open(QString* errorText)
{
    return m_window.reload(errorText);
}

int WinnersPageSource::pageCount() const
{
    return WinnersPrintLayout::pageCount(m_window.rowCount());
}

bool WinnersPageSource::page(int index, PrintPage& out, QString* errorText)
{
    using namespace WinnersPrintLayout;
    QList<WinnersWalk::Row> rows;
    // rowsOn caps the count at the rows left, so the last page reads fewer rows.
    if (!m_window.read(firstRowOf(index), rowsOn(index, m_window.rowCount()), rows, errorText))
        return false;
    out = WinnersPrintLayout::page(index, rows, m_title);
    return true;
}
