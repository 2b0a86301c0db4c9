/*
 * Sends a PrintPageSource's pages through WinnersPrintPainter, either straight to a printer or
 * from a print preview dialog, and turns the result into Printed, Failed or Cancelled. Both routes
 * set up the same high-resolution A4 portrait printer with no margins, which writes to a PDF file
 * instead whenever a PDF path is set. The page source's cancelled() flag decides whether a painter
 * failure is an error or a cancel.
 */
#include "QtPrinterService.h"

#include "WinnersPrintPainter.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

QtPrinterService::QtPrinterService(QWidget* owner)
    : m_owner(owner)
{
}

bool QtPrinterService::hasPrinter()
{
    // A PDF path counts as a printer even on a machine with no printers installed.
    return !m_pdfPath.isEmpty() || !QPrinterInfo::availablePrinters().isEmpty();
}

PrinterService::Outcome QtPrinterService::print(PrintPageSource& pages, Route route, QString* errorText)
{
    QPrinterInfo target = QPrinterInfo::defaultPrinter();
    // Without a default printer the first installed one is used; value(0) gives a null
    // QPrinterInfo when the list is empty.
    if (target.isNull())
        target = QPrinterInfo::availablePrinters().value(0);
    QPrinter printer(target, QPrinter::HighResolution);
    // Full page with zero margins puts the painter's origin at the paper's corner, which is what
    // the layout's millimetre coordinates are measured from.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    printer.setDocName(QStringLiteral("中奖名单"));
    if (!m_pdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdfPath);
    }

    QString failure;
    if (route == Route::DefaultPrinter) {
        QString error;
        if (!WinnersPrintPainter::paint(printer, pages, &error)) {
            if (pages.cancelled())   // the painter has already discarded the job
                return Outcome::Cancelled;
            failure = error;
        }
        else if (printer.printerState() == QPrinter::Error)
            failure = QStringLiteral("打印机报告了错误,打印未完成。");
        if (!failure.isEmpty() && errorText)
            *errorText = failure;
        return failure.isEmpty() ? Outcome::Printed : Outcome::Failed;
    }

    QWidget* owner = m_owner ? m_owner.data() : QApplication::activeWindow();
    QPrintPreviewDialog preview(&printer, owner);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    preview.resize(820, 900);

    // The preview can ask for painting more than once, so only the first failure is kept. Failures
    // caused by a cancel in the page source are not recorded.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* device) {
        QString error;
        if (!WinnersPrintPainter::paint(*device, pages, &error) && failure.isEmpty() && !pages.cancelled())
            failure = error;
    });
    // Printed only if the operator accepted the preview and the page source was not cancelled
    // while the pages went to the printer.
    const bool printed = preview.exec() == QDialog::Accepted && !pages.cancelled();

    if (printed && failure.isEmpty() && printer.printerState() == QPrinter::Error)
        failure = QStringLiteral("打印机报告了错误,打印未完成。");
    if (!failure.isEmpty()) {
        if (errorText)
            *errorText = failure;
        return Outcome::Failed;
    }
    // A preview that was closed without a failure counts as Cancelled.
    return printed ? Outcome::Printed : Outcome::Cancelled;
}
