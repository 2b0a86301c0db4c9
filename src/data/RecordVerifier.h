#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Checks an exported draw record (DrawRecord::exportTo) without the home folder: the hash chain, the
// seals' digests against the list copies, each revealed seed against its commitment, every Start
// replayed from the sealed list to the same winners, and every list copy against the replayed results.
// Then lists where the evening deviated from the sealed plan. Reads the record line by line, twice
// (the chain and the seeds first, then the replay), never the database.
class RecordVerifier final
{
public:
    enum class Verdict {
        Passed,        // "核验通过": exit status 0
        Failed,        // "核验失败：...": exit status 1
        SeedPending,   // chain, seals and digests hold; Starts wait for the seed: exit status 3
    };
    struct Result {
        bool ok = false;   // Passed
        Verdict verdict = Verdict::Failed;
        // The seal, one line per entry worth telling, the verdict, then "与封存计划的差异" and its lines.
        QStringList lines;
        int exitStatus() const { return verdict == Verdict::Passed ? 0 : verdict == Verdict::SeedPending ? 3 : 1; }
    };
    static Result verifyFile(const QString& path);
    static Result verify(const QByteArray& text);
    // The device is read from its start twice; it must be seekable.
    static Result verifyDevice(QIODevice& device);
};
