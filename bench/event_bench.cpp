// What carrying an event costs: a home of N participants (the benchmarks' large event) with M photos of
// 300 x 400 pixels in Photos/, exported as an event package (活动打包), checked, and imported into an empty
// home. Prints the time and size of each step and the package's size against the home's.
//
//   event_bench [--participants N] [--photos N]      (default: 100,000 participants, 2,000 photos)
//   event_bench --live-copy [--sizes 10000,1000000] [--changes N]
//                                                    the live copy (实时备份) per change of the results, side
//                                                    by side: whole packages (before) and the journal (after)
#include "BenchOptions.h"
#include "BenchHome.h"
#include "DrawRecord.h"
#include "EventPackage.h"
#include "LiveCopy.h"
#include "MainDatabase.h"
#include "ResultOperations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlQuery>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Adds up the sizes of every file under folder, hidden ones and those in subfolders included.
// Folders themselves add nothing, and a missing folder gives 0.
qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

// Photos like a camera's after the import's shrinking: a face-sized gradient with noise, saved as JPEG.
bool writePhotos(const QString& home, int count)
{
    QDir().mkpath(home + QStringLiteral("Photos"));
    // One image buffer is redrawn for each photo. Seeding the generator with the photo's number
    // makes every photo the same on each run, yet different from the others. Channels of 0..199
    // plus noise of 0..23 stay below 255. Files are U1.jpg to Ucount.jpg at quality 85. A count of
    // 0 only makes the folder, and the first failed save stops with false.
    QImage image(300, 400, QImage::Format_RGB32);
    for (int i = 1; i <= count; ++i) {
        QRandomGenerator random(i);
        for (int y = 0; y < image.height(); ++y) {
            // Format_RGB32 stores one 32-bit value per pixel, so a scan line can be written as
            // QRgb values.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int noise = int(random.bounded(24));
                line[x] = qRgb((x + i) % 200 + noise, (y * 2 + i) % 200 + noise, (x + y) % 200 + noise);
            }
        }
        if (!image.save(home + QStringLiteral("Photos/U%1.jpg").arg(i), "JPEG", 85))
            return false;
    }
    return true;
}

// Mebibytes, counted as 1048576 bytes.
double mb(qint64 bytes) { return bytes / 1048576.0; }

// Process CPU time in milliseconds, counting every thread, so any work a LiveCopy does off the
// main thread is included.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Wall time and process CPU time of one refresh, both in milliseconds.
struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

