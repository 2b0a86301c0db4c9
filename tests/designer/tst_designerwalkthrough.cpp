/*
 * Walks one template through design to draw: adds a logo picture and a scroll text to the
 * designer, drags them into place, sets the block colour, saves, and then checks that the draw
 * screen of frmStart places them. The designer works on a working copy of the shipped file; the
 * draw screen reads the file that saveDesign wrote back. All scripted answers come from one
 * ScriptedDialogService and each is queued before the call that asks for it. The view is at 50 %,
 * so page points are multiplied by 0.5 before they are sent.
 */
#include "DrawEngine.h"
#include "DesignerWidgets.h"
#include "MainDatabase.h"
#include "MainSettings.h"
#include "ManualAnimationClock.h"
#include "QuickStage.h"
#include "ScriptedDialogService.h"
#include "TemplateDatabase.h"
#include "TemplateWorkingCopy.h"
#include "TestHome.h"
#include "frmDesign.h"
#include "frmStart.h"
#include "frmStxt.h"

#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QtTest>

// What a new user does with the designer, on the real movies: a logo picture in the corner, a scrolling
// sponsor line, the block colours of the event, saved; then the draw screen shows them. With
// ORVANTA_STAGE_SHOTS set to a folder, the draw screen's picture is saved there.
class TestDesignerWalkthrough final : public QObject
{
    Q_OBJECT

private slots:
    void customTemplateReachesTheDrawScreen();
};

namespace {

// The event's button is LeftButton for a press or release and NoButton for a move; buttons is the
// state held during the event.
void mouse(QQuickWidget* view, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, view->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// Four even moves between press and release.
void drag(QQuickWidget* view, QPointF from, QPointF to)
{
    mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        mouse(view, QEvent::MouseMove, from + (to - from) * i / 4.0, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Returns the path it wrote, so the result can go straight to answerFile; the 260 × 90 size is
// what the designer must report.
QString makeLogo(const QString& path)
{
    QImage logo(260, 90, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 235));
    p.setPen(QPen(QColor(0x1E, 0x5A, 0xA8), 4));
    p.drawRoundedRect(QRectF(2, 2, 256, 86), 18, 18);
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1E, 0x5A, 0xA8));
    p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("星河科技"));
    p.end();
    logo.save(path);
    return path;
}

}

