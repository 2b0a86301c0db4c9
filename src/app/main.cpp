#include "AppContext.h"
#include "ChineseTranslations.h"
#include "EventTransfer.h"
#include "HomeFolder.h"
#include "IndexBusyWindow.h"
#include "InstanceLock.h"
#include "LoadErrorReport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "QtDialogService.h"
#include "QtPrinterService.h"
#include "RecordCommands.h"
#include "RenderBackend.h"
#include "FontSupport.h"
#include "StartUp.h"
#include "frmMain.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {
// For the start-up benchmark (bench/show_bench startup): with ORVANTA_EXIT_WHEN_SHOWN set, the program
// writes "shown" once the main window has been painted for the first time and then ends.
class ExitWhenShown final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};
}

int main(int argc, char* argv[])
{
    // --verify and --export-record run in a terminal without a display.
    if (const std::optional<int> status = RecordCommands::run(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvanta-draw"));
    QApplication::setOrganizationName(QStringLiteral("Orvanta"));
    InstallChineseTranslations(app);
    RegisterChineseFontAliases();
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    QFile styleSheet(QStringLiteral(":/style/app.qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));

    QtDialogService dialogs(nullptr);
    const auto openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    const QString home = HomeFolder::locate(QApplication::arguments(), QApplication::applicationDirPath());
    int status = 0;
    {
        InstanceLock instance(home);
        // --import-event FILE: the package is opened in the home before the home is filled or loaded.
        const QString importFile = EventTransfer::importArgument(QApplication::arguments());
        if (!importFile.isEmpty()) {
            if (!instance.acquire(dialogs))
                return 1;
            EventTransfer::importAtStart(home, importFile, EventTransfer::replaceConfirmed(QApplication::arguments()),
                                         dialogs);
        }
        if (!StartUp::openHome(home, instance, dialogs, openUrl))
            return 1;

        // Before the first movie exists: software rendering where OpenGL would run on the CPU.
        RenderBackend::apply(home + QStringLiteral("config.ini"));

        MainDatabase db;
        MainSettings settings;
        std::unique_ptr<IndexBusyWindow> indexWindow;
        const StartUp::IndexNotice indexNotice{[&] {
            indexWindow = std::make_unique<IndexBusyWindow>();
            indexWindow->showNow();
        }, [&] { indexWindow.reset(); }};
        if (!StartUp::load(home, db, settings, dialogs, openUrl, indexNotice))
            return 1;

        QtPrinterService printer;
        AppContext context{home, home + QStringLiteral("config.ini"), db, settings, dialogs, printer, openUrl};
        frmMain mainWindow(context);
        dialogs.setMainWindow(&mainWindow);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            mainWindow.move(screen->availableGeometry().center() - mainWindow.rect().center());
        if (qEnvironmentVariableIsSet("ORVANTA_EXIT_WHEN_SHOWN"))
            mainWindow.installEventFilter(new ExitWhenShown(&mainWindow));
        mainWindow.show();
        status = app.exec();
    }
    // 导入活动 chosen in the main window: a new copy imports the package once this one has let the home go.
    if (const QString package = EventTransfer::restartImport(); !package.isEmpty())
        QProcess::startDetached(QApplication::applicationFilePath(),
                                {QStringLiteral("--home"), home, QStringLiteral("--import-event"), package,
                                 QStringLiteral("--replace-event")});
    return status;
}
