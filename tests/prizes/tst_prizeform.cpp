/*
 * Checks PrizeForm's static validation of the prize fields and its range helpers, without any GUI.
 * In checks, each row supplies one faulty input and expects the first problem found, with its
 * message and the field it points at. The last row makes every field bad to show that the award
 * name is checked first. valuesAreTrimmedAndConverted checks what a successful validate writes
 * into Values. rangeTexts checks the text, bound count, colour and entry list for range types 0 to
 * 4.
 */
#include "PrizeForm.h"

#include <QTest>

// The checks of the prize fields in their order, the range texts and the refusal of numbers beyond the boxes.
class TestPrizeForm final : public QObject
{
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void valuesAreTrimmedAndConverted();
    void rangeTexts_data();
    void rangeTexts();
};

void TestPrizeForm::checks_data()
{
    QTest::addColumn<QStringList>("fields");   // award, winners, batches, prize, range, bound1, bound2
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<bool>("nameRequired");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    using F = PrizeForm::Field;
    // Converts the message from UTF-8 and the field enum to int, so the QTest columns hold plain
    // types.
    const auto row = [](const char* name, QStringList fields, bool picture, bool required, const char* message, F field) {
        QTest::newRow(name) << fields << picture << required << QString::fromUtf8(message) << int(field);
    };
    row("blank award name", {"  ", "1", "1", "x", "0", "0", "0"}, false, false, "请输入奖项名称!", F::AwardName);
    row("winners 0", {"a", "0", "1", "x", "0", "0", "0"}, false, false, "至少存在1个名额", F::Winners);
    row("winners empty", {"a", "", "1", "x", "0", "0", "0"}, false, false, "至少存在1个名额", F::Winners);
    row("winners not numeric", {"a", "1a", "1", "x", "0", "0", "0"}, false, false, "至少存在1个名额", F::Winners);
    // 999999 is the largest count accepted; one more gives the limit message rather than the "at
    // least 1" one.
    row("winners beyond the box", {"a", "1000000", "1", "x", "0", "0", "0"}, false, false, "奖品名额不能超过999999个!",
        F::Winners);
    row("batches 0", {"a", "3", "0", "x", "0", "0", "0"}, false, false, "至少存在1个抽奖批次", F::Batches);
    // Twenty digits cannot fit an int, yet the result is still the limit message, not the "at
    // least 1" message.
    row("batches beyond the box", {"a", "3", "99999999999999999999", "x", "0", "0", "0"}, false, false,
        "抽奖批次不能超过999999次!", F::Batches);
    // A name made only of spaces counts as empty; with no picture under NameOrPicture, that is
    // refused.
    row("no name, no picture", {"a", "3", "1", " ", "0", "0", "0"}, false, false, "奖品名称和奖品图片不能同时为空",
        F::PrizeName);
    // Under NameRequired, a picture does not excuse a missing name.
    row("supplementary prize needs a name", {"a", "3", "1", "", "0", "0", "0"}, true, true, "奖品名称不能为空",
        F::PrizeName);
    // Range type 4 needs bound1 strictly below bound2, so equal and inverted bounds both fail on
    // Bound2.
    row("between 5 and 5", {"a", "3", "1", "x", "4", "5", "5"}, false, false, "区分编号范围值错误", F::Bound2);
    row("between 6 and 5", {"a", "3", "1", "x", "4", "6", "5"}, false, false, "区分编号范围值错误", F::Bound2);
    row("order: award name first", {"", "0", "0", "", "4", "5", "5"}, false, false, "请输入奖项名称!", F::AwardName);
}

void TestPrizeForm::checks()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, hasPicture);
    QFETCH(bool, nameRequired);
    QFETCH(QString, message);
    QFETCH(int, field);
    // The range type is converted with toInt, while both bounds stay as text for validate to read.
    const PrizeForm::Input input{fields[0], fields[1], fields[2], fields[3], hasPicture, fields[4].toInt(), fields[5],
                                 fields[6]};
    PrizeForm::Values values;
    const auto problem = PrizeForm::validate(
        input, nameRequired ? PrizeForm::NameRule::NameRequired : PrizeForm::NameRule::NameOrPicture, values);
    // A set result means validation failed; this row must fail.
    QVERIFY(problem);
    QCOMPARE(problem->message, message);
    QCOMPARE(int(problem->field), field);
}

void TestPrizeForm::valuesAreTrimmedAndConverted()
{
    PrizeForm::Values values;
    // A picture without a prize name is accepted; batches above winners too; bounds are kept for any rule.
    QVERIFY(!PrizeForm::validate({QStringLiteral(" 一等奖 "), QStringLiteral("999999"), QStringLiteral("0012"), {}, true,
                                  2, QStringLiteral("3"), QString()},
                                 PrizeForm::NameRule::NameOrPicture, values));
    QCOMPARE(values.awardName, QStringLiteral("一等奖"));
    QCOMPARE(values.winners, 999999);
    QCOMPARE(values.batches, 12);
    QCOMPARE(values.rangeType, 2);
    QCOMPARE(values.bound1, 3);
    QCOMPARE(values.bound2, 0);
    // Type 4 with bounds 5 and 6 passes because the bounds strictly increase.
    QVERIFY(!PrizeForm::validate({QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("b"),
                                  false, 4, QStringLiteral("5"), QStringLiteral("6")},
                                 PrizeForm::NameRule::NameOrPicture, values));
}

void TestPrizeForm::rangeTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bounds");
    // Type 0 takes no bound and has no colour.
    QTest::newRow("none") << 0 << QStringLiteral("不限制") << 0;
    QTest::newRow("greater") << 1 << QStringLiteral("大于(>) 5") << 1;
    QTest::newRow("equal") << 2 << QStringLiteral("等于(=) 5") << 1;
    QTest::newRow("less") << 3 << QStringLiteral("小于(<) 5") << 1;
    // Both ends are excluded, and the text says so.
    QTest::newRow("between") << 4 << QStringLiteral("大于 5 且小于 9") << 2;
}

void TestPrizeForm::rangeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, bounds);
    QCOMPARE(PrizeForm::rangeText(type, 5, 9), text);
    // The fourth argument 1 appends 只抽范围内 to every bounded type; the type 0 text is unchanged.
    QCOMPARE(PrizeForm::rangeText(type, 5, 9, 1), type == 0 ? text : text + QStringLiteral("，只抽范围内"));
    QCOMPARE(PrizeForm::boundCount(type), bounds);
    // Only type 0 has a valid colour.
    QCOMPARE(PrizeForm::rangeColor(type).isValid(), type == 0);
    // rangeEntries is indexed by type, so it must have an entry for each of types 0 to 4.
    QCOMPARE(PrizeForm::rangeEntries().at(type).isEmpty(), false);
}

QTEST_GUILESS_MAIN(TestPrizeForm)
#include "tst_prizeform.moc"