// One refresh of copy until it reports, with the process's CPU meanwhile.
Cost refreshed(LiveCopy& copy)
{
    QEventLoop wait;
    // Connected before refresh() starts so that the loop ends on finished. It is disconnected
    // afterwards, because the copy outlives this local loop and refreshes again.
    const auto connection = QObject::connect(&copy, &LiveCopy::finished, &wait, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuMs();
    copy.refresh();
    wait.exec();
    QObject::disconnect(connection);
    // The CPU figure counts everything the process did while waiting, not only the copy.
    return {clock.nsecsElapsed() / 1e6, cpuMs() - cpu};
}

// Takes its own copy to sort. For an even count it returns the upper of the two middle values
// (index 2 of 4), and for none it returns 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A batch of ten winners recorded with its record entry, as the draw screen records one.
bool recordBatch(MainDatabase& db, DrawRecord& record, qint64 prize, int batch, int participants)
{
    // Ten IDs spread by the batch number and kept within 1..participants. Batch 1 at 10,000
    // participants gives 7919 % 10000 + 1 = 7920 first and (7919 + 104729) % 10000 + 1 = 2649
    // second.
    QList<qint64> ids;
    for (int i = 0; i < 10; ++i)
        ids << (qint64(batch) * 7919 + i * 104729) % participants + 1;
    // The record entry takes the batch as its Start number, plus the prize, the count and the same
    // IDs. recordWinners is given appendDraw as a callback, so the results and the entry go
    // through one call, whose result is returned.
    DrawRecord::Draw draw;
    draw.start = batch;
    draw.prizeId = prize;
    draw.count = 10;
    draw.winners = ids;
    return ResultOperations::recordWinners(db, ids, prize, QDateTime::currentDateTime(), nullptr,
                                           [&](QString* error) { return record.appendDraw(draw, error); });
}

// For each size, a fresh home in a temporary folder is sealed, with a stick folder beside it as
// the copy's target. Batches are recorded on the prize with the highest OrderNum. Two changes are
// copied as whole packages; then the journal copy writes one package and follows `changes` more.
// Last, its package is imported into another folder and the record entries are counted. batch
// keeps counting across both parts, so the printed batches include the two whole-package ones.
int liveCopy(const QList<int>& sizes, int changes)
{
    std::printf("live copy (实时备份) per change of the results: a batch of 10 winners recorded, then a refresh\n");
    for (const int size : sizes) {
        QTemporaryDir temporary;
        BenchOptions::removeOnInterrupt(temporary.path());
        const QString home = temporary.path() + QStringLiteral("/home/");
        const QString stick = temporary.path() + QStringLiteral("/U盘/");
        QDir().mkpath(stick);
        if (!BenchHome::prepare(size, home))
            return 1;
        MainDatabase db;
        QString error;
        if (!db.open(home, &error))
            return 1;
        DrawRecord record(db);
        if (!record.ensureSealed(&error))
            return 1;
        QSqlQuery query(db.db());
        // With no prizes the query yields no row, and the ID read is 0.
        query.exec(QStringLiteral("SELECT ID FROM JPList ORDER BY OrderNum DESC LIMIT 1"));
        query.next();
        const qint64 prize = query.value(0).toLongLong();
        int batch = 0;

        // Before: the whole event packaged again at every change.
        std::vector<double> wholeWall, wholeCpu;
        {
            // This copy is given no database and lives in its own block, so it is gone before the
            // journal copy writes to the same stick folder.
            LiveCopy whole(home);
            whole.setFolder(stick);
            for (int i = 0; i < 2; ++i) {
                recordBatch(db, record, prize, ++batch, size);
                const Cost cost = refreshed(whole);
                wholeWall.push_back(cost.wallMs);
                wholeCpu.push_back(cost.cpuMs);
            }
            // The package size is read after the loop, so it is the size of the last package
            // written.
            std::printf("  %8d participants, before (whole package): %7.0f ms and %7.0f ms CPU per change, writes %.1f MB\n",
                        size, median(wholeWall), median(wholeCpu), mb(QFileInfo(whole.packagePath()).size()));
        }

        // After: one package, then the journal.
        LiveCopy journal(home);
        journal.setDatabase(&db);
        journal.setFolder(stick);
        // The first refresh, before any change, writes the package the journal follows. Its wall
        // time is printed as the first package.
        const Cost base = refreshed(journal);
        std::vector<double> wall, cpu;
        for (int i = 0; i < changes; ++i) {
            recordBatch(db, record, prize, ++batch, size);
            const Cost cost = refreshed(journal);
            wall.push_back(cost.wallMs);
            cpu.push_back(cost.cpuMs);
        }
        // The journal's whole size after the changes, divided by their count, gives the bytes per
        // change.
        const qint64 journalBytes = QFileInfo(journal.journalPath()).size();
        // The share of a core divides the median CPU milliseconds by 5000 ms and multiplies by
        // 100, hence the division by 50: 10 ms per change is 0.20%.
        std::printf("  %8d participants, after (journal):        %7.1f ms and %7.1f ms CPU per change (median of %d; "
                    "max %.1f ms), %.0f bytes per change; %.2f%% of a core over a 5-s draw cycle; first package %.0f ms\n",
                    size, median(wall), median(cpu), changes, *std::max_element(wall.begin(), wall.end()),
                    double(journalBytes) / changes, median(cpu) / 50.0, base.wallMs);

        // The copy opened elsewhere: package plus journal.
        const QString other = temporary.path() + QStringLiteral("/backup-laptop/");
        QDir().mkpath(other);
        // The clock is read in the printf below. Its figure therefore includes opening the
        // imported home and counting its entries, as well as the import itself.
        QElapsedTimer clock;
        clock.start();
        if (!EventPackage::importEvent(journal.packagePath(), other, &error)) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(error));
            return 1;
        }
        MainDatabase opened;
        qint64 entries = 0;
        // If the imported home does not open, 0 entries are printed.
        if (opened.open(other, &error)) {
            QSqlQuery count(opened.db());
            count.exec(QStringLiteral("SELECT COUNT(*) FROM DrawRecord"));
            count.next();
            entries = count.value(0).toLongLong();
        }
        std::printf("  %8d participants, package + journal imported in %.0f ms: %lld record entries (%d batches + seal)\n",
                    size, clock.nsecsElapsed() / 1e6, static_cast<long long>(entries), batch);
    }
    return 0;
}

}

