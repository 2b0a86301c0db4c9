#include "WorkbookReader.h"

#include "CsvWorkbook.h"
#include "OdsWorkbook.h"
#include "XlsWorkbook.h"
#include "XlsxWorkbook.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <quazip.h>
#include <quazipfile.h>

#include <cmath>

namespace {

QString fileLabel(const QString& path)
{
    return QStringLiteral("“") + QFileInfo(path).fileName() + QStringLiteral("”");
}

bool containsNul(const QByteArray& head)
{
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return false;
    return head.contains('\0');
}

}

WorkbookReader::Format WorkbookReader::detect(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Format::Unknown;
    const QByteArray head = file.read(4096);
    file.close();
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Xls;
    if (head.startsWith("PK\x03\x04")) {
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdUnzip))
            return Format::Unknown;
        const QStringList names = zip.getFileNameList();
        zip.close();
        if (names.contains(QStringLiteral("xl/workbook.xml")))
            return Format::Xlsx;
        if (names.contains(QStringLiteral("content.xml")))
            return Format::Ods;
        return Format::Unknown;
    }
    if (head.isEmpty() || containsNul(head))
        return Format::Unknown;
    return Format::Csv;
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString& path, QString* errorText)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<WorkbookReader> {
        if (errorText)
            *errorText = QStringLiteral("无法读取文件%1：%2").arg(fileLabel(path), why);
        return nullptr;
    };
    QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("文件不存在或无法打开。"));
    if (info.size() == 0)
        return fail(QStringLiteral("文件是空的。"));

    QString why;
    std::unique_ptr<WorkbookReader> reader;
    switch (detect(path)) {
    case Format::Xls:
        reader = XlsWorkbook::open(path, &why);
        break;
    case Format::Xlsx:
        reader = XlsxWorkbook::open(path, &why);
        break;
    case Format::Ods:
        reader = OdsWorkbook::open(path, &why);
        break;
    case Format::Csv:
        reader = CsvWorkbook::open(path, &why);
        break;
    case Format::Unknown:
        why = QStringLiteral("这不是可以识别的表格文件（支持 .xls、.xlsx、.ods 和 .csv），或文件已经损坏。");
        break;
    }
    if (!reader)
        return fail(why);
    return reader;
}

bool verifyZipEntry(QuaZip& zip, const QString& entry, QString* errorText)
{
    auto fail = [errorText] {
        if (errorText)
            *errorText = QStringLiteral("工作表的数据已损坏或不完整，文件可能已被截断。");
        return false;
    };
    if (!zip.setCurrentFile(entry, QuaZip::csInsensitive))
        return fail();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return fail();
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 got = 0;
    while ((got = file.read(buffer.data(), buffer.size())) > 0) {
    }
    file.close();
    if (got < 0 || file.getZipError() != UNZ_OK)
        return fail();
    return true;
}

namespace CellText {

QString number(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString serialDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)   // up to 9999-12-31
        return number(serial);
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    double days = std::floor(serial);
    // The 1900 system counts a 29 February 1900 that never was: serials below 61 are one day later.
    if (!date1904 && serial < 61 && serial >= 1)
        days += 1;
    const qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0);
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(std::min<qint64>(seconds, 86399)));
    if (serial < 1)
        return time.toString(QStringLiteral("HH:mm:ss"));
    const QDate date = epoch.addDays(static_cast<qint64>(days));
    if (seconds == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormat(const QString& formatCode)
{
    // Quoted texts, [colour]/[locale] sections and escaped characters carry no date letters.
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            // [h], [m] and [s] are elapsed-time codes.
            const QString inner = formatCode.mid(i + 1, 2).toLower();
            if (inner.startsWith(QLatin1Char('h')) || inner.startsWith(QLatin1Char('m')) || inner.startsWith(QLatin1Char('s')))
                return true;
            ++bracket;
        } else if (c == QLatin1Char(']')) {
            bracket = std::max(0, bracket - 1);
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (bracket == 0) {
            const QChar lower = c.toLower();
            if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d')
                || lower == QLatin1Char('h') || lower == QLatin1Char('s'))
                return true;
        }
    }
    return false;
}

}
