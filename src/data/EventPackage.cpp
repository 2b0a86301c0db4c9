/*
 * Packs an event's home folder into a zip package and unpacks one in place of the current event.
 * exportEvent copies the live database with VACUUM INTO and streams it, with the other event
 * files, into a .part file while hashing each one. It then adds a manifest of paths, sizes and
 * SHA-256 digests, syncs the file and renames it. check validates a package's entries against its
 * manifest and the limits, then re-hashes every entry. importEvent runs check, unpacks into a
 * dot-named stage inside home verifying again, keeps the old event as a package and swaps the
 * top-level entries, undoing the moves on failure.
 */
#include "EventPackage.h"

#include "LiveJournal.h"

#include "DatabaseError.h"
#include "MainDatabaseCheck.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace EventPackage {

namespace {

// Files are read and written in 1 MiB pieces (1 << 20 = 1,048,576 bytes), so memory use stays
// bounded whatever a file's size.
constexpr qint64 chunkBytes = 1 << 20;
// Written into every manifest; check() requires both the format name and the version to match
// exactly.
const QString formatName = QStringLiteral("orvanta-event");
constexpr int formatVersion = 1;
// The instance lock is never packed and never moved aside during an import.
const QString lockFileName = QStringLiteral("orvanta-draw.lock");
// importEvent appends the current time as yyyyMMdd-HHmmss and .zip to this prefix to name the kept
// package.
const QString replacedPrefix = QStringLiteral("History/替换前的活动");

// Sets the message only when the caller asked for one and always returns false, so callers can
// write return fail(...).
bool fail(QString* errorText, const QString& why)
{
    if (errorText)
        *errorText = why;
    return false;
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString randomTag()
{
    // Formats a random 64-bit value in base 36 (at most 13 characters) for staging and trash
    // folder names.
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

void syncFile(const QString& path)
{
    // Flushes the file's data to disk through a fresh read-only descriptor; a failure to open or
    // sync is ignored.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool moveInto(const QString& from, const QString& to)
{
    // POSIX rename replaces an existing target in one step and fails instead of copying when the
    // two paths are on different file systems.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Already compressed pictures, sounds and films are stored as they are: deflating them costs time for nothing.
bool storedAsIs(const QString& path)
{
    // Matched against the lower-cased suffix, so PHOTO.JPG is stored as it is too.
    static const QStringList suffixes =
        QStringLiteral("jpg jpeg png gif webp mp3 mp4 m4a ogg avi wmv mov flv swf zip xlsx 7z rar").split(u' ');
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

// The files of the event, relative to home: everything but the live database (copied by SQLite instead),
// its journals, the instance lock, hidden top-level work folders, unfinished files and the packages of
// replaced events (a package would otherwise hold every earlier one).
QStringList eventFiles(const QString& home)
{
    // Compared against whole relative paths, so only these names at the top of home are skipped; a
    // file with the same name in a subfolder is still packed.
    static const QSet<QString> skipped{QString::fromLatin1(databaseName), QStringLiteral("orvanta.db-wal"),
                                       QStringLiteral("orvanta.db-shm"), QStringLiteral("orvanta.db-journal"),
                                       lockFileName, QString::fromLatin1(manifestName)};
    QStringList files;
    // home is resolved once so that each file's resolved path below can be compared with a plain
    // concatenation.
    const QString canonicalHome = QFileInfo(home).canonicalFilePath() + QLatin1Char('/');
    // NoSymLinks drops linked files. Hidden lets dot files in subfolders be packed; isSafePath
    // still drops any path that begins with a dot, which covers hidden top-level entries.
    QDirIterator it(home, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // home ends with a slash (exportEvent passes it through withSlash), so mid() leaves a path
        // such as Photos/a.jpg.
        const QString relative = it.filePath().mid(home.size());
        // isSafePath also rejects paths over 240 characters and paths containing control
        // characters, backslashes or colons, so such files are left out silently instead of
        // failing the export.
        if (skipped.contains(relative) || relative.endsWith(QStringLiteral(".part"))
            || relative.startsWith(replacedPrefix) || !isSafePath(relative))
            continue;
        // A file reached through a linked folder is not part of the event.
        const QString canonical = QFileInfo(it.filePath()).canonicalFilePath();
        if (canonical != canonicalHome + relative)
            continue;
        files.append(relative);
    }
    // Sorted so the entries and the manifest list files in a stable order.
    files.sort();
    return files;
}

bool snapshotDatabase(const QString& home, const QString& target, QString* errorText)
{
    // A uniquely named connection leaves the program's other connections untouched and lets
    // removeDatabase drop exactly this one.
    const QString connection = QStringLiteral("event-package-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool done = false;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(home + QLatin1String(databaseName));
        // Read-only with a 10 s busy timeout, because the program may be writing the same
        // database; VACUUM INTO reads one consistent state of it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        // Checked before opening, so a missing file gets its own message instead of a driver
        // error.
        if (!QFileInfo::exists(home + QLatin1String(databaseName))) {
            error = QStringLiteral("无法复制主数据库：找不到主数据库 %1").arg(home + QLatin1String(databaseName));
        } else if (!db.open()) {
            error = DatabaseError::describe(db.lastError(), QStringLiteral("复制主数据库"), db);
        } else {
            QSqlQuery query(db);
            // VACUUM INTO writes a complete copy through SQLite, including committed changes still
            // in the WAL. The scratch folder is new, so the target does not exist yet, which
            // VACUUM INTO requires.
            done = query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(target);
            done = done && query.exec();
            if (!done)
                error = DatabaseError::describe(query.lastError(), QStringLiteral("复制主数据库"), db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!done)
        return fail(errorText, error);
    return true;
}

// done accumulates across all entries, so progress is reported against the whole package's total.
// On success, file receives the path, the byte count actually read and the hex digest for the
// manifest.
bool writeEntry(QuaZip& zip, const QString& name, const QString& source, qint64& done, qint64 total,
                const Progress& progress, File& file, QString* errorText)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(errorText, QStringLiteral("无法读取文件 %1：%2").arg(source, in.errorString()));
    QuaZipNewInfo info(name, source);
    QuaZipFile out(&zip);
    const bool stored = storedAsIs(name);
    // Method 0 at level 0 stores the bytes as they are; everything else is deflated at the default
    // level.
    if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION))
        return fail(errorText, QStringLiteral("无法写入活动包（%1）").arg(zip.getZipError()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(chunkBytes);
        // An empty read with an error set is a read failure; an empty read without an error simply
        // lets atEnd end the loop.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(errorText, QStringLiteral("无法读取文件 %1：%2").arg(source, in.errorString()));
        hash.addData(chunk);
        // size counts the bytes actually read, not the size measured earlier, so a file that
        // changed since then is recorded as it was written.
        size += chunk.size();
        if (out.write(chunk) != chunk.size())
            return fail(errorText, QStringLiteral("无法写入活动包：%1").arg(out.errorString()));
        done += chunk.size();
        // A progress callback returning false cancels the export; exportEvent then removes the
        // partial package.
        if (progress && !progress(done, total))
            return fail(errorText, QStringLiteral("已取消。"));
    }
    out.close();
    // Zip errors can surface at close, when the entry's CRC and sizes are written.
    if (out.getZipError() != 0)
        return fail(errorText, QStringLiteral("无法写入活动包（%1）").arg(out.getZipError()));
    // toHex gives the 64 characters that check() requires of every sha256 value.
    file = {name, size, hash.result().toHex()};
    return true;
}

QByteArray manifestJson(const QList<File>& files, const QDateTime& created)
{
    QJsonArray list;
    for (const File& file : files)
        list.append(QJsonObject{{QStringLiteral("path"), file.path}, {QStringLiteral("size"), file.size}, {QStringLiteral("sha256"), QString::fromLatin1(file.sha256)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), formatName}, {QStringLiteral("version"), formatVersion},
                                     {QStringLiteral("created"), created.toString(Qt::ISODate)}, {QStringLiteral("files"), list}})
        .toJson(QJsonDocument::Indented);
}

// packed is the compressed size from the zip directory and size the uncompressed one. check()
// compares size with the manifest and uses packed for the compression-ratio limit.
struct EntryInfo {
    qint64 packed = 0;
    qint64 size = 0;
};

// Reads the current entry to its end, refusing more bytes than expected; checks its CRC and checksum.
// With target, the bytes go to that file.
bool readEntry(QuaZip& zip, const File& expected, const QString& target, QString* errorText)
{
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return fail(errorText, QStringLiteral("活动包中的文件 %1 无法读取。").arg(expected.path));
    QFile out(target);
    // An empty target means verify only: out is never opened and no bytes are written.
    if (!target.isEmpty() && !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(errorText, QStringLiteral("无法写入文件 %1：%2").arg(target, out.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    // A single buffer is reused for every read of this entry.
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    while (true) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0)
            return fail(errorText, QStringLiteral("活动包中的文件 %1 已损坏。").arg(expected.path));
        if (got == 0)
            break;
        size += got;
        // Checked after each chunk, so an entry that inflates beyond its manifest size stops
        // within one chunk instead of filling the disk.
        if (size > expected.size)
            return fail(errorText, QStringLiteral("活动包中的文件 %1 比清单所记的大，已拒绝。").arg(expected.path));
        hash.addData(QByteArrayView(chunk.constData(), got));
        if (!target.isEmpty() && out.write(chunk.constData(), got) != got)
            return fail(errorText, QStringLiteral("无法写入文件 %1：%2").arg(target, out.errorString()));
    }
    in.close();
    // A CRC mismatch is reported at close, once the whole entry has been read.
    if (in.getZipError() != 0)
        return fail(errorText, QStringLiteral("活动包中的文件 %1 已损坏（校验失败）。").arg(expected.path));
    // Both size and digest must match, so a truncated entry fails here as well.
    if (size != expected.size || hash.result().toHex() != expected.sha256)
        return fail(errorText, QStringLiteral("活动包中的文件 %1 的校验和不符，活动包已损坏或被修改。").arg(expected.path));
    if (!target.isEmpty()) {
        // Flushed and fsynced so the unpacked bytes are on disk before the swap renames them into
        // home.
        if (!out.flush())
            return fail(errorText, QStringLiteral("无法写入文件 %1：%2").arg(target, out.errorString()));
        ::fsync(out.handle());
    }
    return true;
}

} // namespace

// The name has one-second resolution, so two exports in the same second get the same default name.
QString defaultFileName(const QDateTime& now)
{
    return QStringLiteral("活动") + now.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".zip");
}

QString scratchFolderTemplate()
{
    // QTemporaryDir replaces XXXXXX with random characters; the process ID in the name shows which
    // instance created the folder.
    return QDir::tempPath() + QStringLiteral("/orvanta-draw-%1-XXXXXX").arg(QCoreApplication::applicationPid());
}

bool hasEvent(const QString& home)
{
    // A home counts as holding an event when either config.ini or the database exists; a home with
    // only other files counts as empty.
    const QString folder = withSlash(home);
    return QFileInfo::exists(folder + QStringLiteral("config.ini")) || QFileInfo::exists(folder + QLatin1String(databaseName));
}

bool isSafePath(const QString& path)
{
    // Limits the length to 240 characters; a leading '/' or '.' rules out absolute paths and
    // hidden top-level names, and a trailing '/' rules out folders.
    if (path.isEmpty() || path.size() > 240 || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('.'))
        || path.endsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        // Control characters, DEL, backslash and colon are refused, so a name cannot act as a
        // Windows separator or drive prefix.
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0x7f)
            return false;
    }
    for (const QString& part : path.split(QLatin1Char('/'))) {
        // Empty parts catch "a//b"; "." and ".." parts are refused so a path such as
        // Photos/../../x cannot leave or alias the folder.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool exportEvent(const QString& homeFolder, const QString& packagePath, QString* errorText, const Progress& progress)
{
    // Made absolute with a trailing slash, which the mid(home.size()) call in eventFiles relies
    // on.
    const QString home = withSlash(QFileInfo(homeFolder).absoluteFilePath());
    // The scratch folder, with its database copy, is removed when scratch goes out of scope.
    QTemporaryDir scratch(scratchFolderTemplate());
    if (!scratch.isValid())
        return fail(errorText, QStringLiteral("无法创建临时文件夹：%1").arg(scratch.errorString()));
    const QString snapshot = scratch.filePath(QLatin1String(databaseName));
    if (!snapshotDatabase(home, snapshot, errorText))
        return false;

    const QStringList files = eventFiles(home);
    // total is only an estimate for progress; files may change size before they are packed.
    qint64 total = QFileInfo(snapshot).size();
    for (const QString& file : files)
        total += QFileInfo(home + file).size();

    const QString folder = QFileInfo(packagePath).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(errorText, QStringLiteral("无法创建文件夹 %1").arg(folder));
    // Written under a .part name and renamed at the end, so packagePath never holds a half-written
    // package; a leftover .part from an earlier run is removed first.
    const QString partial = packagePath + QStringLiteral(".part");
    QFile::remove(partial);
    QList<File> written;
    bool ok = true;
    {
        QuaZip zip(partial);
        // UTF-8 entry names keep Chinese file names intact, and Zip64 allows entries and packages
        // over 4 GiB.
        zip.setUtf8Enabled(true);
        zip.setZip64Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) {
            ok = fail(errorText, QStringLiteral("无法创建活动包 %1").arg(packagePath));
        } else {
            qint64 done = 0;
            File entry;
            // The database copy goes in first, under the live database's name.
            ok = writeEntry(zip, QLatin1String(databaseName), snapshot, done, total, progress, entry, errorText);
            if (ok)
                written.append(entry);
            for (const QString& file : files) {
                if (!ok)
                    break;
                ok = writeEntry(zip, file, home + file, done, total, progress, entry, errorText);
                if (ok)
                    written.append(entry);
            }
            // The manifest is written last because it lists the digests of the entries already
            // written.
            if (ok) {
                QuaZipFile out(&zip);
                const QByteArray manifest = manifestJson(written, QDateTime::currentDateTime());
                ok = out.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(manifestName)))
                    && out.write(manifest) == manifest.size();
                out.close();
                ok = ok && out.getZipError() == 0;
                if (!ok)
                    fail(errorText, QStringLiteral("无法写入活动包 %1").arg(packagePath));
            }
            zip.close();
            // close() writes the central directory, so a full disk may show up only here.
            if (ok && zip.getZipError() != 0)
                ok = fail(errorText, QStringLiteral("无法写入活动包 %1（磁盘已满或无法写入）").arg(packagePath));
        }
    }
    if (ok) {
        // Synced before the rename, so after a crash packagePath holds either the old file or a
        // complete package.
        syncFile(partial);
        // When the rename fails, fail() sets the message and the || makes ok false.
        ok = moveInto(partial, packagePath) || fail(errorText, QStringLiteral("无法写入活动包 %1").arg(packagePath));
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}

// Validates a package without writing anything to disk. In order it checks entry names, types and
// count, then the manifest's format, paths, sizes and ratios against limits, then every entry's
// digest, then the database header. *manifest is set only after every check has passed.
bool check(const QString& packagePath, Manifest* manifest, QString* errorText, const Limits& limits,
           const Progress& progress)
{
    const QString shown = QFileInfo(packagePath).fileName();
    QuaZip zip(packagePath);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(errorText, QStringLiteral("无法打开活动包“%1”：它不是有效的活动包文件。").arg(shown));

    // Every entry: a safe name, no link, not encrypted, listed once.
    QHash<QString, EntryInfo> entries;
    qint64 manifestSize = -1;
    qint64 count = 0;
    QuaZipFileInfo64 info;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        // maxFiles + 1 leaves room for manifest.json; folder entries count toward the limit too.
        if (++count > limits.maxFiles + 1)
            return fail(errorText, QStringLiteral("活动包“%1”中的文件太多，已拒绝。").arg(shown));
        if (!zip.getCurrentFileInfo(&info))
            return fail(errorText, QStringLiteral("活动包“%1”已损坏。").arg(shown));
        // The upper 16 bits of externalAttr hold a Unix mode when one was recorded. 0170000 masks
        // its type: 0100000 is a regular file, 0040000 a folder, and 0 means no type.
        const quint32 type = (info.externalAttr >> 16) & 0170000;   // the Unix file type, when recorded
        if (info.isSymbolicLink() || (type != 0 && type != 0100000 && type != 0040000))
            return fail(errorText, QStringLiteral("活动包中含有链接“%1”，已拒绝。").arg(info.name));
        // A folder entry is skipped only when its path without the slash is safe; any other name
        // ending in '/' reaches isSafePath below and is refused.
        if (info.name.endsWith(QLatin1Char('/')) && isSafePath(info.name.chopped(1)))
            continue;   // a folder entry: folders are made from the files' paths
        if (info.name == QLatin1String(manifestName)) {
            manifestSize = qint64(info.uncompressedSize);
            continue;
        }
        if (!isSafePath(info.name))
            return fail(errorText, QStringLiteral("活动包中的路径“%1”不安全（不能是绝对路径，不能含有“..”），已拒绝。")
                                       .arg(info.name));
        // Bit 0 of the zip general-purpose flags marks an encrypted entry.
        if (info.flags & 1)
            return fail(errorText, QStringLiteral("活动包中的文件“%1”已加密，无法导入。").arg(info.name));
        if (entries.contains(info.name))
            return fail(errorText, QStringLiteral("活动包中的文件“%1”出现了两次，已拒绝。").arg(info.name));
        entries.insert(info.name, {qint64(info.compressedSize), qint64(info.uncompressedSize)});
    }
    // An iteration error fails here only when no entry was read; if iteration stopped early, the
    // manifest checks below refuse the package.
    if (zip.getZipError() != 0 && count == 0)
        return fail(errorText, QStringLiteral("活动包“%1”已损坏。").arg(shown));

    // The manifest: bounded, readable, of this format.
    if (manifestSize < 0)
        return fail(errorText, QStringLiteral("“%1”不是活动包：缺少清单 manifest.json。").arg(shown));
    if (manifestSize > limits.maxManifestBytes)
        return fail(errorText, QStringLiteral("活动包“%1”的清单太大，已拒绝。").arg(shown));
    QByteArray json;
    {
        zip.setCurrentFile(QString::fromLatin1(manifestName), QuaZip::csSensitive);
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly))
            return fail(errorText, QStringLiteral("活动包“%1”的清单无法读取。").arg(shown));
        // Reading one byte past the limit catches a manifest larger than the directory claimed.
        json = in.read(limits.maxManifestBytes + 1);
        in.close();
        if (json.size() > limits.maxManifestBytes || in.getZipError() != 0)
            return fail(errorText, QStringLiteral("活动包“%1”的清单已损坏。").arg(shown));
    }
    // Invalid JSON yields an empty object, which then fails the format check.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    if (root.value(QLatin1String("format")).toString() != formatName || root.value(QLatin1String("version")).toInt() != formatVersion)
        return fail(errorText, QStringLiteral("“%1”不是本程序能打开的活动包。").arg(shown));
    Manifest read;
    read.version = formatVersion;
    read.created = QDateTime::fromString(root.value(QLatin1String("created")).toString(), Qt::ISODate);
    QSet<QString> listed;
    for (const QJsonValue& value : root.value(QLatin1String("files")).toArray()) {
        const QJsonObject object = value.toObject();
        // A missing or non-numeric size becomes -1 and is refused below.
        File file{object.value(QLatin1String("path")).toString(), qint64(object.value(QLatin1String("size")).toDouble(-1)),
                  object.value(QLatin1String("sha256")).toString().toLatin1()};
        if (!isSafePath(file.path))
            return fail(errorText, QStringLiteral("活动包中的路径“%1”不安全（不能是绝对路径，不能含有“..”），已拒绝。")
                                       .arg(file.path));
        if (listed.contains(file.path) || !entries.contains(file.path))
            return fail(errorText, QStringLiteral("活动包“%1”与它的清单不符（%2）。").arg(shown, file.path));
        // sha256 must have 64 characters, the length of a hex SHA-256; its content is compared
        // only when the entry is read.
        if (file.size < 0 || file.size > limits.maxFileBytes || file.sha256.size() != 64)
            return fail(errorText, QStringLiteral("活动包中的文件“%1”大小超出限制，已拒绝。").arg(file.path));
        const EntryInfo entry = entries.value(file.path);
        if (entry.size != file.size)
            return fail(errorText, QStringLiteral("活动包中的文件“%1”与清单所记的大小不符，已拒绝。").arg(file.path));
        // Example: 100 MiB unpacked from 100 KiB packed gives a ratio of 1024, refused when above
        // maxRatio. A packed size of 0 counts as 1 to avoid dividing by zero.
        if (file.size > limits.ratioFloorBytes && file.size / qMax<qint64>(entry.packed, 1) > limits.maxRatio)
            return fail(errorText, QStringLiteral("活动包中的文件“%1”压缩比异常（可能是压缩炸弹），已拒绝。").arg(file.path));
        read.totalBytes += file.size;
        if (read.totalBytes > limits.maxTotalBytes)
            return fail(errorText, QStringLiteral("活动包“%1”解开后太大，已拒绝。").arg(shown));
        listed.insert(file.path);
        read.files.append(file);
    }
    // Every listed path is unique and present in entries, so equal counts mean no entry is left
    // unlisted.
    if (listed.size() != entries.size())
        return fail(errorText, QStringLiteral("活动包“%1”中有清单未列出的文件，已拒绝。").arg(shown));
    // The package must at least hold the database and config.ini, the files hasEvent looks for.
    if (!listed.contains(QLatin1String(databaseName)) || !listed.contains(QStringLiteral("config.ini")))
        return fail(errorText, QStringLiteral("活动包“%1”不完整：缺少主数据库或设置文件。").arg(shown));

    // Every checksum, the database's header.
    qint64 done = 0;
    // Reads every entry in full to verify its size and digest, discarding the bytes.
    for (const File& file : std::as_const(read.files)) {
        if (!zip.setCurrentFile(file.path, QuaZip::csSensitive))
            return fail(errorText, QStringLiteral("活动包中的文件“%1”无法读取。").arg(file.path));
        if (!readEntry(zip, file, {}, errorText))
            return false;
        done += file.size;
        if (progress && !progress(done, read.totalBytes))
            return fail(errorText, QStringLiteral("已取消。"));
    }
    {
        // 16 bytes: the SQLite header string including its trailing NUL.
        zip.setCurrentFile(QLatin1String(databaseName), QuaZip::csSensitive);
        QuaZipFile in(&zip);
        const QByteArray header = in.open(QIODevice::ReadOnly) ? in.read(16) : QByteArray();
        if (header != QByteArray("SQLite format 3\0", 16))
            return fail(errorText, QStringLiteral("活动包“%1”中的主数据库不是有效的数据库文件。").arg(shown));
    }
    if (manifest)
        *manifest = read;
    return true;
}

