// What carrying an event costs: a home of N participants (the benchmarks' large event) with M photos of
// 300 x 400 pixels in Photos/, exported as an event package (活动打包), checked, and imported into an empty
// home. Prints the time and size of each step and the package's size against the home's.
//
//   event_bench [--participants N] [--photos N]      (default: 100,000 participants, 2,000 photos)
#include "BenchOptions.h"
#include "BenchHome.h"
#include "EventPackage.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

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
    QImage image(300, 400, QImage::Format_RGB32);
    for (int i = 1; i <= count; ++i) {
        QRandomGenerator random(i);
        for (int y = 0; y < image.height(); ++y) {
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

double mb(qint64 bytes) { return bytes / 1048576.0; }

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("participants"), QStringLiteral("Participants (default 100000)."), QStringLiteral("n"), QStringLiteral("100000")},
                       {QStringLiteral("photos"), QStringLiteral("Photos in Photos/ (default 2000)."), QStringLiteral("n"), QStringLiteral("2000")}});
    BenchOptions::process(parser, app, QStringLiteral("Exports a large event as an event package, checks it and imports it into an empty home."));
    const int participants = BenchOptions::number(parser, QStringLiteral("participants"), 1, 10000000);
    const int photos = BenchOptions::number(parser, QStringLiteral("photos"), 0, 1000000);

    QTemporaryDir temporary;

    BenchOptions::removeOnInterrupt(temporary.path());
    const QString home = temporary.path() + QStringLiteral("/home/");
    if (!BenchHome::prepare(participants, home) || !writePhotos(home, photos))
        return 1;
    std::printf("event of %d participants and %d photos: %.1f MB in the home\n", participants, photos,
                mb(folderBytes(home)));

    const QString package = temporary.path() + QStringLiteral("/活动.zip");
    QString error;
    QElapsedTimer clock;
    clock.start();
    if (!EventPackage::exportEvent(home, package, &error)) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("export: %8lld ms, package %.1f MB\n", static_cast<long long>(clock.elapsed()),
                mb(QFileInfo(package).size()));

    clock.restart();
    EventPackage::Manifest manifest;
    if (!EventPackage::check(package, &manifest, &error)) {
        std::fprintf(stderr, "check failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("check:  %8lld ms, %lld files\n", static_cast<long long>(clock.elapsed()),
                static_cast<long long>(manifest.files.size()));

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
