#include "DrawInProgress.h"
#include "DrawRecord.h"
#include "ListSealer.h"
#include "MainDatabase.h"
#include "RecordVerifier.h"
#include "ResultOperations.h"
#include "ResultsReset.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The draw's public record: a whole event replays to the same winners in both verifiers (this program's
// and the independent tools/verify_record.py), every kind of tampering is refused by both, and the
// deterministic choice stays uniform under every range rule.
class TestDrawRecord final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wholeEventReplaysInBothVerifiers();
    void tamperingIsRefused_data();
    void tamperingIsRefused();
    void listEditedBehindTheRecordIsRefused();
    void publicNumberOnlyBeforeTheFirstStart();
    void homeWithEarlierDrawsStartsItsRecordAtTheSeal();
    void checkInsEnterTheRecord();
    void backgroundSealMatchesTheOneStepSeal();
    void startsMadeKeptWithTheRecord();
    void deterministicChoiceUniformPerRangeRule_data();
    void deterministicChoiceUniformPerRangeRule();

private:
    // Both verifiers' output on a record file; they must agree line for line.
    struct Verdict {
        bool ok = false;
        QStringList lines;
    };
    Verdict verifyBoth(const QString& path);
    QString exportRecord();
    void forfeit(const QList<qint64>& ids);

    std::unique_ptr<DrawInProgress> f;
};

void TestDrawRecord::init()
{
    f = std::make_unique<DrawInProgress>();
    QVERIFY(f->init());
}

void TestDrawRecord::cleanup()
{
    f.reset();
}

TestDrawRecord::Verdict TestDrawRecord::verifyBoth(const QString& path)
{
    const RecordVerifier::Result own = RecordVerifier::verifyFile(path);
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(VERIFY_RECORD_PY), path});
    if (!python.waitForFinished(120000))
        qFatal("verify_record.py did not finish");
    const QStringList pyLines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const bool pyOk = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    if (pyOk != own.ok || (own.ok && pyLines != own.lines)) {
        qWarning("C++ verifier:\n%s\nPython verifier:\n%s\n%s", qPrintable(own.lines.join(QLatin1Char('\n'))),
                 qPrintable(pyLines.join(QLatin1Char('\n'))), python.readAllStandardError().constData());
        return {false, {QStringLiteral("verifiers disagree")}};
    }
    return {own.ok, own.lines};
}

QString TestDrawRecord::exportRecord()
{
    const QString path = f->home.file(QStringLiteral("record/公证记录.jsonl"));
    QString error;
    if (!f->engine->record().exportTo(path, &error))
        qWarning("%s", qPrintable(error));
    return path;
}

void TestDrawRecord::forfeit(const QList<qint64>& ids)
{
    DrawRecord record(f->db);
    QVERIFY(record.catchUp());
    QVERIFY(ResultOperations::forfeit(f->db, ids, nullptr,
                                      [&](QString* error) { return record.appendForfeit(ids, error); }));
}

