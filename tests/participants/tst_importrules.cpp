/*
 * Checks ImportRules and NumberCodes directly, without any window or database, through data-driven
 * rows. Each _data function lists inputs and expected results, and the matching test fetches them
 * and compares.
 */
#include "ImportRules.h"
#include "NumberCodes.h"

#include <QTest>

// The rules that turn rows, lines, file names and numbers into participants' names and remarks.
class tst_ImportRules final : public QObject
{
    Q_OBJECT

private slots:
    void composeRow_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QString>("join");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remark");
        // Ticked cells go to the name and unticked ones to the remark, each followed by the join
        // text. A non-blank join such as - therefore stays at the end of both.
        QTest::newRow("join text stays at the end") << QStringList{"张三", "A组", "销售部"} << QList<bool>{true, true, false}
                                                    << "-" << "张三-A组-" << "销售部-";
        // A blank join is trimmed off the ends, so 张三 and 销售部 are joined by the space with none
        // left after them.
        QTest::newRow("blank join trimmed") << QStringList{"张三", "A组", "销售部"} << QList<bool>{true, false, true} << " "
                                            << "张三 销售部" << "A组";
        QTest::newRow("empty ticked cell") << QStringList{"张三", ""} << QList<bool>{false, true} << " " << "" << "张三";
        // Ticks past the end of the row count as empty cells. The one ticked cell gives 张三, and
        // the two missing unticked cells give two commas.
        QTest::newRow("short row") << QStringList{"张三"} << QList<bool>{true, false, false} << "," << "张三," << ",,";
    }
    void composeRow()
    {
        QFETCH(QStringList, cells);
        QFETCH(QList<bool>, ticked);
        QFETCH(QString, join);
        QString name;
        QString remark;
        ImportRules::composeRow(cells, ticked, join, name, remark);
        QTEST(name, "name");
        QTEST(remark, "remark");
    }

    void splitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remark");
        QTest::newRow("first separator splits") << "张三,销售部,北京" << "," << "张三" << "销售部,北京";
        // With no separator in the line, the whole trimmed line becomes the name.
        QTest::newRow("no separator") << "  李四  " << "," << "李四" << "";
        QTest::newRow("apostrophe verbatim") << "O'Brien" << "," << "O'Brien" << "";
        // An empty separator splits nothing, and the whole line goes to the remark.
        QTest::newRow("empty separator") << "王五,x" << "" << "" << "王五,x";
        QTest::newRow("blank line") << "" << "," << "" << "";
    }
    void splitLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QString name;
        QString remark;
        ImportRules::splitLine(line, separator, name, remark);
        QTEST(name, "name");
        QTEST(remark, "remark");
    }

    void photoNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remark");
        QTest::newRow("name only") << "张三.jpg" << true << "张三" << "";
        QTest::newRow("ascii comma") << "王五,宣传部.png" << true << "王五" << "宣传部";
        QTest::newRow("full-width comma") << "李四，财务部.gif" << true << "李四" << "财务部";
        // The name is taken out of the remark, so 张三组 leaves 组.
        QTest::newRow("name removed from remark") << "张三,张三组.jpg" << true << "张三" << "组";
        QTest::newRow("four-letter extension") << "赵六.jpeg" << true << "赵六" << "";
        // With nothing before the comma the result is false, yet the remark is still filled.
        QTest::newRow("no name") << ",宣传部.jpg" << false << "" << "宣传部";
    }
    void photoNames()
    {
        QFETCH(QString, file);
        QString name;
        QString remark;
        QTEST(ImportRules::photoNames(file, name, remark), "ok");
        QTEST(name, "name");
        QTEST(remark, "remark");
    }

    void numberCodes_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QString>("fillChar");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("masks");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("kept");
        // A default NumberCodes gives codes with prefix ST and a trailing E, numbered from 1. The
        // width of four digits is taken from the end text 1000.
        QTest::newRow("defaults") << "1000" << true << "0" << "ST" << "" << "ST0001E" << "ST1000E" << 1000;
        QTest::newRow("mask 4,13") << "1000" << true << "0" << "ST" << "4,13" << "ST0001E" << "ST1000E" << 711;
        QTest::newRow("full-width comma") << "1000" << true << "0" << "ST" << "4，13" << "ST0001E" << "ST1000E" << 711;
        QTest::newRow("no fill") << "1000" << false << "0" << "ST" << "" << "ST1E" << "ST1000E" << 1000;
        // The width follows the length of the end text, so 01000 gives five digits.
        QTest::newRow("end 01000 widens") << "01000" << true << "0" << "ST" << "" << "ST00001E" << "ST01000E" << 1000;
        // A blank fill character means no padding.
        QTest::newRow("blank fill char") << "1000" << true << " " << "ST" << "" << "ST1E" << "ST1000E" << 1000;
        // Masks are matched against the whole code, prefix included, so S4 with mask 4 masks every
        // code.
        QTest::newRow("masked prefix") << "1000" << true << "0" << "S4" << "4" << "S40001E" << "S41000E" << 0;
        // The empty entry after the trailing comma masks every code.
        QTest::newRow("trailing comma masks all") << "1000" << true << "0" << "ST" << "4," << "ST0001E" << "ST1000E" << 0;
    }
    void numberCodes()
    {
        NumberCodes codes;
        QFETCH(QString, end);
        codes.endText = end;
        QFETCH(bool, fill);
        codes.fill = fill;
        QFETCH(QString, fillChar);
        codes.fillChar = fillChar;
        QFETCH(QString, prefix);
        codes.prefix = prefix;
        QFETCH(QString, masks);
        codes.masks = masks;
        QTEST(codes.code(codes.start()), "first");
        QTEST(codes.code(codes.end()), "last");
        const QStringList maskList = codes.maskList();
        int kept = 0;
        // Counts the codes from start to end that no mask matches.
        for (qint64 v = codes.start(); v <= codes.end(); ++v)
            kept += NumberCodes::isMasked(codes.code(v), maskList) ? 0 : 1;
        QTEST(kept, "kept");
    }

    void numberDemo()
    {
        NumberCodes codes;
        QCOMPARE(codes.demo(), QStringLiteral("ST0001E - ST1000E"));
        codes.fill = false;   // the demo fills whether or not the box is checked
        QCOMPARE(codes.demo(), QStringLiteral("ST0001E - ST1000E"));
        // The default mask list does not mask ST0013E.
        QVERIFY(NumberCodes::isMasked("ST0013E", codes.maskList()) == false);
    }
};

QTEST_GUILESS_MAIN(tst_ImportRules)
#include "tst_importrules.moc"
