// Timings of the participant imports on a large event: a 100,000-row workbook (.xlsx written by
// libxlsxwriter; names, departments, staff numbers), the same rows as a text file and as a .csv, each
// appended through its import window to a table of 100,000 participants with the duplicate test; the
// window-free per-row form (next ID, duplicate query and insert per row, each committed on its own, window
// events after each) on the first rows of the same sheet, for comparison; and a folder of photos imported
// with shrinking; the .xlsx and the text file replacing the list; a text file of one huge line. Each import
// runs in a process of its own, so its memory peak is measured against its idle.
//
//   import_bench [--rows N] [--literal-rows N] [--photos N] [--long-line-mb N]
//   import_bench --screenshots DIR [WORKBOOK...]   pictures of the four windows, as a user sees them, and of the
//                                                  Excel import on each workbook given (first column ticked)
#include "BenchOptions.h"
#include "HomeFolder.h"
#include "ImportRules.h"
#include "MainDatabase.h"
#include "QtDialogService.h"
#include "SilentDialogs.h"
#include "WorkbookReader.h"
#include "frmExcelToUser.h"
#include "frmNumTools.h"
#include "frmPhotoToUser.h"
#include "frmTxtToUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

#include <sys/resource.h>

namespace {

// User plus system CPU time of this process in seconds. The microsecond parts are summed before
// dividing, which stays correct when they add up past one second.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads a kB figure from this process's Linux /proc status file by the line's label, colon
// included: VmRSS for the current size, VmHWM for the peak. Returns -1 when the file cannot be
// read or the label is absent. The number is the first word after the label, as in "VmRSS:   51200
// kB".
qint64 residentKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Resets the table to `existing` participants.
bool fillTable(MainDatabase& db, int existing)
{
    // Rows are deleted outside the transaction; then every insert runs inside one transaction,
    // with a single commit at the end. IDs run 1..existing, each named 老员工 plus its number, all in
    // one department.
    QSqlQuery query(db.db());
    if (!query.exec(QStringLiteral("DELETE FROM UserList")) || !db.db().transaction())
        return false;
    query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart) VALUES (?, ?, ?)"));
    for (int i = 1; i <= existing; ++i) {
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("老员工%1").arg(i));
        query.addBindValue(QStringLiteral("总部"));
        if (!query.exec())
            return false;
    }
    return db.db().commit();
}

// Row count of UserList, or -1 when the query fails.
qint64 count(MainDatabase& db)
{
    QSqlQuery query(db.db());
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM UserList")) && query.next() ? query.value(0).toLongLong() : -1;
}