// Several prizes with range rules, a forfeit and the re-draw of its place, a top-up from outside a range,
// a cancel, an abandoned Start, participants and prizes changed after the seal, and a reset.
void TestDrawRecord::wholeEventReplaysInBothVerifiers()
{
    f->db.db().transaction();
    for (int i = 1; i <= 40; ++i)
        f->addParticipant({.id = i * 3, .name = QStringLiteral("员工%1\t\"引号\"\\").arg(i), .diffNum = i % 10});
    f->db.db().commit();
    const qint64 first = f->addPrize({.name = QStringLiteral("一等奖"), .winners = 4, .batches = 2, .order = 1,
                                      .rangeType = 1, .rangeNum1 = 6});         // DiffNum > 6: 12 inside
    const qint64 second = f->addPrize({.name = QStringLiteral("二等奖"), .winners = 5, .batches = 1, .order = 2,
                                       .isReLuck = 1, .rangeType = 2,
                                       .rangeNum1 = 9});        // DiffNum = 9: 4 inside, top-up
    const qint64 third = f->addPrize({.name = QStringLiteral("三等奖"), .winners = 3, .batches = 1, .order = 3,
                                      .rangeType = 4, .rangeNum1 = 2, .rangeNum2 = 5});      // 2 < DiffNum < 5

    DrawRecord& record = f->engine->record();
    QVERIFY(record.ensureSealed());
    std::optional<DrawRecord::Seal> seal;
    QVERIFY(record.seal(seal) && seal);
    QCOMPARE(seal->participants, 40);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{4}(-[0-9A-F]{4}){3}$")).match(seal->code).hasMatch());
    QVERIFY(record.setPublicNumber(QStringLiteral("20261231")));

    QVERIFY(f->engine->loadJx(first, true));
    f->drawBatch();
    const QList<qint64> firstBatch = f->engine->lastBatch();
    QCOMPARE(firstBatch.size(), 2);
    forfeit({firstBatch.first()});
    QVERIFY(f->engine->loadJx(first, true));
    f->drawBatch();   // the forfeited place drawn again
    f->engine->start();   // abandoned: recorded as such
    f->engine->clear();

    QVERIFY(f->engine->loadJx(second, true));
    f->drawBatch();
    QCOMPARE(f->engine->lastBatch().size(), 5);
    f->dialogs.answerQuestion(true);
    f->engine->cancel();
    QCOMPARE(f->winnerCount(second), 0);

    // Changed after the seal, outside any recorded operation.
    f->addParticipant({.id = 500, .name = QStringLiteral("迟到者"), .diffNum = 9});
    QVERIFY(f->exec(QStringLiteral("UPDATE JPList SET JXNum = 4 WHERE ID = ?"), {third}));
    QVERIFY(f->engine->loadJx(second, true));
    f->drawBatch();
    bool changed = false;
    QVERIFY(record.changedAfterSeal(changed) && changed);
    QVERIFY(f->engine->loadJx(third, true));
    f->drawBatch();

    QVERIFY(ResultsReset::resetAllResults(f->db, f->settings, f->home.path(), f->dialogs, false, f->now));
    QVERIFY(f->engine->loadJx(third, true));
    f->drawBatch();

    const Verdict verdict = verifyBoth(exportRecord());
    QVERIFY2(verdict.ok, qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    QCOMPARE(verdict.lines.last(), QStringLiteral("核验通过"));
    QVERIFY(verdict.lines.first().startsWith(QStringLiteral("封存码 ") + seal->code));
    QVERIFY(verdict.lines.contains(QStringLiteral("公开随机数 20261231")));
    const QStringList starts = verdict.lines.filter(QStringLiteral("复算一致"));
    QCOMPARE(starts.size(), 7);
    QCOMPARE(starts.filter(QStringLiteral("放弃未记录")).size(), 1);
    QCOMPARE(verdict.lines.filter(QStringLiteral("封存后名单有变更")).size(), 1);   // the late participant
    QCOMPARE(verdict.lines.filter(QStringLiteral("封存后奖项有变更")).size(), 1);
}

// "仅抽取已签到人员": the seal lists who is checked in, later check-ins and removals are recorded before the
// next Start, and both verifiers replay each batch from the set it was drawn from.
void TestDrawRecord::checkInsEnterTheRecord()
{
    f->addParticipants(60);
    const qint64 prize = f->addPrize(QStringLiteral("签到奖"), 15, 3);
    QVERIFY(f->exec(QStringLiteral("UPDATE JPList SET CheckInOnly = 1 WHERE ID = ?"), {prize}));
    for (qint64 id = 1; id <= 20; ++id)
        f->checkIn(id);
    QVERIFY(f->engine->record().ensureSealed());

    for (qint64 id = 21; id <= 30; ++id)
        f->checkIn(id);
    QVERIFY(f->exec(QStringLiteral("DELETE FROM CheckIn WHERE UserID = 1")));
    bool pending = false;
    QVERIFY(f->engine->record().checkInsPending(pending) && pending);
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    f->drawBatch();
    const QList<qint64> early = f->engine->lastBatch();

    // 清空签到, then five others arrive: the last batch can only come from them.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM CheckIn")));
    for (qint64 id = 51; id <= 55; ++id)
        f->checkIn(id);
    f->drawBatch();
    const QList<qint64> late = f->engine->lastBatch();
    QCOMPARE(late.size(), 5);
    for (qint64 id : late)
        QVERIFY(id >= 51 && id <= 55);
    for (qint64 id : early)
        QVERIFY(id >= 2 && id <= 30);

    const Verdict verdict = verifyBoth(exportRecord());
    QVERIFY2(verdict.ok, qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    QCOMPARE(verdict.lines.filter(QStringLiteral("签到变更")),
             QStringList({QStringLiteral("第2条：签到变更（新签到 10 人，取消 1 人），已签到 29 人"),
                          QStringLiteral("第5条：签到变更（新签到 5 人，取消 29 人），已签到 5 人")}));
    QCOMPARE(verdict.lines.filter(QStringLiteral("复算一致")).size(), 3);
}

void TestDrawRecord::tamperingIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a winner changed") << QStringLiteral("winner") << QStringLiteral("哈希不符");
    QTest::newRow("a sealed name changed") << QStringLiteral("row") << QStringLiteral("名单摘要不符");
    QTest::newRow("an entry removed") << QStringLiteral("remove") << QStringLiteral("编号不连续");
    QTest::newRow("two entries swapped") << QStringLiteral("swap") << QStringLiteral("编号不连续");
    QTest::newRow("a wrong seed") << QStringLiteral("seed") << QStringLiteral("承诺不符");
    QTest::newRow("one byte anywhere") << QStringLiteral("bytes") << QString();
}

void TestDrawRecord::tamperingIsRefused()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    f->addParticipants(30, 3);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 6, 3);
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    f->drawBatch();
    const QString path = exportRecord();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    QVERIFY(verifyBoth(path).ok);

    QList<QByteArray> lines = original.split('\n');
    lines.removeLast();
    QList<int> entries;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith("{\"kind\":\"row\""))
            entries << i;
    }
    QCOMPARE(entries.size(), 4);   // seal, two batches, reveal
    const auto write = [&](const QByteArray& text) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    const auto joined = [&] { return lines.join('\n') + '\n'; };
    if (how == QLatin1String("bytes")) {
        // Every 23rd byte of the record, each changed alone in a copy of its own; the Python verifier reads
        // all copies in one process (it starts slowly).
        QStringList copies;
        for (qsizetype at = 0; at < original.size(); at += 23) {
            QByteArray changed = original;
            changed[at] = changed.at(at) == '7' ? '8' : '7';
            copies << f->home.file(QStringLiteral("record/changed-%1.jsonl").arg(at));
            QFile out(copies.last());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(changed);
            out.close();
            QVERIFY2(!RecordVerifier::verifyFile(copies.last()).ok, qPrintable(QStringLiteral("byte %1 accepted").arg(at)));
        }
        QProcess python;
        python.start(QStringLiteral("python3"),
                     QStringList{QStringLiteral("-c"),
                                 QStringLiteral("import sys, os\n"
                                                "sys.path.insert(0, os.path.dirname(sys.argv[1]))\n"
                                                "import verify_record as v\n"
                                                "for p in sys.argv[2:]:\n"
                                                "    try:\n"
                                                "        v.verify(open(p, 'rb').read(), lambda s: None)\n"
                                                "        print('accepted', p)\n"
                                                "    except (v.Failure, KeyError, TypeError, AttributeError):\n"
                                                "        print('refused')\n"),
                                 QStringLiteral(VERIFY_RECORD_PY)}
                         + copies);
        QVERIFY(python.waitForFinished(120000));
        const QString printed = QString::fromUtf8(python.readAllStandardOutput());
        QCOMPARE(printed.count(QStringLiteral("refused")), copies.size());
        return;
    }
    if (how == QLatin1String("winner")) {
        QByteArray& batch = lines[entries.at(1)];
        const qsizetype at = batch.indexOf("\"winners\":[") + 11;
        batch[at] = batch.at(at) == '1' ? '2' : '1';
    } else if (how == QLatin1String("row")) {
        lines[entries.at(0) + 5].replace("P5", "P6");
    } else if (how == QLatin1String("remove")) {
        lines.removeAt(entries.at(1));
    } else if (how == QLatin1String("swap")) {
        lines.swapItemsAt(entries.at(1), entries.at(2));
    } else if (how == QLatin1String("seed")) {
        QByteArray& reveal = lines[entries.at(3)];
        const qsizetype at = reveal.indexOf("\"seed\":\"") + 8;
        reveal[at] = reveal.at(at) == 'a' ? 'b' : 'a';
    }
    write(joined());
    const Verdict verdict = verifyBoth(path);
    QVERIFY(!verdict.ok);
    QVERIFY2(verdict.lines.last().contains(reason), qPrintable(verdict.lines.join(QLatin1Char('\n'))));
}

