/*
 * Opens a spreadsheet file by content, not by extension. open checks that the path is a readable,
 * non-empty file, lets detect choose a format from the first 4096 bytes (and, for zip packages,
 * from their entry names), and hands the path to the matching reader's open. Any failure becomes
 * one message naming the file. verifyZipEntry decompresses one package entry to its end, so a
 * truncated package is caught before its data is used.
 */
#include "WorkbookReader.h"
#include "XmlProlog.h"

#include "CsvWorkbook.h"
#include "MarkupWorkbook.h"
#include "OdsWorkbook.h"
#include "XlsWorkbook.h"
#include "XlsxWorkbook.h"

#include <QFile>
#include <QFileInfo>

#include <quazip.h>
#include <quazipfile.h>

namespace {

QString fileLabel(const QString& path)
{
    // Gives only the file name in Chinese quotes: "/data/名单.xls" becomes “名单.xls”.
    return QStringLiteral("“") + QFileInfo(path).fileName() + QStringLiteral("”");
}

// Markup that web systems and Excel write under an .xls name: Excel 2003 XML, or an HTML page with a table.
WorkbookReader::Format markupFormat(const QByteArray& head)
{
    // Lowercasing makes the matches ignore case; the trim only serves the first-character test, so
    // whitespace before the '<' is accepted.
    const QString text = markupHeadText(head).toLower();
    const QString start = text.trimmed();
    if (!start.startsWith(QLatin1Char('<')))
        return WorkbookReader::Format::Unknown;
    // Tested before HTML, so a head holding both the spreadsheet markers and a <table counts as
    // SpreadsheetMl.
    if (text.contains(QLatin1String("urn:schemas-microsoft-com:office:spreadsheet"))
        || text.contains(QLatin1String("progid=\"excel.sheet\"?>")))
        return WorkbookReader::Format::SpreadsheetMl;
    if (text.contains(QLatin1String("<html")) || text.contains(QLatin1String("<table")) || text.contains(QLatin1String("<!doctype html")))
        return WorkbookReader::Format::Html;
    return WorkbookReader::Format::Unknown;
}

bool containsNul(const QByteArray& head)
{
    // UTF-16 text with a mark has a zero byte in each ASCII character, so those zeros don't mark
    // it as binary.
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
    // Old-style .xls workbooks are compound files, recognised by this eight-byte signature.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Xls;
    if (head.startsWith("PK\x03\x04")) {
        // For a zip, the entry names decide; a package that will not open counts as Unknown.
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdUnzip))
            return Format::Unknown;
        const QStringList names = zip.getFileNameList();
        zip.close();
        if (names.contains(QStringLiteral("xl/workbook.xml")))
            return Format::Xlsx;
        if (names.contains(QStringLiteral("content.xml")))
            return Format::Ods;
        // A package whose workbook part lies elsewhere, found through _rels/.rels.
        if (names.contains(QStringLiteral("[Content_Types].xml")) && names.contains(QStringLiteral("_rels/.rels")))
            return Format::Xlsx;
        return Format::Unknown;
    }
    // Any non-empty head without NUL bytes is text: markup when recognised, otherwise taken as
    // CSV.
    if (head.isEmpty() || containsNul(head))
        return Format::Unknown;
    const Format markup = markupFormat(head);
    return markup != Format::Unknown ? markup : Format::Csv;
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString& path, QString* errorText)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<WorkbookReader> {
        if (errorText)
            *errorText = QStringLiteral("无法读取文件%1：%2").arg(fileLabel(path), why);
        return nullptr;
    };
    QFileInfo info(path);
    // These checks run before detect so that a missing file and an empty one get their own
    // messages instead of the unknown-format text.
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
    case Format::Html:
        reader = MarkupWorkbook::openHtml(path, &why);
        break;
    case Format::SpreadsheetMl:
        reader = MarkupWorkbook::openSpreadsheetMl(path, &why);
        break;
    case Format::Unknown:
        why = QStringLiteral("这不是可以识别的表格文件（支持 .xls、.xlsx、.ods、.csv，以及网页表格和 Excel 2003 XML），或文件已经损坏。");
        break;
    }
    // A reader's own reason, left in why, passes into the message after the file label.
    if (!reader)
        return fail(why);
    return reader;
}

bool verifyZipEntry(QuaZip& zip, const QString& entry, QString* errorText)
{
    // Every failure gives the same truncated-data message.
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
    // The bytes are discarded; reading to the end lets QuaZip compare the CRC on close, and a
    // mismatch shows in getZipError().
    while ((got = file.read(buffer.data(), buffer.size())) > 0) {
    }
    file.close();
    // A negative read result is an error part way through the entry.
    if (got < 0 || file.getZipError() != UNZ_OK)
        return fail();
    return true;
}