// One measured import in this process: prints "seconds peak-kb-above-idle imported result".
int runOne(const QString& kind, const QString& home, const QString& file, int literalRows)
{
    // Runs in the child started by measure(). It opens the home, resets it to 100,000
    // participants, imports file in the way kind names and prints one line to standard output.
    MainDatabase db;
    QString error;
    if (!db.open(home, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    SilentDialogs dialogs;
    // Each child refills the same table, so every import starts from the same 100,000 rows
    // whatever the previous child left.
    if (!fillTable(db, 100000))
        return 1;
    const qint64 before = count(db);
    // Current resident memory once the table is filled. The peak read after the import, minus
    // this, is the printed growth in kB.
    const qint64 idle = residentKb("VmRSS:");
    QElapsedTimer timer;
    QString result;
    const double cpuBefore = cpuSeconds();
    timer.start();
    // "-replace": the same file replacing the 100,000 participants (one transaction, a copy of the old list).
    const bool replace = kind.endsWith(QLatin1String("-replace"));
    const QString mode = replace ? QStringLiteral("optReplace") : QStringLiteral("optAppend");
    // .xlsx and .csv both go through the workbook window. The first column of lstColumns is ticked
    // and the mode radio is chosen by object name before startImport() runs. The result is the
    // text of labResult afterwards.
    if (kind.startsWith(QLatin1String("xlsx")) || kind.startsWith(QLatin1String("csv"))) {
        frmExcelToUser dialog(db, home, dialogs, file);
        dialog.findChild<QTreeWidget*>(QStringLiteral("lstColumns"))->topLevelItem(0)->setCheckState(0, Qt::Checked);
        dialog.findChild<QRadioButton*>(mode)->setChecked(true);
        dialog.startImport();
        result = dialog.findChild<QLabel*>(QStringLiteral("labResult"))->text();
    } else if (kind.startsWith(QLatin1String("txt"))) {
        frmTxtToUser dialog(db, home, dialogs, file);
        dialog.findChild<QRadioButton*>(mode)->setChecked(true);
        dialog.startImport();
        result = dialog.findChild<QLabel*>(QStringLiteral("labResult"))->text();
    } else if (kind == QLatin1String("photos")) {
        frmPhotoToUser dialog(db, home, dialogs);
        QStringList files;
        for (const QFileInfo& info : QDir(file).entryInfoList(QDir::Files, QDir::Name))
            files << info.absoluteFilePath();
        dialog.setFiles(files);
        dialog.startImport();
        // The result names the number of files handed over, not the rows imported.
        result = QStringLiteral("%1 张").arg(files.size());
    } else if (kind == QLatin1String("literal")) {
        // The per-row form: next ID, duplicate query and insert for every row, each committed alone.
        std::unique_ptr<WorkbookReader> book = WorkbookReader::open(file, &error);
        if (!book)
            return 1;
        std::unique_ptr<SheetCursor> cursor = book->rows(0);
        QStringList cells;
        QString name;
        QString remark;
        QSqlQuery insert(db.db());
        insert.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart) VALUES (?, ?, ?)"));
        // Stops after literalRows rows or at the end of the sheet. No transaction is opened, so
        // each insert commits on its own, and processEvents() runs after every row. A row for
        // which RecordExists returns true is skipped without an insert.
        for (int row = 0; row < literalRows && cursor->next(cells); ++row) {
            ImportRules::composeRow(cells, {true, false, false}, QStringLiteral(" "), name, remark);
            // The next free ID is asked for before the duplicate test, on every row. With no
            // answer the ID is 1.
            const qint64 id = db.NextFreeId(QStringLiteral("UserList"), QStringLiteral("ID")).value_or(1);
            if (db.RecordExists(QStringLiteral("UserList"), QStringLiteral("UserName"), QStringLiteral("UserPart"), name, remark, 0))
                continue;
            insert.addBindValue(id);
            insert.addBindValue(name);
            insert.addBindValue(remark);
            insert.exec();
            QCoreApplication::processEvents();
        }
        // Reports literalRows even when the sheet ended sooner or rows were skipped. The rows
        // actually added appear in the count printed next.
        result = QStringLiteral("%1 行").arg(literalRows);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    const qint64 peak = residentKb("VmHWM:");
    // Five fields: wall seconds, CPU seconds, peak kB above idle, rows added, and the result text,
    // which may hold spaces. measure() splits on spaces and keeps everything from the fourth field
    // on as its rest, so rest holds the count and the result.
    std::printf("%.3f %.3f %lld %lld %s\n", seconds, cpu, static_cast<long long>(peak - idle),
                static_cast<long long>(count(db) - before), qPrintable(result));
    return 0;
}

// Builds both files in memory and writes each one whole. The name cycles through 10 surnames and
// the department through 6, while the number counts up from 13800000000; row 0 is 王员工0, 销售部,
// 13800000000. The text file separates name and department with a comma and the number with a
// space, while the .csv uses commas throughout; both end lines with CRLF. Returns false if a file
// cannot be opened or is written short.
bool writeTexts(const QString& folder, int rows)
{
    static const char16_t* surnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"黄", u"赵", u"吴", u"周"};
    static const char16_t* departments[] = {u"销售部", u"财务部", u"研发部", u"市场部", u"行政部", u"人力资源部"};
    QByteArray text;
    QByteArray csv;
    for (int row = 0; row < rows; ++row) {
        const QString name = QString::fromUtf16(surnames[row % 10]) + QStringLiteral("员工%1").arg(row);
        const QString department = QString::fromUtf16(departments[row % 6]);
        const QString number = QString::number(13800000000LL + row);
        text += (name + QLatin1Char(',') + department + QLatin1Char(' ') + number + QStringLiteral("\r\n")).toUtf8();
        csv += (name + QLatin1Char(',') + department + QLatin1Char(',') + number + QStringLiteral("\r\n")).toUtf8();
    }
    QFile txtFile(folder + QStringLiteral("/people.txt"));
    QFile csvFile(folder + QStringLiteral("/people.csv"));
    return txtFile.open(QIODevice::WriteOnly) && txtFile.write(text) == text.size() && csvFile.open(QIODevice::WriteOnly)
        && csvFile.write(csv) == csv.size();
}

bool writePhotos(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(200, 40, 40));
    gradient.setColorAt(1, QColor(250, 210, 120));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i)
        painter.fillRect((i * 97) % 3900, (i * 53) % 2900, 100, 100, QColor((i * 37) % 256, (i * 91) % 256, (i * 13) % 256));
    painter.end();
    const QString first = folder + QStringLiteral("/员工0,销售部.jpg");
    if (!image.save(first, "JPEG", 90))
        return false;
    for (int i = 1; i < count; ++i) {
        const QString name = folder + QStringLiteral("/员工%1,销售部.jpg").arg(i);
        if (!QFile::link(first, name) && !QFile::copy(first, name))
            return false;
    }
    return true;
}