// Participants changed with the record's triggers out of the way: the batch drawn from the edited list no
// longer follows from the sealed one.
void TestDrawRecord::listEditedBehindTheRecordIsRefused()
{
    f->addParticipants(30);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 3, 1);
    QVERIFY(f->engine->record().ensureSealed());
    QVERIFY(f->exec(QStringLiteral("DROP TRIGGER DrawRecord_UserUpdate")));
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET UserStatus = 1 WHERE ID > 3")));
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    QList<qint64> drawn = f->engine->lastBatch();
    std::sort(drawn.begin(), drawn.end());
    QCOMPARE(drawn, (QList<qint64>{1, 2, 3}));
    const Verdict verdict = verifyBoth(exportRecord());
    QVERIFY(!verdict.ok);
    QVERIFY2(verdict.lines.last().contains(QStringLiteral("复算结果不符")), qPrintable(verdict.lines.join(QLatin1Char('\n'))));
}

void TestDrawRecord::publicNumberOnlyBeforeTheFirstStart()
{
    f->addParticipants(5);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 2, 2);
    DrawRecord& record = f->engine->record();
    QString error;
    QVERIFY(!record.setPublicNumber(QStringLiteral("123"), &error));   // not sealed yet
    QVERIFY(record.ensureSealed());
    for (const char* bad : {"", "12a", "-5", "12345678901234567890123456789012345678901"}) {
        QVERIFY2(!record.setPublicNumber(QString::fromLatin1(bad), &error), bad);
        QVERIFY(!error.isEmpty());
    }
    QVERIFY(record.setPublicNumber(QStringLiteral("007")));
    QVERIFY(!record.setPublicNumber(QStringLiteral("8"), &error));
    QCOMPARE(record.publicNumber().value_or(QString()), QStringLiteral("007"));
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    QVERIFY(verifyBoth(exportRecord()).ok);
}

