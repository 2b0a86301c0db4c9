/*
 * Tests the check-in window frmCheckIn together with the main window's check-in service and its
 * count text. init() builds a fresh home with twelve guests, 员工1 to 员工12, then a context, frmMain,
 * and frmCheckIn with 18600 as its port. cleanup() tears them down in reverse order. Phone
 * check-ins are sent over loopback HTTP with LoopbackHttp::Phone to the service's port and path.
 * The service reports on its own thread, so counts are awaited with QTRY_COMPARE, while checks on
 * the window itself are immediate.
 */
#include "AppContext.h"
#include "CheckInServer.h"
#include "IniFile.h"
#include "LoopbackHttp.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingPrinterService.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "frmCheckIn.h"
#include "frmCheckInScreen.h"
#include "frmMain.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTcpServer>
#include <QtTest>

#include <memory>

class TestFrmCheckIn : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startShowsAddressQrAndCount();
    void phoneCheckInMovesBothCounts();
    void clearAsksFirst();
    void stopAndProgramEndFreeThePort();
    void scanPageShowsTheCodeAndCount();
    void everyControlIsNamed();
    void sharedNamesAskForTheSecondItem();
    void troubleIsToldWithCounts();
    void pinsAreExportedWithTheList();

private:
    // Held by pointer so that init() and cleanup() decide when each object is built and destroyed.
    std::unique_ptr<TestHome> home;
    std::unique_ptr<MainDatabase> db;
    MainSettings settings;
    ScriptedDialogService dialogs;
    RecordingPrinterService printer;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<frmCheckIn> window;
};

void TestFrmCheckIn::init()
{
    home = std::make_unique<TestHome>();
    QVERIFY(home->isValid());
    db = std::make_unique<MainDatabase>();
    QVERIFY(db->open(home->path()));
    QVERIFY(MainSettings::load(home->file(QStringLiteral("config.ini")), settings, nullptr));
    QSqlQuery query(db->db());
    QVERIFY(query.exec(QStringLiteral("DELETE FROM UserList")));
    for (int i = 1; i <= 12; ++i)
        QVERIFY(query.exec(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                                          "VALUES (%1, '员工%1', '', 0, '', '', 0)").arg(i)));
    dialogs.shown.clear();
    // The context is built from *db, settings, dialogs and printer, so it must not outlive the
    // database or the home.
    context = std::make_unique<AppContext>(AppContext{home->path(), home->file(QStringLiteral("config.ini")), *db, settings,
                                                      dialogs, printer, {}});
    main = std::make_unique<frmMain>(*context);
    window = std::make_unique<frmCheckIn>(*context, main->checkInServer(), main.get());
    // 18600 is the first port tried; the service moves to a higher one if it is taken.
    window->findChild<QSpinBox*>(QStringLiteral("txtPort"))->setValue(18600);
}

void TestFrmCheckIn::cleanup()
{
    // The window goes first, while the frmMain it was created with still exists, and the context
    // goes before the database and home it was built from.
    window.reset();
    main.reset();
    context.reset();
    db.reset();
    home.reset();
}

void TestFrmCheckIn::startShowsAddressQrAndCount()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("现场签到"));
    QVERIFY(!main->checkInServer().isRunning());   // off until started
    QCOMPARE(window->countText(), QStringLiteral("已签到 0 / 12"));
    QCOMPARE(main->checkInCountText(), QStringLiteral("已签到 0 / 12"));
    // Index 2 is stored as "2" under checkInCode when the service starts.
    window->findChild<QComboBox*>(QStringLiteral("comboCode"))->setCurrentIndex(2);
    QVERIFY(window->startCheckIn());
    QVERIFY(main->checkInServer().isRunning());
    const QString token = ReadIniValue(QStringLiteral("main"), QStringLiteral("checkInToken"), home->file(QStringLiteral("config.ini")));
    // The token is created at the first start and written both to config.ini and to the settings
    // object.
    QVERIFY(token.size() >= 16);
    QCOMPARE(settings.checkInToken, token);
    QCOMPARE(ReadIniValue(QStringLiteral("main"), QStringLiteral("checkInCode"), home->file(QStringLiteral("config.ini"))), QStringLiteral("2"));
    QCOMPARE(settings.checkInPort, 18600);
    // The first line of the address text is the URL, ending in ":PORT/c/TOKEN".
    const QString address = window->addressText().section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(address.startsWith(QStringLiteral("http://")), qPrintable(address));
    QVERIFY(address.endsWith(QStringLiteral(":%1/c/%2").arg(main->checkInServer().port()).arg(token)));
    QVERIFY(!window->findChild<QLabel*>(QStringLiteral("picCheckInQr"))->pixmap().isNull());
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("cmdStartCheckIn"))->isEnabled());
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("cmdStopCheckIn"))->isEnabled());
    // The token stays for the event: a printed QR code keeps working after a restart.
    window->stopCheckIn();
    QVERIFY(window->startCheckIn());
    QCOMPARE(settings.checkInToken, token);
}