void TestDesignerWalkthrough::customTemplateReachesTheDrawScreen()
{
    ManualAnimationClock clock;   // the movies' time, before any loads
    TestHome home;
    QVERIFY(home.isValid());
    MainDatabase db;
    QVERIFY(db.open(home.path()));
    MainSettings settings;
    QString error;
    QVERIFY(MainSettings::load(home.file(QStringLiteral("config.ini")), settings, &error));
    // The draw screen shows the template chosen here.
    settings.selSkinName = QStringLiteral("红色盛典");
    ScriptedDialogService dialogs;

    // The designer on the shipped template, at 50 %.
    TemplateWorkingCopy copy(home.path(), home.file(QStringLiteral("skin/红色盛典.jsk")));
    QVERIFY(copy.create(&error));
    DesignerContext context{home.path(), settings, home.file(QStringLiteral("config.ini")), dialogs, settings.BT1, settings.BT2};
    auto designer = std::make_unique<frmDesign>(copy, context);
    QVERIFY(designer->openWorkingCopy());
    designer->resize(1600, 1000);
    designer->show();
    auto* stage = static_cast<QuickStage*>(designer->stage());
    QTRY_VERIFY(stage->element(QStringLiteral("ssm_Tovras")));
    // From here on a view point is the page point times 0.5.
    designer->setZoom(50);
    QQuickWidget* view = stage->widget();

    // The logo, dragged into the top-left corner.
    dialogs.answerFile(makeLogo(home.file(QStringLiteral("logo.png"))));
    designer->addPicture();
    QTRY_VERIFY(!designer->selectedName().isEmpty());
    const QString logo = designer->selectedName();
    QTRY_COMPARE(designer->database().element(logo)->geometry.width, 260);
    // The logo's centre, taken to be at page (180, 95), is view (90, 47.5); a move of (-10, -20)
    // in the view is (-20, -40) on the page, so (50, 50) becomes (30, 10).
    const QPointF logoAt = QPointF(50 + 130, 50 + 45) * 0.5;
    drag(view, logoAt, logoAt + QPointF(-10, -20));   // to page 30, 10
    QCOMPARE(designer->database().element(logo)->geometry.x, 30);
    QCOMPARE(designer->database().element(logo)->geometry.y, 10);

    // The sponsor line: added, written in its editor, stretched along the bottom.
    designer->addScrollText();
    QTRY_VERIFY(designer->selectedName().startsWith(QStringLiteral("scr_")));
    const QString sponsor = designer->selectedName();
    // Runs in place of showing the editor, fills its fields, saves and hands back its result for
    // editSelected to use.
    designer->setDialogRunner([](QDialog& dialog) {
        auto& editor = static_cast<frmStxt&>(dialog);
        editor.findChild<QTextEdit*>(QStringLiteral("txtContent"))->setPlainText(QStringLiteral("感谢赞助：星河科技 · 金鼎集团 · 远航物流 · 祝大家新年快乐！"));
        editor.findChild<QLineEdit*>(QStringLiteral("txtW"))->setText(QStringLiteral("1300"));
        editor.findChild<QLineEdit*>(QStringLiteral("txtH"))->setText(QStringLiteral("56"));
        editor.findChild<QComboBox*>(QStringLiteral("CombofontSize"))->setCurrentText(QStringLiteral("36px"));
        editor.save();
        return editor.result();
    });
    designer->editSelected();
    QCOMPARE(designer->database().element(sponsor)->geometry.width, 1300);
    QQuickItem* line = stage->element(sponsor);
    QVERIFY(line);
    // The press is 20, 10 into the line and the release is 20, 10 past page (310, 1000), so the
    // line's top-left ends at (310, 1000).
    drag(view, QPointF(line->x() + 20, line->y() + 10) * 0.5, QPointF(310 + 20, 1000 + 10) * 0.5);
    QCOMPARE(designer->database().element(sponsor)->geometry.y, 1000);

    // The block colours of the event.
    designer->findChild<QTabBar*>(QStringLiteral("TabS"))->setCurrentIndex(1);
    // The colour dialog's next answer, used by choose on the block background swatch.
    dialogs.answerColor(QColor(0x1E, 0x5A, 0xA8));
    QVERIFY(designer->findChild<ColorSwatch*>(QStringLiteral("labScrBgColor"))->choose());
    designer->findChild<QTabBar*>(QStringLiteral("TabS"))->setCurrentIndex(0);

    QVERIFY(designer->isSaveEnabled());
    QVERIFY(designer->saveDesign());
    designer->reject();
    designer.reset();
    // Saving and closing must not have ended on an error message.
    QVERIFY(dialogs.shown.isEmpty() || dialogs.last()->title != QStringLiteral("错误"));

    // Reads the file saved back to the skin folder, not the working copy.
    TemplateDatabase saved;
    QVERIFY(saved.open(home.file(QStringLiteral("skin/红色盛典.jsk"))));
    QCOMPARE(saved.style(QStringLiteral("blockValue"))->bgColor, QStringLiteral("0x1E5AA8"));
    saved.close();

    // The draw screen shows them.
    QPointer<frmStart> window = new frmStart(home.path(), db, settings, dialogs);
    // The window deletes itself on close, which is why it is held by a QPointer checked at the
    // end.
    window->resize(1920, 1080);
    window->show();
    QVERIFY(window->engine().record().declinePublicNumber());   // drawn without a public number
    auto* drawStage = window->findChild<QuickStage*>();
    QVERIFY(drawStage);
    // Up to 20 s for the draw screen's movie to load the template.
    QTRY_VERIFY_WITH_TIMEOUT(drawStage->element(logo), 20000);
    QVERIFY(drawStage->element(sponsor));
    // Stage items use page units, so the logo sits at the x it was dragged to.
    QCOMPARE(drawStage->element(logo)->x(), 30.0);
    clock.advance(500);
    QTest::keyClick(window.data(), Qt::Key_Space);
    // The names run: the screen's scroll ticks, between them the movie's time.
    for (int i = 0; i < 5; ++i) {
        // Each tick is followed by 300 ms of movie time, so the scrolling names move in the
        // picture.
        window->tmASTick();
        clock.advance(300);
    }
    const QString shots = qEnvironmentVariable("ORVANTA_STAGE_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(drawStage->grab().save(shots + QStringLiteral("/draw-custom-template.png")));
    }
    // A yes for the question closing the draw screen asks; then the wait lasts until the window
    // has deleted itself.
    dialogs.answerQuestion(true);
    window->close();
    QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(TestDesignerWalkthrough)
#include "tst_designerwalkthrough.moc"
