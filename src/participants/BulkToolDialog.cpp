/*
 * Shared base of the bulk participant tools: it builds their buttons, runs a list replacement
 * through ListReplacement, offers to restore the replaced list, and guards the window against
 * closing in the middle of a run. A tool's run calls beginReplacement, inserts its rows, then
 * calls finishReplacement, which marks the rows as changed and shows the restore button. During
 * its loop the tool polls responsiveTick and calls keepResponsive; keepResponsive sets m_inLoop
 * around processEvents, so closeEvent knows whether to leave the stop to the loop. runEnded then
 * emits participantsChanged and performs a close the operator confirmed mid-loop.
 */
#include "BulkToolDialog.h"

#include "DialogService.h"
#include "ListReplacement.h"
#include "SharedHelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

BulkToolDialog::BulkToolDialog(MainDatabase& db, QString home, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_home(std::move(home)), m_dialogs(dialogs)
{
    CenterOnFirstShow(this);
    // Started here so the first responsiveTick measures from construction.
    m_sinceEvents.start();
}

QPushButton* BulkToolDialog::makeButton(const QString& caption, const QString& objectName)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    // Keeps a focused button from becoming the dialog's default, so Enter does not press it.
    button->setAutoDefault(false);
    return button;
}

BulkToolDialog::RunButtons BulkToolDialog::makeRunButtons(const QString& startCaption, const QRect& startGeometry,
                                                          int cancelLeft)
{
    RunButtons buttons{makeButton(startCaption, QStringLiteral("cmdStart")),
                       makeButton(QStringLiteral("取消"), QStringLiteral("cmdCancel")),
                       makeButton(QStringLiteral("确定"), QStringLiteral("cmdOk"))};
    buttons.start->setGeometry(startGeometry);
    // Remembered so offerRestore can put the restore button in the start button's place;
    // makeRunButtons therefore has to run before a replacement finishes.
    m_startGeometry = startGeometry;
    const QRect cancelGeometry(cancelLeft, startGeometry.y(), startGeometry.width(), startGeometry.height());
    buttons.cancel->setGeometry(cancelGeometry);
    // Shares the cancel button's place and starts hidden.
    buttons.ok->setGeometry(cancelGeometry);
    buttons.ok->hide();
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    return buttons;
}

bool BulkToolDialog::confirmReplace(const QString& question, bool alwaysAsk, const QString& title)
{
    return ListReplacement::confirm(m_dialogs, m_db, question, alwaysAsk, title);
}

std::unique_ptr<ListReplacement> BulkToolDialog::beginReplacement(const QString& question, bool alwaysAsk,
                                                                  const QString& title)
{
    // On decline nothing is made; on a begin failure begin has already abandoned, so the error is
    // shown and null returned.
    if (!confirmReplace(question, alwaysAsk, title))
        return nullptr;
    auto replacement = std::make_unique<ListReplacement>(m_db, m_home);
    QString error;
    if (!replacement->begin(&error)) {
        m_dialogs.error(error);
        return nullptr;
    }
    return replacement;
}

std::optional<QStringList> BulkToolDialog::finishReplacement(ListReplacement& replacement, QString* errorText)
{
    // finish fills errorText and has already rolled back, so the old list stays.
    if (!replacement.finish(errorText))
        return std::nullopt;
    // Marked before the restore offer so rowsChanged() holds even if the window is closed right
    // away.
    markRowsChanged();
    offerRestore(replacement.copyFolder(), replacement.replacedCount());
    return replacement.reportLines();
}

void BulkToolDialog::offerRestore(const QString& copyFolder, qint64 participants)
{
    // An empty folder means the replaced list had no participants, so there is nothing to restore.
    if (copyFolder.isEmpty())
        return;
    m_restoreFolder = copyFolder;
    m_restoreCount = participants;
    // Made once and reused; each later replacement only updates the folder, the count and the
    // enabled state.
    if (!m_cmdRestore) {
        m_cmdRestore = makeButton(QStringLiteral("恢复原名单"), QStringLiteral("cmdRestore"));
        m_cmdRestore->setToolTip(QStringLiteral("放弃本次替换，恢复替换前的名单和照片"));
        m_cmdRestore->setAccessibleName(m_cmdRestore->text());
        m_cmdRestore->setGeometry(m_startGeometry);
        connect(m_cmdRestore, &QPushButton::clicked, this, &BulkToolDialog::restoreReplaced);
    }
    m_cmdRestore->show();
    m_cmdRestore->setEnabled(true);
}

void BulkToolDialog::restoreReplaced()
{
    // Refused during a run so a restore cannot replace the list under the tool's loop.
    if (m_restoreFolder.isEmpty() || m_running)
        return;
    if (!m_dialogs.question(DialogService::Icon::Question, QStringLiteral("提示"),
                            QStringLiteral("确认要恢复替换前的%1条名单（含照片和中奖记录）么？\n当前名单也会另存一份，可以再次恢复。")
                                .arg(m_restoreCount)))
        return;
    QString error;
    if (!ListReplacement::restore(m_db, m_home, m_restoreFolder, &error)) {
        m_dialogs.error(QStringLiteral("恢复原名单失败，当前名单没有改动。\n") + error);
        return;
    }
    // No run is going on here, so the change is signalled directly rather than through runEnded.
    m_rowsChanged = true;
    m_restoreFolder.clear();
    // The new copy made by restore is not kept here, so the button is disabled after one restore.
    m_cmdRestore->setEnabled(false);
    m_dialogs.info(QStringLiteral("替换前的%1条名单已恢复。").arg(m_restoreCount));
    emit participantsChanged();
}

bool BulkToolDialog::responsiveTick()
{
    // True once 40 ms have passed since the last keepResponsive or construction; for example, a
    // call 25 ms after gives false.
    return m_sinceEvents.hasExpired(40);
}

void BulkToolDialog::keepResponsive()
{
    // True only while queued events run, so a close event delivered from inside processEvents is
    // known to interrupt a live loop.
    m_inLoop = true;
    QCoreApplication::processEvents();
    m_inLoop = false;
    // Restarted after the events ran, so the next 40 ms window excludes their time.
    m_sinceEvents.restart();
}

void BulkToolDialog::runEnded()
{
    if (m_rowsChanged)
        emit participantsChanged();
    // A close confirmed mid-loop only set m_stopRequested; the window actually closes here, after
    // the loop stopped.
    if (m_stopRequested) {
        m_running = false;
        QDialog::reject();
    }
}

void BulkToolDialog::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        // A second close attempt after a confirmed stop is swallowed without asking again.
        if (m_stopRequested || !m_dialogs.question(DialogService::Icon::Question, QStringLiteral("提示"), runningQuestion()))
            return;
        // A run still looping stops after its current row and closes the window; a run that already
        // ended on an error only waits for this answer.
        if (m_inLoop) {
            m_stopRequested = true;
            return;
        }
        m_running = false;
        QDialog::reject();
        return;
    }
    QDialog::closeEvent(event);
}

void BulkToolDialog::reject()
{
    if (m_running) {
        // Escape and the cancel button go through close(), so a running tool asks the same
        // question as the window's close button.
        close();
        return;
    }
    QDialog::reject();
}
