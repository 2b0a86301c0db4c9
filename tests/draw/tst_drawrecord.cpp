#include "DrawInProgress.h"
#include "DrawRandom.h"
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
    void midEventExportHoldsNoSeed();
    void revealThenStartReseals();
    void resultChangedOutsideADrawFails_data();
    void resultChangedOutsideADrawFails();
    void deviationsFromTheSealedPlan_data();
    void deviationsFromTheSealedPlan();
    void unknownParticipantsInCancelOrForfeitFail_data();
    void unknownParticipantsInCancelOrForfeitFail();
    void knownAnswerVectors();
    void homeOfTheVersionWithOneUpdateTriggerIsUpgraded();

private:
    // Both verifiers' output on a record file; they must agree line for line.
    struct Verdict {
        bool ok = false;
        int status = 1;   // exit status: 0 passed, 1 failed, 3 the seed not public yet
        QStringList lines;
        QStringList deviations() const
        {
            const qsizetype at = lines.indexOf(QStringLiteral("与封存计划的差异："));
            return at < 0 ? QStringList() : lines.mid(at + 1);
        }
    };
    Verdict verifyBoth(const QString& path);
    // The record as exported; reveal: "公布种子" first.
    QString exportRecord(bool reveal = true);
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
    const int pyStatus = python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
    if (pyStatus != own.exitStatus() || (own.exitStatus() != 1 && pyLines != own.lines)) {
        qWarning("C++ verifier:\n%s\nPython verifier:\n%s\n%s", qPrintable(own.lines.join(QLatin1Char('\n'))),
                 qPrintable(pyLines.join(QLatin1Char('\n'))), python.readAllStandardError().constData());
        return {false, 1, {QStringLiteral("verifiers disagree")}};
    }
    return {own.ok, own.exitStatus(), own.lines};
}

