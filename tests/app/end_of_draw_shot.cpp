// Picture for the documentation, not a test: the draw screen full screen, the end-of-draw dialog over it and
// its restart question in front. Run under Xvfb at 1920x1080:
//   xvfb-run -s "-screen 0 1920x1080x24" build/end_of_draw_shot docs/images/end-of-draw-question.png
#include "ChineseTranslations.h"
#include "FontSupport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "QtDialogService.h"
#include "QtPrinterService.h"
#include "ResultOperations.h"
#include "TestHome.h"
#include "frmAskEnd.h"
#include "frmStart.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString target = QString::fromLocal8Bit(argv[1]);
    InstallChineseTranslations(app);
    RegisterChineseFontAliases();
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    QFile style(QStringLiteral(ORVANTA_APP_STYLE));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));

    TestHome home;
    MainDatabase db;
    MainSettings settings;
    if (!home.isValid() || !db.open(home.path()) || !MainSettings::load(home.file(QStringLiteral("config.ini")), settings, nullptr))
        return 1;
    // Every demo prize drawn: the evening is over.
    const QDateTime when = QDateTime::currentDateTime();
    ResultOperations::recordWinners(db, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, when);
    ResultOperations::recordWinners(db, {11, 12, 13, 14, 15}, 2, when);
    ResultOperations::recordWinners(db, {16, 17}, 3, when);
    settings.set(home.file(QStringLiteral("config.ini")), QStringLiteral("selJxid"), QStringLiteral("3"));

    QtDialogService dialogs(nullptr);
    QtPrinterService printer;
    auto* screen = new frmStart(home.path(), db, settings, dialogs);
    dialogs.setMainWindow(screen);
    screen->show();

    bool saved = false;
    QTimer::singleShot(6000, screen, [&] {
        frmAskEnd askEnd(db, settings, home.path(), dialogs, printer, screen);
        askEnd.show();
        QTimer::singleShot(1500, &askEnd, [&] {
            QTimer::singleShot(1500, [&] {
                saved = QGuiApplication::primaryScreen()->grabWindow(0).save(target);
                if (QWidget* box = QApplication::activeModalWidget())
                    box->close();
            });
            askEnd.restart();   // asks; the answer (No) changes nothing
            askEnd.close();
            app.quit();
        });
        askEnd.exec();
    });
    app.exec();
    return saved ? 0 : 1;
}
