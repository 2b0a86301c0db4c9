#include "WinnersPrint.h"

#include "DialogService.h"
#include "PrinterService.h"
#include "WinnersPageSource.h"

#include <QCursor>
#include <QGuiApplication>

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
    // The preview reads the pages itself while the operator looks at it.
    if (route == PrinterService::Route::Preview)
        busy.release();

    const PrinterService::Outcome outcome = printer.print(pages, route, &error);
    busy.release();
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
