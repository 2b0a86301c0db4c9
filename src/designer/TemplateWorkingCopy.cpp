/*
 * Manages the files of one designer run. create() checks the template and copies it to the working
 * copy, and edits happen on that copy. save() copies the working copy back over the template, then
 * deletes the pictures queued by removeFileOnSave. close() either saves, or discards the pictures
 * added by addFile, then deletes the working copy. The added and removed lists hold full paths and
 * are emptied whenever a save or discard finishes. isChanged compares raw bytes first and then row
 * contents, and the factory restore replaces the template before the working copy.
 */
#include "TemplateWorkingCopy.h"

#include "CheckedFile.h"
#include "SharedHelpers.h"
#include "TemplateDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

// md5Of reads in 32 KiB blocks, so a large file is never loaded whole.
constexpr qint64 blockSize = 32768;

QString randomText(int length)
{
    static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(int(QRandomGenerator::global()->bounded(alphabet.size())));
    return text;
}

// The tables of a template file, row by row, as one digest: two files with the same rows give the same
// digest even when SQLite laid the pages out differently or counted its writes.
QByteArray contentDigest(const QString& path, bool* ok)
{
    *ok = false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A fresh connection name per call keeps this digest away from any open connection to the same
    // file.
    const QString connection = QStringLiteral("template-digest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Read-only, so taking a digest never writes to the file it measures.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery tables(db);
            QStringList names;
            // The schema text is hashed too, so a changed table definition counts, and name order
            // keeps the digest stable. A failed open or schema query leaves ok false.
            if (tables.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name"))) {
                *ok = true;
                while (tables.next()) {
                    names << tables.value(0).toString();
                    hash.addData(tables.value(1).toString().toUtf8());
                }
            }
            for (const QString& table : names) {
                QSqlQuery rows(db);
                rows.setForwardOnly(true);
                // Double quotes are doubled so any table name stays one quoted identifier.
                const QString quoted = QString(table).replace(QLatin1Char('"'), QLatin1String("\"\""));
                if (!rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted))) {
                    *ok = false;
                    break;
                }
                while (rows.next()) {
                    const QSqlRecord record = rows.record();
                    for (int i = 0; i < record.count(); ++i) {
                        const QVariant value = record.value(i);
                        // Each value is hashed as type id, ':', text and 0x1f, and each row ends
                        // in 0x1e. Thus "ab","c" differs from "a","bc", and integer 1 differs from
                        // text "1".
                        hash.addData(QByteArray::number(value.typeId()) + ':' + value.toString().toUtf8() + '\x1f');
                    }
                    hash.addData("\x1e");
                }
            }
            db.close();
        }
    }
    // The scope above has already destroyed the database object, which removeDatabase needs before
    // it drops the connection.
    QSqlDatabase::removeDatabase(connection);
    return hash.result();
}

bool insideFolder(const QString& path, const QString& folder)
{
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    // Only files directly in the folder count. cleanPath resolves "..", so "skin/sPhoto/../x.png"
    // and "skin/sPhoto/sub/x.png" are both outside.
    return file.startsWith(root) && !file.mid(root.size()).contains(QLatin1Char('/'));
}

}

TemplateWorkingCopy::TemplateWorkingCopy(const QString& home, const QString& templatePath)
    : m_home(home), m_templatePath(templatePath)
{
}

QString TemplateWorkingCopy::factoryPath() const
{
    return m_home + QStringLiteral("skin/bak/") + QFileInfo(m_templatePath).fileName();
}

bool TemplateWorkingCopy::checkTemplate(const QString& path, QString* errorText)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        *errorText = QStringLiteral("找不到模板文件“%1”。").arg(name);
        return false;
    }
    TemplateDatabase db;
    QString error;
    // When open gives no text, or opens but has no page row, a generic corrupt-file message is
    // used.
    if (!db.open(path, &error) || !db.background()) {
        *errorText = QStringLiteral("模板文件“%1”已损坏，无法打开。\n%2").arg(name, error.isEmpty() ? QStringLiteral("界面数据文件损坏!") : error);
        return false;
    }
    return true;
}

bool TemplateWorkingCopy::create(QString* errorText)
{
    if (!checkTemplate(m_templatePath, errorText))
        return false;
    // A new run starts with no files queued from an earlier one.
    m_added.clear();
    m_removed.clear();
    return replaceFile(m_templatePath, workingPath(), errorText);
}

bool TemplateWorkingCopy::workingCopyExists() const
{
    return QFileInfo(workingPath()).isFile();
}

