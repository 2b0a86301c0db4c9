#pragma once

#include "WorkbookReader.h"

#include <QStringList>

// Reads every sheet of a workbook to its end, as the import does (bounded, so one input stays quick).
inline void readWholeWorkbook(WorkbookReader& book)
{
    const int sheets = static_cast<int>(book.sheetNames().size());
    for (int sheet = 0; sheet < sheets && sheet < 8; ++sheet) {
        QString error;
        book.columnCount(sheet, &error);
        book.rowCountHint(sheet);
        std::unique_ptr<SheetCursor> cursor = book.rows(sheet);
        QStringList cells;
        for (int row = 0; row < 200000 && cursor->next(cells); ++row) {
        }
    }
}
