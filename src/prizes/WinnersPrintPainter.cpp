#include "WinnersPrintPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace WinnersPrintPainter {

namespace {
constexpr double ruleWidth = 0.2;   // mm
// Part of a line's height that the glyphs of its text may fill.
constexpr double textFill = 0.9;
}

void paintPage(QPainter& painter, double dpiX, double dpiY, const PrintPage& page)
{
    using namespace WinnersPrintLayout;
    const auto toDevice = [&](const QPointF& mm) {
        return QPointF((originLeft + mm.x()) * dpiX / 25.4, (originTop + mm.y()) * dpiY / 25.4);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, ruleWidth * dpiX / 25.4, Qt::SolidLine, Qt::FlatCap));
    for (const PrintLine& line : page.lines)
        painter.drawLine(toDevice(line.from), toDevice(line.to));

    for (const PrintText& text : page.texts) {
        const QRectF box(toDevice(text.box.topLeft()), toDevice(text.box.bottomRight()));
        QFont font = painter.font();
        font.setPointSizeF(text.pointSize);
        font.setBold(text.bold);
        // Rows are exactly one point size apart; the glyphs are shrunk just enough to stay between the
        // rules, whatever font the system substitutes for the Chinese text.
        QFontMetricsF metrics(font, painter.device());
        const double glyphHeight = metrics.ascent() + metrics.descent();
        if (glyphHeight > box.height() * textFill) {
            font.setPointSizeF(text.pointSize * box.height() * textFill / glyphHeight);
            metrics = QFontMetricsF(font, painter.device());
        }
        painter.setFont(font);
        // Texts wider than their column are cut short instead of running into the next one.
        const QString shown = metrics.elidedText(text.text, Qt::ElideRight, box.width());
        const double x = text.centred ? box.center().x() - metrics.horizontalAdvance(shown) / 2 : box.left();
        const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPointF(x, baseline), shown);
    }
    painter.restore();
}

bool paint(QPagedPaintDevice& device, PrintPageSource& pages, QString* errorText)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (errorText)
            *errorText = QStringLiteral("无法开始打印,请检查打印机是否可用。");
        return false;
    }
    const int count = pages.pageCount();
    PrintPage page;
    for (int i = 0; i < count; ++i) {
        if (!pages.page(i, page, errorText)) {
            // A list cut short is not sent to the printer.
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            painter.end();
            return false;
        }
        if (i > 0 && !device.newPage()) {
            if (errorText)
                *errorText = QStringLiteral("无法开始新的一页,打印已中止。");
            painter.end();
            return false;
        }
        paintPage(painter, device.logicalDpiX(), device.logicalDpiY(), page);
    }
    return painter.end();
}

bool writePdf(const QString& path, PrintPageSource& pages, QString* errorText)
{
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("中奖名单"));
    return paint(writer, pages, errorText);
}

} // namespace WinnersPrintPainter
