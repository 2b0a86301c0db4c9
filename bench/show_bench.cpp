// Figures of the draw screen's show, printed as text.
//
//   show_bench frames [--seconds N] [--blocks N] [--live-copy] [--console]
//                                                  frame times while the blocks switch names at the
//                                                  fastest speed on the 1920 x 1080 shipped template;
//                                                  --live-copy: the live copy (实时备份) refreshes the whole
//                                                  event without pause meanwhile, and one export is timed;
//                                                  --console: the operator console (抽奖控制台) is open
//                                                  beside the show and grabs its live picture
//   show_bench open                                draw screen opening to the page shown
//   show_bench photos [--count N]                  memory with N generated participant photos preloaded
//   show_bench scale [--sizes 100000,1000000]      the paths the operator waits for on large events:
//                                                  start to main window, start button to the page, frames
//                                                  around a recorded batch, draw screen closed to main
//                                                  window, winners list (home of BenchHome.h)
//   show_bench batch [--places N] [--participants N]
//                                                  one batch of N places on the real draw screen: Start,
//                                                  3 s of scrolling, Stop, the result recorded and shown;
//                                                  peak memory and times (default 999,999 places on a
//                                                  home of 1,000,000; 200 participants: the demo home)
//   show_bench startup [--sizes 10000,1000000] [--runs N]
//                                                  the real program started as a process on each home
//                                                  until its main window is painted: medians side by side
//
// Every mode prints which Qt Quick backend draws (chosen at start-up as the program does).
// Run with QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software (or under xvfb-run) for the software renderer.
#include "BenchOptions.h"
#include "AppContext.h"
#include "BenchHome.h"
#include "DrawConsole.h"
#include "DrawControls.h"
#include "DrawEngine.h"
#include "DrawProtocol.h"
#include "StopProtection.h"
#include "EventPackage.h"
#include "HomeFolder.h"
#include "ListSealer.h"
#include "LiveCopy.h"
#include "IniFile.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "PageRenderer.h"
#include "QuickStage.h"
#include "RenderBackend.h"
#include "SilentDialogs.h"
#include "StageCodec.h"
#include "TemplateDatabase.h"
#include "UserPictureCache.h"
#include "QtPrinterService.h"
#include "StartUp.h"
#include "frmLuckList.h"
#include "frmMain.h"
#include "frmStart.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QQuickWidget>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Returns the first number on the first line of /proc/self/status that starts with key, e.g.
// "VmHWM:   204800 kB" gives 204800. It returns 0 when the file cannot be read or the key is
// absent.
long statusKilobytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(key);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLong();
    return 0;
}

long residentKilobytes()
{
    return statusKilobytes("VmRSS:");
}

// VmHWM is never reset in this program. The peak therefore covers the whole process run, including
// building the home before the measurement.
long peakKilobytes()
{
    return statusKilobytes("VmHWM:");
}

