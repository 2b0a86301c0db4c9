#pragma once

#include <QObject>
#include <QString>

class QThread;

// 实时备份: after each change of the results the whole event is written again as one package into a second
// folder (a USB stick), in the background. A request while a refresh runs is kept as one more refresh, so
// many requests give at most two exports and the last one sees every change. The package keeps a fixed
// name and is replaced in one rename (EventPackage writes a ".part" file, syncs it, then renames it), so the
// folder always holds a whole package. A failure is told once per kind until the next success.
class LiveCopy final : public QObject
{
    Q_OBJECT
public:
    enum class Failure { None, MissingFolder, NotWritable, Full, Other };

    explicit LiveCopy(const QString& home, QObject* parent = nullptr);
    ~LiveCopy() override;   // waits for a running refresh: a package is never left half written

    // Empty: off. A refresh running keeps its folder; the next one uses the new folder.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    QString packagePath() const;
    // "实时备份-<home folder name>.zip".
    static QString fileName(const QString& home);

    bool isBusy() const { return m_thread != nullptr; }
    int exportsStarted() const { return m_started; }

public slots:
    // Asks for a refresh; returns at once. Ignored while off.
    void refresh();

signals:
    void refreshed(const QString& packagePath);
    // A Chinese message for the operator; sent once per kind of failure until a refresh succeeds.
    void failed(const QString& message);
    // Every finished refresh, told or not (for status texts and tests).
    void finished(bool ok);

private:
    struct Outcome {
        Failure failure = Failure::None;
        QString detail;
    };
    static Outcome run(const QString& home, const QString& folder, const QString& packagePath);
    void start();
    void done(const Outcome& outcome, const QString& packagePath);

    QString m_home;
    QString m_folder;
    QThread* m_thread = nullptr;
    bool m_queued = false;
    int m_started = 0;
    Failure m_told = Failure::None;
};
