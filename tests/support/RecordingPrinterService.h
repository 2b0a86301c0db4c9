#pragma once

#include "PrinterService.h"

#include <QList>

#include <functional>

// Test double of the printer: asks the source for every page in order, as a printer does, records them and
// answers as scripted. A page that cannot be read fails the job with the source's error.
class RecordingPrinterService final : public PrinterService
{
public:
    bool installed = true;
    Outcome outcome = Outcome::Printed;
    QString failure = QStringLiteral("打印机脱机");

    QList<QList<PrintPage>> jobs;
    QList<Route> routes;
    // Called after each page is read (index from 0), as the operator's chance to act mid-job.
    std::function<void(int)> afterPage;

    bool hasPrinter() override { return installed; }
    Outcome print(PrintPageSource& pages, Route route, QString* errorText) override
    {
        routes << route;
        jobs << QList<PrintPage>();
        for (int i = 0; i < pages.pageCount(); ++i) {
            PrintPage page;
            if (!pages.page(i, page, errorText))
                return Outcome::Failed;
            jobs.last() << page;
            if (afterPage)
                afterPage(i);
        }
        if (outcome == Outcome::Failed && errorText)
            *errorText = failure;
        return outcome;
    }
};