// A home of an earlier version: no record tables, results already drawn. It opens, and its record begins
// at the seal with those results in the sealed list.
void TestDrawRecord::homeWithEarlierDrawsStartsItsRecordAtTheSeal()
{
    f->addParticipants(20);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 6, 2);
    QVERIFY(ResultOperations::recordWinners(f->db, {2, 4, 6}, prize, f->now));
    f->engine.reset();
    for (const char* table : {"DrawRecord", "DrawSecret", "DrawListRow", "DrawChanged"})
        QVERIFY(f->exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table))));
    f->db.close();
    QVERIFY(f->db.open(f->home.path()));
    f->engine = std::make_unique<DrawEngine>(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    f->engine->setTemplate(&f->templateDb);
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    QCOMPARE(f->winnerCount(prize), 6);
    for (qint64 earlier : {2, 4, 6})
        QVERIFY(!f->engine->lastBatch().contains(earlier));
    const Verdict verdict = verifyBoth(exportRecord());
    QVERIFY2(verdict.ok, qPrintable(verdict.lines.join(QLatin1Char('\n'))));
}

void TestDrawRecord::deterministicChoiceUniformPerRangeRule_data()
{
    QTest::addColumn<int>("rangeType");
    QTest::addColumn<bool>("probe");
    for (int type = 0; type <= 4; ++type) {
        QTest::addRow("range %d, listed", type) << type << false;
        QTest::addRow("range %d, probed", type) << type << true;
    }
}

