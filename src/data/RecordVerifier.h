#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks an exported draw record (DrawRecord::exportTo) without the home folder: the hash chain, the
// seal's digests against the list copies, the revealed seed against its commitment, and every Start
// replayed from the sealed list to the same winners. Reads the record, never the database.
class RecordVerifier final
{
public:
    struct Result {
        bool ok = false;
        QStringList lines;   // one per batch, then "核验通过" or the first failing entry and why
    };
    static Result verifyFile(const QString& path);
    static Result verify(const QByteArray& text);
};
