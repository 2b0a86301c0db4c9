// Pictures for the documentation, not a test: a draw on two screens, the show on the projector and the
// operator console (抽奖控制台) on the laptop, during a draw and during 弃奖. Runs on the offscreen platform
// with two virtual screens; each screen's picture is put together from the windows on it:
//   QT_QUICK_BACKEND=software build/console_shot docs/images
#include "DrawEngine.h"
#include "ChineseTranslations.h"
#include "DrawConsole.h"
#include "FontSupport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "QtDialogService.h"
#include "TestHome.h"
#include "frmStart.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// What a screen shows: every visible top-level window on it, in stacking order of the list given.
QImage screenPicture(const QString& name, const QList<QWidget*>& windows)
{
    QScreen* screen = screenNamed(name);
    QImage picture(screen->geometry().size(), QImage::Format_RGB32);
    picture.fill(QColor(0x2B, 0x3A, 0x55));   // the desktop
    QPainter painter(&picture);
    for (QWidget* window : windows) {
        if (window && window->isVisible() && window->screen() == screen)
            painter.drawPixmap(window->geometry().topLeft() - screen->geometry().topLeft(), window->grab());
    }
    return picture;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray(TWO_SCREENS_CONFIG));
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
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
    // The audience sees masked names; the operator reads them whole.
    settings.isHideName = 1;
    settings.hideLeft = 1;
    settings.hideRight = 0;
    settings.hideReStr = QStringLiteral("*");

    QtDialogService dialogs(nullptr);
    auto* show = new frmStart(home.path(), db, settings, dialogs);
    dialogs.setMainWindow(show);
    show->show();
    show->engine().record().declinePublicNumber();
    DrawConsole* console = show->console();
    if (!console)
        return 3;

    int saved = 0;
    auto shoot = [&](const QString& stem, QWidget* dialog) {
        saved += screenPicture(QStringLiteral("projector"), {show}).save(folder + stem + QStringLiteral("-projector.png"));
        saved += screenPicture(QStringLiteral("laptop"), {console, dialog}).save(folder + stem + QStringLiteral("-laptop.png"));
    };
    QTimer::singleShot(6000, console, [&] {
        console->button(QStringLiteral("btnStart"))->click();
        QTimer::singleShot(2500, console, [&] {
            console->button(QStringLiteral("btnStop"))->click();
            QTimer::singleShot(4000, console, [&] {
                console->thumbnailTick();
                console->clockTick();
                shoot(QStringLiteral("console-draw"), nullptr);
                QTimer::singleShot(1000, console, [&] {
                    QTimer::singleShot(1500, [&] {
                        QWidget* forfeit = QApplication::activeModalWidget();
                        console->thumbnailTick();
                        shoot(QStringLiteral("console-forfeit"), forfeit);
                        if (forfeit)
                            forfeit->close();
                        app.quit();
                    });
                    console->button(QStringLiteral("btnGiveUp"))->click();
                });
            });
        });
    });
    app.exec();
    return saved == 4 ? 0 : 1;
}
