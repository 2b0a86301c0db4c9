#pragma once

#include <QString>
#include <QStringList>

// The files of one designer run: the template skin/NAME.jsk, its working copy skin/sdb.tmp, the factory
// copy skin/bak/NAME.jsk and the pictures copied into skin/sPhoto/ meanwhile. No widgets: the designer
// window and the restore window call it, tests drive it directly.
class TemplateWorkingCopy final
{
public:
    // home ends in "/"; templatePath is the full path of the template file.
    TemplateWorkingCopy(const QString& home, const QString& templatePath);

    QString home() const { return m_home; }
    QString templatePath() const { return m_templatePath; }
    QString workingPath() const { return m_home + QStringLiteral("skin/sdb.tmp"); }
    QString factoryPath() const;
    QString photoFolder() const { return m_home + QStringLiteral("skin/sPhoto/"); }

    // The template must open as a template database with a page row; otherwise errorText names the file
    // and says what is wrong.
    static bool checkTemplate(const QString& path, QString* errorText);
    // Copies the template to the working copy (written beside and renamed into place).
    bool create(QString* errorText);
    bool workingCopyExists() const;

    // Change test: true when the working copy differs from the template. A missing file counts as a change,
    // so the user is still asked before anything is lost.
    bool isChanged() const;

    // Copies a chosen picture or animation into skin/sPhoto/ as prefix + 8 random characters + its extension
    // and remembers it as added. Returns the path relative to the home ("skin/sPhoto/img1a2b3c4d.png").
    QString addFile(const QString& sourcePath, const QString& prefix, QString* errorText);
    // An element whose file is to be deleted when the design is saved.
    void removeFileOnSave(const QString& relativePath);
    QStringList addedFiles() const { return m_added; }
    QStringList removedFiles() const { return m_removed; }

    // Copies the working copy over the template: written beside, flushed to disk and renamed, so a failure
    // leaves the old template whole. Then deletes the files of deleted elements and empties both lists.
    bool save(QString* errorText);
    // Deletes the files added during the run and empties both lists.
    void discardAdded();
    // Close of the designer: save or discard, then the working copy is deleted.
    bool close(bool saveChanges, QString* errorText);
    bool removeWorkingCopy();

    // Factory restore, one step at a time (the restore window ticks them): the factory copy replaces
    // the template, then becomes the new working copy. False when there is no usable factory copy.
    bool factoryCopyExists() const;
    bool restoreTemplateFromFactory(QString* errorText);
    bool restoreWorkingCopyFromFactory(QString* errorText);

    // Writes source to target through a file beside target that is flushed and renamed over it.
    static bool replaceFile(const QString& source, const QString& target, QString* errorText);
    static QByteArray md5Of(const QString& path, bool* ok);

private:
    // Deletes listed files that lie inside skin/sPhoto/; other paths are left alone.
    void deleteListed(const QStringList& files);

    QString m_home;
    QString m_templatePath;
    QStringList m_added;     // full paths
    QStringList m_removed;   // full paths
};
