// Draws one batch of a prize in the home given on the command line, prints the winners' IDs and kills
// itself with SIGKILL right after Stop ("stop", before the Stage's reveal has ended) or right after the
// Stage's stop report ("reveal"): nothing gets a chance to flush or close.
//   draw_kill_helper HOME PRIZE [stop|reveal]
#include "DrawEngine.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingStage.h"
#include "ScriptedDialogService.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString home = QString::fromLocal8Bit(argv[1]);
    const qint64 prizeId = QByteArray(argv[2]).toLongLong();
    const bool killAtStop = argc > 3 && QByteArray(argv[3]) == "stop";

    MainDatabase db;
    MainSettings settings;
    if (!db.open(home) || !MainSettings::load(home + QStringLiteral("config.ini"), settings, nullptr))
        return 3;
    ScriptedDialogService dialogs;
    RecordingStage stage;
    DrawEngine engine(home, db, settings, dialogs, stage);
    if (!engine.loadJx(prizeId, true))
        return 4;
    engine.start();
    if (engine.lastBatch().isEmpty())
        return 5;
    std::printf("%s\n", qPrintable(engine.lastBatchText()));
    std::fflush(stdout);
    engine.handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    engine.stop();
    if (!killAtStop)
        engine.handleStageCommand(QStringLiteral("stoplucksub"), {});
    ::kill(::getpid(), SIGKILL);
    return 6;
}
