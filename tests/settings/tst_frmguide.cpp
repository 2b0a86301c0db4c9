/*
 * Drives the draw wizard (frmGuide) through its widgets on a freshly opened EventHome, and checks
 * what it shows, what it writes to the ini file and what it puts into f->settings. Each test gets
 * a new home in init and one or more dialogs from open(). cleanup destroys the dialog before the
 * home that lends it settings, ini path and scripted dialogs. The caller string given to open
 * decides what OK does: "guidebtn" saves and confirms, "startbtn" saves and asks for the draw
 * screen, and any other value is refused. Saved values are read back through f->ini.
 */
#include "DrawInProgress.h"
#include "SettingsFixture.h"
#include "SharedHelpers.h"
#include "frmGuide.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>

class TestFrmGuide final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadShowsTheSettings();
    void outOfRangeValuesAreClampedOnDisplay();
    void controlsHaveAccessibleNames();
    void masking_data();
    void masking();
    void demoFollowsTheBoxes();
    void sliderMapsToDelay_data();
    void sliderMapsToDelay();
    void toolStripSavesOnly();
    void startButtonSavesThenAsksForTheDrawScreen();
    void unknownCallerIsRefused();
    void exitSavesNothing();
    void pastedLineBreakCannotAddAKey();
    void failedWriteIsReportedAndEntriesStay();
    void drawScreenMasksAfterSaving();
    void liveCopyFolderIsChosenAndCleared();
    void projectorScreenIsChosen();
    void looksFinished();

private:
    // Builds a new wizard for caller and shows it. Assigning m_guide destroys any wizard from an
    // earlier call in the same test, so a reference taken before is dead afterwards.
    frmGuide& open(const QString& caller);
    template<typename T> T* child(const char* name) { return m_guide->findChild<T*>(QLatin1String(name)); }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Replaces a line edit's text as a user would: select all, erase with one Backspace, then
    // type. This lets the edit's change handling see each step, and an empty text leaves the box
    // empty.
    void retype(const char* name, const QString& text)
    {
        auto* box = child<QLineEdit>(name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // The demo label shows the sample number as the current masking settings would display it.
    QString demo() { return child<QLabel>("labDemo")->text(); }

    // The home owns the settings, the ini file and the scripted dialog service that the wizard is
    // built on. It must outlive m_guide.
    std::unique_ptr<EventHome> f;
    std::unique_ptr<frmGuide> m_guide;
};

void TestFrmGuide::init()
{
    f = std::make_unique<EventHome>();
    // A home that fails to open fails the test here, before any wizard is built.
    QVERIFY(f->open());
}

void TestFrmGuide::cleanup()
{
    // The dialog goes first because it holds references into the home.
    m_guide.reset();
    f.reset();
}

frmGuide& TestFrmGuide::open(const QString& caller)
{
    m_guide = std::make_unique<frmGuide>(f->settings, f->iniPath(), f->dialogs, caller);
    m_guide->show();
    return *m_guide;
}

void TestFrmGuide::loadShowsTheSettings()
{
    // luckType 1 ticks optPhoto. luckDelay 5 shows as slider 15 because the slider runs opposite
    // to the delay (delay = 20 − slider).
    f->settings.luckType = 1;
    f->settings.guideHide = 1;
    f->settings.isHideName = 1;
    f->settings.hideLeft = 3;
    f->settings.hideRight = 4;
    f->settings.hideReStr = QStringLiteral("#");
    f->settings.luckDelay = 5;
    frmGuide& w = open(QStringLiteral("guidebtn"));
    QCOMPARE(w.windowTitle(), QStringLiteral("抽奖向导"));
    QCOMPARE(child<QTabWidget>("SSTab1")->currentIndex(), 0);
    QCOMPARE(child<QTabWidget>("SSTab1")->tabText(1), QStringLiteral("其它设置"));
    QVERIFY(child<QRadioButton>("optPhoto")->isChecked());
    QVERIFY(child<QCheckBox>("chkGuideHide")->isChecked());
    QCOMPARE(child<QLineEdit>("txtLeft")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>("txtReStr")->text(), QStringLiteral("#"));
    QCOMPARE(child<QSlider>("sldSpeed")->value(), 15);
    // Left 3 and right 4 with '#' over the 11-digit sample give 139 + ### + 5678: the four hidden
    // digits are shown as three replacement characters.
    QCOMPARE(demo(), QStringLiteral("139###5678"));

    // A draw mode outside 0..2 selects no option.
    f->settings.luckType = 7;
    // Opening again replaces the wizard, so the loop below looks at the new one.
    open(QStringLiteral("guidebtn"));
    for (const char* name : {"optText", "optPhoto", "optPhotoText"})
        QVERIFY(!child<QRadioButton>(name)->isChecked());
}

void TestFrmGuide::outOfRangeValuesAreClampedOnDisplay()
{
    // Each value is outside its range. Delay 35 is held to 20, which is slider 0; hideLeft 150 is
    // held to 99; hideRight −4 is held to 0.
    f->settings.luckDelay = 35;
    f->settings.hideLeft = 150;
    f->settings.hideRight = -4;
    open(QStringLiteral("guidebtn"));
    QCOMPARE(child<QSlider>("sldSpeed")->value(), 0);
    QCOMPARE(child<QLineEdit>("txtLeft")->text(), QStringLiteral("99"));
    QCOMPARE(child<QLineEdit>("txtRight")->text(), QStringLiteral("0"));
    // Saving writes the clamped values, not the ones loaded.
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("luckDelay")), QStringLiteral("20"));
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("hideLeft")), QStringLiteral("99"));

    // −2 is held to delay 0, the fast end, which is slider 20.
    f->settings.luckDelay = -2;
    open(QStringLiteral("guidebtn"));
    QCOMPARE(child<QSlider>("sldSpeed")->value(), 20);
}

