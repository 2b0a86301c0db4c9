#pragma once

#include "WinnersPrintLayout.h"

#include <QString>

// A printout laid out one page at a time, as the printer or the preview asks for its pages, so a printout of
// any length holds one page in memory.
class PrintPageSource
{
public:
    virtual ~PrintPageSource() = default;

    virtual int pageCount() const = 0;
    // Lays out page index (from 0) into out; false with errorText when its contents cannot be read.
    virtual bool page(int index, PrintPage& out, QString* errorText) = 0;
    // True once the operator has cancelled the printout: page() then fails and nothing is to be printed.
    virtual bool cancelled() const { return false; }
};