void TestFrmCheckIn::phoneCheckInMovesBothCounts()
{
    QVERIFY(window->startCheckIn());
    LoopbackHttp::Phone phone(main->checkInServer().port(), main->checkInServer().path().toStdString());
    // The phone gets HTTP 200, but the counts change only after the report is taken from the
    // window thread's event queue.
    QCOMPARE(phone.checkIn("员工7").status, 200);
    // The service reports on its own thread; the window thread takes the report from its event queue.
    QTRY_COMPARE(main->checkInCountText(), QStringLiteral("已签到 1 / 12"));
    QTRY_COMPARE(window->countText(), QStringLiteral("已签到 1 / 12"));
}

void TestFrmCheckIn::clearAsksFirst()
{
    QSqlQuery query(db->db());
    // A check-in row written straight into the table appears only after refresh() reads it again.
    QVERIFY(query.exec(QStringLiteral("INSERT INTO CheckIn (UserID, CheckTime, Device) VALUES (3, '2026-01-20 18:00:00', 'x')")));
    window->refresh();
    QCOMPARE(window->countText(), QStringLiteral("已签到 1 / 12"));
    // Answering No leaves the record, so the count stays at 1; the second call, answered Yes,
    // clears it to 0.
    dialogs.answerQuestion(false);
    window->clearCheckIns();
    QCOMPARE(dialogs.last()->title, QStringLiteral("提示"));
    QVERIFY(dialogs.last()->text.startsWith(QStringLiteral("确定要清空全部签到记录么?")));
    QCOMPARE(window->countText(), QStringLiteral("已签到 1 / 12"));
    dialogs.answerQuestion(true);
    window->clearCheckIns();
    QCOMPARE(window->countText(), QStringLiteral("已签到 0 / 12"));
}

void TestFrmCheckIn::stopAndProgramEndFreeThePort()
{
    QTcpServer taken;
    // Holding port 18650 forces the service to move on to a higher free port.
    QVERIFY(taken.listen(QHostAddress::Any, 18650));
    window->findChild<QSpinBox*>(QStringLiteral("txtPort"))->setValue(18650);
    QVERIFY(window->startCheckIn());
    const int port = main->checkInServer().port();
    QVERIFY(port > 18650);   // the next free port
    window.reset();
    // The service belongs to frmMain, so destroying the window does not stop it.
    QVERIFY(main->checkInServer().isRunning());   // closing the window leaves the service running
    main.reset();   // the program ends
    QTcpServer again;
    // Binding the same port again succeeds only if destroying frmMain released it.
    QVERIFY(again.listen(QHostAddress::Any, quint16(port)));
}

void TestFrmCheckIn::scanPageShowsTheCodeAndCount()
{
    // Gives null while the service is stopped.
    QVERIFY(!window->showScanPage());   // nothing to scan before the service runs
    QVERIFY(window->startCheckIn());
    // A QPointer turns null when the page is deleted, which QTRY_VERIFY(!page) waits for after the
    // stop.
    QPointer<frmCheckInScreen> page = window->showScanPage();
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("扫码签到"));
    QCOMPARE(page->countText(), QStringLiteral("已签到 0 / 12"));
    QVERIFY(!page->findChild<QLabel*>(QStringLiteral("picCheckInQr"))->pixmap().isNull());
    // The page shows the same URL as the first line of the window's address text.
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("labCheckInAddress"))->text(), window->addressText().section(QLatin1Char('\n'), 0, 0));
    LoopbackHttp::Phone phone(main->checkInServer().port(), main->checkInServer().path().toStdString());
    QCOMPARE(phone.checkIn("员工2").status, 200);
    QTRY_COMPARE(page->countText(), QStringLiteral("已签到 1 / 12"));
    // Stopping the service takes the page down.
    window->stopCheckIn();
    QTRY_VERIFY(!page);
}

void TestFrmCheckIn::everyControlIsNamed()
{
    // Only buttons, combo boxes, spin boxes and the QR label are checked; each needs a non-empty
    // accessible name, and the failure message gives its object name.
    const auto controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QComboBox*>(control)
            && !qobject_cast<QSpinBox*>(control) && control->objectName() != QLatin1String("picCheckInQr"))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
    }
}