// Keeps the event loop running for ms milliseconds, so timers, rendering and queued signals go on
// meanwhile. Each pass is bounded at 5 ms, so the wait can overrun by about one pass.
void wait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Encodes count entries numbered from+1 to from+count, each with a name built from the two tables.
// Example: i = 12 takes family 12 % 11 = 1 (李) and given (12·7) % 13 = 6 (丽), giving entry 13
// "李丽".
QString names(int count, int from)
{
    static const QStringList family{"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "欧阳"};
    static const QStringList given{"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "艳", "志明"};
    StageCodec::ResultList list;
    for (int i = from; i < from + count; ++i)
        list.entries.append({i + 1, family.at(i % family.size()) + given.at((i * 7) % given.size())});
    return StageCodec::encode(list);
}

// Builds a 1920x1080 host with a draw-movie stage on the shipped template, starts the blocks and
// pushes name batches. It can also run the live copy or the console, then records frame intervals
// and render costs for the given seconds. Returns 1 if the template does not open, the console
// cannot load, or fewer than two frames render.
int frames(const QString& home, int seconds, int blocks, bool liveCopy, bool withConsole)
{
    QWidget host;
    host.resize(1920, 1080);
    // Parented to host, so the stage is destroyed with it when frames returns.
    auto* stage = new QuickStage(QuickStage::Movie::Draw, &host);
    stage->widget()->resize(1920, 1080);
    host.show();
    // Lets the host show and the stage load before the template page and variables are sent to it.
    wait(300);
    TemplateDatabase db;
    if (!db.open(home + QStringLiteral("skin/红色盛典.jsk")))
        return 1;
    PageRenderer renderer(*stage, db, home, PageRenderer::Caller::DrawScreen);
    renderer.setTitles(QStringLiteral("2027年度盛典 幸运大抽奖"), QStringLiteral("好运连连 · 惊喜不断"));
    // A delay of 0 gives the fastest name switching the measurement is meant for.
    renderer.setLuckDelay(0);
    renderer.sendBackground();
    renderer.loadPage();
    stage->setVariable(QStringLiteral("vbSetScale"), QStringLiteral("100|100"));
    const std::optional<TemplateStyle> s = db.style(QStringLiteral("blockValue"));
    StageCodec::BlockLayout layout;
    layout.sample = QStringLiteral("欧阳志明");
    layout.maxImgWidth = 160;
    layout.maxImgHeight = 200;
    // The block spans count blocks starting at index 0, with the look taken from the template's
    // blockValue style read just above.
    layout.block = StageCodec::BlockPart{0, blocks, s->bgType, s->bgColor, s->bgAlpha, s->dotX, s->dotY, s->padding};
    layout.font = s->look;
    // The first names are numbered from 5001, apart from the ids the pushes use.
    stage->setVariable(QStringLiteral("vbndluck"), names(blocks, 5000));
    stage->setVariable(QStringLiteral("vbLoadBlock"), StageCodec::encode(layout));
    stage->setVariable(QStringLiteral("changBtn"), QStringLiteral("start"));
    // The engine pushes a batch of random names every 200 ms.
    int round = 0;
    QTimer pushes;
    // The start offset is (round × blocks) % 900. With 100 blocks it goes 0, 100, …, 800 and then
    // back to 0, so the ids repeat every nine pushes.
    QObject::connect(&pushes, &QTimer::timeout, [&] { stage->setVariable(QStringLiteral("vbPushLst"), names(blocks, (round++ * blocks) % 900)); });
    pushes.start(200);
    // One second of pushes runs before the live copy or console is set up and before the frame
    // clock starts.
    wait(1000);

    // The live copy at its worst: a refresh asked every 200 ms, so one export follows another.
    QTemporaryDir copyFolder;
    BenchOptions::removeOnInterrupt(copyFolder.path());
    LiveCopy copy(home);
    int exportsDone = 0;
    QTimer refreshes;
    if (liveCopy) {
        // This single export runs synchronously before the refresh timer starts, so its time is
        // measured alone.
        QElapsedTimer once;
        once.start();
        QString error;
        if (!EventPackage::exportEvent(home, copyFolder.filePath(QStringLiteral("once.zip")), &error))
            std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
        std::printf("live copy: one export of this home %.0f ms (%.1f MB)\n", once.nsecsElapsed() / 1e6,
                    QFileInfo(copyFolder.filePath(QStringLiteral("once.zip"))).size() / 1e6);
        copy.setFolder(copyFolder.path());
        // Counts every export finished from the first refresh onward, including those finishing
        // while the console is being set up.
        QObject::connect(&copy, &LiveCopy::finished, [&] { ++exportsDone; });
        QObject::connect(&refreshes, &QTimer::timeout, &copy, &LiveCopy::refresh);
        refreshes.start(200);
        // Asks for a refresh at once rather than waiting for the first 200 ms tick.
        copy.refresh();
    }

    // The operator console of a two-screen draw, on the show's own engine parts, grabbing the show.
    MainDatabase mainDb;
    MainSettings settings;
    SilentDialogs dialogs;
    // The parts are declared outside the if so they live through the measurement. Reverse
    // declaration order destroys console first and protocol last, each before the parts it was
    // built on.
    std::unique_ptr<DrawProtocol> protocol;
    std::unique_ptr<DrawEngine> engine;
    std::unique_ptr<StopProtection> protection;
    std::unique_ptr<DrawControls> controls;
    std::unique_ptr<DrawConsole> console;
    int grabs = 0;
    QElapsedTimer grabClock;
    double grabMs = 0;
    if (withConsole) {
        QString error;
        // A failure here returns 1 before any frame is measured.
        if (!mainDb.open(home) || !MainSettings::load(home + QStringLiteral("config.ini"), settings, &error))
            return 1;
        // Built in dependency order: each part takes references to the ones made before it.
        protocol = std::make_unique<DrawProtocol>(*stage);
        engine = std::make_unique<DrawEngine>(home, mainDb, settings, dialogs, *protocol);
        protection = std::make_unique<StopProtection>();
        controls = std::make_unique<DrawControls>(home, *engine, *protection, *protocol, mainDb, settings, dialogs);
        console = std::make_unique<DrawConsole>(mainDb, *engine, *controls, *protocol);
        // Times only the grab inside the picture source, adding it to a total and a count for the
        // average printed later.
        console->setPictureSource([&](const QSize& size) {
            grabClock.start();
            QImage picture = DrawConsole::scaledPicture(&host, size);
            grabMs += grabClock.nsecsElapsed() / 1e6;
            ++grabs;
            return picture;
        });
        // Placed at x = 1920, just right of the 1920-wide show.
        console->move(1920, 0);
        console->show();
    }

    QQuickWindow* window = stage->widget()->quickWindow();
    QElapsedTimer clock;
    std::vector<double> intervals;
    std::vector<double> costs;
    // A value of -1 means no frame has rendered yet, so the first frame adds a cost but no
    // interval.
    double last = -1;
    double frameStart = 0;
    // Each frame's cost runs from the start of synchronizing to the end of rendering; intervals
    // run between consecutive ends of rendering.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, [&] { frameStart = clock.nsecsElapsed() / 1e6; });
    QObject::connect(window, &QQuickWindow::afterRendering, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        costs.push_back(now - frameStart);
        if (last >= 0)
            intervals.push_back(now - last);
        last = now;
    });
    clock.start();
    wait(seconds * 1000);
    // Elapsed seconds, the denominator of the frames-per-second figure.
    const double elapsed = clock.nsecsElapsed() / 1e9;
    // Fewer than two rendered frames give no interval to report.
    if (intervals.empty())
        return 1;
    // The intervals are sorted in a copy; only the percentiles are read from it.
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    std::sort(costs.begin(), costs.end());
    std::printf("frames: %d blocks, luckDelay 0, 1920x1080, %s renderer, platform %s\n", blocks,
                qPrintable(RenderBackend::current()),
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %.1f frames per second over %.1f s (%zu frames)\n", intervals.size() / elapsed, elapsed, intervals.size());
    // With 600 intervals the median is index 300 and the 99th percentile index 594.
    std::printf("  frame interval: median %.1f ms, 99th percentile %.1f ms, longest %.1f ms\n", sorted[sorted.size() / 2],
                sorted[sorted.size() * 99 / 100], sorted.back());
    // At least one interval means at least two frames, so costs holds at least two values here.
    std::printf("  render cost per frame: median %.1f ms, longest %.1f ms\n", costs[costs.size() / 2], costs.back());
    std::printf("  live copy %s: %d exports finished while measuring\n", liveCopy ? "on" : "off", exportsDone);
    if (withConsole)
        std::printf("  console open: %d live pictures grabbed, %.1f ms each on average (grab only)\n", grabs,
                    grabs ? grabMs / grabs : 0.0);
    else
        std::printf("  console closed\n");
    // Stops the refresh timer before return, so no further refresh is asked while the locals are
    // destroyed.
    refreshes.stop();
    return 0;
}

// Opens the draw screen on a default home holding exactly one prize. It prints three times: window
// created, movie shown, first frame of the page.
int open(const QString& home)
{
    MainDatabase db;
    if (!db.open(home))
        return 1;
    MainSettings settings;
    QString error;
    // The load result is ignored, and the skin is forced to the shipped template whatever the file
    // holds.
    MainSettings::load(home + QStringLiteral("config.ini"), settings, &error);
    settings.selSkinName = QStringLiteral("红色盛典");
    {
        QSqlQuery q(db.db());
        // Replaces the prize list with a single prize of 10 places, so the screen has exactly one
        // prize to open on.
        q.exec(QStringLiteral("DELETE FROM JPList"));
        q.exec(QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck, RangeType, "
                              "RangeNum1, RangeNum2, JXHave) VALUES (1, '一等奖', 10, 2, '电脑', '', 1, 0, 0, 0, 0, 0)"));
    }
    SilentDialogs dialogs;
    QElapsedTimer clock;
    clock.start();
    auto* window = new frmStart(home, db, settings, dialogs);
    window->resize(1920, 1080);
    window->show();
    QWidget* movie = window->findChild<QWidget*>(QStringLiteral("MainP"));
    const double created = clock.nsecsElapsed() / 1e6;
    // Polls until the movie is visible or 30 s pass; on the limit, the times printed are the
    // limit's.
    while (!movie->isVisible() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double shown = clock.nsecsElapsed() / 1e6;
    bool rendered = false;
    // Connected only once the movie is visible, so painted marks the first rendering after the
    // page was shown.
    QObject::connect(qobject_cast<QQuickWidget*>(movie)->quickWindow(), &QQuickWindow::afterRendering, [&] { rendered = true; });
    while (!rendered && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double painted = clock.nsecsElapsed() / 1e6;
    std::printf("open: window created %.0f ms, page sent and movie shown %.0f ms, first frame of the page %.0f ms\n",
                created, shown, painted);
    delete window;
    return 0;
}

int photos(int count)
{
    QTemporaryDir dir;
    // The temporary folder is also removed on an interrupt, not only when dir goes out of scope.
    BenchOptions::removeOnInterrupt(dir.path());
    const QString folder = dir.path() + QStringLiteral("/Photos/");
    QDir().mkpath(folder);
    QElapsedTimer clock;
    clock.start();
    // Small camera-like portraits (600 x 800) of a few variants, written once and copied.
    QList<QByteArray> variants;
    // Eight variants with hues 0, 45, …, 315; each variant's shapes take the opposite hue, (h +
    // 180) % 360.
    for (int v = 0; v < 8; ++v) {
        QImage image(600, 800, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(v * 45, 90, 225));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromHsv((v * 45 + 180) % 360, 110, 120));
        painter.drawEllipse(QRect(170, 150, 260, 320));
        painter.drawRoundedRect(QRect(80, 500, 440, 400), 150, 150);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // JPEG at quality 88; each variant is encoded once and written for many ids.
        image.save(&buffer, "JPG", 88);
        variants << bytes;
    }
    QStringList paths;
    qint64 onDisk = 0;
    for (int id = 1; id <= count; ++id) {
        const QString path = folder + QStringLiteral("U%1.jpg").arg(id);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // The variant is id % 8, so ids 1 to 8 use variants 1 to 7 and then 0.
        const QByteArray& bytes = variants.at(id % variants.size());
        file.write(bytes);
        onDisk += bytes.size();
        paths << path;
    }
    // The write time includes generating and encoding the eight variants.
    const double written = clock.nsecsElapsed() / 1e6;
    const long before = residentKilobytes();
    UserPictureCache cache;
    clock.restart();
    // Both preloading and loading everything fall inside the timed span.
    cache.preload(paths);
    cache.loadAll();
    const double loaded = clock.nsecsElapsed() / 1e6;
    const long after = residentKilobytes();
    std::printf("photos: %d files of 600x800 (%.1f MB on disk, written in %.0f ms)\n", count, onDisk / 1e6, written);
    // The per-photo time divides by the requested count, not by the number of copies the cache
    // holds.
    std::printf("  preloaded %d scaled copies in %.1f s (%.2f ms each)\n", cache.count(), loaded / 1000, loaded / count);
    std::printf("  stored %.1f MB; process memory %.1f MB before, %.1f MB after (+%.1f MB)\n", cache.storedBytes() / 1e6,
                before / 1024.0, after / 1024.0, (after - before) / 1024.0);
    return 0;
}

// Runs events until done() holds or limitMs pass; false on the time limit.
bool runUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before the limit, so a condition already true returns true at once.
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The main database's size with its journal folded in.
double databaseMegabytes(MainDatabase& db, const QString& home)
{
    // The TRUNCATE checkpoint folds the write-ahead log into the main file and empties it, so the
    // file size covers all data. The checkpoint's result is not checked.
    QSqlQuery(db.db()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return QFileInfo(home + QLatin1String(MainDatabase::fileName)).size() / 1048576.0;
}

// Runs the scale measurements on a temporary home of size participants: start-up, Start button to
// page, seal, batch frames, return to the main window, and the winners list. Returns 1 at the
// first step that fails or times out.
int scaleOf(int size)
{
    QTemporaryDir temporary;
    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QLatin1Char('/');
    if (!BenchHome::prepare(size, home))
        return 1;
    // The draw screen opens on the start prize with nothing remembered.
    WriteIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), QStringLiteral("0"), home + QStringLiteral("config.ini"));
    std::printf("%d participants:\n", size);

    // The clock starts before StartUp::load, so start to main window includes loading the home.
    QElapsedTimer clock;
    clock.start();
    MainDatabase db;
    MainSettings settings;
    SilentDialogs dialogs;
    if (!StartUp::load(home, db, settings, dialogs, {}))
        return 1;
    QtPrinterService printer;
    AppContext context{home, home + QStringLiteral("config.ini"), db, settings, dialogs, printer, {}};
    auto main = std::make_unique<frmMain>(context);
    main->show();
    // One event pass runs before the time is read, so the show request is processed.
    QCoreApplication::processEvents();
    std::printf("  start to main window shown                    %8.0f ms   (goal <= 1000)   progress %s\n",
                clock.nsecsElapsed() / 1e6, qPrintable(main->progressText()));

    // Start button to the page showing the prize.
    const double databaseBefore = databaseMegabytes(db, home);
    // Restarted once the database size has been read, so the checkpoint is not timed.
    clock.restart();
    main->openDrawScreen();
    frmStart* screen = main->drawScreen();
    bool loaded = false;
    QObject::connect(&screen->engine(), &DrawEngine::prizeLoaded, [&] { loaded = true; });
    QWidget* movie = screen->findChild<QWidget*>(QStringLiteral("MainP"));
    // Waits for the prize to load and the movie to be visible; a missing movie keeps waiting until
    // the 30 s limit.
    if (!runUntil([&] { return loaded && movie && movie->isVisible(); }))
        return 1;
    std::printf("  start button to page showing prize %-10lld %8.0f ms   (goal <= 500)\n",
                screen->engine().currentPrizeId(), clock.nsecsElapsed() / 1e6);
    // The seal, made in the background meanwhile: when it is done, and what it added to the database.
    if (!runUntil([&] { return !screen->sealer()->isRunning(); }, 60000))
        return 1;
    const double databaseAfter = databaseMegabytes(db, home);
    // The clock was not restarted after the page showed, so this time runs from the Start button.
    // Example: 200 MB growing to 230 MB prints +15%.
    std::printf("  start button to list sealed                   %8.0f ms   (goal <= 3000); database %.0f -> %.0f MB "
                "(+%.0f%%, goal <= 20%%)\n", clock.nsecsElapsed() / 1e6, databaseBefore, databaseAfter,
                (databaseAfter / databaseBefore - 1) * 100);

    // A batch drawn on the movie, names pushed by tmAS; frames timed around the recording.
    QQuickWindow* window = qobject_cast<QQuickWidget*>(movie)->quickWindow();
    // Each entry is the time the frame finished rendering and its interval since the previous
    // frame.
    std::vector<std::pair<double, double>> frames;   // (time, interval)
    double last = -1;
    QElapsedTimer frameClock;
    frameClock.start();
    QObject::connect(window, &QQuickWindow::afterRendering, [&] {
        const double now = frameClock.nsecsElapsed() / 1e6;
        if (last >= 0)
            frames.emplace_back(now, now - last);
        last = now;
    });
    // A value of -1 means the batch has not been recorded yet.
    double recordedAt = -1;
    QObject::connect(&screen->engine(), &DrawEngine::winnersRecorded, [&] { recordedAt = frameClock.nsecsElapsed() / 1e6; });
    // Start, 1.5 s of scrolling, then Stop. stoppedAt is taken just before stop(), so the last
    // figure is Stop to recording.
    screen->engine().start();
    wait(1500);
    const double stoppedAt = frameClock.nsecsElapsed() / 1e6;
    screen->engine().stop();
    if (!runUntil([&] { return recordedAt >= 0; }, 10000)) {
        // The movie did not report its stop: record as its report would.
        screen->engine().handleStageCommand(QStringLiteral("stoplucksub"), {});
    }
    // One more second, so frames rendered after the recording are also collected.
    wait(1000);
    // The frames around the recording (which the movie asks for when its stop animation ends).
    double longest = 0;
    int counted = 0;
    for (const auto& [at, interval] : frames) {
        // A frame counts when its span overlaps ±500 ms around the recording. Example: recorded at
        // 2000, a 20 ms frame ending at 2510 starts at 2490 and counts; one ending at 1490 does
        // not.
        if (at >= recordedAt - 500 && at - interval <= recordedAt + 500) {
            longest = std::max(longest, interval);
            ++counted;
        }
    }
    std::printf("  frames within 0.5 s of the recording: %d, longest interval %.0f ms (goal <= 50); Stop was %.0f ms before it\n",
                counted, longest, recordedAt - stoppedAt);
    // Where the longest frames of the whole draw fall, from the moment the batch was recorded.
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Sorted longest first after the counting above, so the time order is no longer needed. Prints
    // at most three.
    for (size_t i = 0; i < std::min<size_t>(3, frames.size()); ++i)
        std::printf("    interval %.0f ms ending %+.0f ms from the recording\n", frames[i].second, frames[i].first - recordedAt);

    // Draw screen closed to main window shown with its progress.
    clock.restart();
    // Closing the draw screen should bring the main window back; it is waited for up to 30 s.
    screen->close();
    if (!runUntil([&] { return main->isVisible(); }))
        return 1;
    QCoreApplication::processEvents();
    std::printf("  draw screen closed to main window             %8.0f ms   (goal <= 300)   progress %s\n",
                clock.nsecsElapsed() / 1e6, qPrintable(main->progressText()));

    // The winners list.
    const long before = residentKilobytes();
    clock.restart();
    {
        // Scoped so the list is destroyed before main.reset below.
        frmLuckList list(db, settings, home, dialogs, printer, main.get());
        list.show();
        QCoreApplication::processEvents();
        const double shown = clock.nsecsElapsed() / 1e6;
        std::printf("  winners list (%s) shown                    %8.0f ms   (goal <= 1000), memory +%.1f MB\n",
                    qPrintable(list.findChild<QLabel*>(QStringLiteral("labLuckNum"))->text()), shown,
                    (residentKilobytes() - before) / 1024.0);
    }
    // Destroys the main window before return. db, settings, printer and context are declared
    // earlier, so they outlive it either way.
    main.reset();
    return 0;
}

// One batch of `places` on the real draw screen, as the operator runs it.
int batch(int places, int participants)
{
    QTemporaryDir temporary;
    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QLatin1Char('/');
    // More than 1,000 participants builds a generated home of that size. Otherwise the default
    // home is used and its real count is read back below.
    if (participants > 1000) {
        if (!BenchHome::prepare(participants, home))
            return 1;
    } else {
        QString error;
        if (!HomeFolder::writeDefaults(home, &error))
            return 1;
    }
    // Prize 1 is written to the settings file before StartUp::load reads it.
    WriteIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), QStringLiteral("1"), home + QStringLiteral("config.ini"));
    MainDatabase db;
    MainSettings settings;
    SilentDialogs dialogs;
    if (!StartUp::load(home, db, settings, dialogs, {}))
        return 1;
    {
        QSqlQuery q(db.db());
        // Clears every win, so all participants can be drawn.
        q.exec(QStringLiteral("UPDATE UserList SET JxID='', UserStatus=0"));
        q.exec(QStringLiteral("DELETE FROM JPList"));
        // A single prize, ID 1, whose place count is the bound value.
        q.prepare(QStringLiteral("INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck, RangeType, "
                                 "RangeNum1, RangeNum2, JXHave) VALUES (1, '参与奖', ?, 1, '纪念品', '', 1, 0, 0, 0, 0, 0)"));
        q.addBindValue(places);
        q.exec();
        q.exec(QStringLiteral("SELECT COUNT(*) FROM UserList"));
        q.next();
        // Replaces the option with the count the home actually holds; this is the figure printed.
        participants = q.value(0).toInt();
    }
    // The loaded settings select prize 1 as well.
    settings.selJxid = 1;
    // Resident size before the draw screen exists, printed as the program before it.
    const long before = residentKilobytes();
    auto* screen = new frmStart(home, db, settings, dialogs);
    screen->resize(1920, 1080);
    screen->show();
    bool loaded = false;
    QObject::connect(&screen->engine(), &DrawEngine::prizeLoaded, [&] { loaded = true; });
    QWidget* movie = screen->findChild<QWidget*>(QStringLiteral("MainP"));
    if (!runUntil([&] { return loaded && movie && movie->isVisible(); }))
        return 1;
    // Another half second so the page settles before memory is read.
    wait(500);
    const long opened = residentKilobytes();
    std::printf("batch: %d places, %d participants, %s\n", places, participants,
                qPrintable(RenderBackend::current() + QStringLiteral(" backend")));
    std::printf("  draw screen open: %.0f MB (program before it %.0f MB)\n", opened / 1024.0, before / 1024.0);
    bool recorded = false;
    QObject::connect(&screen->engine(), &DrawEngine::winnersRecorded, [&] { recorded = true; });
    QElapsedTimer clock;
    clock.start();
    screen->engine().start();
    // Only the start() call itself is timed, which the label reports as winners chosen and sent.
    const double started = clock.nsecsElapsed() / 1e6;
    wait(3000);
    const long scrolling = residentKilobytes();
    clock.restart();
    screen->engine().stop();
    // Waits up to 180 s for the winners to be recorded. If they are not, the note is printed and
    // the mode returns 1.
    const bool reported = runUntil([&] { return recorded; }, 180000);
    const double stopToRecorded = clock.nsecsElapsed() / 1e6;
    // Two more seconds, so the reveal finishes before blocks and memory are read.
    wait(2000);
    QQuickItem* blocks = nullptr;
    // The QML item is found by its object name. When it is absent, -1 is printed for both the
    // count and the pages.
    if (auto* widget = qobject_cast<QQuickWidget*>(movie))
        blocks = widget->rootObject()->findChild<QQuickItem*>(QStringLiteral("drawBlocks"));
    std::printf("  Start (winners chosen and sent) %.0f ms; 3 s of scrolling: %.0f MB\n", started, scrolling / 1024.0);
    std::printf("  Stop to recorded %.0f ms%s; blocks on screen %d, pages %d\n", stopToRecorded,
                reported ? "" : " (not recorded within 180 s)", blocks ? blocks->property("count").toInt() : -1,
                blocks ? blocks->property("pages").toInt() : -1);
    std::printf("  after the reveal %.0f MB; peak resident memory %.0f MB (goal < 500)\n", residentKilobytes() / 1024.0,
                peakKilobytes() / 1024.0);
    delete screen;
    return reported ? 0 : 1;
}

