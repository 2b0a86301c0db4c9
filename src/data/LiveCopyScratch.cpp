/*
 * Finds scratch folders left in the temporary folder by an export whose process is gone, and
 * deletes them. A name carrying a process ID is stale once that process no longer exists. A name
 * without one is stale after an hour without changes. Either way, a folder is deleted only if it
 * holds database files and nothing else.
 */
#include "LiveCopyScratch.h"

#include "EventPackage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/types.h>

namespace LiveCopyScratch {

int removeStale(const QString& tempFolder)
{
    static const QRegularExpression owned(QStringLiteral("^orvanta-draw-(\\d+)-[A-Za-z0-9]{6}$"));
    static const QRegularExpression unnamed(QStringLiteral("^orvanta-draw-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QFileInfoList folders = QDir(tempFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& folder : folders) {
        // Symbolic links are skipped, so the recursive removal never reaches through one into
        // another folder.
        if (folder.isSymLink())
            continue;
        const QRegularExpressionMatch match = owned.match(folder.fileName());
        bool stale = false;
        if (match.hasMatch()) {
            const qint64 pid = match.captured(1).toLongLong();
            // kill with signal 0 only probes the process: ESRCH means no such process, while EPERM
            // means it exists under another user and the folder is kept. The range check keeps 0
            // and out-of-range numbers away from kill.
            stale = pid > 0 && pid <= INT_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        } else if (unnamed.match(folder.fileName()).hasMatch()) {
            stale = folder.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        }
        if (!stale)
            continue;
        // Only a database copy inside: anything else is not an export's scratch folder.
        const QFileInfoList entries = QDir(folder.filePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // An empty folder passes too, since all_of over no entries is true.
        const bool onlyDatabase = std::all_of(entries.cbegin(), entries.cend(), [](const QFileInfo& entry) {
            return entry.isFile() && !entry.isSymLink() && entry.fileName().startsWith(QLatin1String(EventPackage::databaseName));
        });
        if (onlyDatabase && QDir(folder.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace LiveCopyScratch
