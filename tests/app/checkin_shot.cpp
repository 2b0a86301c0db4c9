// Pictures for the documentation, not a test: the main window with its check-in count, the window "现场签到"
// while the service runs, and the page "扫码签到" full screen. Run offscreen (or under Xvfb):
//   QT_QPA_PLATFORM=offscreen build/checkin_shot docs/images
#include "AppContext.h"
#include "CheckInServer.h"
#include "ChineseTranslations.h"
#include "FontSupport.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingPrinterService.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "frmCheckIn.h"
#include "frmCheckInScreen.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QSpinBox>
#include <QSqlQuery>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Exits with 2 when no output folder is given, before anything is built; 1 means the home,
    // database, settings, service start or a save failed.
    if (argc < 2)
        return 2;
    // The trailing slash lets each picture name be appended as it is, so "docs/images" gives
    // "docs/images/checkin-main-window.png".
    const QString target = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    InstallChineseTranslations(app);
    RegisterChineseFontAliases();
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    // The style sheet is optional: if the file cannot be opened, the pictures show the default
    // look.
    QFile style(QStringLiteral(ORVANTA_APP_STYLE));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(style.readAll()));

    TestHome home;
    MainDatabase db;
    MainSettings settings;
    if (!home.isValid() || !db.open(home.path()) || !MainSettings::load(home.file(QStringLiteral("config.ini")), settings, nullptr))
        return 1;
    QSqlQuery query(db.db());
    // Empties the guest list so the count shows exactly the 800 guests inserted below.
    query.exec(QStringLiteral("DELETE FROM UserList"));
    // One transaction around the 800 guest rows and 523 check-in rows keeps the filling quick.
    db.db().transaction();
    for (int i = 1; i <= 800; ++i) {
        // The statement is prepared again on each pass because the same query object alternates
        // between the two inserts.
        query.prepare(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                                     "VALUES (?, ?, '', 0, '', '', 0)"));
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("员工%1").arg(i));
        query.exec();
        // Only guests 1 to 523 get a check-in row, so the main window reads 523 of 800.
        if (i <= 523) {
            query.prepare(QStringLiteral("INSERT INTO CheckIn (UserID, CheckTime, Device) VALUES (?, '2027-01-22 18:30:00', '')"));
            query.addBindValue(i);
            query.exec();
        }
    }
    db.db().commit();

    ScriptedDialogService dialogs;
    RecordingPrinterService printer;
    AppContext context{home.path(), home.file(QStringLiteral("config.ini")), db, settings, dialogs, printer, {}};
    frmMain main(context);
    main.show();
    frmCheckIn window(context, main.checkInServer(), &main);
    window.findChild<QSpinBox*>(QStringLiteral("txtPort"))->setValue(18800);
    if (!window.startCheckIn())
        return 1;
    window.show();
    // Lets both windows lay out and paint before they are grabbed.
    app.processEvents();
    bool saved = main.grab().save(target + QStringLiteral("checkin-main-window.png"));
    // The save comes before "&& saved", so every picture is still attempted after an earlier save
    // failed.
    saved = window.grab().save(target + QStringLiteral("checkin-window.png")) && saved;
    frmCheckInScreen* page = window.showScanPage();
    // Leaves full screen so the fixed 1920 x 1080 geometry decides the size of the grabbed page.
    page->showNormal();
    page->setGeometry(0, 0, 1920, 1080);
    app.processEvents();
    saved = page && page->grab().save(target + QStringLiteral("checkin-scan-page.png")) && saved;
    return saved ? 0 : 1;
}
