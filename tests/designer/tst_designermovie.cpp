/*
 * Drives the designer on its real QML stage with mouse events sent straight to the stage's
 * QQuickWidget. rectOf gives an element's place in page units; the tests multiply by the zoom to
 * find where to press in the view, and read the stored geometry back from the working copy. A
 * ManualAnimationClock holds the movies' time, so shoot advances it before each picture; pictures
 * are only taken when ORVANTA_STAGE_SHOTS names a folder. cleanup closes the designer after every
 * test.
 */
#include "MainSettings.h"
#include "ManualAnimationClock.h"
#include "QuickStage.h"
#include "ScriptedDialogService.h"
#include "TemplateDatabase.h"
#include "TemplateWorkingCopy.h"
#include "TestHome.h"
#include "frmDesign.h"
#include "frmImg.h"
#include "frmSetFont.h"
#include "frmStxt.h"
#include "frmSwf.h"
#include "frmTxt.h"

#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTabBar>
#include <QtTest>

// The designer on its real QML movie, offscreen: selecting, dragging and resizing with the mouse reach
// the working copy; the style tabs show their previews. With ORVANTA_STAGE_SHOTS set to a folder, pictures
// of the designer and of each editor are saved there.
class TestDesignerMovie final : public QObject
{
    Q_OBJECT

private:
    ManualAnimationClock m_clock;   // the movies' time, before any loads
    std::unique_ptr<TestHome> m_home;
    MainSettings m_settings;
    ScriptedDialogService m_dialogs;
    std::unique_ptr<TemplateWorkingCopy> m_copy;
    std::unique_ptr<frmDesign> m_designer;

    // Assumes the designer, built without a stage argument, uses a QuickStage.
    QuickStage* stage() const { return static_cast<QuickStage*>(m_designer->stage()); }
    QQuickWidget* view() const { return stage()->widget(); }

    // Ready once the view is visible and the movie has created the element ssm_Tovras; QTRY keeps
    // polling the event loop until then.
    void open(const QString& name)
    {
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_home->isValid());
        QString error;
        QVERIFY(MainSettings::load(m_home->file(QStringLiteral("config.ini")), m_settings, &error));
        m_copy = std::make_unique<TemplateWorkingCopy>(m_home->path(), m_home->file(QStringLiteral("skin/%1.jsk").arg(name)));
        QVERIFY(m_copy->create(&error));
        DesignerContext context{m_home->path(), m_settings, m_home->file(QStringLiteral("config.ini")), m_dialogs,
                                m_settings.BT1, m_settings.BT2, QStringLiteral("欧阳娜娜")};
        m_designer = std::make_unique<frmDesign>(*m_copy, context);
        QVERIFY(m_designer->openWorkingCopy());
        m_designer->resize(1600, 1000);
        m_designer->show();
        QTRY_VERIFY(view()->isVisible());
        QTRY_VERIFY(stage()->element(QStringLiteral("ssm_Tovras")));
    }

    // The event's button is LeftButton for a press or release and NoButton for a move; buttons is
    // the state held during the event.
    void mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, view()->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &event);
    }

    // Five even steps: from (10, 10) to (130, 50) the moves land at (34, 18), (58, 26), (82, 34),
    // (106, 42) and (130, 50).
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / 5.0, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // An empty rect when the element is missing, which the tests catch with isValid.
    QRectF rectOf(const QString& name) const
    {
        QQuickItem* item = stage()->element(name);
        return item ? QRectF(item->x(), item->y(), item->width(), item->height()) : QRectF();
    }

    // 300 ms of movie time pass before the grab, so running animations have moved on.
    void shoot(QWidget* widget, const QString& file)
    {
        const QString shots = qEnvironmentVariable("ORVANTA_STAGE_SHOTS");
        if (shots.isEmpty())
            return;
        QDir().mkpath(shots);
        m_clock.advance(300);
        QVERIFY(widget->grab().save(shots + QLatin1Char('/') + file));
    }