QByteArray TemplateWorkingCopy::md5Of(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Md5);
    while (*ok && !file.atEnd())
        hash.addData(file.read(blockSize));
    return hash.result().toHex();
}

bool TemplateWorkingCopy::isChanged() const
{
    bool okA = false;
    bool okB = false;
    const QByteArray a = md5Of(m_templatePath, &okA);
    const QByteArray b = md5Of(workingPath(), &okB);
    // Unreadable files count as changed, so the user is asked rather than losing work.
    if (!okA || !okB)
        return true;
    if (a == b)
        return false;
    // SQLite rewrites its header on every write: a change undone by hand leaves other bytes, the same rows.
    const QByteArray rowsA = contentDigest(m_templatePath, &okA);
    const QByteArray rowsB = contentDigest(workingPath(), &okB);
    return !okA || !okB || rowsA != rowsB;
}

QString TemplateWorkingCopy::addFile(const QString& sourcePath, const QString& prefix, QString* errorText)
{
    // Only letters and digits of the extension are kept: the copy always stays inside skin/sPhoto/.
    QString extension;
    for (const QChar c : ExtensionOf(sourcePath).mid(1))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            extension += c;
    if (!extension.isEmpty())
        extension.prepend(QLatin1Char('.'));
    QDir().mkpath(photoFolder());
    QString relative;
    do {
        relative = QStringLiteral("skin/sPhoto/") + prefix + randomText(8) + extension;
    } while (QFileInfo::exists(m_home + relative));
    if (!replaceFile(sourcePath, m_home + relative, errorText))
        return {};
    // The full path is recorded so discardAdded can delete it if the run is not saved.
    m_added << m_home + relative;
    return relative;
}

void TemplateWorkingCopy::removeFileOnSave(const QString& relativePath)
{
    QString relative = relativePath;
    // Stored paths may use backslashes. A path is queued only if it names an existing file with a
    // dot and is not already listed.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = m_home + relative;
    if (relative.contains(QLatin1Char('.')) && QFileInfo(path).isFile() && !m_removed.contains(path))
        m_removed << path;
}

bool TemplateWorkingCopy::replaceFile(const QString& source, const QString& target, QString* errorText)
{
    // The new file is flushed to disk, checked and renamed over the target; anything short leaves the target
    // as it was.
    return CheckedFile::copy(source, target, errorText);
}

void TemplateWorkingCopy::deleteListed(const QStringList& files)
{
    for (const QString& path : files)
        if (path.contains(QLatin1Char('.')) && insideFolder(path, photoFolder()))
            RemoveFileInside(path, m_home);
}

bool TemplateWorkingCopy::save(QString* errorText)
{
    // The template is replaced first, so a failed save deletes no pictures.
    if (!replaceFile(workingPath(), m_templatePath, errorText))
        return false;
    deleteListed(m_removed);
    m_added.clear();
    m_removed.clear();
    return true;
}

void TemplateWorkingCopy::discardAdded()
{
    deleteListed(m_added);
    m_added.clear();
    // Queued deletions are also forgotten, because the unchanged template may still use those
    // files.
    m_removed.clear();
}

bool TemplateWorkingCopy::close(bool saveChanges, QString* errorText)
{
    bool ok = true;
    if (saveChanges)
        ok = save(errorText);
    else
        discardAdded();
    if (!ok)
        return false;   // the working copy stays: nothing of the run is lost
    m_added.clear();
    m_removed.clear();
    removeWorkingCopy();
    return true;
}

bool TemplateWorkingCopy::removeWorkingCopy()
{
    // The SQLite journal beside the working copy is removed too; the result is true when the copy
    // is already gone.
    QFile::remove(workingPath() + QStringLiteral("-journal"));
    return !QFileInfo::exists(workingPath()) || QFile::remove(workingPath());
}

bool TemplateWorkingCopy::factoryCopyExists() const
{
    return QFileInfo(factoryPath()).isFile();
}

bool TemplateWorkingCopy::restoreTemplateFromFactory(QString* errorText)
{
    // The factory copy is checked before it overwrites the template; restoreWorkingCopyFromFactory
    // copies it again without a check.
    if (!checkTemplate(factoryPath(), errorText))
        return false;
    return replaceFile(factoryPath(), m_templatePath, errorText);
}

bool TemplateWorkingCopy::restoreWorkingCopyFromFactory(QString* errorText)
{
    return replaceFile(factoryPath(), workingPath(), errorText);
}
