/*
 * Restores the template and its working copy from the factory copy as a timer-driven state
 * machine. Each one-second tick runs one step, from Clearing through Restoring and Opening to
 * Done, and the dialog accepts itself only in Done. With a working copy present a run takes about
 * five ticks: remove, confirm removal, restore, confirm the new copy, accept.
 */
#include "frmSkinBack.h"

#include "TemplateWorkingCopy.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

frmSkinBack::frmSkinBack(TemplateWorkingCopy& copy, QWidget* parent) : QDialog(parent), m_copy(copy)
{
    setObjectName(QStringLiteral("frmSkinBack"));
    setWindowTitle(QStringLiteral("界面还原"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setFixedSize(320, 110);
    auto* heading = new QLabel(QStringLiteral("数据正在还原中..."), this);
    heading->setObjectName(QStringLiteral("labTitle"));
    m_status = new QLabel(QStringLiteral("正在清空临时数据..."), this);
    m_status->setObjectName(QStringLiteral("labStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_status);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &frmSkinBack::tick);
}

void frmSkinBack::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The timer starts on show, so steps run only once the dialog is visible unless tick is called
    // directly.
    m_timer.start();
}

QString frmSkinBack::statusText() const
{
    return m_status->text();
}

void frmSkinBack::tick()
{
    QString error;
    switch (m_state) {
    case State::Clearing:
        // Removal is checked on the following tick rather than assumed, so Clearing repeats until
        // the working copy is gone.
        if (!m_copy.workingCopyExists())
            m_state = State::Restoring;
        else
            m_copy.removeWorkingCopy();
        break;
    case State::Restoring:
        // The working copy is restored only after the template restore succeeds. Any failure, or
        // no factory copy, goes straight to Done with restored() false.
        if (m_copy.factoryCopyExists() && m_copy.restoreTemplateFromFactory(&error)
            && m_copy.restoreWorkingCopyFromFactory(&error)) {
            m_status->setText(QStringLiteral("正在还原备份文件..."));
            m_restored = true;
            m_state = State::Opening;
        } else {
            m_status->setStyleSheet(QStringLiteral("color:#D00000;"));
            m_status->setText(QStringLiteral("找不到原始数据文件无法恢复..."));
            m_state = State::Done;
        }
        break;
    case State::Opening:
        m_status->setText(QStringLiteral("正在打开备份文件..."));
        // Opening re-checks each tick and waits until the working copy exists.
        if (m_copy.workingCopyExists())
            m_state = State::Done;
        break;
    case State::Done:
        m_timer.stop();
        m_done = true;
        accept();
        break;
    }
}

void frmSkinBack::closeEvent(QCloseEvent* event)
{
    // Closing is refused until the Done step has run.
    if (m_done)
        event->accept();
    else
        event->ignore();
}

void frmSkinBack::reject()
{
    // Esc and other rejects are ignored until the Done step has run.
    if (m_done)
        QDialog::reject();
}
