#pragma once

#include "PrinterService.h"

// Test double of the printer: records the pages it is asked to print and answers as scripted.
class RecordingPrinterService final : public PrinterService
{
public:
    bool installed = true;
    Outcome outcome = Outcome::Printed;
    QString failure = QStringLiteral("打印机脱机");

    QList<QList<PrintPage>> jobs;
    QList<Route> routes;

    bool hasPrinter() override { return installed; }
    Outcome print(const QList<PrintPage>& pages, Route route, QString* errorText) override
    {
        jobs << pages;
        routes << route;
        if (outcome == Outcome::Failed && errorText)
            *errorText = failure;
        return outcome;
    }
};
