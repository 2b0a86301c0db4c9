#pragma once

#include "WinnersWalk.h"

#include <QDateTime>
#include <QString>

class MainDatabase;
class DialogService;

// The winners list exported as a comma-separated file (the results file of WinnersCsv).
namespace WinnersExport {
// The walk of results, as the results windows name it.
using WinnersWalk::Row;
using WinnersWalk::Prize;
using WinnersWalk::prizes;
using WinnersWalk::rowsOf;
using WinnersWalk::forEachRow;

// record/中奖记录 + yyyy M d h m + .csv (no leading zeros, no separators) under home.
QString defaultExportPath(const QString& home, const QDateTime& now);
// History/ + yyyy M d h m + .tmp under home.
QString backupPath(const QString& home, const QDateTime& now);

// The save dialog's filter and proposed name of the export as an .xlsx workbook.
inline const char* const workbookFilter = "Excel 工作簿 (*.xlsx)|*.xlsx";
inline const char* const workbookName = "中奖名单.xlsx";

// The formats a chosen export offers, and the save dialog's filter of each.
enum class Format { Csv, Workbook };
inline const char* const csvFilter = "CSV Files (*.csv)|*.csv";

// The draw's public record written beside a winners export: "中奖名单.csv" -> "中奖名单-公证记录.jsonl".
QString recordPathBeside(const QString& winnersPath);

// Exports to path (the default path under home when empty), creating the folder when missing; a path
// ending in ".xlsx" gets a workbook (WinnersXlsx), any other the comma-separated file.
// Messages: "没有奖项导出失败!" without prizes, "导出名单完毕" when showMessage, errors titled "错误".
// An export with showMessage also writes the public record at recordPathBeside(path) once the event is
// sealed: without the seed until "公布种子". True when the file was written.
bool exportWinners(MainDatabase& db, DialogService& dialogs, const QString& home, const QString& path,
                   bool showMessage, const QDateTime& now = QDateTime::currentDateTime());
// Asks where to export (save dialog "导出文件" in home's record folder proposing proposedName, the formats'
// filters in that order) and exports there with the message on. False when cancelled or not written.
bool exportChosen(MainDatabase& db, DialogService& dialogs, const QString& home, const QList<Format>& formats,
                  const QString& proposedName);
// The draw screen's export: an Excel workbook or a comma-separated file, proposed under the time-stamped
// name of defaultExportPath with the workbook's suffix.
bool exportFromDrawScreen(MainDatabase& db, DialogService& dialogs, const QString& home,
                          const QDateTime& now = QDateTime::currentDateTime());

// "公布种子": after the operator's Yes, appends the seed to the public record (closing the seal: the next
// Start seals again) and offers to save the record. True when the seed is public.
bool revealSeed(MainDatabase& db, DialogService& dialogs, const QString& home,
                const QDateTime& now = QDateTime::currentDateTime());
}