QString TestDrawRecord::exportRecord(bool reveal)
{
    const QString path = f->home.file(QStringLiteral("record/公证记录.jsonl"));
    QString error;
    if ((reveal && !f->engine->record().reveal(&error)) || !f->engine->record().exportTo(path, &error))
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
    QVERIFY(verdict.lines.contains(QStringLiteral("核验通过")));
    QVERIFY(verdict.lines.first().startsWith(QStringLiteral("封存码 ") + seal->code));
    QVERIFY(verdict.lines.contains(QStringLiteral("公开随机数 20261231")));
    const QStringList starts = verdict.lines.filter(QStringLiteral("复算一致"));
    QCOMPARE(starts.size(), 7);
    QCOMPARE(starts.filter(QStringLiteral("放弃未记录")).size(), 1);
    QCOMPARE(verdict.lines.filter(QStringLiteral("封存后名单有变更，已重新记录")).size(), 1);   // the late participant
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
            QVERIFY2(!RecordVerifier::verifyFile(copies.last()).ok, qPrintable(QStringLiteral("byte %1 accepted: %2").arg(at).arg(QString::fromUtf8(changed.mid(at - 60, 120)))));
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

// Participants changed with the record's triggers out of the way: the program finds them missing at the
// next Start, records that and a full copy, which shows the results changed outside a draw.
void TestDrawRecord::listEditedBehindTheRecordIsRefused()
{
    f->addParticipants(30);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 3, 1);
    QVERIFY(f->engine->record().ensureSealed());
    QVERIFY(f->exec(QStringLiteral("DROP TRIGGER DrawRecord_UserUpdate")));
    QVERIFY(f->exec(QStringLiteral("DROP TRIGGER DrawRecord_ResultUpdate")));
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET UserStatus = 1 WHERE ID > 3")));
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    QList<qint64> drawn = f->engine->lastBatch();
    std::sort(drawn.begin(), drawn.end());
    QCOMPARE(drawn, (QList<qint64>{1, 2, 3}));
    const Verdict verdict = verifyBoth(exportRecord());
    QVERIFY(!verdict.ok);
    QVERIFY2(verdict.lines.last().contains(QStringLiteral("参与者 4 的中奖结果在抽奖之外被改动")),
             qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    QCOMPARE(verdict.lines.filter(QStringLiteral("记录触发器曾被删除（DrawRecord_ResultUpdate、DrawRecord_UserUpdate）")).size(), 1);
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
    QVERIFY(!record.declinePublicNumber(&error));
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
    for (const char* table : {"DrawRecord", "DrawSecret", "DrawListRow", "DrawChanged", "DrawResultChanged"})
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

// An export during the event holds no seed: nobody can compute a later Start from it. It verifies its
// chain, seals and digests and says the Starts wait for the seed (status 3); after "公布种子" it replays.
void TestDrawRecord::midEventExportHoldsNoSeed()
{
    f->addParticipants(40);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 6, 3);
    DrawRecord& record = f->engine->record();
    QVERIFY(record.ensureSealed());
    QVERIFY(record.setPublicNumber(QStringLiteral("31415")));
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    f->drawBatch();
    const QString seed = f->value(QStringLiteral("SELECT Seed FROM DrawSecret")).toString();
    QCOMPARE(seed.size(), 64);

    const QString path = exportRecord(false);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(!text.contains(seed.toLatin1()));
    QVERIFY(!text.contains("\"reveal\""));
    Verdict verdict = verifyBoth(path);
    QCOMPARE(verdict.status, 3);
    QVERIFY2(verdict.lines.contains(QStringLiteral("种子尚未公布，中奖结果将在公布种子后可复算")),
             qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    QCOMPARE(verdict.lines.filter(QStringLiteral("待公布种子后复算")).size(), 2);
    bool revealed = true;
    QVERIFY(record.isRevealed(revealed) && !revealed);

    verdict = verifyBoth(exportRecord(true));
    QCOMPARE(verdict.status, 0);
    QCOMPARE(verdict.lines.filter(QStringLiteral("复算一致")).size(), 2);
    QVERIFY(verdict.lines.contains(QStringLiteral("第5条：公布种子")));
    QVERIFY(record.isRevealed(revealed) && revealed);
}

// After the reveal the next Start seals again: a new seed and commitment chained to the old record, a new
// seal code, a new public number; the whole record replays with each seal's own seed.
void TestDrawRecord::revealThenStartReseals()
{
    f->addParticipants(40);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 9, 3);
    DrawRecord& record = f->engine->record();
    QVERIFY(record.ensureSealed());
    std::optional<DrawRecord::Seal> first;
    QVERIFY(record.seal(first) && first && !first->resealed);
    QVERIFY(record.declinePublicNumber());
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    QVERIFY(record.reveal());
    const QString firstSeed = f->value(QStringLiteral("SELECT Seed FROM DrawSecret")).toString();
    bool open = false;
    QVERIFY(record.publicNumberOpen(open) && open);
    QString error;
    QVERIFY(!record.setPublicNumber(QStringLiteral("5"), &error));   // the seal is closed

    QVERIFY(record.ensureSealed());   // what the draw screen does before asking for the number
    std::optional<DrawRecord::Seal> second;
    QVERIFY(record.seal(second) && second && second->resealed && !second->revealed);
    QVERIFY(second->code != first->code);
    QVERIFY(second->commitment != first->commitment);
    QVERIFY(f->value(QStringLiteral("SELECT Seed FROM DrawSecret")).toString() != firstSeed);
    QVERIFY(record.setPublicNumber(QStringLiteral("2027")));
    f->drawBatch();

    Verdict verdict = verifyBoth(exportRecord(false));
    QCOMPARE(verdict.status, 3);   // the first seal's Start replays, the second waits
    QCOMPARE(verdict.lines.filter(QStringLiteral("复算一致")).size(), 1);
    QVERIFY(verdict.lines.contains(QStringLiteral("第5条：公布种子后重新封存，封存码 ") + second->code));

    // A Start straight after a reveal seals again by itself.
    QVERIFY(record.reveal());
    f->drawBatch();
    verdict = verifyBoth(exportRecord(true));
    QVERIFY2(verdict.ok, qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    QCOMPARE(verdict.lines.filter(QStringLiteral("复算一致")).size(), 3);
    QVERIFY(verdict.lines.contains(QStringLiteral("公开随机数 2027")));
    QCOMPARE(verdict.deviations().filter(QStringLiteral("公布种子后重新封存")).size(), 2);
}

void TestDrawRecord::resultChangedOutsideADrawFails_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("triggers in place") << QStringLiteral("in place");
    QTest::newRow("then a forfeit") << QStringLiteral("forfeit");
    QTest::newRow("trigger dropped") << QStringLiteral("dropped");
    QTest::newRow("trigger dropped, program restarted") << QStringLiteral("restart");
}

// A top-prize result nobody drew, given to participant 5 by hand after a batch: whatever happens next, the
// record shows the change and both verifiers name the participant and the entry.
void TestDrawRecord::resultChangedOutsideADrawFails()
{
    QFETCH(QString, how);
    f->addParticipants(30);
    const qint64 prize = f->addPrize(QStringLiteral("一等奖"), 2, 1);
    const qint64 other = f->addPrize(QStringLiteral("二等奖"), 2, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    QList<qint64> spare;
    for (qint64 id = 1; id <= 30 && spare.size() < 2; ++id) {
        if (!f->engine->lastBatch().contains(id))
            spare << id;
    }
    const qint64 changed = spare.at(0);
    if (how != QLatin1String("in place") && how != QLatin1String("forfeit"))
        QVERIFY(f->exec(QStringLiteral("DROP TRIGGER DrawRecord_ResultUpdate")));
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET JxID = ?, UserStatus = 3 WHERE ID = ?"),
                    {QStringLiteral("|%1|").arg(other), changed}));
    if (how == QLatin1String("forfeit")) {
        // An operation recorded right after it (without catching up first) does not swallow the change.
        DrawRecord record(f->db);
        QVERIFY(ResultOperations::forfeit(f->db, {spare.at(1)}, nullptr,
                                          [&](QString* error) { return record.appendForfeit({spare.at(1)}, error); }));
    }
    if (how == QLatin1String("restart")) {
        f->engine.reset();
        f->db.close();
        QVERIFY(f->db.open(f->home.path()));
        f->engine = std::make_unique<DrawEngine>(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    }
    const Verdict verdict = verifyBoth(exportRecord());
    QCOMPARE(verdict.status, 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^核验失败：第\\d+条记录：参与者 %1 的中奖结果在抽奖之外被改动$").arg(changed))
                 .match(verdict.lines.last())
                 .hasMatch(),
             qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    if (how == QLatin1String("dropped") || how == QLatin1String("restart"))
        QCOMPARE(verdict.lines.filter(QStringLiteral("记录触发器曾被删除（DrawRecord_ResultUpdate）")).size(), 1);
    // The trigger is back.
    QVERIFY(f->value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'DrawRecord_ResultUpdate'")).toInt() == 1);
}

void TestDrawRecord::deviationsFromTheSealedPlan_data()
{
    QTest::addColumn<bool>("followed");
    QTest::newRow("the evening followed the seal") << true;
    QTest::newRow("order, 补奖, Clear, cancel") << false;
}

// "与封存计划的差异": nothing for an evening drawn as sealed (forfeit and its re-draw included); each step a
// steering operator could take, in the order of the section, for one that was not.
void TestDrawRecord::deviationsFromTheSealedPlan()
{
    QFETCH(bool, followed);
    f->addParticipants(60);
    const qint64 first = f->addPrize({.name = QStringLiteral("一等奖"), .winners = 4, .batches = 2, .order = 1});
    const qint64 second = f->addPrize({.name = QStringLiteral("二等奖"), .winners = 6, .batches = 2, .order = 2});
    DrawRecord& record = f->engine->record();
    QVERIFY(record.ensureSealed());
    QVERIFY(record.setPublicNumber(QStringLiteral("8")));
    if (followed) {
        QVERIFY(f->engine->loadJx(first, true));
        f->drawBatch();
        f->drawBatch();
        forfeit({f->engine->lastBatch().first()});
        QVERIFY(f->engine->loadJx(first, true));
        f->drawBatch();   // the forfeited place, as the plan has it
        QVERIFY(f->engine->loadJx(second, true));
        f->drawBatch();
        f->drawBatch();
        const Verdict verdict = verifyBoth(exportRecord());
        QVERIFY2(verdict.ok, qPrintable(verdict.lines.join(QLatin1Char('\n'))));
        QCOMPARE(verdict.lines.last(), QStringLiteral("与封存计划的差异：无"));
        return;
    }
    QVERIFY(f->engine->loadJx(second, true));
    f->drawBatch();                                   // out of order
    QVERIFY(f->exec(QStringLiteral("UPDATE JPList SET JXNum = 5 WHERE ID = ?"), {first}));   // 补奖 after the number
    QVERIFY(f->engine->loadJx(first, true));
    f->engine->start();
    const QList<qint64> cleared = f->drawnIds();
    f->engine->clear();                               // a Clear: its winners set aside
    f->drawBatch();
    f->dialogs.answerQuestion(true);
    const QList<qint64> cancelled = f->engine->lastBatch();
    f->engine->cancel();                              // a cancel
    f->checkIn(7);                                    // a check-in after the first Start
    f->drawBatch();
    const Verdict verdict = verifyBoth(exportRecord());
    QVERIFY2(verdict.ok, qPrintable(verdict.lines.join(QLatin1Char('\n'))));
    const QStringList deviations = verdict.deviations();
    const auto ids = [](const QList<qint64>& list) {
        QStringList text;
        for (qint64 id : list)
            text << QString::number(id);
        return text.join(QLatin1Char(','));
    };
    const QStringList expected = {
        QStringLiteral("第3条：第1次开始抽取奖项%1，封存的顺序应为奖项%2").arg(second).arg(first),
        QStringLiteral("第4条：公开随机数之后奖项有变更（补奖或修改奖项）：奖项%1「一等奖」名额 4→5").arg(first),
        QStringLiteral("第5条：第2次开始被清除，放下的中奖者：%1").arg(ids(cleared)),
        QStringLiteral("第7条：撤消奖项%1的中奖：%2").arg(first).arg(ids(cancelled)),
        QStringLiteral("第8条：开始抽奖后签到有变更（新签到 1 人，取消 0 人）"),
    };
    QCOMPARE(deviations.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(deviations.at(i), QStringLiteral("  ") + expected.at(i));
}

void TestDrawRecord::unknownParticipantsInCancelOrForfeitFail_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("cancel") << QStringLiteral("cancel");
    QTest::newRow("forfeit") << QStringLiteral("forfeit");
}

// An entry naming somebody the list never had is refused, not skipped.
void TestDrawRecord::unknownParticipantsInCancelOrForfeitFail()
{
    QFETCH(QString, kind);
    f->addParticipants(10);
    const qint64 prize = f->addPrize(QStringLiteral("奖"), 2, 1);
    QVERIFY(f->engine->loadJx(prize, true));
    f->drawBatch();
    DrawRecord record(f->db);
    const QList<qint64> ids{f->engine->lastBatch().first(), 999};
    QVERIFY(kind == QLatin1String("cancel") ? record.appendCancel(prize, ids) : record.appendForfeit(ids));
    const Verdict verdict = verifyBoth(exportRecord());
    QCOMPARE(verdict.status, 1);
    QVERIFY2(verdict.lines.last().endsWith(
                 (kind == QLatin1String("cancel") ? QStringLiteral("撤消") : QStringLiteral("弃奖"))
                 + QStringLiteral("的参与者 999 不在名单中")),
             qPrintable(verdict.lines.join(QLatin1Char('\n'))));
}

// The two worked vectors of docs/verifiable-draw.md (tests/draw/verify_record_vectors.py checks the same
// numbers in the independent verifier).
void TestDrawRecord::knownAnswerVectors()
{
    struct Vector {
        QByteArray seed;
        QString publicNumber;
        qint64 start;
        QByteArray key;
        QList<QByteArray> inList;
        QList<std::pair<qint64, int>> rows;   // ID, DiffNum
        int rangeType;
        int n1;
        int count;
        QList<qint64> winners;
    };
    QByteArray seed1;
    for (char b = 0; b < 32; ++b)
        seed1 += b;
    QList<std::pair<qint64, int>> rows1;
    QList<std::pair<qint64, int>> rows2;
    for (int i = 1; i <= 10; ++i) {
        rows1.append({i, 0});
        rows2.append({3 * i, i % 10});
    }
    const QList<Vector> vectors = {
        {seed1, QStringLiteral("20261231"), 1, "d8ad95ecc01eca86b0eae0b2c9420a3e7186a518ba436f1b8b0a4c288e30902b",
         {"52f74ed77ffef25c", "54859d5dff295f25", "faf829ef11500067"}, rows1, 0, 0, 3, {3, 2, 8}},
        {QCryptographicHash::hash("orvanta", QCryptographicHash::Sha256), QString(), 2,
         "546a64bf154ce6030f8584282f47519ae25a66a6e6196b30cce47dbd28da4347",
         {"0560ee5d912274d6", "88136d48349c4e85", "1433369973dbcf78"}, rows2, 1, 6, 5, {27, 24, 21, 18, 9}},
    };
    QCOMPARE(DrawRandom::commitment(seed1), QStringLiteral("630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd"));
    for (const Vector& v : vectors) {
        const QByteArray key = DrawRandom::startKey(v.seed, v.publicNumber, v.start);
        QCOMPARE(key.toHex(), v.key);
        DrawRandom::Stream stream(key, QStringLiteral("in/list"));
        for (const QByteArray& value : v.inList)
            QCOMPARE(QByteArray::number(stream.next64(), 16).rightJustified(16, '0'), value);
        const auto pool = [&](bool inside) {
            const auto meets = [&](qint64 id) {
                for (const auto& [rowId, diff] : v.rows) {
                    if (rowId == id)
                        return v.rangeType == 0 || (inside ? diff > v.n1 : diff <= v.n1);
                }
                return false;
            };
            DrawRandom::Pool p;
            p.probe = [meets](const QList<qint64>& probes, QList<qint64>& eligible) {
                for (qint64 id : probes) {
                    if (meets(id))
                        eligible << id;
                }
                return true;
            };
            p.list = [meets, &v](QList<qint64>& ids) {
                for (const auto& row : v.rows) {
                    if (meets(row.first))
                        ids << row.first;
                }
                return true;
            };
            return p;
        };
        const qint64 low = v.rows.first().first;
        const qint64 span = v.rows.last().first - low + 1;
        QList<qint64> chosen;
        QVERIFY(DrawRandom::choose(key, QStringLiteral("in"), low, span, DrawRecord::defaultProbeFrom, v.count, pool(true), chosen));
        if (v.rangeType != 0 && chosen.size() < v.count)
            QVERIFY(DrawRandom::choose(key, QStringLiteral("out"), low, span, DrawRecord::defaultProbeFrom,
                                       v.count - int(chosen.size()), pool(false), chosen));
        QCOMPARE(chosen, v.winners);
    }
}

// A home whose update trigger also watched the results (the version before the result log): it gets the
// pair of triggers without any note of a dropped one, and a result changed by hand is still caught.
void TestDrawRecord::homeOfTheVersionWithOneUpdateTriggerIsUpgraded()
{
    f->addParticipants(10);
    QVERIFY(f->engine->record().ensureSealed());
    QVERIFY(f->exec(QStringLiteral("DROP TRIGGER DrawRecord_UserUpdate")));
    QVERIFY(f->exec(QStringLiteral("DROP TRIGGER DrawRecord_ResultUpdate")));
    QVERIFY(f->exec(QStringLiteral(
        "CREATE TRIGGER DrawRecord_UserUpdate AFTER UPDATE OF ID, UserName, UserPart, DiffNum, JxID, UserStatus "
        "ON UserList WHEN EXISTS (SELECT 1 FROM DrawRecord) AND (OLD.JxID IS NOT NEW.JxID) "
        "BEGIN INSERT OR IGNORE INTO DrawChanged VALUES ('list'); END")));
    f->engine.reset();
    f->db.close();
    QVERIFY(f->db.open(f->home.path()));
    f->engine = std::make_unique<DrawEngine>(f->home.path(), f->db, f->settings, f->dialogs, f->stage);
    QVERIFY(!f->value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'DrawRecord_UserUpdate'")).toString().contains(
        QStringLiteral("JxID")));
    QCOMPARE(f->value(QStringLiteral("SELECT COUNT(*) FROM DrawChanged")).toInt(), 0);
    QVERIFY(f->exec(QStringLiteral("UPDATE UserList SET JxID = '|1|', UserStatus = 3 WHERE ID = 4")));
    const Verdict verdict = verifyBoth(exportRecord());
    QVERIFY(verdict.lines.filter(QStringLiteral("记录触发器")).isEmpty());
    QVERIFY(verdict.lines.last().endsWith(QStringLiteral("参与者 4 的中奖结果在抽奖之外被改动")));
}

QTEST_GUILESS_MAIN(TestDrawRecord)
#include "tst_drawrecord.moc"
