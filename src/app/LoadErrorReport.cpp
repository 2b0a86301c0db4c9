/*
 * Builds and opens the error-report address after a start-up failure. The description is shown
 * first, then percent-encoded into a query on the configured site. The address is opened only when
 * it parses strictly as http or https with a host.
 */
#include "LoadErrorReport.h"

#include "DialogService.h"

#include <cctype>

namespace LoadErrorReport {

QString encodeDescription(const QString& description)
{
    static const QByteArray unreserved = "-_.~";
    QString out;
    const QByteArray utf8 = description.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 128 && (std::isalnum(byte) || unreserved.contains(c)))
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QUrl reportUrl(const QString& siteAddress, int errorNumber, const QString& description)
{
    QString site = siteAddress.trimmed();
    if (site.isEmpty())
        return {};
    // A site ending in "/" or "//" still gets exactly one slash before "probug".
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    const QString address = site + QStringLiteral("/probug/?proName=orv2016&errNum=") + QString::number(errorNumber)
        + QStringLiteral("&Dsc=") + encodeDescription(description);
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

void show(DialogService& dialogs, const QString& siteAddress, int errorNumber, const QString& description,
          const std::function<void(const QUrl&)>& openUrl)
{
    dialogs.message(DialogService::Icon::Critical, QStringLiteral("加载错误"), description);
    const QUrl url = reportUrl(siteAddress, errorNumber, description);
    if (url.isValid() && !url.isEmpty() && openUrl)
        openUrl(url);
}

}
