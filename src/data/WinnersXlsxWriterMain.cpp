// orvanta-xlsx-writer OUT: writes the winners workbook OUT (.xlsx) from the rows on standard input.
// Runs in a process of its own: libxlsxwriter's zip functions clash with QuaZip's in the program.
// Input: UTF-8 lines, fields separated by tabs, "\t", "\n", "\r" and "\\" escaped with a backslash.
// The first line is the heading; each further line is number, prize, gift, name, remark, win time
// (yyyy-MM-ddTHH:mm:ss or empty). The number goes in as a number, the time as a date, everything else as
// text, so a staff number of 18 digits keeps every digit. Exit status 0 when the workbook is complete.
#include "WinnersXlsxStream.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <xlsxwriter.h>

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvanta-xlsx-writer OUT.xlsx\n");
        return 2;
    }
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;   // rows go to disk as they come: a million winners stay small
    lxw_workbook* book = workbook_new_opt(argv[1], &options);
    if (!book) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, QStringLiteral("中奖名单").toUtf8().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* when = workbook_add_format(book);
    format_set_num_format(when, "yyyy-mm-dd hh:mm:ss");
    worksheet_set_column(sheet, 0, 0, 8, nullptr);
    worksheet_set_column(sheet, 1, 4, 18, nullptr);
    worksheet_set_column(sheet, 5, 5, 20, nullptr);

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        workbook_close(book);
        return 1;
    }
    lxw_row_t row = 0;
    bool ok = true;
    while (ok) {
        QByteArray line = input.readLine();
        if (line.isEmpty())
            break;
        if (line.endsWith('\n'))
            line.chop(1);
        const QStringList fields = WinnersXlsxStream::splitLine(QString::fromUtf8(line));
        for (int column = 0; column < fields.size() && ok; ++column) {
            const QString& value = fields.at(column);
            lxw_error error = LXW_NO_ERROR;
            if (row == 0) {
                error = worksheet_write_string(sheet, row, column, value.toUtf8().constData(), bold);
            } else if (column == 0 && !value.isEmpty()) {
                error = worksheet_write_number(sheet, row, column, value.toDouble(), nullptr);
            } else if (column == 5 && !value.isEmpty()) {
                const QDateTime time = QDateTime::fromString(value, Qt::ISODate);
                if (time.isValid()) {
                    lxw_datetime cell = {time.date().year(), time.date().month(), time.date().day(),
                                         time.time().hour(), time.time().minute(), double(time.time().second())};
                    error = worksheet_write_datetime(sheet, row, column, &cell, when);
                } else {
                    error = worksheet_write_string(sheet, row, column, value.toUtf8().constData(), nullptr);
                }
            } else if (!value.isEmpty()) {
                error = worksheet_write_string(sheet, row, column, value.toUtf8().constData(), nullptr);
            }
            ok = error == LXW_NO_ERROR;
        }
        ++row;
        if (row >= LXW_ROW_MAX) {
            std::fprintf(stderr, "too many rows for one sheet\n");
            ok = false;
        }
    }
    const lxw_error closed = workbook_close(book);
    if (!ok || closed != LXW_NO_ERROR) {
        std::fprintf(stderr, "%s\n", closed != LXW_NO_ERROR ? lxw_strerror(closed) : "cannot write a cell");
        return 1;
    }
    return 0;
}
