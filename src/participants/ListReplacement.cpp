/*
 * Replaces the whole UserList in one transaction while keeping a restorable copy of the old list
 * in History/. start backs up the winners when results exist, copies UserList into a database file
 * in a new copy folder, makes a staging folder for photos, opens the transaction and deletes every
 * row; for a restore it also inserts the copy's rows and stages its photos. finish commits, moves
 * the old photos into the copy (or removes them when there is no copy) and the staged photos into
 * Photos/. Every failure in start, a failed commit and the destructor call abandon, which rolls
 * back and removes the folders this object made; once finished it does nothing.
 */
#include "ListReplacement.h"

#include "DatabaseError.h"
#include "DialogService.h"
#include "MainDatabase.h"
#include "SharedHelpers.h"
#include "WinnersCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

const QString copyPrefix = QStringLiteral("名单备份-");
const QString stampFormat = QStringLiteral("yyyyMMdd-HHmmss");

bool hasResults(MainDatabase& db, QString* errorText)
{
    QSqlQuery query(db.db());
    // Statuses 1, 2 and 3, or any non-empty JxID, count as results; on a query error false comes
    // back with errorText set, so callers check the text.
    if (!query.exec(QStringLiteral("SELECT 1 FROM UserList WHERE UserStatus IN (1, 2, 3) "
                                   "OR (JxID IS NOT NULL AND JxID <> '') LIMIT 1"))) {
        *errorText = DatabaseError::describe(query.lastError(), QStringLiteral("读取名单"), db.db());
        return false;
    }
    return query.next();
}

QStringList columnsOf(MainDatabase& db, const QString& schema)
{
    QStringList columns;
    QSqlQuery query(db.db());
    // Column 1 of table_info is the column name; a failed query gives an empty list.
    if (query.exec(QStringLiteral("PRAGMA %1.table_info(UserList)").arg(schema))) {
        while (query.next())
            columns << query.value(1).toString();
    }
    return columns;
}

QString quoted(const QString& name)
{
    // Embedded quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A folder of History/ that does not exist yet: name, else name-2, name-3 ...
QString freshFolder(const QString& history, const QString& name)
{
    QString candidate = history + name;
    // Example: if name exists, name-2 is tried, then name-3, until a path is free; the result ends
    // in "/".
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = history + name + QStringLiteral("-%1").arg(n);
    return candidate + QLatin1Char('/');
}

}

ListReplacement::ListReplacement(MainDatabase& db, QString home)
    : m_db(db), m_home(std::move(home))
{
}

ListReplacement::~ListReplacement()
{
    abandon();
}

qint64 ListReplacement::participantCount(MainDatabase& db)
{
    QSqlQuery query(db.db());
    // A failed query counts as an empty list.
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM UserList")) && query.next() ? query.value(0).toLongLong() : 0;
}

bool ListReplacement::confirm(DialogService& dialogs, MainDatabase& db, const QString& question, bool alwaysAsk,
                              const QString& title)
{
    const qint64 existing = participantCount(db);
    // An empty list is replaced without a question unless alwaysAsk is set.
    if (existing == 0 && !alwaysAsk)
        return true;
    // The common wording tells of the copy; a tool's own question stays as that tool words it.
    const QString text = question.isEmpty()
        ? QStringLiteral("导入将完全替换原有的%1条名单，确认要继续么？\n（原有名单和照片将另存到History文件夹，替换后可以恢复。）").arg(existing)
        : question;
    return dialogs.question(DialogService::Icon::Question, title, text);
}

bool ListReplacement::begin(QString* errorText, const QDateTime& now)
{
    return start(errorText, now, {});
}

QString ListReplacement::newPhotoFolder() const
{
    return m_stagingFolder;
}

