#include "WorkbookFixtures.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <xlsxwriter.h>

namespace WorkbookFixtures {

namespace {
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}
}

bool writeStandardXlsx(const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet* list = workbook_add_worksheet(book, utf8(QStringLiteral("名单")).constData());
    lxw_worksheet* sales = workbook_add_worksheet(book, utf8(QStringLiteral("销售 部's")).constData());
    workbook_add_worksheet(book, utf8(QStringLiteral("空表")).constData());

    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy/mm/dd");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    auto text = [](lxw_worksheet* sheet, int row, int column, const QString& value) {
        worksheet_write_string(sheet, row, column, value.toUtf8().constData(), nullptr);
    };
    text(list, 0, 0, QStringLiteral("姓名"));
    text(list, 0, 1, QStringLiteral("组别"));
    text(list, 0, 2, QStringLiteral("部门"));
    text(list, 1, 0, QStringLiteral("张三"));
    text(list, 1, 1, QStringLiteral("A组"));
    text(list, 1, 2, QStringLiteral("销售部"));
    text(list, 2, 0, QStringLiteral("李四"));   // empty middle cell B3
    text(list, 2, 2, QStringLiteral("财务部"));
    worksheet_write_number(list, 3, 0, 13800138000.0, nullptr);
    lxw_datetime day = {2024, 1, 5, 0, 0, 0};
    worksheet_write_datetime(list, 3, 1, &day, date);
    worksheet_write_number(list, 3, 2, 2.5, nullptr);
    // row 5 (index 4) left out: an empty row of the sheet
    worksheet_write_formula_num(list, 5, 0, "=1+1", nullptr, 2);
    worksheet_write_boolean(list, 5, 1, 1, nullptr);
    QByteArray firstRun = utf8(QStringLiteral("王"));
    QByteArray secondRun = utf8(QStringLiteral("五"));
    lxw_rich_string_tuple first = {bold, firstRun.data()};
    lxw_rich_string_tuple second = {nullptr, secondRun.data()};
    lxw_rich_string_tuple* runs[] = {&first, &second, nullptr};
    worksheet_write_rich_string(list, 5, 2, runs, nullptr);

    text(sales, 0, 0, QStringLiteral("赵六"));
    text(sales, 0, 1, QStringLiteral("O'Brien \"%_\\\""));
    text(sales, 1, 0, QStringLiteral("钱七"));
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writeXlsx(const QString& path, const QList<QStringList>& rows, bool inlineStrings)
{
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows.at(row).size(); ++column) {
            const QString& value = rows.at(row).at(column);
            if (!value.isEmpty())
                worksheet_write_string(sheet, row, column, value.toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writeOds(const QString& path, const QString& spreadsheetXml)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    auto add = [&zip](const QString& name, const QByteArray& bytes) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        return written;
    };
    const QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body></office:document-content>")
                                .arg(spreadsheetXml);
    const bool ok = add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        && add(QStringLiteral("content.xml"), content.toUtf8());
    zip.close();
    return ok && zip.getZipError() == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}
