#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "WinnersCsv.h"

class MainDatabase;
class DialogService;

// The walk over all results and its comma-separated form live in WinnersCsv (the data layer), so the
// participant imports can write the same backup; the prize windows keep using these names.
namespace WinnersExport {
using WinnersCsv::Row;
using WinnersCsv::Results;
using WinnersCsv::collect;
using WinnersCsv::backupPath;
using WinnersCsv::csvText;

// record/中奖记录 + yyyy M d h m + .csv (no leading zeros, no separators) under home.
QString defaultExportPath(const QString& home, const QDateTime& now);

// Exports to path (the default path under home when empty), creating the folder when missing.
// Messages: "没有奖项导出失败!" without prizes, "导出名单完毕" when showMessage, errors titled "错误".
// True when the file was written.
bool exportWinners(MainDatabase& db, DialogService& dialogs, const QString& home, const QString& path,
                   bool showMessage, const QDateTime& now = QDateTime::currentDateTime());
}