bool ListReplacement::start(QString* errorText, const QDateTime& now, const QString& restoreFrom)
{
    // Each failure in start goes through here, so folders made so far are removed and an open
    // transaction rolled back before returning.
    auto fail = [&](const QString& text) {
        if (errorText)
            *errorText = text;
        abandon();
        return false;
    };
    if (m_active)
        return fail(QStringLiteral("名单替换已在进行中。"));
    QString error;
    const bool results = hasResults(m_db, &error);
    if (!error.isEmpty())
        return fail(error);
    // The winners backup is made only when results exist; abandon does not delete it.
    if (results && !WinnersCsv::writeBackup(m_db, m_home, now, &error, &m_backupPath))
        return fail(QStringLiteral("中奖记录备份失败，原有名单未做任何改动。\n") + error);

    const QString history = m_home + QStringLiteral("History/");
    const QString stamp = now.toString(stampFormat);
    m_replacedCount = participantCount(m_db);
    QSqlQuery query(m_db.db());
    // An empty list gets no copy, so copyFolder() stays empty and no restore is offered.
    if (m_replacedCount > 0) {
        m_copyFolder = freshFolder(history, copyPrefix + stamp);
        if (!QDir().mkpath(m_copyFolder)) {
            m_copyFolder.clear();
            return fail(QStringLiteral("名单备份失败，原有名单未做任何改动。\n无法创建文件夹：") + history);
        }
        query.prepare(QStringLiteral("ATTACH DATABASE ? AS listcopy"));
        query.addBindValue(m_copyFolder + copyDatabaseName());
        bool copied = query.exec();
        if (copied) {
            // Creates the copy file's table with every column and row of the current list.
            copied = query.exec(QStringLiteral("CREATE TABLE listcopy.UserList AS SELECT * FROM main.UserList"));
            if (!copied)
                error = DatabaseError::describe(query.lastError(), QStringLiteral("备份名单"), m_copyFolder + copyDatabaseName());
            // Detached whether the copy worked or not; SQLite refuses ATTACH and DETACH inside a
            // transaction, so both attachments happen before transaction().
            QSqlQuery(m_db.db()).exec(QStringLiteral("DETACH DATABASE listcopy"));
        } else {
            error = DatabaseError::describe(query.lastError(), QStringLiteral("备份名单"), m_copyFolder + copyDatabaseName());
        }
        if (!copied)
            return fail(QStringLiteral("名单备份失败，原有名单未做任何改动。\n") + error);
    }
    // The staging folder is made for every replacement, since new photos are written there until
    // finish.
    m_stagingFolder = freshFolder(history, QStringLiteral(".新照片-") + stamp);
    if (!QDir().mkpath(m_stagingFolder)) {
        m_stagingFolder.clear();
        return fail(QStringLiteral("无法创建文件夹：") + history);
    }

    if (!restoreFrom.isEmpty()) {
        query.prepare(QStringLiteral("ATTACH DATABASE ? AS restored"));
        query.addBindValue(restoreFrom + copyDatabaseName());
        if (!query.exec())
            return fail(DatabaseError::describe(query.lastError(), QStringLiteral("读取名单备份"), restoreFrom + copyDatabaseName()));
        m_attached = QStringLiteral("restored");
    }
    if (!m_db.db().transaction())
        return fail(DatabaseError::describe(m_db.db().lastError(), QStringLiteral("替换名单"), m_db.db()));
    // Set as soon as the transaction opens, so any later failure rolls it back.
    m_active = true;
    if (!query.exec(QStringLiteral("DELETE FROM UserList")))
        return fail(DatabaseError::describe(query.lastError(), QStringLiteral("替换名单"), m_db.db()));

    if (!restoreFrom.isEmpty()) {
        // Only columns present in both tables are copied, matched case-insensitively; a copy
        // lacking ID is refused.
        const QStringList present = columnsOf(m_db, QStringLiteral("main"));
        QStringList shared;
        for (const QString& column : columnsOf(m_db, m_attached)) {
            if (present.contains(column, Qt::CaseInsensitive))
                shared << quoted(column);
        }
        if (!shared.contains(QStringLiteral("\"ID\""), Qt::CaseInsensitive))
            return fail(QStringLiteral("名单备份“%1”无法读取。").arg(restoreFrom));
        const QString columns = shared.join(QLatin1Char(','));
        if (!query.exec(QStringLiteral("INSERT INTO UserList (%1) SELECT %1 FROM restored.UserList").arg(columns)))
            return fail(DatabaseError::describe(query.lastError(), QStringLiteral("恢复名单"), m_db.db()));
        const QString photos = restoreFrom + QStringLiteral("Photos/");
        // The copy's photos are copied, not moved, so the copy stays usable; finish then moves
        // them into Photos/.
        for (const QString& file : ParticipantPhotoFiles(photos, m_home)) {
            if (!QFile::copy(file, m_stagingFolder + QFileInfo(file).fileName()))
                return fail(QStringLiteral("无法复制照片：") + file);
        }
    }
    return true;
}

bool ListReplacement::moveFile(const QString& from, const QString& to)
{
    // rename() and copy() never overwrite: a file that is in the way stays.
    if (QFile::rename(from, to))
        return true;
    // If the copy fails the source stays; false makes the callers count or list the file.
    return QFile::copy(from, to) && RemoveFileInside(from, m_home);
}

