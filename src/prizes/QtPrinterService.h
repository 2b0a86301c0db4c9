#pragma once

#include "PrinterService.h"

#include <QPointer>

class QWidget;

// The installed printers through Qt Print Support: an A4 full-page printer, printed to at once or after a
// print preview over the given window.
class QtPrinterService final : public PrinterService
{
public:
    explicit QtPrinterService(QWidget* owner = nullptr);

    // Printing goes to this PDF file instead of a printer (benchmarks and pictures of the printout).
    void setPdfOutput(const QString& path) { m_pdfPath = path; }

    bool hasPrinter() override;
    Outcome print(PrintPageSource& pages, Route route, QString* errorText) override;

private:
    QPointer<QWidget> m_owner;
    QString m_pdfPath;
};
