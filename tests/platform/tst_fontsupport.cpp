/*
 * Tests the Chinese font helpers. FillChineseFonts must replace a combo box's contents with unique
 * families that can render Simplified Chinese, with Chinese names first.
 * RegisterChineseFontAliases must make every listed Chinese alias resolve to such a family.
 * initTestCase skips the whole run when no Simplified Chinese font is installed, because every
 * check depends on resolving to one.
 */
#include "FontSupport.h"
#include "SharedHelpers.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

namespace {

bool isCjkFamily(const QString& family)
{
    // A family counts as CJK when the font database lists Simplified Chinese among its writing
    // systems; both tests use this as their yardstick.
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

} // namespace

class TestFontSupport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillChineseFonts();
    void aliasesRenderWithCjkFont_data();
    void aliasesRenderWithCjkFont();
};

void TestFontSupport::initTestCase()
{
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        QSKIP("no font covering Simplified Chinese is installed");
}

void TestFontSupport::fillChineseFonts()
{
    QComboBox combo;
    combo.addItem(QStringLiteral("旧的条目"));
    // The entry added just before this call only disappears if filling clears the box instead of
    // appending to it.
    FillChineseFonts(&combo);

    QVERIFY(combo.count() > 0);
    QCOMPARE(combo.currentIndex(), 0);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    QVERIFY(!items.contains(QStringLiteral("旧的条目")));
    // A set drops duplicates, so its size equals the list's only when no family name appears
    // twice.
    QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), items.size());
    // The Chinese names come first, so the user sees familiar names.
    QCOMPARE(items.first(), QStringLiteral("黑体"));
    QVERIFY(items.contains(QStringLiteral("宋体")));
    for (const QString& item : items) {
        QVERIFY2(!item.contains(QLatin1Char('@')), qPrintable(item));
        // QFontInfo reports the family Qt actually matched, so an entry passes only if its name
        // resolves to a font with Simplified Chinese coverage.
        QVERIFY2(isCjkFamily(QFontInfo(QFont(item)).family()), qPrintable(item));
    }
    // Latin-only fonts without Chinese coverage are never offered.
    const QStringList all = QFontDatabase::families();
    for (const QString& family : all) {
        // toLatin1 and toUtf8 agree only for pure ASCII names; for example 'é' is one byte in
        // Latin-1 but two in UTF-8. So this picks ASCII-named families without Chinese coverage.
        if (!isCjkFamily(family) && family.toLatin1() == family.toUtf8())
            QVERIFY2(!items.contains(family), qPrintable(family));
    }
}

void TestFontSupport::aliasesRenderWithCjkFont_data()
{
    QTest::addColumn<QString>("alias");
    for (const char* name : {"黑体", "宋体", "微软雅黑", "楷体", "仿宋", "隶书", "幼圆"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestFontSupport::aliasesRenderWithCjkFont()
{
    QFETCH(QString, alias);
    // Registration has to happen before the QFont below is resolved, or the alias would have
    // nothing to map to.
    RegisterChineseFontAliases();
    const QString family = QFontInfo(QFont(alias)).family();
    QVERIFY2(isCjkFamily(family), qPrintable(family));
    // Besides rendering correctly, the alias must also appear in the list that ChineseFontAliases
    // returns.
    QVERIFY(ChineseFontAliases().contains(alias));
}

QTEST_MAIN(TestFontSupport)
#include "tst_fontsupport.moc"