// Minus one marks a figure that the child's output did not supply.
struct Figures {
    double seconds = -1;
    double cpu = -1;
    qint64 peakKb = -1;
    QString rest;
};

// Runs this program again with --one and the import's arguments, forwarding its error output and
// waiting without a time limit. Each import thus starts from a fresh process, and its peak memory
// is its own. The child's output line is split on spaces; with fewer than four words, as when the
// child fails, the figures stay at -1.
Figures measure(const QString& kind, const QString& home, const QString& file, int literalRows)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--one"), kind, home, file, QString::number(literalRows)});
    child.waitForFinished(-1);
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    Figures figures;
    if (parts.size() >= 4) {
        figures.seconds = parts.at(0).toDouble();
        figures.cpu = parts.at(1).toDouble();
        figures.peakKb = parts.at(2).toLongLong();
        figures.rest = QString::fromUtf8(parts.mid(3).join(' '));
    }
    return figures;
}

// Makes a home with default contents and a 500-row workbook, then opens each import window in its
// own block, shows it and saves what grab() renders into folder. Workbooks given on the command
// line are pictured with the title row and the first column ticked, without importing.
int screenshots(const QString& folder, const QStringList& workbooks)
{
    QTemporaryDir temporary;
    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QStringLiteral("/home/");
    QString error;
    MainDatabase db;
    if (!HomeFolder::writeDefaults(home, &error) || !db.open(home, &error))
        return 1;
    SilentDialogs dialogs;
    QDir().mkpath(folder);
    const QString xlsx = temporary.path() + QStringLiteral("/员工名单.xlsx");
    // The workbook writer is a separate program, run synchronously. A non-zero exit ends with 1.
    if (QProcess::execute(QStringLiteral(ORVANTA_XLSX_WRITER), {QStringLiteral("people"), xlsx, QStringLiteral("500")}) != 0)
        return 1;
    {
        frmExcelToUser dialog(db, home, dialogs, xlsx);
        dialog.setColumnTicked(0, true);
        dialog.show();
        dialog.grab().save(folder + QStringLiteral("/import-excel.png"));
        dialog.findChild<QRadioButton*>(QStringLiteral("optAppend"))->setChecked(true);
        // This import appends the 500 rows, so the windows after it see a list that is no longer
        // empty.
        dialog.startImport();
        dialog.grab().save(folder + QStringLiteral("/import-excel-done.png"));
    }
    for (const QString& workbook : workbooks) {
        frmExcelToUser dialog(db, home, dialogs, workbook);
        dialog.findChild<QCheckBox*>(QStringLiteral("chkTitle"))->setChecked(true);
        dialog.setColumnTicked(0, true);
        dialog.show();
        dialog.grab().save(folder + QStringLiteral("/import-") + QFileInfo(workbook).fileName() + QStringLiteral(".png"));
    }
    {
        // The title row ticked: each column shows its title beside its name.
        frmExcelToUser dialog(db, home, dialogs, xlsx);
        dialog.findChild<QCheckBox*>(QStringLiteral("chkTitle"))->setChecked(true);
        dialog.setColumnTicked(0, true);
        dialog.show();
        dialog.grab().save(folder + QStringLiteral("/import-excel-titles.png"));
        // Replacing the list: the report names the copy of the old list, "恢复原名单" puts it back.
        dialog.startImport();
        dialog.grab().save(folder + QStringLiteral("/import-excel-replaced.png"));
    }
    {
        const QString text = temporary.path() + QStringLiteral("/名单.txt");
        QFile file(text);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("工号,部门\n1001,销售部\n") + QByteArray(3000, 'A') + "\n");
        file.close();
        frmTxtToUser dialog(db, home, dialogs, text);
        dialog.show();
        dialog.grab().save(folder + QStringLiteral("/import-txt.png"));
        dialog.findChild<QCheckBox*>(QStringLiteral("chkTitle"))->setChecked(true);
        dialog.startImport();
        dialog.grab().save(folder + QStringLiteral("/import-txt-done.png"));
    }
    {
        frmPhotoToUser dialog(db, home, dialogs);
        dialog.show();
        dialog.grab().save(folder + QStringLiteral("/import-photos.png"));
    }
    {
        // The question asked before a list is replaced, as the program shows it: pictured, then answered No.
        QtDialogService real(nullptr);
        frmPhotoToUser dialog(db, home, real);
        dialog.show();
        dialog.findChild<QRadioButton*>(QStringLiteral("optReplace"))->setChecked(true);
        dialog.setFiles({xlsx});
        QTimer::singleShot(200, [&folder] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->grab().save(folder + QStringLiteral("/import-replace-question.png"));
                box->close();
            }
        });
        dialog.startImport();
    }
    {
        // The number generator window is only pictured.
        frmNumTools dialog(db, home, dialogs);
        dialog.show();
        dialog.grab().save(folder + QStringLiteral("/number-generator.png"));
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    // Set before QApplication is built so that windows render without a display. The child runs
    // inherit it, since they take this process's environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // A child started by measure() is recognised by --one before the parser runs, and its
    // arguments are read by position.
    if (arguments.value(1) == QLatin1String("--one"))
        return runOne(arguments.value(2), arguments.value(3), arguments.value(4), arguments.value(5).toInt());

    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("rows"), QStringLiteral("Rows of the workbook and text files (default 100000)."), QStringLiteral("n"), QStringLiteral("100000")},
                       {QStringLiteral("literal-rows"), QStringLiteral("Rows of the per-row form (default 5000)."), QStringLiteral("n"), QStringLiteral("5000")},
                       {QStringLiteral("photos"), QStringLiteral("Photos of the folder import (default 2000)."), QStringLiteral("n"), QStringLiteral("2000")},
                       {QStringLiteral("long-line-mb"), QStringLiteral("Megabytes of the one-line text file (default 200)."), QStringLiteral("n"), QStringLiteral("200")},
                       {QStringLiteral("screenshots"), QStringLiteral("Only take pictures of the windows into this folder, of the standard files and of the workbooks given."), QStringLiteral("folder")}});
    parser.addPositionalArgument(QStringLiteral("workbook"), QStringLiteral("With --screenshots: workbooks to picture in the Excel import."), QStringLiteral("[workbook...]"));
    BenchOptions::process(parser, app, QStringLiteral("Timings of the participant imports on a large event."));
    if (parser.isSet(QStringLiteral("screenshots")))
        return screenshots(parser.value(QStringLiteral("screenshots")), parser.positionalArguments());
    const int rows = BenchOptions::number(parser, QStringLiteral("rows"), 1, 10000000);
    // The per-row form may not exceed the workbook's rows.
    const int literalRows = BenchOptions::number(parser, QStringLiteral("literal-rows"), 1, rows);
    const int photos = BenchOptions::number(parser, QStringLiteral("photos"), 0, 1000000);
    const int longLineMb = BenchOptions::number(parser, QStringLiteral("long-line-mb"), 1, 2000);

    QTemporaryDir temporary;
    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QStringLiteral("/home/");
    QString error;
    if (!HomeFolder::writeDefaults(home, &error)) {
        std::fprintf(stderr, "cannot write the home: %s\n", qPrintable(error));
        return 1;
    }
    const QString xlsx = temporary.path() + QStringLiteral("/people.xlsx");
    QElapsedTimer timer;
    timer.start();
    // The workbook writer program and writeTexts both run under the timer, so the input time
    // printed covers all three files.
    if (QProcess::execute(QStringLiteral(ORVANTA_XLSX_WRITER), {QStringLiteral("people"), xlsx, QString::number(rows)}) != 0
        || !writeTexts(temporary.path(), rows)) {
        std::fprintf(stderr, "cannot write the input files\n");
        return 1;
    }
    std::printf("inputs: %d rows x 3 columns written in %.1f s (.xlsx %lld KB)\n", rows, timer.elapsed() / 1000.0,
                static_cast<long long>(QFileInfo(xlsx).size() / 1024));
    std::printf("each import appends %d rows to a table of 100000 with the duplicate test\n\n", rows);
    std::printf("Wall-clock seconds depend on what else the machine runs; CPU seconds are this process's own.\n");
    std::printf("%-34s %9s %9s %15s  %s\n", "import", "wall s", "CPU s", "peak MB > idle", "imported, result");

    // The per-row form is measured first, and its rate is projected linearly to all rows. For
    // example, 5000 rows in 10 s gives 10 / 5000 × 100000 = 200 s, and an import taking 4 s is
    // then shown as 50x.
    const Figures literal = measure(QStringLiteral("literal"), home, xlsx, literalRows);
    const double literalFull = literal.seconds / literalRows * rows;
    const double literalFullCpu = literal.cpu / literalRows * rows;
    auto line = [&](const char* title, const Figures& figures) {
        std::printf("%-34s %9.3f %9.3f %15.1f  %s", title, figures.seconds, figures.cpu, figures.peakKb / 1024.0,
                    qPrintable(figures.rest));
        // Ratios are printed only when both figures are positive, so a child that printed nothing
        // (-1) gets none.
        if (figures.seconds > 0 && figures.cpu > 0)
            std::printf("  (per-row form: %.0fx the wall time, %.0fx the CPU time)", literalFull / figures.seconds,
                        literalFullCpu / figures.cpu);
        std::printf("\n");
    };
    line(".xlsx through frmExcelToUser", measure(QStringLiteral("xlsx"), home, xlsx, 0));
    line(".csv through frmExcelToUser", measure(QStringLiteral("csv"), home, temporary.path() + QStringLiteral("/people.csv"), 0));
    line(".txt through frmTxtToUser", measure(QStringLiteral("txt"), home, temporary.path() + QStringLiteral("/people.txt"), 0));
    line(".xlsx replacing the list", measure(QStringLiteral("xlsx-replace"), home, xlsx, 0));
    line(".txt replacing the list", measure(QStringLiteral("txt-replace"), home, temporary.path() + QStringLiteral("/people.txt"), 0));
    if (longLineMb > 0) {
        // A text file of one huge line: read with a bound, the name cut.
        const QString longLine = temporary.path() + QStringLiteral("/one-line.txt");
        QFile file(longLine);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // A 1 MiB block of 'A' with no line break, written longLineMb times. The file is removed
        // after its import is measured.
        const QByteArray block(1024 * 1024, 'A');
        for (int i = 0; i < longLineMb; ++i)
            file.write(block);
        file.close();
        // Measured as an append through the text window, like the ordinary .txt file.
        const Figures figures = measure(QStringLiteral("txt"), home, longLine, 0);
        std::printf("%-34s %9.3f %9.3f %15.1f  %s (%d MB in one line)\n", "one-line .txt through frmTxtToUser",
                    figures.seconds, figures.cpu, figures.peakKb / 1024.0, qPrintable(figures.rest), longLineMb);
        QFile::remove(longLine);
    }
    // The per-row row comes last, with its projection to the full row count.
    std::printf("%-34s %9.3f %9.3f %15.1f  %s -> %.1f s wall, %.1f s CPU for %d rows at that rate\n",
                "per-row form, .xlsx", literal.seconds, literal.cpu, literal.peakKb / 1024.0, qPrintable(literal.rest),
                literalFull, literalFullCpu, rows);

    // Photos are written and imported only when a positive count is asked for.
    if (photos > 0) {
        const QString folder = temporary.path() + QStringLiteral("/photos");
        timer.restart();
        if (!writePhotos(folder, photos)) {
            std::fprintf(stderr, "cannot write the photos\n");
            return 1;
        }
        const Figures figures = measure(QStringLiteral("photos"), home, folder, 0);
        // Per-photo figures divide the totals by the count: 20 s for 2000 photos is 10 ms each.
        std::printf("%-34s %9.3f %9.3f %15.1f  %d JPEG 4000x3000 shrunk to 800x600 (%.1f ms wall, %.1f ms CPU each)\n",
                    "photos through frmPhotoToUser", figures.seconds, figures.cpu, figures.peakKb / 1024.0, photos,
                    figures.seconds * 1000 / photos, figures.cpu * 1000 / photos);
    }
    return 0;
}