bool ListReplacement::finish(QString* errorText)
{
    if (!m_active)
        return false;
    // A failed commit abandons, so the old list, its photos and the new folders are as before
    // begin.
    if (!m_db.db().commit()) {
        if (errorText)
            *errorText = DatabaseError::describe(m_db.db().lastError(), QStringLiteral("保存新名单"), m_db.db());
        abandon();
        return false;
    }
    m_active = false;
    // From here on abandon and the destructor leave the copy and staging folders alone.
    m_finished = true;
    if (!m_attached.isEmpty()) {
        QSqlQuery(m_db.db()).exec(QStringLiteral("DETACH DATABASE ") + m_attached);
        m_attached.clear();
    }

    const QString photos = m_home + QStringLiteral("Photos/");
    bool outside = false;
    const QStringList old = ParticipantPhotoFiles(photos, m_home, &outside);
    // When the photo folder points outside home, old photos are neither moved nor removed.
    if (outside) {
        m_notes << QStringLiteral("照片文件夹“Photos”指向程序目录之外，其中原有的照片没有移动或删除。");
    } else if (!m_copyFolder.isEmpty()) {
        QDir().mkpath(m_copyFolder + QStringLiteral("Photos"));
        qint64 kept = 0;
        for (const QString& file : old) {
            if (!moveFile(file, m_copyFolder + QStringLiteral("Photos/") + QFileInfo(file).fileName()))
                ++kept;
        }
        if (kept > 0)
            m_notes << QStringLiteral("有%1张原有照片无法移入备份，仍留在Photos文件夹中。").arg(kept);
    } else {
        // No copy folder (the replaced list was empty): leftover photo files are removed.
        for (const QString& file : old)
            RemoveFileInside(file, m_home);
    }

    // Files that could not be placed keep the staging folder and are named in the notes; otherwise
    // it is removed.
    const QStringList staged = QDir(m_stagingFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    if (!staged.isEmpty()) {
        QDir().mkpath(photos);
        QStringList notPlaced;
        for (const QString& name : staged) {
            if (!moveFile(m_stagingFolder + name, photos + name))
                notPlaced << name;
        }
        if (!notPlaced.isEmpty())
            m_notes << QStringLiteral("以下照片未能放入Photos文件夹（同名文件已存在或无法写入），保留在%1：%2")
                           .arg(m_stagingFolder, notPlaced.join(QStringLiteral("、")));
        else
            QDir(m_stagingFolder).removeRecursively();
    } else {
        // rmdir removes only an empty folder.
        QDir().rmdir(m_stagingFolder);
    }
    // Cleared so newPhotoFolder() is empty after finish.
    m_stagingFolder.clear();
    return true;
}

void ListReplacement::abandon()
{
    // After finish the copy is the only way back, so nothing is removed.
    if (m_finished)
        return;
    if (m_active) {
        m_db.db().rollback();
        m_active = false;
    }
    if (!m_attached.isEmpty()) {
        QSqlQuery(m_db.db()).exec(QStringLiteral("DETACH DATABASE ") + m_attached);
        m_attached.clear();
    }
    // Only folders this replacement made, and only while they are of no use: the list they copy is still there.
    if (!m_stagingFolder.isEmpty()) {
        QDir(m_stagingFolder).removeRecursively();
        m_stagingFolder.clear();
    }
    if (!m_copyFolder.isEmpty()) {
        QDir(m_copyFolder).removeRecursively();
        m_copyFolder.clear();
    }
}

QStringList ListReplacement::reportLines() const
{
    QStringList lines;
    if (!m_backupPath.isEmpty())
        lines << QStringLiteral("原有中奖记录已备份至：") + m_backupPath;
    if (!m_copyFolder.isEmpty())
        lines << QStringLiteral("原有%1条名单及照片已另存至：%2").arg(m_replacedCount).arg(m_copyFolder)
              << QStringLiteral("如需恢复，请点“恢复原名单”。");
    lines << m_notes;
    return lines;
}

QList<ListReplacement::Copy> ListReplacement::copies(const QString& home)
{
    QList<Copy> found;
    const QDir history(home + QStringLiteral("History"));
    const QStringList folders = history.entryList({copyPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                  QDir::Name | QDir::Reversed);
    // A unique connection name keeps this read-only connection apart from others.
    const QString connection = QStringLiteral("listcopy-") + QUuid::createUuid().toString(QUuid::Id128);
    for (const QString& name : folders) {
        Copy copy;
        copy.folder = history.absoluteFilePath(name) + QLatin1Char('/');
        const QString file = copy.folder + copyDatabaseName();
        if (!QFileInfo(file).isFile())
            continue;
        // The stamp part is exactly as long as the format; a name that does not parse gives an
        // invalid time.
        copy.made = QDateTime::fromString(name.mid(copyPrefix.size(), stampFormat.size()), stampFormat);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("SELECT COUNT(*) FROM UserList")) && query.next())
                    copy.participants = query.value(0).toLongLong();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        copy.photos = QDir(copy.folder + QStringLiteral("Photos")).entryList(QDir::Files).size();
        found << copy;
    }
    return found;
}

bool ListReplacement::restore(MainDatabase& db, const QString& home, const QString& copyFolder, QString* errorText,
                              QString* newCopyFolder)
{
    QString folder = copyFolder;
    // Normalised so the database and photo paths can be appended directly.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!QFileInfo(folder + copyDatabaseName()).isFile()) {
        if (errorText)
            *errorText = QStringLiteral("找不到名单备份：") + folder;
        return false;
    }
    ListReplacement replacement(db, home);
    // start copies the current list first, so newCopyFolder can undo this restore; if either step
    // fails, it has already abandoned.
    if (!replacement.start(errorText, QDateTime::currentDateTime(), folder) || !replacement.finish(errorText))
        return false;
    if (newCopyFolder)
        *newCopyFolder = replacement.copyFolder();
    return true;
}
