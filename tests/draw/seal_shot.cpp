// Pictures for the documentation, not a test. Run under Xvfb at 1920x1080:
//   xvfb-run -s "-screen 0 1920x1080x24" build/seal_shot screen docs/images RECORD.jsonl
//       the draw screen with the seal (draw-seal.png) and with the public number (draw-public-number.png),
//       then two prizes drawn with a forfeit and its re-draw; the record exported to RECORD.jsonl
//   build/seal_shot text OUTPUT.txt PICTURE.png     a terminal's text as a picture (the verifiers' output)
#include "ChineseTranslations.h"
#include "DrawEngine.h"
#include "DrawRecord.h"
#include "FontSupport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "QtDialogService.h"
#include "RecordingStage.h"
#include "ResultOperations.h"
#include "ScriptedDialogService.h"
#include "SealPanel.h"
#include "TestHome.h"
#include "frmStart.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

int text(const QString& input, const QString& output)
{
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QLabel label(QString::fromUtf8(file.readAll()).trimmed());
    label.setStyleSheet(QStringLiteral("QLabel { background: #1E1E1E; color: #E8E8E8; padding: 18px; }"));
    QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
    font.setPixelSize(17);
    label.setFont(font);
    label.adjustSize();
    return label.grab().save(output) ? 0 : 1;
}

void drawBatch(DrawEngine& engine)
{
    engine.start();
    engine.handleStageCommand(QStringLiteral("blocksetok"), QStringLiteral("ok"));
    engine.stop();
    engine.handleStageCommand(QStringLiteral("stoplucksub"), {});
}

}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    InstallChineseTranslations(app);
    RegisterChineseFontAliases();
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    if (QByteArray(argv[1]) == "text")
        return text(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const QString folder = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    const QString recordFile = QString::fromLocal8Bit(argv[3]);

    TestHome home;
    MainDatabase db;
    MainSettings settings;
    if (!home.isValid() || !db.open(home.path()) || !MainSettings::load(home.file(QStringLiteral("config.ini")), settings, nullptr))
        return 1;
    QtDialogService dialogs(nullptr);
    auto* screen = new frmStart(home.path(), db, settings, dialogs);
    dialogs.setMainWindow(screen);
    screen->show();

    bool saved = true;
    QTimer::singleShot(6000, screen, [&] {
        saved = saved && QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("draw-seal.png"));
        auto* number = screen->sealPanel()->findChild<QLineEdit*>(QStringLiteral("txtPublic"));
        number->setText(QStringLiteral("20261231"));
        screen->sealPanel()->enterPublicNumber();
        QTimer::singleShot(1500, screen, [&] {
            saved = saved && QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("draw-public-number.png"));
            QCoreApplication::exit(0);   // quit() would ask the screen to close, and it asks first
        });
    });
    app.exec();
    screen->hide();   // closing would ask first
    std::fprintf(stderr, "pictures taken\n");

    // The evening, drawn by the engine as the screen's buttons would: two prizes, a forfeit and its re-draw.
    ScriptedDialogService quiet;
    RecordingStage stage;
    DrawEngine engine(home.path(), db, settings, quiet, stage);
    engine.loadJx(3, true);
    drawBatch(engine);
    const QList<qint64> third = engine.lastBatch();
    DrawRecord record(db);
    ResultOperations::forfeit(db, {third.first()}, nullptr,
                              [&](QString* error) { return record.appendForfeit({third.first()}, error); });
    engine.loadJx(3, true);
    drawBatch(engine);
    engine.loadJx(2, true);
    drawBatch(engine);
    std::fprintf(stderr, "drawn\n");
    QString error;
    if (!record.reveal(&error) || !record.exportTo(recordFile, &error)) {
        qWarning("%s", qPrintable(error));
        return 1;
    }
    return saved ? 0 : 1;
}
