// A new operator's first event, through the windows as they click them: from a fresh home, open the list
// manager from the main window, remove the demo participants, add three people with photos, then start
// the draw in the picture-and-text mode and watch their names and photos scroll.
#include "AppContext.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ManualAnimationClock.h"
#include "QuickStage.h"
#include "RecordingPrinterService.h"
#include "ScriptedDialogService.h"
#include "TestHome.h"
#include "TestPictures.h"
#include "UserListModel.h"
#include "frmAddUser.h"
#include "frmAdminUser.h"
#include "frmMain.h"
#include "frmStart.h"
#include "DrawEngine.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {

// Returns the application's current modal widget cast to T, or null when there is no modal widget
// or it is of another type; the test finds each dialog it expects this way after a click opens it.
template <class T>
T* activeModal()
{
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

} // namespace

class TestNewUserTrial final : public QObject
{
    Q_OBJECT
private slots:
    void addThreePeopleAndDrawThem();
};

void TestNewUserTrial::addThreePeopleAndDrawThem()
{
    ManualAnimationClock clock;   // the movies' time, before any loads
    TestHome home;
    QVERIFY(home.isValid());
    MainDatabase db;
    QVERIFY(db.open(home.path()));
    MainSettings settings;
    QVERIFY(MainSettings::load(home.file(QStringLiteral("config.ini")), settings, nullptr));
    ScriptedDialogService dialogs;
    RecordingPrinterService printer;
    // The context gives the main window the test home, its settings file, the database and
    // settings, and the scripted dialog and printer services, so every question and file choice is
    // answered by the test instead of a person.
    AppContext context{home.path(), home.file(QStringLiteral("config.ini")), db, settings, dialogs, printer, {}};
    frmMain main(context);
    main.show();

    QTemporaryDir pictures;
    const QStringList people = {QStringLiteral("陈晓"), QStringLiteral("林雨"), QStringLiteral("周航")};
    const QList<QColor> colours = {QColor(200, 50, 60), QColor(40, 100, 180), QColor(30, 140, 90)};
    // Each person gets a portrait file named by index, 0.jpg to 2.jpg, which addOne later picks by
    // the same index.
    for (int i = 0; i < people.size(); ++i)
        QVERIFY(TestPictures::writePortrait(pictures.filePath(QStringLiteral("%1.jpg").arg(i)), people.at(i), colours.at(i)));

    // In the manager: select all, delete (Yes), then add three people, each with a picture file.
    int added = 0;
    // Runs inside the add dialog's modal loop: it fills the two text fields, queues the file
    // answer before clicking the picture button so the file chooser returns that portrait, then
    // clicks add; added both selects the next person and counts the calls.
    std::function<void()> addOne = [&] {
        auto* add = activeModal<frmAddUser>();
        QVERIFY(add);
        add->findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(people.at(added));
        add->findChild<QLineEdit*>(QStringLiteral("txtPart"))->setText(QStringLiteral("新员工"));
        dialogs.answerFile(pictures.filePath(QStringLiteral("%1.jpg").arg(added)));
        add->findChild<QAbstractButton*>(QStringLiteral("cmdPicture"))->click();
        add->findChild<QAbstractButton*>(QStringLiteral("cmdAdd"))->click();
        ++added;
    };
    QStringList listed;
    // Queued with a zero delay so it runs once the manager's modal loop has started; the click on
    // the main window below does not return until the manager closes.
    QTimer::singleShot(0, [&] {
        auto* manager = activeModal<frmAdminUser>();
        QVERIFY(manager);
        manager->findChild<QAbstractButton*>(QStringLiteral("cmdAll"))->click();
        // The yes answer is queued before the delete so the confirmation the delete asks for is
        // answered.
        dialogs.answerQuestion(true);
        manager->findChild<QAction*>(QStringLiteral("cmdDelete"))->trigger();
        for (int i = 0; i < 3; ++i) {
            // Each add gets its own zero-delay callback, which fires inside the add dialog's modal
            // loop that the trigger opens.
            QTimer::singleShot(0, addOne);
            manager->findChild<QAction*>(QStringLiteral("cmdAdd"))->trigger();
        }
        // Columns 1 and 3 of every row are joined; the expected list holds only the three new
        // names with Photos/U1.jpg to U3.jpg, so the demo rows must be gone and the pictures
        // stored in order.
        for (int row = 0; row < manager->model()->rowCount(); ++row)
            listed << manager->model()->rowTexts(row).at(1) + QLatin1Char(' ') + manager->model()->rowTexts(row).at(3);
        manager->close();
    });
    // Blocks until the queued callback closes the manager, so the checks below see what that
    // callback recorded.
    QTest::mouseClick(main.findChild<QWidget*>(QStringLiteral("labAdminUser")), Qt::LeftButton);
    QCOMPARE(added, 3);
    QCOMPARE(listed, (QStringList{"陈晓 Photos/U1.jpg", "林雨 Photos/U2.jpg", "周航 Photos/U3.jpg"}));

    // The draw in the picture-and-text mode.
    QVERIFY(settings.set(home.file(QStringLiteral("config.ini")), QStringLiteral("luckType"), QStringLiteral("2")));
    QVERIFY(settings.set(home.file(QStringLiteral("config.ini")), QStringLiteral("guideHide"), QStringLiteral("1")));
    // Both settings are written before the draw screen opens, so it starts with them.
    main.openDrawScreen();
    QPointer<frmStart> screen = main.drawScreen();
    QVERIFY(screen);
    QVERIFY(screen->engine().record().declinePublicNumber());   // no guest gives a public number
    screen->resize(1280, 720);
    QuickStage* stage = screen->findChild<QuickStage*>();
    QVERIFY(stage);
    // Every command the stage sends is recorded, and seen searches the records by their first
    // argument.
    QSignalSpy commands(stage, &Stage::fsCommand);
    auto seen = [&](const QString& command) {
        for (const QList<QVariant>& call : commands) {
            if (call.at(0).toString() == command)
                return true;
        }
        return false;
    };
    // Waits up to 20 seconds for the stage to report the participants loaded before the space key
    // starts the draw.
    QTRY_VERIFY_WITH_TIMEOUT(seen(QStringLiteral("loaduserok")), 20000);
    QTest::keyClick(screen.data(), Qt::Key_Space);
    QTRY_VERIFY(screen->engine().isScrolling());
    // Six ticks, each followed by advancing the manual clock by 60, move the scroll and the
    // animations forward by 360 in all without real waiting.
    for (int i = 0; i < 6; ++i) {
        screen->tmASTick();
        clock.advance(60);
    }
    const QImage frame = stage->grab();
    QVERIFY(!frame.isNull());
    const QString shots = qEnvironmentVariable("ORVANTA_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(frame.save(shots + QStringLiteral("/participants-new-event-draw.jpg"), "JPG", 88));
    }
    // The yes answer is queued before the close so the question that closing asks is answered; the
    // QPointer becomes null once the screen is deleted.
    dialogs.answerQuestion(true);
    screen->close();
    QTRY_VERIFY(screen.isNull());
}

QTEST_MAIN(TestNewUserTrial)
#include "test_newUserTrial.moc"
