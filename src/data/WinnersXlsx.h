#pragma once

#include "WinnersWalk.h"

#include <QList>
#include <QString>

class MainDatabase;

// The results as an .xlsx workbook: one sheet "中奖名单" with the columns of the results file (WinnersCsv)
// and the time of the win, the heading in bold, the running number as a number, names and remarks as text
// (a long staff number keeps every digit) and the time as a date. libxlsxwriter writes it in a process of
// its own, orvanta-xlsx-writer, found like the .xls reader: beside the program, in ../lib/orvanta-draw/,
// else in the build this was compiled in.
namespace WinnersXlsx {
QStringList heading();
// True for a path whose name ends in ".xlsx" (any case): the exports write a workbook there.
bool isWorkbookPath(const QString& path);
QString writerProgram();
void setWriterProgram(const QString& program);   // tests

// Writes every winner of prizeList to path, creating the folder when missing; the file replaces an older
// one only once it is complete. False with a Chinese description on failure.
bool writeFile(MainDatabase& db, const QList<WinnersWalk::Prize>& prizeList, const QString& path,
               QString* errorText);
}
