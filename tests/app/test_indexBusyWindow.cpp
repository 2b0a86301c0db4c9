/*
 * Shows the index-busy window at once and checks its single label: the exact notice text, an
 * accessible name equal to that text, and a width inside the window's.
 */
#include "IndexBusyWindow.h"

#include <QLabel>
#include <QtTest>

class TestIndexBusyWindow : public QObject
{
    Q_OBJECT
private slots:
    void showsTheMessageAtOnce()
    {
        IndexBusyWindow window;
        window.showNow();
        QVERIFY(window.isVisible());
        const QLabel* label = window.findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("正在整理名单索引，请稍候…"));
        QCOMPARE(label->accessibleName(), label->text());
        QVERIFY(label->width() <= window.width());
        // A screenshot is saved only when the folder variable is set, so ordinary runs write no
        // files.
        const QString shots = qEnvironmentVariable("ORVANTA_SHOTS_DIR");
        if (!shots.isEmpty())
            QVERIFY(window.grab().save(shots + QStringLiteral("/index-busy-window.png")));
    }
};

QTEST_MAIN(TestIndexBusyWindow)
#include "test_indexBusyWindow.moc"
