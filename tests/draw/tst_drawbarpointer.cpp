#include "DrawInProgress.h"
#include "DrawRecord.h"
#include "SealPanel.h"
#include "IniFile.h"
#include "ManualAnimationClock.h"
#include "QuickStage.h"
#include "XTestPointer.h"
#include "frmStart.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>

// The operator's bar on the draw screen under a real pointer: the test runs the draw screen on an X server
// of its own (Xvfb) and moves and clicks the pointer through XTest, so the events take the way a user's
// mouse takes (server, platform, window, movie). Skipped where there is no Xvfb.
class TestDrawBarPointer final : public QObject
{
    Q_OBJECT
public:
    explicit TestDrawBarPointer(const QByteArray& display) : m_display(display) {}

private slots:
    void init();
    void cleanup();
    void barFollowsTheRealPointer();

private:
    QQuickItem* item(const QString& name) const;
    // Moves the pointer and waits until the movie has heard of it.
    void moveTo(int x, int y);
    QRectF sceneRect(const QString& name) const;
    bool barShown() const { return item(QStringLiteral("controlBar"))->property("shown").toBool(); }

    QByteArray m_display;
    std::unique_ptr<DrawInProgress> f;
    QPointer<frmStart> m_window;
    std::unique_ptr<XTestPointer> m_pointer;
    ManualAnimationClock m_clock;
};

namespace {
// The scene's items by their visual tree (a Repeater's items are not the QObject children of their parent).
QQuickItem* findItem(QQuickItem* under, const QString& name)
{
    if (!under)
        return nullptr;
    if (under->objectName() == name)
        return under;
    for (QQuickItem* child : under->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}
}

QQuickItem* TestDrawBarPointer::item(const QString& name) const
{
    auto* stage = m_window->findChild<QuickStage*>();
    return findItem(stage ? stage->rootItem() : nullptr, name);
}

QRectF TestDrawBarPointer::sceneRect(const QString& name) const
{
    QQuickItem* found = item(name);
    return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
}

void TestDrawBarPointer::moveTo(int x, int y)
{
    QQuickItem* root = m_window->findChild<QuickStage*>()->rootItem();
    m_pointer->moveTo(x, y);
    QTRY_COMPARE_WITH_TIMEOUT(root->property("pointerY").toReal(), qreal(y), 10000);
}

void TestDrawBarPointer::init()
{
    if (m_display.isEmpty())
        QSKIP("No Xvfb: the bar's pointer test needs an X server of its own.");
    m_pointer = std::make_unique<XTestPointer>(m_display);
    QVERIFY2(m_pointer->isOpen(), "no XTest on the test's X server");
    f = std::make_unique<DrawInProgress>();
    QVERIFY(f->init());
    QVERIFY(QFile::copy(f->home.file(QStringLiteral("draw-test.jsk")), f->home.file(QStringLiteral("skin/draw-test.jsk"))));
    f->settings.selSkinName = QStringLiteral("draw-test");
    f->addParticipants(10);
    const qint64 prize = f->addPrize(QStringLiteral("一等奖"), 2, 1);
    QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("selJxid"), QString::number(prize), f->iniPath()));
    m_window = new frmStart(f->home.path(), f->db, f->settings, f->dialogs);
    m_window->show();
    QVERIFY(m_window->engine().record().declinePublicNumber());   // drawn without a public number
    m_window->findChild<SealPanel*>()->hide();   // the operator put the seal away ("隐藏")
    QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
    auto* stage = m_window->findChild<QuickStage*>();
    QVERIFY(stage);
    QTRY_VERIFY_WITH_TIMEOUT(stage->widget()->isVisible() && item(QStringLiteral("button_btnStart")), 20000);
    m_clock.advance(100);
}

void TestDrawBarPointer::cleanup()
{
    delete m_window.data();
    f.reset();
    m_pointer.reset();
}

// The bar comes up on any movement in the bottom band, stays under a resting pointer however long it
// rests, leaves once the pointer has gone, and a click where it was hidden only brings it back.
void TestDrawBarPointer::barFollowsTheRealPointer()
{
    const int width = m_window->width();
    const int height = m_window->height();
    QCOMPARE(m_window->geometry(), QRect(0, 0, 1280, 800));
    // Away from the bar (and from the seal panel in the middle, a widget of its own).
    moveTo(80, 80);
    m_clock.advance(3000);
    QVERIFY(!barShown());

    // Along the bottom edge only.
    for (int x = 20; x < width; x += 300)
        moveTo(x, height - 2);
    QVERIFY(barShown());
    m_clock.advance(400);

    // Resting on 开始抽奖 for ten seconds.
    const QPoint onStart = sceneRect(QStringLiteral("button_btnStart")).center().toPoint();
    QVERIFY(QRect(0, 0, width, height).contains(onStart));
    moveTo(onStart.x(), onStart.y());
    m_clock.advance(10000);
    QVERIFY(barShown());

    // Away from the band: the bar slides away.
    moveTo(width - 80, 120);
    m_clock.advance(3000);
    QVERIFY(!barShown());

    // Straight onto the hidden 开始抽奖 and clicked at once: the bar comes up, nothing starts.
    moveTo(onStart.x(), onStart.y());
    m_pointer->press();
    m_pointer->release();
    QTRY_VERIFY_WITH_TIMEOUT(barShown(), 5000);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        m_clock.advance(50);
    }
    QCOMPARE(m_window->engine().drawState(), DrawEngine::Idle);

    // The bar in view: the same click starts the draw.
    m_pointer->press();
    m_pointer->release();
    QTRY_VERIFY_WITH_TIMEOUT((m_clock.advance(16), m_window->engine().drawState() == DrawEngine::Drawing), 10000);
}

int main(int argc, char** argv)
{
    // The server outlives the application, which talks to it until its end.
    XvfbServer server;
    const bool ownServer = server.start("1280x800x24");
    if (ownServer) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", server.display());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    TestDrawBarPointer test(ownServer ? server.display() : QByteArray());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_drawbarpointer.moc"
