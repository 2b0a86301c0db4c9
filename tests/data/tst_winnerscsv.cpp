#include "WinnersCsv.h"

#include <QTest>

// The comma-separated text: plain values stay as they are, values that would break the line are quoted,
// values a spreadsheet would run as formulas are written as text.
class TestWinnersCsv final : public QObject
{
    Q_OBJECT

private slots:
    void quoting_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "研发部 二组" << "研发部 二组";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("comma") << "北京,上海" << "\"北京,上海\"";
        QTest::newRow("quote") << "外号\"老王\"" << "\"外号\"\"老王\"\"\"";
        QTest::newRow("line feed") << "一\n二" << "\"一\n二\"";
        QTest::newRow("carriage return") << "一\r\n二" << "\"一\r\n二\"";
        QTest::newRow("single quote") << "O'Brien" << "O'Brien";
        // A spreadsheet would run these as formulas: they go in as text, the value otherwise unchanged.
        QTest::newRow("formula") << "=HYPERLINK(\"http://x.example/\",\"点我\")"
                                 << "\"'=HYPERLINK(\"\"http://x.example/\"\",\"\"点我\"\")\"";
        QTest::newRow("plus") << "+1+2" << "'+1+2";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1:A9)" << "'@SUM(A1:A9)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("signed number") << "-5" << "-5";
        QTest::newRow("equals inside") << "A=B" << "A=B";
    }

    void quoting()
    {
        QFETCH(QString, remark);
        QFETCH(QString, field);
        WinnersWalk::Row row;
        row.number = 7;
        row.jxName = QStringLiteral("一等奖");
        row.jpName = QStringLiteral("电脑,高配");
        row.userName = QStringLiteral("张三");
        row.userPart = remark;
        QCOMPARE(WinnersCsv::csvHeading() + WinnersCsv::csvLine(row),
                 QStringLiteral("序号,奖项名称,奖品成名,中奖名单,备注\r\n7,一等奖,\"电脑,高配\",张三,") + field
                     + QStringLiteral("\r\n"));
    }
};

QTEST_MAIN(TestWinnersCsv)
#include "tst_winnerscsv.moc"
