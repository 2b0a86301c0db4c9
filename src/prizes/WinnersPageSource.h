#pragma once

#include "PrintPageSource.h"
#include "WinnersWalk.h"

class MainDatabase;

// The printed winners list read from the database page by page: the prizes and their numbers of winners
// are read by open(), each page's rows (60 on the first page, 71 on the others) when the page is asked for.
class WinnersPageSource final : public PrintPageSource
{
public:
    WinnersPageSource(MainDatabase& db, QString title);

    // False with errorText on a database error.
    bool open(QString* errorText = nullptr);
    bool hasPrize() const { return !m_window.prizes().isEmpty(); }

    int pageCount() const override;
    bool page(int index, PrintPage& out, QString* errorText) override;

private:
    WinnersWalk::Window m_window;
    QString m_title;
};
