// Writes the .xlsx workbooks of the tests and benchmarks with libxlsxwriter, in a process of its own
// (its zip functions clash with QuaZip's). Usage:
//   xlsx_writer standard OUT        the standard test workbook (see WorkbookFixtures.h)
//   xlsx_writer rows|inline OUT     rows from standard input, cells separated by tabs; inline: inline strings
//   xlsx_writer people OUT N        N rows of name, department and staff number
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTextStream>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// Converts to the UTF-8 bytes libxlsxwriter takes; callers use constData() on the temporary, which
// stays valid only until the end of that full expression, so it covers the one library call.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

bool writeStandard(const QString& path)
{
    // The path is encoded with the platform's file-name encoding; a null workbook means nothing
    // can be written.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet* list = workbook_add_worksheet(book, utf8(QStringLiteral("名单")).constData());
    lxw_worksheet* sales = workbook_add_worksheet(book, utf8(QStringLiteral("销售 部's")).constData());
    // The third sheet gets no cells, leaving it empty.
    workbook_add_worksheet(book, utf8(QStringLiteral("空表")).constData());

    // Dates are written as serial numbers, and only this number format marks the cell as a date.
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
    // 13800138000 is beyond the 32-bit integer range, so it is kept as a double and stays a long
    // number.
    worksheet_write_number(list, 3, 0, 13800138000.0, nullptr);
    lxw_datetime day = {2024, 1, 5, 0, 0, 0};
    worksheet_write_datetime(list, 3, 1, &day, date);
    worksheet_write_number(list, 3, 2, 2.5, nullptr);
    // row 5 (index 4) left out: an empty row of the sheet
    worksheet_write_formula_num(list, 5, 0, "=1+1", nullptr, 2);
    worksheet_write_boolean(list, 5, 1, 1, nullptr);
    // The byte arrays are kept in named variables because the tuples below hold raw pointers into
    // them, and those pointers must stay valid until worksheet_write_rich_string returns.
    QByteArray firstRun = utf8(QStringLiteral("王"));
    QByteArray secondRun = utf8(QStringLiteral("五"));
    lxw_rich_string_tuple first = {bold, firstRun.data()};
    lxw_rich_string_tuple second = {nullptr, secondRun.data()};
    // The run list ends with nullptr, which is where the library stops reading runs.
    lxw_rich_string_tuple* runs[] = {&first, &second, nullptr};
    worksheet_write_rich_string(list, 5, 2, runs, nullptr);

    text(sales, 0, 0, QStringLiteral("赵六"));
    // Holds an apostrophe, double quotes, percent, underscore and a backslash, so readers must
    // handle quoting and escaping characters.
    text(sales, 0, 1, QStringLiteral("O'Brien \"%_\\\""));
    text(sales, 1, 0, QStringLiteral("钱七"));
    // The file is written out at close, so success depends on close returning LXW_NO_ERROR.
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writeRows(const QString& path, const QList<QStringList>& rows, bool inlineStrings)
{
    // Zero-initialized so every other option keeps its default. In constant-memory mode rows must
    // be written in ascending order, which the loops below follow.
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return false;
    // A null name leaves the default sheet name to the library.
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows.at(row).size(); ++column) {
            const QString& value = rows.at(row).at(column);
            // Empty cells are not written at all, so they are absent from the sheet rather than
            // holding empty strings.
            if (!value.isEmpty())
                worksheet_write_string(sheet, row, column, value.toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writePeople(const QString& path, int rows)
{
    // Shared strings, as spreadsheet programs write them.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, utf8(QStringLiteral("员工名单")).constData());
    // Values cycle by row. For example, row 12 gives 张 (12 % 10 = 2), 销售部 (12 % 6 = 0) and
    // 13800000012.
    static const char16_t* surnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"黄", u"赵", u"吴", u"周"};
    static const char16_t* departments[] = {u"销售部", u"财务部", u"研发部", u"市场部", u"行政部", u"人力资源部"};
    for (int row = 0; row < rows; ++row) {
        const QString name = QString::fromUtf16(surnames[row % 10]) + QStringLiteral("员工%1").arg(row);
        worksheet_write_string(sheet, row, 0, utf8(name).constData(), nullptr);
        worksheet_write_string(sheet, row, 1, utf8(QString::fromUtf16(departments[row % 6])).constData(), nullptr);
        worksheet_write_number(sheet, row, 2, 13800000000.0 + row, nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

}

int main(int argc, char** argv)
{
    // Both a mode and an output path are required; a usage error exits with 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: xlsx_writer standard|rows|inline|people OUT [N]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    bool ok = false;
    if (mode == QLatin1String("standard")) {
        ok = writeStandard(path);
    } else if (mode == QLatin1String("people") && argc > 3) {
        ok = writePeople(path, QString::fromLocal8Bit(argv[3]).toInt());
    } else if (mode == QLatin1String("rows") || mode == QLatin1String("inline")) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return 1;
        QList<QStringList> rows;
        // Blank lines are dropped, so an empty row can't be passed in; each remaining line becomes
        // one row of tab-separated cells.
        for (const QByteArray& line : input.readAll().split('\n')) {
            if (!line.isEmpty())
                rows << QString::fromUtf8(line).split(QLatin1Char('\t'));
        }
        ok = writeRows(path, rows, mode == QLatin1String("inline"));
    }
    // Exits with 0 on success and 1 on a failed write, an unopened stdin or an unknown mode.
    return ok ? 0 : 1;
}