void TestFrmGuide::controlsHaveAccessibleNames()
{
    verifyAccessibleNames(&open(QStringLiteral("guidebtn")),
                          {QStringLiteral("optText"), QStringLiteral("optPhoto"), QStringLiteral("optPhotoText"),
                           QStringLiteral("chkGuideHide"), QStringLiteral("chkHideName"), QStringLiteral("txtLeft"),
                           QStringLiteral("txtRight"), QStringLiteral("txtReStr"), QStringLiteral("sldSpeed"),
                           QStringLiteral("txtLiveCopy"), QStringLiteral("cmdLiveCopyChoose"),
                           QStringLiteral("cmdLiveCopyClear"), QStringLiteral("cboScreen"), QStringLiteral("cmdOK"),
                           QStringLiteral("cmdExit")});
    // Besides being non-empty, these three names must have this exact text.
    QCOMPARE(child<QComboBox>("cboScreen")->accessibleName(), QStringLiteral("投影屏幕"));
    QCOMPARE(child<QLineEdit>("txtLiveCopy")->accessibleName(), QStringLiteral("实时备份文件夹"));
    QCOMPARE(child<QLineEdit>("txtLeft")->accessibleName(), QStringLiteral("左侧保留"));
}

void TestFrmGuide::masking_data()
{
    // The rows show the rule. A text no longer than left + right comes back unchanged. Otherwise
    // the kept ends enclose the replacement, repeated once per hidden character up to three times.
    // For example, 11 digits with 3 and 4 hide 4 and show ***, while 欧阳小明 with 1 and 1 hides 2 and
    // shows **.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left 3 right 4") << frmGuide::sampleNumber << 3 << 4 << "*" << "139***5678";
    QTest::newRow("left 6 right 5 covers all") << frmGuide::sampleNumber << 6 << 5 << "*" << "13912345678";
    QTest::newRow("left only") << frmGuide::sampleNumber << 2 << 0 << "*" << "13***";
    QTest::newRow("right only") << frmGuide::sampleNumber << 0 << 3 << "#" << "###678";
    QTest::newRow("Chinese characters count as one") << "欧阳小明" << 1 << 1 << "*" << "欧**明";
    QTest::newRow("three characters hide the middle") << "王小明" << 1 << 1 << "*" << "王*明";
    QTest::newRow("shorter than left plus right") << "张三" << 2 << 3 << "*" << "张三";
    QTest::newRow("empty text") << "" << 1 << 1 << "*" << "";
}

void TestFrmGuide::masking()
{
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(MaskText(text, left, right, replacement), expected);
    // demoText takes no text of its own, so it is only compared on rows whose text is the sample
    // number.
    if (text == frmGuide::sampleNumber)
        QCOMPARE(frmGuide::demoText(true, left, right, replacement), expected);
}