// Runs scaleOf for each comma-separated size in turn, e.g. 100000,1000000, and returns the first
// non-zero result. Text that is not a number becomes size 0.
int scale(const QString& sizes)
{
    for (const QString& size : sizes.split(QLatin1Char(','))) {
        if (const int failed = scaleOf(size.toInt()))
            return failed;
    }
    return 0;
}

// Milliseconds from starting orvanta-draw on home until it reports its main window painted; -1 on failure.
double startOnce(const QString& home)
{
    // Adds one variable to the inherited environment and starts the program on home. Its output is
    // accumulated until "shown" appears; no output for 60 s gives -1.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANTA_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(ORVANTA_PROGRAM), {QStringLiteral("--home"), home});
    if (!program.waitForStarted(30000))
        return -1;
    // Output is accumulated across reads, so "shown" is found even if it arrives split over two
    // reads.
    QByteArray output;
    while (!output.contains("shown")) {
        if (!program.waitForReadyRead(60000))
            return -1;
        output += program.readAllStandardOutput();
    }
    const double shown = clock.nsecsElapsed() / 1e6;
    // Waits up to 30 s for the program to exit, ignoring the result; if it is still running, the
    // QProcess destructor kills it.
    program.waitForFinished(30000);
    return shown;
}

int startup(const QString& sizes, int runs)
{
    struct Row {
        int size;
        double median;
        double best;
    };
    std::vector<Row> rows;
    // Each size gets its own temporary home, which is removed when that loop pass ends.
    for (const QString& text : sizes.split(QLatin1Char(','))) {
        const int size = text.toInt();
        QTemporaryDir temporary;
        BenchOptions::removeOnInterrupt(temporary.path());
        const QString home = temporary.path() + QLatin1Char('/');
        if (!BenchHome::prepare(size, home))
            return 1;
        startOnce(home);   // warms the file cache and lets the program settle the home once
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const double ms = startOnce(home);
            // A single failed start ends the whole mode with 1.
            if (ms < 0) {
                std::fprintf(stderr, "the program did not report its main window on %d participants\n", size);
                return 1;
            }
            times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        // After sorting, the median is at index size/2 (index 4 of 9 runs) and the best time is
        // the first element.
        rows.push_back({size, times[times.size() / 2], times.front()});
    }
    std::printf("startup: orvanta-draw started as a process to its main window painted, %d runs each, platform %s\n", runs,
                qPrintable(QGuiApplication::platformName()));
    for (const Row& row : rows)
        std::printf("  %8d participants   median %6.0f ms   best %6.0f ms   %.2fx the first\n", row.size, row.median,
                    row.best, row.median / rows.front().median);
    return 0;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Chosen as the program chooses it (no settings file: auto).
    const RenderBackend::Decision backend = RenderBackend::apply(QString());
    std::printf("Qt Quick backend: %s (%s)\n", qPrintable(RenderBackend::current()), qPrintable(backend.reason));
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("frames, open or photos"));
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Measuring time."), QStringLiteral("n"), QStringLiteral("10")});
    parser.addOption({QStringLiteral("blocks"), QStringLiteral("Blocks."), QStringLiteral("n"), QStringLiteral("100")});
    parser.addOption({QStringLiteral("count"), QStringLiteral("Photos."), QStringLiteral("n"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("Participant counts."), QStringLiteral("list"),
                      QStringLiteral("100000,1000000")});
    parser.addOption({QStringLiteral("places"), QStringLiteral("Places of the batch."), QStringLiteral("n"), QStringLiteral("999999")});
    parser.addOption({QStringLiteral("participants"), QStringLiteral("Participants of the batch's home."), QStringLiteral("n"),
                      QStringLiteral("1000000")});
    parser.addOption({QStringLiteral("live-copy"), QStringLiteral("Frames: the live copy refreshes meanwhile.")});
    parser.addOption({QStringLiteral("console"), QStringLiteral("Frames: the operator console is open and grabs the show.")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Starts per home (startup)."), QStringLiteral("n"), QStringLiteral("9")});
    BenchOptions::process(parser, app, QStringLiteral("Figures of the draw screen: frames, open, photos, scale, batch or startup."));
    // With no positional argument the mode is frames.
    const QString mode = parser.positionalArguments().value(0, QStringLiteral("frames"));
    const QStringList modes{"frames", "open", "photos", "scale", "batch", "startup"};
    if (!modes.contains(mode)) {
        std::fprintf(stderr, "unknown mode \"%s\": %s\n", qPrintable(mode), qPrintable(modes.join(QStringLiteral(", "))));
        return 2;
    }
    // Without --sizes, startup uses 10000,1000000 rather than the option's default of
    // 100000,1000000, which scale uses.
    if (mode == QLatin1String("startup"))
        return startup(parser.isSet(QStringLiteral("sizes")) ? parser.value(QStringLiteral("sizes")) : QStringLiteral("10000,1000000"),
                       BenchOptions::number(parser, QStringLiteral("runs"), 1, 1000));
    if (mode == QLatin1String("scale"))
        return scale(parser.value(QStringLiteral("sizes")));
    if (mode == QLatin1String("batch"))
        return batch(BenchOptions::number(parser, QStringLiteral("places"), 1, 1000000),
                     BenchOptions::number(parser, QStringLiteral("participants"), 1, 10000000));
    if (mode == QLatin1String("photos"))
        return photos(BenchOptions::number(parser, QStringLiteral("count"), 1, 1000000));

    // Only open and frames reach this point; both use a default home in a temporary folder.
    QTemporaryDir temporary;

    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QLatin1Char('/');
    QString error;
    if (!HomeFolder::writeDefaults(home, &error)) {
        std::fprintf(stderr, "cannot write the home: %s\n", qPrintable(error));
        return 1;
    }
    if (mode == QLatin1String("open"))
        return open(home);
    // The remaining mode is frames. Seconds are bounded to 1..3600 and blocks to 1..1000.
    return frames(home, BenchOptions::number(parser, QStringLiteral("seconds"), 1, 3600),
                  BenchOptions::number(parser, QStringLiteral("blocks"), 1, 1000),
                  parser.isSet(QStringLiteral("live-copy")), parser.isSet(QStringLiteral("console")));
}
