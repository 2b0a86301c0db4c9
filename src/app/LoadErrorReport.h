#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class DialogService;

// What start-up does when it cannot go on: the description in an error box titled "加载错误", then the
// maker's error-report page opened in the browser when its address is set.
namespace LoadErrorReport {
// Percent-encodes a description for the query: unreserved ASCII is copied, every other character goes as
// its UTF-8 bytes, each "%" + two upper-case hexadecimal digits.
QString encodeDescription(const QString& description);
// True for an http or https address with a host: the only addresses the program opens in the browser.
bool isWebAddress(const QUrl& url);
// siteAddress + "/probug/?proName=orv2016&errNum=" + number + "&Dsc=" + encoded description; empty URL
// when no site address is set or it is not an http or https address.
QUrl reportUrl(const QString& siteAddress, int errorNumber, const QString& description);
void show(DialogService& dialogs, const QString& siteAddress, int errorNumber, const QString& description,
          const std::function<void(const QUrl&)>& openUrl);

// Error numbers of the start-up steps.
enum ErrorNumber { HomeFolderError = 75, DatabaseError = 3004, SettingsError = 13 };
}