void TestFrmGuide::demoFollowsTheBoxes()
{
    // With masking off, the count boxes are disabled and the demo shows the sample unmasked.
    f->settings.isHideName = 0;
    open(QStringLiteral("guidebtn"));
    QCOMPARE(demo(), frmGuide::sampleNumber);
    QVERIFY(!child<QLineEdit>("txtLeft")->isEnabled());

    QTest::mouseClick(child<QCheckBox>("chkHideName"), Qt::LeftButton);
    QVERIFY(child<QLineEdit>("txtLeft")->isEnabled());
    // Ticking uses the counts already loaded, which here show as 1***8: one character kept at each
    // end.
    QCOMPARE(demo(), QStringLiteral("1***8"));

    retype("txtLeft", QStringLiteral("3"));
    retype("txtRight", QStringLiteral("4"));
    QCOMPARE(demo(), QStringLiteral("139***5678"));
    // Letters never reach a count box.
    QTest::keyClicks(child<QLineEdit>("txtRight"), QStringLiteral("x"));
    // The count boxes refuse non-digits, so the typed x leaves 4.
    QCOMPARE(child<QLineEdit>("txtRight")->text(), QStringLiteral("4"));

    // While a count is empty the demo keeps its last text; saving stores the empty count as 0.
    retype("txtLeft", QString());
    // An empty left count does not redraw the demo.
    QCOMPARE(demo(), QStringLiteral("139***5678"));
    // A blank replacement is stored as *, both in the file and in f->settings.
    retype("txtReStr", QStringLiteral(" "));
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("hideLeft")), QStringLiteral("0"));
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("hideReStr")), QStringLiteral("*"));
    QCOMPARE(f->settings.hideReStr, QStringLiteral("*"));

    // Unticking greys the boxes and shows the sample plainly, while their values are still saved.
    open(QStringLiteral("guidebtn"));
    // txtRight gets 7 while it is still enabled. Unticking then disables it, yet the 7 is still
    // written.
    retype("txtRight", QStringLiteral("7"));
    QTest::mouseClick(child<QCheckBox>("chkHideName"), Qt::LeftButton);
    QVERIFY(!child<QLineEdit>("txtRight")->isEnabled());
    QCOMPARE(demo(), frmGuide::sampleNumber);
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("isHideName")), QStringLiteral("0"));
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("hideRight")), QStringLiteral("7"));
}

void TestFrmGuide::sliderMapsToDelay_data()
{
    // The delay is 20 minus the slider, so slider 7 gives 13.
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("luckDelay");
    QTest::newRow("fast end") << 20 << 0;
    QTest::newRow("slow end") << 0 << 20;
    QTest::newRow("between") << 7 << 13;
}

void TestFrmGuide::sliderMapsToDelay()
{
    QFETCH(int, slider);
    QFETCH(int, luckDelay);
    open(QStringLiteral("guidebtn"));
    child<QSlider>("sldSpeed")->setValue(slider);
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("luckDelay")), QString::number(luckDelay));
    QCOMPARE(f->settings.luckDelay, luckDelay);
}

void TestFrmGuide::toolStripSavesOnly()
{
    frmGuide& w = open(QStringLiteral("guidebtn"));
    // With the guidebtn caller, OK saves, shows one information message and accepts the dialog,
    // and never emits drawScreenRequested.
    QSignalSpy draw(&w, &frmGuide::drawScreenRequested);
    QTest::mouseClick(child<QRadioButton>("optPhotoText"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("chkGuideHide"), Qt::LeftButton);
    // The tick is read after the click, not assumed, because the loaded guideHide decides whether
    // the click ticks or unticks it.
    const bool remembered = child<QCheckBox>("chkGuideHide")->isChecked();
    // The wizard is closed by the time the confirmation shows.
    bool openAtMessage = true;
    // onShow runs when the scripted service shows a message, so it records whether the wizard was
    // still visible at that moment.
    f->dialogs.onShow = [&](const ScriptedDialogService::Shown&) { openAtMessage = w.isVisible(); };
    click("cmdOK");
    f->dialogs.onShow = nullptr;
    QVERIFY(!openAtMessage);
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("提示"));
    QCOMPARE(f->dialogs.last()->text, QStringLiteral("参数保存成功!"));
    QCOMPARE(f->dialogs.last()->icon, DialogService::Icon::Information);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(draw.count(), 0);
    // optPhotoText is stored as luckType 2.
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("luckType")), QStringLiteral("2"));
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("guideHide")), remembered ? "1" : "0");
    QCOMPARE(f->settings.luckType, 2);
    QCOMPARE(f->settings.guideHide, remembered ? 1 : 0);
}

void TestFrmGuide::startButtonSavesThenAsksForTheDrawScreen()
{
    // guideHide starts at 0 so that the click below ticks it.
    f->settings.guideHide = 0;
    frmGuide& w = open(QStringLiteral("startbtn"));
    QSignalSpy draw(&w, &frmGuide::drawScreenRequested);
    QTest::mouseClick(child<QCheckBox>("chkGuideHide"), Qt::LeftButton);
    click("cmdOK");
    // With the startbtn caller, no message appears, the wizard hides and drawScreenRequested fires
    // once.
    QVERIFY(f->dialogs.shown.isEmpty());
    QVERIFY(!w.isVisible());
    QCOMPARE(draw.count(), 1);
    // Remembered: the next press of the start button goes straight to the draw screen.
    QCOMPARE(f->settings.guideHide, 1);
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("guideHide")), QStringLiteral("1"));
}