bool importEvent(const QString& packagePath, const QString& homeFolder, QString* errorText, QString* replacedPackage,
                 const Limits& limits, const Progress& progress)
{
    const QString home = withSlash(QFileInfo(homeFolder).absoluteFilePath());
    Manifest manifest;
    // check runs without a progress callback; only the unpacking below reports progress.
    if (!check(packagePath, &manifest, errorText, limits))
        return false;
    if (!QDir().mkpath(home))
        return fail(errorText, QStringLiteral("无法创建文件夹 %1").arg(home));
    const QStorageInfo storage(home);
    // Example: 1 GiB of files needs 2 GiB + 64 MiB (64 << 20) free. The test is skipped when the
    // free space cannot be determined.
    if (storage.isValid() && storage.bytesAvailable() >= 0
        && storage.bytesAvailable() < manifest.totalBytes * 2 + (qint64(64) << 20))
        return fail(errorText, QStringLiteral("文件夹 %1 所在的磁盘空间不足，无法导入活动。").arg(home));

    // Unpacked beside the event inside home (the same file system, so the last step only renames),
    // checking every checksum again as the bytes are written.
    const QString stage = home + QStringLiteral(".import-") + randomTag() + QLatin1Char('/');
    // Every failure after the stage exists goes through abandon, which removes the stage and
    // returns false with the message.
    const auto abandon = [&](const QString& why) {
        QDir(stage).removeRecursively();
        return fail(errorText, why);
    };
    if (!QDir().mkpath(stage))
        return fail(errorText, QStringLiteral("无法创建文件夹 %1").arg(stage));
    {
        QuaZip zip(packagePath);
        if (!zip.open(QuaZip::mdUnzip))
            return abandon(QStringLiteral("无法打开活动包。"));
        qint64 done = 0;
        for (const File& file : std::as_const(manifest.files)) {
            const QString target = stage + file.path;
            QString why;
            // Each file's parent folder is created here because folders come only from the files'
            // paths.
            if (!QDir().mkpath(QFileInfo(target).absolutePath()))
                return abandon(QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(target).absolutePath()));
            if (!zip.setCurrentFile(file.path, QuaZip::csSensitive) || !readEntry(zip, file, target, &why))
                return abandon(why.isEmpty() ? QStringLiteral("活动包中的文件“%1”无法读取。").arg(file.path) : why);
            done += file.size;
            if (progress && !progress(done, manifest.totalBytes))
                return abandon(QStringLiteral("已取消。"));
        }
    }
    // The unpacked database must open as the program will open it: checksums only say it was packed as it is.
    const QString databaseProblem = MainDatabaseCheck::checkFile(stage + QLatin1String(databaseName));
    if (!databaseProblem.isEmpty())
        return abandon(QStringLiteral("活动包中的主数据库已损坏，不能使用（%1），已拒绝。").arg(databaseProblem));
    // These folders are created even when the package had no files in them.
    for (const QString& folder : {QStringLiteral("skin"), QStringLiteral("Photos"), QStringLiteral("Music"),
                                  QStringLiteral("record"), QStringLiteral("History"), QStringLiteral("sys")})
        QDir().mkpath(stage + folder);

    // A live copy's journal beside the package brings the changes made after the package was written.
    QString journalError;
    if (!LiveJournal::replayBeside(packagePath, stage + QLatin1String(databaseName), &journalError))
        return abandon(journalError);

    // The event being replaced is kept as a package in the new event's History/.
    QString kept;
    if (hasEvent(home)) {
        // The kept package is written inside the stage, so the swap moves it into the new event's
        // History folder.
        kept = replacedPrefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".zip");
        QString why;
        // home still holds the old event at this point, so this packs the event being replaced.
        if (!exportEvent(home, stage + kept, &why))
            return abandon(QStringLiteral("无法保存当前活动，导入已取消：%1").arg(why));
    }

    // Swap: the old event's top-level entries move aside, the new ones move in; undone on any failure.
    const QString stageName = QDir(stage).dirName();
    // Named with a dot and placed inside home like the stage, so every move below is a rename on
    // one file system.
    const QString trash = home + QStringLiteral(".replaced-") + randomTag() + QLatin1Char('/');
    if (!QDir().mkpath(trash))
        return abandon(QStringLiteral("无法创建文件夹 %1").arg(trash));
    const QStringList old = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList movedOut;
    QStringList movedIn;
    // Moves the new entries back into the stage, then the old ones back from trash; abandon then
    // removes the stage.
    const auto undo = [&](const QString& why) {
        for (const QString& name : std::as_const(movedIn))
            moveInto(home + name, stage + name);
        for (const QString& name : std::as_const(movedOut))
            moveInto(trash + name, home + name);
        QDir(trash).removeRecursively();
        return abandon(why);
    };
    for (const QString& name : old) {
        // The lock stays in place; the stage and trash folders appear in the listing because they
        // already exist and must not be moved.
        if (name == lockFileName || name == stageName || name == QDir(trash).dirName())
            continue;
        if (!moveInto(home + name, trash + name))
            return undo(QStringLiteral("无法移动 %1，导入已取消，当前活动未改变。").arg(home + name));
        movedOut.append(name);
    }
    // The stage holds only unpacked content, so all of its top-level entries move into home.
    for (const QString& name : QDir(stage).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!moveInto(stage + name, home + name))
            return undo(QStringLiteral("无法移动 %1，导入已取消，当前活动未改变。").arg(stage + name));
        movedIn.append(name);
    }
    // The old event is deleted only after every move has succeeded.
    QDir(trash).removeRecursively();
    QDir(stage).removeRecursively();
    if (replacedPackage)
        *replacedPackage = kept.isEmpty() ? QString() : home + kept;
    return true;
}

} // namespace EventPackage
