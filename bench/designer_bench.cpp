// Figures of the template designer, printed as text.
//
//   designer_bench open [--runs N]      opening the designer on the 1920 x 1080 shipped template to the page shown
//   designer_bench drag [--seconds N]   frame times while an element is dragged at 100 %, the move stored on release
//
// Run with QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software (or under xvfb-run) for the software renderer.
#include "BenchOptions.h"
#include "HomeFolder.h"
#include "MainSettings.h"
#include "QuickStage.h"
#include "SilentDialogs.h"
#include "TemplateWorkingCopy.h"
#include "frmDesign.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Holds one designer run. The members are destroyed in reverse order, so the designer goes before
// the working copy it was built on, and the temporary home goes last.
struct Session {
    QTemporaryDir dir;
    QString home;
    MainSettings settings;
    SilentDialogs dialogs;
    std::unique_ptr<TemplateWorkingCopy> copy;
    std::unique_ptr<frmDesign> designer;

    // Registers the home for removal on interrupt, writes the default home and loads its
    // config.ini into settings. False if either step fails; the error text is dropped.
    bool prepare()
    {
        BenchOptions::removeOnInterrupt(dir.path());
        home = dir.path() + QLatin1Char('/');
        QString error;
        return HomeFolder::writeDefaults(home) && MainSettings::load(home + QStringLiteral("config.ini"), settings, &error);
    }

    QuickStage* stage() const { return static_cast<QuickStage*>(designer->stage()); }

    // From the "编辑模板" press to the page drawn on the Stage; milliseconds.
    double open()
    {
        QElapsedTimer clock;
        clock.start();
        // Timing starts before the working copy is made from the shipped skin, so the figure
        // covers copy, build, show and first frame. The result of create is not checked.
        copy = std::make_unique<TemplateWorkingCopy>(home, home + QStringLiteral("skin/红色盛典.jsk"));
        QString error;
        copy->create(&error);
        DesignerContext context{home, settings, home + QStringLiteral("config.ini"), dialogs, settings.BT1, settings.BT2};
        designer = std::make_unique<frmDesign>(*copy, context);
        designer->openWorkingCopy();
        designer->resize(1920, 1080);
        designer->show();
        // Pumps events in 5 ms slices until the named element exists and the view is visible.
        // There is no time limit.
        while (!stage()->element(QStringLiteral("ssm_Tovras")) || !stage()->widget()->isVisible())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        stage()->grab();   // the first frame of the page
        return clock.nsecsElapsed() / 1e6;
    }

    // The designer is reset before the copy because it was constructed on a reference to *copy.
    void close()
    {
        designer->reject();
        designer.reset();
        copy.reset();
    }
};

// The button that changed is LeftButton for a press or release and NoButton for a move; buttons
// carries the held state. sendEvent delivers the event synchronously.
void mouse(QQuickWidget* view, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, view->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// Each run uses a fresh Session and home, so no run reuses the previous run's files. The median is
// index size / 2: with 5 runs, index 2.
int runOpen(int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        Session s;
        if (!s.prepare())
            return 1;
        times.push_back(s.open());
        s.close();
    }
    std::sort(times.begin(), times.end());
    std::printf("open designer on 1920x1080 template to page shown: median %.0f ms, best %.0f ms, worst %.0f ms (%d runs)\n",
                times[times.size() / 2], times.front(), times.back(), runs);
    return 0;
}

int runDrag(int seconds)
{
    Session s;
    if (!s.prepare())
        return 1;
    s.open();
    QQuickWidget* view = s.stage()->widget();
    QQuickWindow* window = view->quickWindow();
    QQuickItem* item = s.stage()->element(QStringLiteral("img_jpimgs"));
    const QPointF start(item->x() + item->width() / 2, item->y() + item->height() / 2);
    int rendered = 0;
    // A direct connection because afterRendering can be emitted on the render thread. The counter
    // rises by one per frame drawn.
    QObject::connect(window, &QQuickWindow::afterRendering, view, [&rendered] { ++rendered; }, Qt::DirectConnection);

    mouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<double> frames;
    QElapsedTimer total;
    total.start();
    QElapsedTimer frame;
    int step = 0;
    while (total.elapsed() < seconds * 1000) {
        frame.start();
        const int before = rendered;
        ++step;
        // Moves around the element's centre by up to ±300 px across and ±150 px down; the two
        // periods differ, so the path does not repeat a straight line.
        const QPointF at = start + QPointF(300 * std::sin(step / 40.0), 150 * std::sin(step / 25.0));
        mouse(view, QEvent::MouseMove, at, Qt::LeftButton);
        // A frame's time runs until the view has drawn once after the move, with a cap of 1 s if
        // nothing is drawn.
        while (rendered == before && frame.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        frames.push_back(frame.nsecsElapsed() / 1e6);
    }
    QElapsedTimer write;
    write.start();
    // The release is sent at the start point, and its delivery time is reported as the time to
    // store the move.
    mouse(view, QEvent::MouseButtonRelease, start, Qt::NoButton);
    const double writeMs = write.nsecsElapsed() / 1e6;
    QElapsedTimer test;
    test.start();
    s.designer->isDbRefrash();
    const double testMs = test.nsecsElapsed() / 1e6;

    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double elapsed = total.nsecsElapsed() / 1e9;
    std::printf("drag on the 1920x1080 page at 100%%: %zu frames in %.1f s = %.1f fps; frame time median %.1f ms, "
                "95th percentile %.1f ms, worst %.1f ms\n",
                frames.size(), elapsed, frames.size() / elapsed, sorted[sorted.size() / 2],
                sorted[sorted.size() * 95 / 100], sorted.back());
    std::printf("move stored on release (ObjChang -> UPDATE of the working copy): %.1f ms; change test: %.1f ms\n", writeMs,
                testMs);
    s.close();
    return 0;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("open | drag"));
    parser.addOption({QStringLiteral("runs"), QStringLiteral("runs of open"), QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("seconds of dragging"), QStringLiteral("n"), QStringLiteral("5")});
    BenchOptions::process(parser, app, QStringLiteral("Figures of the template designer: opening it (open) or dragging an element (drag)."));
    // Without an argument, open is measured. Any word other than open or drag ends with status 2
    // before anything is built.
    const QString what = parser.positionalArguments().value(0, QStringLiteral("open"));
    if (what == QLatin1String("drag"))
        return runDrag(BenchOptions::number(parser, QStringLiteral("seconds"), 1, 3600));
    if (what != QLatin1String("open")) {
        std::fprintf(stderr, "unknown measurement \"%s\": open or drag\n", qPrintable(what));
        return 2;
    }
    return runOpen(BenchOptions::number(parser, QStringLiteral("runs"), 1, 1000));
}
