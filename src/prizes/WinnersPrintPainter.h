#pragma once

#include "PrintPageSource.h"

#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace WinnersPrintPainter {
// Draws the pages on device one after the other, each laid out when it is drawn. The device's painting
// origin must be the sheet's top-left corner (a full-page printer, or a PDF writer without margins). False
// with errorText when painting cannot start or a page cannot be read.
bool paint(QPagedPaintDevice& device, PrintPageSource& pages, QString* errorText = nullptr);
// Draws one page with an active painter on a device of the given resolution (dots per inch).
void paintPage(QPainter& painter, double dpiX, double dpiY, const PrintPage& page);
// Writes the pages to an A4 PDF file.
bool writePdf(const QString& path, PrintPageSource& pages, QString* errorText = nullptr);
}