void TestFrmGuide::unknownCallerIsRefused()
{
    // An empty caller is neither guidebtn nor startbtn. OK shows a warning, the wizard stays open
    // and no signal is sent.
    frmGuide& w = open(QString());
    QSignalSpy draw(&w, &frmGuide::drawScreenRequested);
    click("cmdOK");
    QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("变量传递失败")});
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("警告"));
    QVERIFY(w.isVisible());
    QCOMPARE(draw.count(), 0);
}

void TestFrmGuide::exitSavesNothing()
{
    // The whole file text is compared, so Exit must leave every key as it was, even with the
    // slider moved.
    const QString before = f->iniText();
    frmGuide& w = open(QStringLiteral("startbtn"));
    QSignalSpy draw(&w, &frmGuide::drawScreenRequested);
    child<QSlider>("sldSpeed")->setValue(2);
    click("cmdExit");
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(draw.count(), 0);
    QCOMPARE(f->iniText(), before);
}

void TestFrmGuide::pastedLineBreakCannotAddAKey()
{
    open(QStringLiteral("guidebtn"));
    QTest::mouseClick(child<QCheckBox>("chkHideName"), Qt::LeftButton);
    auto* box = child<QLineEdit>("txtReStr");
    box->selectAll();
    // insert puts the text in with its line break. Afterwards the stored hideReStr is only '#',
    // and selJxid keeps 0.
    box->insert(QStringLiteral("#\nselJxid=abc"));
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("hideReStr")), QStringLiteral("#"));
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("selJxid")), QStringLiteral("0"));
    // A fresh load from the file checks the stored values apart from what f->settings holds.
    MainSettings reread;
    QVERIFY(MainSettings::load(f->iniPath(), reread, nullptr));
    QCOMPARE(reread.selJxid, 0);
}

void TestFrmGuide::failedWriteIsReportedAndEntriesStay()
{
    const int delay = f->settings.luckDelay;
    // With the write to config.ini made to fail, OK shows one error naming the file and leaves the
    // wizard open with the slider at 3. f->settings keeps the old delay, so memory changes only
    // after a successful write.
    QVERIFY(f->blockSettingsFile());
    frmGuide& w = open(QStringLiteral("startbtn"));
    QSignalSpy draw(&w, &frmGuide::drawScreenRequested);
    child<QSlider>("sldSpeed")->setValue(3);
    click("cmdOK");
    QCOMPARE(f->dialogs.shown.size(), 1);
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("错误"));
    QVERIFY(f->dialogs.last()->text.contains(QStringLiteral("config.ini")));
    QVERIFY(w.isVisible());
    QCOMPARE(draw.count(), 0);
    QCOMPARE(child<QSlider>("sldSpeed")->value(), 3);
    QCOMPARE(f->settings.luckDelay, delay);
}

void TestFrmGuide::drawScreenMasksAfterSaving()
{
    // The wizard is built on the settings of a running draw and is not shown. findChild still
    // finds its controls.
    DrawInProgress draw;
    QVERIFY(draw.init());
    m_guide = std::make_unique<frmGuide>(draw.settings, draw.iniPath(), draw.dialogs, QStringLiteral("guidebtn"));
    QVERIFY(!child<QCheckBox>("chkHideName")->isChecked());
    // Before saving, masking is off and the engine returns the number unchanged. After OK it uses
    // the new counts, and the two-character 张三 is too short to mask.
    QCOMPARE(draw.engine->masked(QStringLiteral("13912345678")), QStringLiteral("13912345678"));
    QTest::mouseClick(child<QCheckBox>("chkHideName"), Qt::LeftButton);
    retype("txtLeft", QStringLiteral("3"));
    retype("txtRight", QStringLiteral("4"));
    click("cmdOK");
    QCOMPARE(draw.engine->masked(QStringLiteral("13912345678")), QStringLiteral("139***5678"));
    QCOMPARE(draw.engine->masked(QStringLiteral("张三")), QStringLiteral("张三"));
}

