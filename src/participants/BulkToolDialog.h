#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DialogService;
class ListReplacement;
class MainDatabase;
class QPushButton;

// What the four bulk participant tools (Excel, text and photo imports, number generator) share: the
// running state with its closing question, a responsive window during the long loop, and the return path.
//
// Return path: "确定" closes the tool with QDialog::Accepted. The opener then shows the participant list
// again: from the main window's links (fromMainWindow) the main window opens the list manager; from the
// list manager it rereads its list. rowsChanged() tells whether the table changed at all, also when the
// tool was closed during its run.
class BulkToolDialog : public QDialog
{
    Q_OBJECT
public:
    BulkToolDialog(MainDatabase& db, QString home, DialogService& dialogs, QWidget* parent);

    void setFromMainWindow(bool fromMainWindow) { m_fromMainWindow = fromMainWindow; }
    bool fromMainWindow() const { return m_fromMainWindow; }
    bool isRunning() const { return m_running; }
    bool rowsChanged() const { return m_rowsChanged; }

signals:
    // Rows were deleted or inserted; emitted once per run, when it ends.
    void participantsChanged();

private slots:
    void restoreReplaced();

protected:
    // The question asked when the window is closed while the tool runs.
    virtual QString runningQuestion() const = 0;

    void setRunning(bool running) { m_running = running; }
    void markRowsChanged() { m_rowsChanged = true; }
    // Ends a run: emits participantsChanged when rows changed, and closes the window when the operator
    // confirmed closing during the run.
    void runEnded();
    // The operator confirmed closing during the run: the loop stops after the current row.
    bool stopRequested() const { return m_stopRequested; }
    // Lets pending window events run, at most every few milliseconds, so the loop stays fast.
    // True when the bar or texts should be refreshed before.
    bool responsiveTick();
    void keepResponsive();
    QPushButton* makeButton(const QString& caption, const QString& objectName);
    // The run's buttons: start (object name cmdStart) at startGeometry, "取消" (cmdCancel) beside it at
    // cancelLeft, and "确定" (cmdOk) in the same place, hidden until a run ends; cancel rejects, ok accepts.
    struct RunButtons {
        QPushButton* start;
        QPushButton* cancel;
        QPushButton* ok;
    };
    RunButtons makeRunButtons(const QString& startCaption, const QRect& startGeometry, int cancelLeft);
    // After a replacement that kept a copy of the old list: shows "恢复原名单" (cmdRestore) where the start
    // button was, which puts the copy back after a question.
    void offerRestore(const QString& copyFolder, qint64 participants);
    // Asks before the list is replaced (the tool's own question or the common one).
    bool confirmReplace(const QString& question = {}, bool alwaysAsk = false, const QString& title = QStringLiteral("提示"));

    // A run that replaces the list, the same in every tool. beginReplacement() asks (as confirmReplace) and
    // begins the replacement (ListReplacement: the backups first, the old list kept until the end); null when
    // the operator declined or it could not begin (then said).
    std::unique_ptr<ListReplacement> beginReplacement(const QString& question = {}, bool alwaysAsk = false,
                                                      const QString& title = QStringLiteral("提示"));
    // Completes a replacement whose rows are all in: the old list goes, the rows count as changed and
    // "恢复原名单" is offered. The lines for the tool's report (backup, copy, notes); std::nullopt with
    // errorText when the list could not be replaced (the old list stays).
    std::optional<QStringList> finishReplacement(ListReplacement& replacement, QString* errorText);
    static QString replacementStoppedText() { return QStringLiteral("导入已停止，原有名单没有任何改动。"); }
    static QString replacementFailedText(const QString& why)
    {
        return QStringLiteral("名单替换失败：%1\n原有名单没有任何改动。").arg(why);
    }

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    MainDatabase& m_db;
    QString m_home;
    DialogService& m_dialogs;

private:
    bool m_fromMainWindow = false;
    bool m_running = false;
    bool m_rowsChanged = false;
    bool m_stopRequested = false;
    bool m_inLoop = false;
    QRect m_startGeometry;
    QPushButton* m_cmdRestore = nullptr;
    QString m_restoreFolder;
    qint64 m_restoreCount = 0;
    QElapsedTimer m_sinceEvents;
};
