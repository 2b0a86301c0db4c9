/*
 * Checks QrCode::encode and its two renderers. The module grid must carry finder patterns at three
 * corners. Image and SVG output must include a four-module quiet zone. Text beyond capacity gives
 * a null code, whose image is null and whose SVG is empty.
 */
#include "QrCode.h"

#include <QTest>

class TestQrCode : public QObject
{
    Q_OBJECT

private slots:
    void shortAddressHasFinderPatternsInThreeCorners()
    {
        const QrCode code = QrCode::encode(QStringLiteral("http://192.168.1.20:8080/c/3f9ac2e177b05d14"));
        QVERIFY(!code.isNull());
        // 21 modules is the smallest QR symbol size.
        QVERIFY(code.size() >= 21);
        // A finder pattern: a dark 7x7 ring, a light ring inside it, a dark 3x3 centre.
        const auto finderAt = [&](int left, int top) {
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 7; ++x) {
                    const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                    const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                    if (code.isDark(left + x, top + y) != (ring || centre))
                        return false;
                }
            return true;
        };
        QVERIFY(finderAt(0, 0));
        QVERIFY(finderAt(code.size() - 7, 0));
        QVERIFY(finderAt(0, code.size() - 7));
        // The standard has no finder pattern at the bottom-right, so the same check must fail
        // there.
        QVERIFY(!finderAt(code.size() - 7, code.size() - 7));
    }

    void imageAndSvgKeepTheQuietZone()
    {
        const QrCode code = QrCode::encode(QStringLiteral("封存码 3F9A-C2E1-77B0-5D14"));
        const QImage image = code.toImage(3);
        // The image adds 4 modules of margin on each side, then scales: a 25-module code at scale
        // 3 is (25 + 8) × 3 = 99 pixels wide.
        QCOMPARE(image.width(), (code.size() + 8) * 3);
        // At scale 3 the margin covers pixels 0–11. Pixel 11 is the last white one, and pixel 12
        // starts the dark ring of the top-left finder.
        QCOMPARE(image.pixelColor(4 * 3 - 1, 4 * 3 - 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(4 * 3, 4 * 3), QColor(Qt::black));
        const QString svg = code.toSvg(4);
        QVERIFY(svg.startsWith(QStringLiteral("<svg")));
        // The dark module at grid (0,0) is drawn as a one-unit square at 4,4, after the quiet
        // zone.
        QVERIFY(svg.contains(QStringLiteral("M4 4h1v1h-1z")));
    }

    void textTooLongForAQrCodeGivesNothing()
    {
        // 8000 characters are more than any QR version can hold.
        const QrCode code = QrCode::encode(QString(8000, QLatin1Char('x')));
        QVERIFY(code.isNull());
        QVERIFY(code.toImage(4).isNull());
        QVERIFY(code.toSvg(4).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQrCode)
#include "tst_qrcode.moc"