private slots:
    // A scripted no is queued for any question rejecting the designer may ask, and then the
    // designer is destroyed.
    void cleanup()
    {
        if (m_designer) {
            m_dialogs.answerQuestion(false);
            m_designer->reject();
        }
        m_designer.reset();
    }

    void dragMovesATextAndStoresIt()
    {
        open(QStringLiteral("蓝色星空"));
        const QRectF before = rectOf(QStringLiteral("txt_jpname"));
        QVERIFY(before.isValid());
        // Six units inside the top-left corner, so the press lands on the text and not beside it.
        const QPointF grab = before.topLeft() + QPointF(6, 6);
        drag(grab, grab + QPointF(120, 40));
        QCOMPARE(m_designer->selectedName(), QStringLiteral("txt_jpname"));
        const TemplateElement row = *m_designer->database().element(QStringLiteral("txt_jpname"));
        // At the default zoom a drag of (120, 40) in the view moves the stored position by the
        // same amount.
        QCOMPARE(row.geometry.x, int(before.x()) + 120);
        QCOMPARE(row.geometry.y, int(before.y()) + 40);
        QVERIFY(m_designer->isSaveEnabled());
    }

    void handleResizesAPictureAtTheZoom()
    {
        open(QStringLiteral("蓝色星空"));
        m_designer->findChild<QComboBox*>(QStringLiteral("comboSize"))->setCurrentIndex(2);   // 50%
        // At 50 % the view is 512 wide, half the page.
        QTRY_COMPARE(view()->width(), 512);
        const QRectF pic = rectOf(QStringLiteral("img_jpimgs"));
        const QPointF centre = pic.center() * 0.5;
        drag(centre, centre);   // a click selects it
        mouse(QEvent::MouseButtonRelease, centre, Qt::NoButton);
        QCOMPARE(m_designer->selectedName(), QStringLiteral("img_jpimgs"));
        // Page coordinates times 0.5 give the point in the view.
        const QPointF corner = pic.bottomRight() * 0.5;
        drag(corner, corner + QPointF(20, 10));
        const TemplateElement row = *m_designer->database().element(QStringLiteral("img_jpimgs"));
        // (20, 10) in the view at 50 % is (40, 20) on the page; the unchanged x shows that only
        // the right and bottom edges moved.
        QCOMPARE(row.geometry.width, int(pic.width()) + 40);
        QCOMPARE(row.geometry.height, int(pic.height()) + 20);
        QCOMPARE(row.geometry.x, int(pic.x()));
    }

    void addedPictureReportsItsOwnSize()
    {
        open(QStringLiteral("蓝色星空"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        const QString file = m_home->file(QStringLiteral("logo.png"));
        QVERIFY(image.save(file));
        // The file dialog's next answer is the 64 × 48 picture, so the new element's size can only
        // come from the picture.
        m_dialogs.answerFile(file);
        m_designer->addPicture();
        const QString name = m_designer->selectedName().isEmpty() ? QString() : m_designer->selectedName();
        // Adding may finish later, so the selection and size are polled.
        QTRY_VERIFY(!m_designer->selectedName().isEmpty());
        QTRY_COMPARE(m_designer->database().element(m_designer->selectedName())->geometry.width, 64);
        QCOMPARE(m_designer->database().element(m_designer->selectedName())->geometry.height, 48);
        Q_UNUSED(name);
    }

    void styleTabsShowTheirPreviews()
    {
        open(QStringLiteral("红色盛典"));
        auto* tabs = m_designer->findChild<QTabBar*>(QStringLiteral("TabS"));
        tabs->setCurrentIndex(1);
        // Each tab sets the movie's mode: 1 block, 2 play, 0 page.
        QTRY_COMPARE(stage()->rootItem()->property("mode").toString(), QStringLiteral("block"));
        shoot(m_designer.get(), QStringLiteral("designer-block-style.png"));
        tabs->setCurrentIndex(2);
        QTRY_COMPARE(stage()->rootItem()->property("mode").toString(), QStringLiteral("play"));
        shoot(m_designer.get(), QStringLiteral("designer-winner-style.png"));
        tabs->setCurrentIndex(0);
        QTRY_COMPARE(stage()->rootItem()->property("mode").toString(), QStringLiteral("page"));
    }

    void designerPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("red") << "红色盛典";
        QTest::newRow("blue") << "蓝色星空";
    }
    void designerPictures()
    {
        QFETCH(QString, name);
        if (qEnvironmentVariable("ORVANTA_STAGE_SHOTS").isEmpty())
            QSKIP("pictures only on request");
        open(name);
        const bool large = name == QStringLiteral("红色盛典");
        // The red template is shown at 50 % and the blue one at index 0, so the centre is divided
        // by 2 or by 1.
        m_designer->findChild<QComboBox*>(QStringLiteral("comboSize"))->setCurrentIndex(large ? 2 : 0);
        const QPointF centre = rectOf(QStringLiteral("txt_jxname")).center() / (large ? 2 : 1);
        drag(centre, centre);
        shoot(m_designer.get(), QStringLiteral("designer-%1.png").arg(name));
    }

    // Each editor is built on the working copy for one element, loaded, shown and photographed.
    void editorPictures()
    {
        if (qEnvironmentVariable("ORVANTA_STAGE_SHOTS").isEmpty())
            QSKIP("pictures only on request");
        open(QStringLiteral("红色盛典"));
        TemplateDatabase& db = m_designer->database();
        frmTxt txt(db, QStringLiteral("txt_jxname"), m_settings.BT1, m_settings.BT2, m_dialogs);
        txt.load();
        txt.show();
        shoot(&txt, QStringLiteral("editor-frmTxt.png"));
        frmStxt stxt(db, QStringLiteral("scr_luckls"), m_dialogs);
        stxt.load();
        stxt.show();
        shoot(&stxt, QStringLiteral("editor-frmStxt.png"));
        frmImg img(db, QStringLiteral("img_jpimgs"), m_dialogs);
        img.load();
        img.show();
        shoot(&img, QStringLiteral("editor-frmImg.png"));
        frmSwf swf(db, QStringLiteral("img_jpimgs"), m_dialogs);
        swf.load();
        swf.show();
        shoot(&swf, QStringLiteral("editor-frmSwf.png"));
        frmSetFont font(db, QStringLiteral("playTitle"), m_dialogs);
        font.load();
        font.show();
        shoot(&font, QStringLiteral("editor-frmSetFont.png"));
    }
};

// The designer is a widget, so a full application object is needed.
QTEST_MAIN(TestDesignerMovie)
#include "tst_designermovie.moc"