// 24 participants inside the range (DiffNum 5), 24 outside (DiffNum 0 or 9; all 48 inside for "any
// number"), a batch of three: every Start (each with its own number, so its own stream) picks uniformly
// inside. (Top-up from outside: tst_drawfairness.)
void TestDrawRecord::deterministicChoiceUniformPerRangeRule()
{
    QFETCH(int, rangeType);
    QFETCH(bool, probe);
    const int n1 = rangeType == 2 ? 5 : rangeType == 3 ? 6 : 4;
    const qint64 prize = f->addPrize({.name = QStringLiteral("奖"), .winners = 999, .batches = 333,
                                      .rangeType = rangeType, .rangeNum1 = n1, .rangeNum2 = 6});
    QSet<qint64> inside;
    f->db.db().transaction();
    for (int i = 0; i < 48; ++i) {
        const bool in = i % 2 == 0;
        const int diff = in ? 5 : (rangeType == 3 ? 9 : 0);
        const qint64 id = f->addParticipant({.id = 1 + i * 7, .name = QStringLiteral("P%1").arg(i), .diffNum = diff});
        if (in || rangeType == 0)
            inside << id;
    }
    f->db.db().commit();
    // Each abandoned Start is a committed entry; this test counts winners, not what survives a power cut.
    QVERIFY(f->exec(QStringLiteral("PRAGMA synchronous=OFF")));
    f->engine->queries().setProbeThreshold(probe ? 1 : 1 << 30);
    QVERIFY(f->engine->loadJx(prize, true));
    QCOMPARE(f->engine->batchSize(), 3);
    QHash<qint64, int> counts;
    const int starts = 600;
    for (int i = 0; i < starts; ++i) {
        f->engine->start();
        const QList<qint64> ids = f->drawnIds();
        QCOMPARE(ids.size(), 3);
        for (qint64 id : ids) {
            QVERIFY(inside.contains(id));
            ++counts[id];
        }
        f->engine->clear();
        f->stage.clear();
    }
    const double expected = double(starts) * 3 / inside.size();
    double statistic = 0;
    for (qint64 id : inside)
        statistic += std::pow(counts.value(id) - expected, 2) / expected;
    // Upper 0.01% point of chi-square (Wilson-Hilferty): 23 degrees of freedom 57.3, 47 degrees 92.0.
    const double limit = inside.size() == 24 ? 57.3 : 92.0;
    QVERIFY2(statistic < limit, qPrintable(QStringLiteral("chi-square %1").arg(statistic)));
    // The record replays every one of these Starts.
    QVERIFY(verifyBoth(exportRecord()).ok);
}

