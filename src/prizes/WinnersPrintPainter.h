#pragma once

#include "WinnersPrintLayout.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace WinnersPrintPainter {
// Draws the pages on device, whose painting origin must be the sheet's top-left corner (a full-page
// printer, or a PDF writer without margins). False with errorText when painting cannot start.
bool paint(QPagedPaintDevice& device, const QList<PrintPage>& pages, QString* errorText = nullptr);
// Draws one page with an active painter on a device of the given resolution (dots per inch).
void paintPage(QPainter& painter, double dpiX, double dpiY, const PrintPage& page);
// Writes the pages to an A4 PDF file.
bool writePdf(const QString& path, const QList<PrintPage>& pages, QString* errorText = nullptr);
}
