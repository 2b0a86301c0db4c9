#pragma once

#include "PrintPageSource.h"

#include <QString>

// The printer as the results windows see it: whether one is installed, and printing pages, either
// after the operator has seen them in a preview (the winners list, which only the operator sees) or straight
// to the default printer (the draw screen and the end-of-draw dialog, which the audience sees). Pages are
// asked of the source one at a time as they are printed. Tests use a double that records the pages.
class PrinterService
{
public:
    enum class Outcome { Printed, Cancelled, Failed };
    enum class Route { Preview, DefaultPrinter };

    virtual ~PrinterService() = default;

    virtual bool hasPrinter() = 0;
    // Failed comes with the problem's description in errorText; Cancelled when the operator closed the
    // preview without printing.
    virtual Outcome print(PrintPageSource& pages, Route route, QString* errorText) = 0;
};
