#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// An event carried to another laptop: one .zip file (活动打包) holding the whole home folder — a consistent
// copy of the main database taken while the program runs (VACUUM INTO), config.ini, skin/, Photos/, Music/,
// record/, History/, sys/ — with manifest.json listing every file's size and SHA-256.
//
// A package is checked completely before anything is written: the manifest, every entry's name (relative,
// inside the home, no "..", no absolute or Windows path, no link), the sizes (each file, the total, the
// ratio to the compressed size), and every file's checksum. Only then is it unpacked beside the home and
// moved into place; a replaced event is first kept as a package in History/.
namespace EventPackage {

struct Limits {
    qint64 maxFiles = 200000;
    qint64 maxFileBytes = qint64(4) << 30;      // one file
    qint64 maxTotalBytes = qint64(32) << 30;    // the whole event unpacked
    qint64 maxManifestBytes = qint64(64) << 20;
    qint64 maxRatio = 200;                      // unpacked : packed, for entries above ratioFloorBytes
    qint64 ratioFloorBytes = qint64(1) << 20;
};

struct File {
    QString path;        // relative to the home, "/"-separated
    qint64 size = 0;
    QByteArray sha256;   // hex
};

struct Manifest {
    int version = 0;
    QDateTime created;
    QList<File> files;
    qint64 totalBytes = 0;
};

// Told the bytes done and the bytes in all; answering false cancels (nothing is left behind).
using Progress = std::function<bool(qint64 done, qint64 total)>;

inline constexpr char manifestName[] = "manifest.json";
inline constexpr char databaseName[] = "orvanta.db";

// The scratch folder of an export in the system's temporary folder: "orvanta-draw-<process id>-XXXXXX", so
// that one left behind by a killed program can be told from one in use (LiveCopy::removeStaleScratchFolders).
QString scratchFolderTemplate();

// "活动" + yyyyMMdd-HHmmss + ".zip".
QString defaultFileName(const QDateTime& now);
// The home holds an event (config.ini or the main database).
bool hasEvent(const QString& home);

// Writes the event of home into packagePath; the file appears only once complete. False with a Chinese
// description. Safe while the program runs on home: the database is copied by SQLite, not as a file.
bool exportEvent(const QString& home, const QString& packagePath, QString* errorText, const Progress& progress = {});

// Checks packagePath completely (see above) without writing anything. False with a Chinese description.
bool check(const QString& packagePath, Manifest* manifest, QString* errorText, const Limits& limits = {},
           const Progress& progress = {});

// Opens packagePath in home: checks it, unpacks it into a folder inside home, keeps an event already in
// home as History/替换前的活动<time>.zip of the new event, then moves the new event into place. The
// instance lock file stays. False with a Chinese description; home is then unchanged.
bool importEvent(const QString& packagePath, const QString& home, QString* errorText, QString* replacedPackage = nullptr,
                 const Limits& limits = {}, const Progress& progress = {});

// The manifest-relative name is one the home may hold: relative, "/"-separated, no "." or ".." part, no
// backslash, colon or control character, not a hidden top-level name, at most 240 characters.
bool isSafePath(const QString& path);
}
