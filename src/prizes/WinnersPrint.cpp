#include "WinnersPrint.h"

#include "DialogService.h"
#include "PrinterService.h"
#include "WinnersPageSource.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace WinnersPrint {

namespace {

// Busy cursor while the results are read, and while they are printed without a preview.
class BusyCursor final
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { release(); }
    Q_DISABLE_COPY_MOVE(BusyCursor)
    void release()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active = true;
};

const QString errorTitle = QStringLiteral("打印错误");

// The pages as the printer asks for them, with a progress window counting them and a "取消" button. Between
// two pages the window's events run, so the program stays responsive through a printout of thousands of
// pages; after "取消" the next page is refused and the printer discards the job. The window is shown while
// pages are being laid out and printed, not while the operator looks at a preview.
class ProgressPages final : public PrintPageSource
{
public:
    explicit ProgressPages(PrintPageSource& pages)
        : m_pages(pages)
        , m_window(QApplication::activeWindow())
    {
        m_window.setObjectName(QStringLiteral("frmPrintProgress"));
        m_window.setWindowTitle(QStringLiteral("打印中奖名单"));
        m_window.setWindowModality(Qt::ApplicationModal);
        m_window.setMinimumWidth(380);
        auto* text = new QLabel(&m_window);
        text->setObjectName(QStringLiteral("labProgress"));
        m_bar = new QProgressBar(&m_window);
        m_bar->setObjectName(QStringLiteral("barProgress"));
        m_bar->setAccessibleName(QStringLiteral("打印进度"));
        m_bar->setRange(0, std::max(1, pages.pageCount()));
        auto* cancel = new QPushButton(QStringLiteral("取消"), &m_window);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        cancel->setAccessibleName(cancel->text());
        QObject::connect(cancel, &QPushButton::clicked, &m_window, [this, cancel, text] {
            m_cancelled = true;
            cancel->setEnabled(false);
            text->setText(QStringLiteral("正在取消打印..."));
        });
        // Closing the window or Esc cancels too.
        QObject::connect(&m_window, &QDialog::rejected, &m_window, [this] { m_cancelled = true; });
        m_text = text;
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(text);
        layout->addWidget(m_bar);
        layout->addWidget(cancel, 0, Qt::AlignRight);
    }

    int pageCount() const override { return m_pages.pageCount(); }
    bool cancelled() const override { return m_cancelled; }

    bool page(int index, PrintPage& out, QString* errorText) override
    {
        if (!m_window.isVisible() && !m_cancelled)
            m_window.show();
        QCoreApplication::processEvents();
        if (m_cancelled) {
            if (errorText)
                *errorText = QStringLiteral("打印已取消");
            return false;
        }
        m_text->setText(QStringLiteral("正在打印中奖名单：第 %1 / %2 页").arg(index + 1).arg(pageCount()));
        m_bar->setValue(index + 1);
        const bool read = m_pages.page(index, out, errorText);
        if (!read || index + 1 >= pageCount())
            m_window.hide();
        return read;
    }

    void finish() { m_window.hide(); }

private:
    PrintPageSource& m_pages;
    QDialog m_window;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    bool m_cancelled = false;
};

} // namespace

bool printWinners(MainDatabase& db, const QString& title, DialogService& dialogs, PrinterService& printer,
                  bool showMessage, PrinterService::Route route)
{
    if (!printer.hasPrinter()) {
        dialogs.warning(QStringLiteral("找不到打印机"));
        return false;
    }

    BusyCursor busy;
    WinnersPageSource pages(db, title);
    QString error;
    if (!pages.open(&error)) {
        busy.release();
        dialogs.message(DialogService::Icon::Critical, errorTitle, error);
        return false;
    }
    if (!pages.hasPrize()) {
        busy.release();
        dialogs.warning(QStringLiteral("没有奖项无法打印!"));
        return false;
    }
    // The progress window shows that the program is at work; no wait cursor over it.
    busy.release();
    ProgressPages counted(pages);
    PrinterService::Outcome outcome = printer.print(counted, route, &error);
    counted.finish();
    if (counted.cancelled())
        outcome = PrinterService::Outcome::Cancelled;
    switch (outcome) {
    case PrinterService::Outcome::Printed:
        if (showMessage)
            dialogs.info(QStringLiteral("打印完成!"));
        return true;
    case PrinterService::Outcome::Failed:
        dialogs.message(DialogService::Icon::Critical, errorTitle, error);
        return false;
    case PrinterService::Outcome::Cancelled:
        break;
    }
    return false;
}

} // namespace WinnersPrint
