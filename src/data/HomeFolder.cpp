/*
 * Finds the home folder and fills it with a default tree taken from the Qt resources. Plain files
 * are copied, and the .sql scripts are grouped by the database they build. Each database is built
 * in a side file and then renamed into place. locate chooses the folder. ensureFilled treats
 * config.ini as the mark of a filled home and otherwise calls writeDefaults, which writes
 * config.ini last so an interrupted fill is simply redone. Files and databases that already exist
 * are left as they are.
 */
#include "HomeFolder.h"

#include "CheckedFile.h"
#include "MainDatabase.h"
#include "SqlScript.h"

#include <QAtomicInteger>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>

namespace HomeFolder {

namespace {

const QString resourceRoot = QStringLiteral(":/defaulthome/");
const QString settingsFileName = QStringLiteral("config.ini");
const QString sqlSuffix = QStringLiteral(".sql");

// mkpath creates missing parents too, so the order of this list does not matter.
const QStringList folders = {QStringLiteral("Photos"),   QStringLiteral("Music"),       QStringLiteral("record"),
                             QStringLiteral("History"),  QStringLiteral("skin"),        QStringLiteral("skin/bak"),
                             QStringLiteral("skin/sPhoto"), QStringLiteral("skin/src"), QStringLiteral("sys")};

// Gives each build its own SQLite connection name, so overlapping builds on different threads
// never share or reuse one.
QAtomicInteger<quint64> builderCounter;

// Adds a slash only when missing, so "a" and "a/" both give "a/".
QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Always returns false, so callers can write "return fail(...)"; a null errorText is allowed.
bool fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

// Every file of the default tree, by path relative to its root.
QStringList resourceFiles()
{
    QStringList files;
    QDirIterator it(resourceRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(resourceRoot.size());
    files.sort();
    return files;
}

QByteArray resourceBytes(const QString& relative)
{
    QFile file(resourceRoot + relative);
    // An unreadable resource yields empty bytes, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What keeps a file from being written, in words the operator can act on, with the system's text after it.
QString writeProblem(const QString& what, const QString& path, const QString& detail)
{
    // Checks run in order: read-only volume, then under 1 MiB free, then an unwritable folder.
    // Otherwise the generic reason is used.
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    QString reason = QStringLiteral("无法写入");
    if (storage.isValid() && storage.isReadOnly())
        reason = QStringLiteral("磁盘是只读的");
    else if (storage.isValid() && storage.bytesAvailable() < 1024 * 1024)
        reason = QStringLiteral("磁盘已满");
    else if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        reason = QStringLiteral("文件夹是只读的，或没有写入的权限");
    return QStringLiteral("无法创建%1“%2”：%3。\n\n详细信息：%4").arg(what, path, reason, detail);
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* errorText)
{
    return CheckedFile::write(path, bytes, errorText);
}

// Builds the database target from its scripts in a side file, then moves it into place, so a target
// that exists is always complete.
bool buildDatabase(const QString& target, bool mainDatabase, const QStringList& scripts, QString* errorText)
{
    // Removes side files left by an interrupted build, so the scripts start on an empty database.
    const QString building = target + QLatin1String(".building");
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(building + QLatin1String(suffix));

    const QString connectionName = QStringLiteral("orvanta_home_builder_%1").arg(builderCounter.fetchAndAddRelaxed(1));
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(building);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery pragma(db);
            // The main database keeps its write-ahead log; templates are copied whole as files.
            const QString journal = mainDatabase ? QStringLiteral("WAL") : QStringLiteral("DELETE");
            if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=") + journal))
                problem = pragma.lastError().text();
            pragma.finish();
            for (const QString& script : scripts) {
                if (!problem.isEmpty())
                    break;
                QString scriptError;
                if (!SqlScript::run(db, QString::fromUtf8(resourceBytes(script)), &scriptError))
                    problem = QStringLiteral("%1: %2").arg(script, scriptError);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    // Clears the journal files so that only the single building file is renamed.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(building + QLatin1String(suffix));

    // The rename runs only on success; writeDefaults calls this only when the target is absent.
    if (problem.isEmpty() && !QFile::rename(building, target))
        problem = QStringLiteral("rename %1 failed").arg(building);
    if (!problem.isEmpty()) {
        // Deletes a failed build, so no partial database is left behind.
        QFile::remove(building);
        return fail(errorText, writeProblem(QStringLiteral("数据库"), target, problem));
    }
    return true;
}

} // namespace

QString locate(const QStringList& arguments, const QString& executableFolder)
{
    // The first non-empty --home wins. For example, "--home=D:\ev" gives "D:/ev/" after slashes
    // are converted, the path is made absolute and cleaned, and a slash is appended. A trailing
    // "--home" with no value is skipped.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        QString dir;
        if (argument == QLatin1String("--home") && i + 1 < arguments.size())
            dir = arguments.at(i + 1);
        else if (argument.startsWith(QLatin1String("--home=")))
            dir = argument.mid(7);
        if (!dir.isEmpty())
            return withSlash(QDir::cleanPath(QDir(toFileSystemPath(dir)).absolutePath()));
    }
    // The executable's folder is used only when it already holds config.ini.
    if (!executableFolder.isEmpty() && QFileInfo(withSlash(executableFolder) + settingsFileName).isFile())
        return withSlash(QDir::cleanPath(QDir(executableFolder).absolutePath()));
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

bool ensureFilled(const QString& folder, QString* errorText)
{
    if (QFileInfo(withSlash(folder) + settingsFileName).isFile())
        return true;
    return writeDefaults(folder, errorText);
}

bool writeDefaults(const QString& folder, QString* errorText)
{
    const QString home = withSlash(folder);
    QDir dir;
    for (const QString& sub : folders) {
        if (!dir.mkpath(home + sub))
            return fail(errorText, writeProblem(QStringLiteral("文件夹"), home + sub, QStringLiteral("mkdir")));
    }

    const QStringList files = resourceFiles();
    QStringList scripts;
    QStringList plainFiles;
    for (const QString& file : files)
        (file.endsWith(sqlSuffix) ? scripts : plainFiles) << file;

    // "X.sql" creates the database X; "X.name.sql" runs into X after "X.sql".
    QMap<QString, QStringList> databases;
    for (const QString& script : scripts) {
        const QString stem = script.chopped(sqlSuffix.size());
        QString target = stem;
        // The grouping goes from the last dot backwards. For "orvanta.db.seed.sql" the stem is
        // "orvanta.db.seed". If "orvanta.db.sql" exists, the target is "orvanta.db". If not,
        // "orvanta.sql" is tried. With no match, the script builds its own stem. dot > 0 skips a
        // leading dot.
        for (qsizetype dot = stem.lastIndexOf(QLatin1Char('.')); dot > 0; dot = stem.lastIndexOf(QLatin1Char('.'), dot - 1)) {
            if (scripts.contains(stem.left(dot) + sqlSuffix)) {
                target = stem.left(dot);
                break;
            }
        }
        databases[target] << script;
    }
    for (auto it = databases.begin(); it != databases.end(); ++it) {
        // The target's own script is always in the list. Removing it and putting it back at the
        // front makes it run first, and only once.
        QStringList& list = it.value();
        const QString base = it.key() + sqlSuffix;
        list.removeAll(base);
        list.prepend(base);
    }

    // Files already there are kept: filling a folder never overwrites an event's data. config.ini comes
    // last because its presence marks a filled home.
    for (const QString& file : plainFiles) {
        // config.ini is held back here and written last.
        if (file == settingsFileName || QFileInfo::exists(home + file))
            continue;
        const QString parent = QFileInfo(home + file).absolutePath();
        if (!dir.mkpath(parent))
            return fail(errorText, writeProblem(QStringLiteral("文件夹"), parent, QStringLiteral("mkdir")));
        if (!writeFile(home + file, resourceBytes(file), errorText))
            return false;
    }
    for (auto it = databases.cbegin(); it != databases.cend(); ++it) {
        const QString target = home + it.key();
        if (QFileInfo::exists(target))
            continue;
        if (!dir.mkpath(QFileInfo(target).absolutePath()))
            return fail(errorText, writeProblem(QStringLiteral("文件夹"), QFileInfo(target).absolutePath(),
                                                QStringLiteral("mkdir")));
        // Only the main database gets WAL journaling.
        if (!buildDatabase(target, it.key() == QLatin1String(MainDatabase::fileName), it.value(), errorText))
            return false;
    }
    // config.ini is written only if the resources contain one.
    if (plainFiles.contains(settingsFileName) && !QFileInfo::exists(home + settingsFileName))
        return writeFile(home + settingsFileName, resourceBytes(settingsFileName), errorText);
    return true;
}

QString toFileSystemPath(const QString& storedPath)
{
    // Only backslashes change: "C:\a\b" becomes "C:/a/b".
    QString path = storedPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

} // namespace HomeFolder