void TestFrmCheckIn::sharedNamesAskForTheSecondItem()
{
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("comboCode"));
    // With every name unique, the window preselects index 0 and hides the warning.
    QCOMPARE(combo->currentIndex(), 0);   // no shared names: the name alone
    QVERIFY(window->findChild<QLabel*>(QStringLiteral("labSharedNames"))->isHidden());
    QSqlQuery query(db->db());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) "
                                      "VALUES (13, ' 员工7', 'E1013 市场部', 0, '', '', 0)")));
    // A new window is needed because the preselection and the warning are made when the window is
    // built.
    frmCheckIn again(*context, main->checkInServer(), main.get());
    combo = again.findChild<QComboBox*>(QStringLiteral("comboCode"));
    auto* warning = again.findChild<QLabel*>(QStringLiteral("labSharedNames"));
    // A shared name makes the window preselect index 1 and show the warning.
    QCOMPARE(combo->currentIndex(), 1);
    QVERIFY(!warning->isHidden());
    QVERIFY(warning->text().startsWith(QStringLiteral("名单中有重名人员")));
    combo->setCurrentIndex(0);   // the operator may still choose the name alone, warned
    // With index 0 chosen anyway, the warning switches to the wording that guests with shared
    // names cannot check in.
    QCOMPARE(warning->text(), QStringLiteral("名单中有重名人员：不填写第二项时，重名的来宾无法签到。"));

    // The address is read out by assistive tools, not only its caption.
    QVERIFY(again.startCheckIn());
    QAccessibleInterface* address = QAccessible::queryAccessibleInterface(again.findChild<QLabel*>(QStringLiteral("labCheckInAddress")));
    QVERIFY(address->text(QAccessible::Name).contains(QStringLiteral("/c/") + settings.checkInToken));
}

void TestFrmCheckIn::troubleIsToldWithCounts()
{
    CheckInDesk::Trouble trouble;
    // A default Trouble gives empty text. The write failures and the held check-ins each add one
    // line with their counts, joined by a newline.
    QCOMPARE(CheckInTroubleText(trouble), QString());
    trouble.failedPhones = 3;
    trouble.lastFailure = QStringLiteral("磁盘已满");
    trouble.heldCheckIns = 12;
    trouble.heldAddresses = 2;
    QCOMPARE(CheckInTroubleText(trouble),
             QStringLiteral("签到写入失败：3 台手机未能签到（磁盘已满）\n"
                            "来自同一地址的签到过多：已暂缓 12 次签到（2 个地址），请到签到台协助这些来宾"));
    // A fresh window has no trouble to report.
    QCOMPARE(window->troubleText(), QString());
}

void TestFrmCheckIn::pinsAreExportedWithTheList()
{
    QSqlQuery query(db->db());
    // The name "=1+1" must come out as "'=1+1", so a spreadsheet reads it as text, and the quote
    // in E"2 is doubled inside its quoted field.
    QVERIFY(query.exec(QStringLiteral("UPDATE UserList SET UserName = '=1+1', UserPart = 'E\"2' WHERE ID = 2")));
    const QString path = home->file(QStringLiteral("pins.csv"));
    QVERIFY(window->exportPins(path));
    QVERIFY(settings.checkInPinKey.size() >= 32);   // made at the first export and kept
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));   // spreadsheets read it as UTF-8
    // The 3-byte BOM is skipped before decoding, and lines end in CRLF: a header plus 12 guests
    // gives 13 lines.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines[0], QStringLiteral("编号,姓名,备注,签到码"));
    const QByteArray key = settings.checkInPinKey.toLatin1();
    // Each code is CheckInDesk::pin of the stored key and the guest ID, so the test recomputes it
    // rather than hard-coding it.
    QCOMPARE(lines[1], QStringLiteral("1,\"员工1\",\"\",\"%1\"").arg(CheckInDesk::pin(key, 1)));
    QCOMPARE(lines[2], QStringLiteral("2,\"'=1+1\",\"E\"\"2\",\"%1\"").arg(CheckInDesk::pin(key, 2)));

    // With "签到码" chosen a phone needs the name and its code.
    window->findChild<QComboBox*>(QStringLiteral("comboCode"))->setCurrentIndex(4);
    QVERIFY(window->startCheckIn());
    LoopbackHttp::Phone phone(main->checkInServer().port(), main->checkInServer().path().toStdString());
    // The wrong code is "0000", or "1111" when guest 5's real code happens to be "0000", so it
    // always differs from the real one.
    const std::string wrong = CheckInDesk::pin(key, 5) == QLatin1String("0000") ? "1111" : "0000";
    QVERIFY(phone.checkIn("员工5", wrong).body.find("签到成功") == std::string::npos);
    // Success is recognized by "签到成功" in the reply body, not by the HTTP status.
    QVERIFY(phone.checkIn("员工5", CheckInDesk::pin(key, 5).toStdString()).body.find("签到成功") != std::string::npos);
}

QTEST_MAIN(TestFrmCheckIn)
#include "test_frmCheckIn.moc"
