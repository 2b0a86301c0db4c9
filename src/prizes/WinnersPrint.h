#pragma once

#include "PrinterService.h"

#include <QString>

class MainDatabase;
class DialogService;

namespace WinnersPrint {
// Prints every winner under the title (setting BT1) on A4 pages, after a preview or straight to the default
// printer (route). Messages: "找不到打印机"
// without a printer, "没有奖项无法打印!" without prizes, "打印完成!" when printed and showMessage,
// errors titled "打印错误". True when the pages were printed.
bool printWinners(MainDatabase& db, const QString& title, DialogService& dialogs, PrinterService& printer,
                  bool showMessage, PrinterService::Route route = PrinterService::Route::Preview);
}
