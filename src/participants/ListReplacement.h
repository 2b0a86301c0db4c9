#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DialogService;
class MainDatabase;

// Replacing the whole participant list, the one way the bulk tools (Excel, text and photo imports, number
// generator) and the restore of an earlier list do it:
//  - confirm() asks before a list that holds participants is replaced;
//  - begin() writes, when results exist, the winners backup to History/ (as the reset of all results does)
//    and a restorable copy of the list (every column) to History/名单备份-<time>/名单.db; then it opens one
//    transaction and empties UserList. The new rows are inserted inside that transaction, and new photos
//    are written to newPhotoFolder(), not to Photos/;
//  - finish() commits, moves the old participant photos into the copy (History/名单备份-<time>/Photos/) and
//    the new ones into Photos/.
// Until finish() nothing but History/ has changed: a failure, abandon() or the process ending leaves the old
// list, its results and its photos exactly as they were.
class ListReplacement final
{
public:
    ListReplacement(MainDatabase& db, QString home);
    ~ListReplacement();   // abandons unless finished
    Q_DISABLE_COPY_MOVE(ListReplacement)

    // Asks before replacing a list that holds participants (question: the tool's own wording, else the
    // common one); true when the replacement may go on. A question is always asked when alwaysAsk is set.
    static bool confirm(DialogService& dialogs, MainDatabase& db, const QString& question = {}, bool alwaysAsk = false,
                        const QString& title = QStringLiteral("提示"));
    static qint64 participantCount(MainDatabase& db);

    bool begin(QString* errorText, const QDateTime& now = QDateTime::currentDateTime());
    bool isActive() const { return m_active; }
    // Where the new list's photos go until finish(); ends in "/".
    QString newPhotoFolder() const;
    bool finish(QString* errorText);
    // Rolls back and removes what begin() made; nothing once finished.
    void abandon();

    // The winners backup written by begin(), empty when there were no results.
    QString backupPath() const { return m_backupPath; }
    // The restorable copy of the replaced list, empty when the list was empty.
    QString copyFolder() const { return m_copyFolder; }
    qint64 replacedCount() const { return m_replacedCount; }
    // Things the operator should read after finish() (photos that could not be moved, ...).
    QStringList notes() const { return m_notes; }
    // The report lines of a finished replacement: the backup, the copy and how to restore it, the notes.
    QStringList reportLines() const;

    struct Copy {
        QString folder;     // ends in "/"
        QDateTime made;
        qint64 participants = 0;
        qint64 photos = 0;
    };
    // The restorable copies in History/, newest first.
    static QList<Copy> copies(const QString& home);
    // Puts a copy's list and photos back in place of the current list, which is itself copied first (so a
    // restore can be undone the same way). The copy stays as it is.
    static bool restore(MainDatabase& db, const QString& home, const QString& copyFolder, QString* errorText,
                        QString* newCopyFolder = nullptr);

    static QString copyDatabaseName() { return QStringLiteral("名单.db"); }

private:
    bool start(QString* errorText, const QDateTime& now, const QString& restoreFrom);
    bool moveFile(const QString& from, const QString& to);

    MainDatabase& m_db;
    QString m_home;
    QString m_backupPath;
    QString m_copyFolder;
    QString m_stagingFolder;
    QString m_attached;   // the schema a restored copy is attached as, empty when none
    qint64 m_replacedCount = 0;
    bool m_active = false;
    bool m_finished = false;
    QStringList m_notes;
};