// --live-copy runs only that comparison. Otherwise one home with photos is exported, checked and
// imported, and a failure at any step ends the run with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("participants"), QStringLiteral("Participants (default 100000)."), QStringLiteral("n"), QStringLiteral("100000")},
                       {QStringLiteral("photos"), QStringLiteral("Photos in Photos/ (default 2000)."), QStringLiteral("n"), QStringLiteral("2000")},
                       {QStringLiteral("live-copy"), QStringLiteral("The live copy per change: whole packages against the journal.")},
                       {QStringLiteral("sizes"), QStringLiteral("Participants for --live-copy (default 10000,1000000)."), QStringLiteral("list"),
                        QStringLiteral("10000,1000000")},
                       {QStringLiteral("changes"), QStringLiteral("Changes for --live-copy (default 20)."), QStringLiteral("n"), QStringLiteral("20")}});
    BenchOptions::process(parser, app, QStringLiteral("Exports a large event as an event package, checks it and imports it into an empty home."));
    if (parser.isSet(QStringLiteral("live-copy")))
        return liveCopy(BenchOptions::numbers(parser, QStringLiteral("sizes"), 1, 10000000),
                        BenchOptions::number(parser, QStringLiteral("changes"), 1, 100000));
    const int participants = BenchOptions::number(parser, QStringLiteral("participants"), 1, 10000000);
    const int photos = BenchOptions::number(parser, QStringLiteral("photos"), 0, 1000000);

    QTemporaryDir temporary;

    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QStringLiteral("/home/");
    // A photo count of 0 is allowed and leaves Photos/ empty.
    if (!BenchHome::prepare(participants, home) || !writePhotos(home, photos))
        return 1;
    std::printf("event of %d participants and %d photos: %.1f MB in the home\n", participants, photos,
                mb(folderBytes(home)));

    // The package lies beside the home, not inside it, so it never adds to the home's size.
    const QString package = temporary.path() + QStringLiteral("/活动.zip");
    QString error;
    QElapsedTimer clock;
    clock.start();
    if (!EventPackage::exportEvent(home, package, &error)) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
        return 1;
    }
    // elapsed() gives whole milliseconds.
    std::printf("export: %8lld ms, package %.1f MB\n", static_cast<long long>(clock.elapsed()),
                mb(QFileInfo(package).size()));

    clock.restart();
    EventPackage::Manifest manifest;
    // The check fills the manifest, whose file count is printed.
    if (!EventPackage::check(package, &manifest, &error)) {
        std::fprintf(stderr, "check failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("check:  %8lld ms, %lld files\n", static_cast<long long>(clock.elapsed()),
                static_cast<long long>(manifest.files.size()));

    // The import goes into a new, empty folder, whose size after the import is printed.
    const QString other = temporary.path() + QStringLiteral("/backup-laptop/");
    QDir().mkpath(other);
    clock.restart();
    if (!EventPackage::importEvent(package, other, &error)) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("import: %8lld ms, %.1f MB in the new home\n", static_cast<long long>(clock.elapsed()),
                mb(folderBytes(other)));
    return 0;
}