// The seal made in the background on its own connection gives the one-step seal's entry (time and
// commitment aside: the seed is fresh each time) and its digest: SHA-256 of the canonical lines of UserList
// in ID order, here with awkward values. A participant added while the list is read makes the reading
// stale: it is read again and the seal holds the addition. The compact copy exports the same rows.
void TestDrawRecord::backgroundSealMatchesTheOneStepSeal()
{
    f->addParticipants(300, [](int n) {
        return NewParticipant{.id = n * 2, .name = QStringLiteral("员工%1\t\\\n").arg(n), .diffNum = n % 7};
    });
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET UserPart = NULL WHERE ID = 2")));
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET DiffNum = 'x12' WHERE ID = 4")));
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET DiffNum = 2.5 WHERE ID = 6")));
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 2, 1);
    const auto todaysDigest = [this] {
        QSqlQuery rows(f->db.db());
        rows.exec(QStringLiteral("SELECT ID, UserName, UserPart, DiffNum, UserStatus, JxID FROM UserList ORDER BY ID"));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        while (rows.next())
            hash.addData(DrawRecord::canonicalLine({rows.value(0), rows.value(1), rows.value(2), rows.value(3),
                                                    rows.value(4), rows.value(5)}));
        return QString::fromLatin1(hash.result().toHex());
    };
    const auto sealEntry = [](MainDatabase& db) {
        QSqlQuery query(db.db());
        query.exec(QStringLiteral("SELECT Line, Hash FROM DrawRecord WHERE Seq = 1"));
        query.next();
        QJsonObject entry = QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
        const QString code = DrawRecord::sealCode(query.value(1).toString());
        entry.remove(QStringLiteral("time"));
        entry.remove(QStringLiteral("commitment"));
        return std::make_pair(entry, code);
    };

    DrawRecord& record = f->engine->record();
    ListSealer sealer(f->db, record);
    sealer.setBackgroundFrom(0);
    QSignalSpy done(&sealer, &ListSealer::finished);
    QVERIFY(sealer.start());
    f->addParticipant({.id = 1001, .name = QStringLiteral("迟到者")});
    QVERIFY(done.wait(30000));
    QVERIFY2(done.at(0).at(0).toBool(), qPrintable(done.at(0).at(1).toString()));
    std::optional<DrawRecord::Seal> seal;
    QVERIFY(record.seal(seal) && seal);
    QCOMPARE(seal->participants, 301);
    QCOMPARE(seal->listDigest, todaysDigest());
    const auto [background, code] = sealEntry(f->db);
    QCOMPARE(seal->code, code);

    // The same list sealed in one step, on a copy of the database without the seal.
    QTemporaryDir other;
    QVERIFY(f->exec(QStringLiteral("VACUUM INTO '%1'").arg(other.filePath(QLatin1String(MainDatabase::fileName)))));
    {
        MainDatabase copy;
        QVERIFY(copy.open(other.path() + QLatin1Char('/')));
        QSqlQuery clear(copy.db());
        QVERIFY(clear.exec(QStringLiteral("DELETE FROM DrawRecord")));
        QVERIFY(clear.exec(QStringLiteral("DELETE FROM DrawListPack")));
        DrawRecord oneStep(copy);
        QVERIFY(oneStep.ensureSealed());
        QCOMPARE(sealEntry(copy).first, background);
    }

    // Exported from the compact copy, the rows are the table's and both verifiers accept them.
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    const QString path = exportRecord();
    const Verdict verdict = verifyBoth(path);
    QVERIFY2(verdict.ok, qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    int rows = 0;
    while (!file.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        if (line.value(QStringLiteral("kind")).toString() != QLatin1String("row"))
            continue;
        const QJsonArray row = line.value(QStringLiteral("r")).toArray();
        if (row.at(0).toInteger() == 2)
            QVERIFY(row.at(2).isNull());
        if (row.at(0).toInteger() == 4)
            QCOMPARE(row.at(3).toString(), QStringLiteral("x12"));
        if (row.at(0).toInteger() == 6)
            QCOMPARE(row.at(3).toInteger(), 3);   // a real as canonicalLine() writes it
        ++rows;
    }
    QCOMPARE(rows, 301);
}

// The number of Starts is kept with the record (no scan of it at a Start), also for a home whose record
// was begun by an earlier version.
void TestDrawRecord::startsMadeKeptWithTheRecord()
{
    f->addParticipants(30);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 20, 10);
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    f->engine->start();
    f->engine->clear();
    f->drawBatch();
    DrawRecord& record = f->engine->record();
    qint64 starts = 0;
    QVERIFY(record.startsMade(starts));
    QCOMPARE(starts, 3);
    QVERIFY(f->exec(QStringLiteral("DROP TABLE DrawRecordTally")));
    QVERIFY(DrawRecord::ensure(f->db.db()));
    QVERIFY(record.startsMade(starts));
    QCOMPARE(starts, 3);
    f->engine->start();
    f->engine->clear();
    QVERIFY(record.startsMade(starts));
    QCOMPARE(starts, 4);
    QVERIFY(verifyBoth(exportRecord()).ok);
}

QTEST_GUILESS_MAIN(TestDrawRecord)
#include "tst_drawrecord.moc"