// 实时备份文件夹: chosen through the folder dialog (a cancel keeps it), saved with the rest, cleared by "不备份".
void TestFrmGuide::liveCopyFolderIsChosenAndCleared()
{
    open(QStringLiteral("guidebtn"));
    QCOMPARE(child<QLineEdit>("txtLiveCopy")->text(), QString());
    // With no folder set, the clear button is disabled.
    QVERIFY(!child<QPushButton>("cmdLiveCopyClear")->isEnabled());
    const QString stick = f->home.file(QStringLiteral("U盘"));
    // answerFile scripts one answer for the next file or folder dialog. The second click finds no
    // answer and counts as a cancel, which keeps the folder chosen first.
    f->dialogs.answerFile(stick);
    click("cmdLiveCopyChoose");
    QCOMPARE(f->dialogs.last()->kind, QStringLiteral("folder"));
    QCOMPARE(f->dialogs.last()->title, QStringLiteral("选择实时备份文件夹"));
    click("cmdLiveCopyChoose");   // cancelled
    QCOMPARE(child<QLineEdit>("txtLiveCopy")->text(), stick);
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("liveCopyFolder")), stick);
    QCOMPARE(f->settings.liveCopyFolder, stick);

    // Clears the record of shown dialogs before the second round.
    f->dialogs.clear();
    open(QStringLiteral("guidebtn"));
    QCOMPARE(child<QLineEdit>("txtLiveCopy")->text(), stick);
    // Clearing empties the box, and the empty value is saved as such.
    click("cmdLiveCopyClear");
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("liveCopyFolder")), QString());
    QCOMPARE(f->settings.liveCopyFolder, QString());
}

// "投影屏幕": automatic (the screen that is not the primary one) or a screen by name, place and size; a
// screen not plugged in now keeps its place in the setting, also one stored by name alone.
void TestFrmGuide::projectorScreenIsChosen()
{
    open(QStringLiteral("guidebtn"));
    auto* screens = child<QComboBox>("cboScreen");
    // Index 0 is the automatic entry, followed by one entry per connected screen, so index 1 is
    // the first screen in QGuiApplication::screens().
    QCOMPARE(screens->currentText(), QStringLiteral("自动（非主屏幕）"));
    QCOMPARE(screens->count(), 1 + QGuiApplication::screens().size());
    screens->setCurrentIndex(1);
    click("cmdOK");
    const QScreen* screen = QGuiApplication::screens().first();
    const QRect place = screen->geometry();
    // The stored key is name@x,y,WxH, as in HDMI-1@1920,0,1280x800 below for a 1280×800 screen at
    // 1920,0.
    const QString key = QStringLiteral("%1@%2,%3,%4x%5")
                            .arg(screen->name())
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height());
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("projectorScreen")), key);
    QCOMPARE(f->settings.projectorScreen, key);
    open(QStringLiteral("guidebtn"));
    // On reopening, the saved key selects its screen, labelled with size, place and primary. The
    // expected label places it at 0,0 and marks it primary.
    QCOMPARE(child<QComboBox>("cboScreen")->currentText(),
             QStringLiteral("%1（%2×%3，位置 0,0，主屏幕）").arg(screen->name()).arg(place.width()).arg(place.height()));

    // A bare name that matches no connected screen is listed as not connected and saved back
    // exactly as stored.
    f->settings.projectorScreen = QStringLiteral("HDMI-1");
    open(QStringLiteral("guidebtn"));
    QCOMPARE(child<QComboBox>("cboScreen")->currentText(), QStringLiteral("HDMI-1（未连接）"));
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("projectorScreen")), QStringLiteral("HDMI-1"));
    // A stored key with place and size but no connected match shows both in its label and is also
    // saved back unchanged.
    f->settings.projectorScreen = QStringLiteral("HDMI-1@1920,0,1280x800");
    open(QStringLiteral("guidebtn"));
    QCOMPARE(child<QComboBox>("cboScreen")->currentText(), QStringLiteral("HDMI-1（1280×800，位置 1920,0，未连接）"));
    click("cmdOK");
    QCOMPARE(f->ini(QStringLiteral("main"), QStringLiteral("projectorScreen")), QStringLiteral("HDMI-1@1920,0,1280x800"));
}

void TestFrmGuide::looksFinished()
{
    // Masking is on with 3 and 4, so the picture of the second tab shows a masked demo.
    f->settings.luckType = 2;
    f->settings.isHideName = 1;
    f->settings.hideLeft = 3;
    f->settings.hideRight = 4;
    frmGuide& w = open(QStringLiteral("guidebtn"));
    takeShot(&w, QStringLiteral("settings-guide-general"));
    child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    takeShot(&w, QStringLiteral("settings-guide-masking"));
}

QTEST_MAIN(TestFrmGuide)
#include "tst_frmguide.moc"
