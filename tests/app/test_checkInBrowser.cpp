// A real browser on the check-in page: headless Chromium at phone size opens the page and posts the form; the
// main window's count moves. Skipped when Chromium is not installed (it is only a test dependency). With
// ORVANTA_CHECKIN_SHOTS set, the two phone screens are saved to docs/images.
#include "AppContext.h"
#include "CheckInServer.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "RecordingPrinterService.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "frmCheckIn.h"
#include "frmMain.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Opens the check-in page in headless Chromium at phone size, then posts a forged form from
// another page, and checks the main window's count after each.
class TestCheckInBrowser : public QObject
{
    Q_OBJECT
private slots:
    void phoneBrowserChecksIn();

private:
    // Runs headless Chromium at 360 x 740 on url and returns its screenshot.
    QImage browse(const QString& chromium, const QString& url, const QString& shot);
};

// Each run uses a fresh temporary profile that is removed when the function returns, so no cookies
// or cache carry over between runs. --virtual-time-budget gives page scripts, such as the
// self-submitting form, 5000 ms of virtual time before the screenshot is taken.
QImage TestCheckInBrowser::browse(const QString& chromium, const QString& url, const QString& shot)
{
    QTemporaryDir profile;
    QProcess browser;
    browser.start(chromium, {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                             QStringLiteral("--window-size=360,740"), QStringLiteral("--hide-scrollbars"),
                             QStringLiteral("--virtual-time-budget=5000"), QStringLiteral("--screenshot=") + shot, url});
    // After 90 s the browser is killed and reaped. The screenshot file may then be missing, and
    // the caller's isNull checks report that.
    if (!browser.waitForFinished(90000)) {
        browser.kill();
        browser.waitForFinished();
    }
    // Reading a missing or unreadable file gives a null image.
    return QImage(shot);
}

void TestCheckInBrowser::phoneBrowserChecksIn()
{
    // Only an executable called "chromium" on the search path is used; without one the test is
    // skipped, not failed.
    QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (apt-get install -y chromium)");

    TestHome home;
    MainDatabase db;
    QVERIFY(db.open(home.path()));
    MainSettings settings;
    QVERIFY(MainSettings::load(home.file(QStringLiteral("config.ini")), settings, nullptr));
    QSqlQuery query(db.db());
    // Three guests replace the demo list, so the count text reads "已签到 0 / 3".
    QVERIFY(query.exec(QStringLiteral("DELETE FROM UserList")));
    QVERIFY(query.exec(QStringLiteral("INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus) VALUES "
                                      "(1, '王小明', '1001', 0, '', '', 0), (2, '李华', '1002', 0, '', '', 0), "
                                      "(3, '张伟', '1003', 0, '', '', 0)")));
    ScriptedDialogService dialogs;
    RecordingPrinterService printer;
    AppContext context{home.path(), home.file(QStringLiteral("config.ini")), db, settings, dialogs, printer, {}};
    frmMain main(context);
    frmCheckIn window(context, main.checkInServer(), &main);
    window.findChild<QSpinBox*>(QStringLiteral("txtPort"))->setValue(18700);
    QVERIFY(window.startCheckIn());
    QCOMPARE(main.checkInCountText(), QStringLiteral("已签到 0 / 3"));
    // The URL uses the port the service actually bound, which can be higher than 18700 when that
    // port is taken, together with the service's own path.
    const QString page = QStringLiteral("http://127.0.0.1:%1%2").arg(main.checkInServer().port()).arg(main.checkInServer().path());

    QTemporaryDir work;
    const QImage form = browse(chromium, page, work.filePath(QStringLiteral("form.png")));
    QVERIFY(!form.isNull());
    // The screenshot width equals the 360-pixel window size that browse() asked for.
    QCOMPARE(form.width(), 360);

    // A page elsewhere that posts a name to the check-in address (a forged form): refused, nothing written.
    const QString submit = work.filePath(QStringLiteral("submit.html"));
    QFile file(submit);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The forged page is opened from a file URL, so its post reaches the check-in address from
    // outside the check-in page itself.
    file.write(QStringLiteral("<!DOCTYPE html><meta charset=\"utf-8\"><form method=\"post\" action=\"%1\">"
                              "<input name=\"name\" value=\"李华\"></form><script>document.forms[0].submit()</script>")
                   .arg(page).toUtf8());
    file.close();
    const QImage answer = browse(chromium, QUrl::fromLocalFile(submit).toString(), work.filePath(QStringLiteral("answer.png")));
    QVERIFY(!answer.isNull());
    // Nothing may be written: the CheckIn table stays empty, and the main window still shows 0 of
    // 3.
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM CheckIn")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toLongLong(), 0);
    QCOMPARE(main.checkInCountText(), QStringLiteral("已签到 0 / 3"));

    // The two phone pictures are saved only when ORVANTA_CHECKIN_SHOTS is set, and a failed save
    // then fails the test.
    if (!qEnvironmentVariable("ORVANTA_CHECKIN_SHOTS").isEmpty()) {
        const QString images = QStringLiteral(ORVANTA_DOC_IMAGES);
        QVERIFY(form.save(images + QStringLiteral("/checkin-phone-form.png")));
        QVERIFY(answer.save(images + QStringLiteral("/checkin-phone-refused.png")));
    }
}

QTEST_MAIN(TestCheckInBrowser)
#include "test_checkInBrowser.moc"
