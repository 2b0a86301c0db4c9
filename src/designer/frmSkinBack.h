#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class TemplateWorkingCopy;

// "界面还原": replaces the template and its working copy by the factory copy, one step per second, and
// cannot be closed before it is done.
class frmSkinBack final : public QDialog
{
    Q_OBJECT
public:
    enum class State { Done = 0, Clearing = 1, Restoring = 2, Opening = 3 };

    explicit frmSkinBack(TemplateWorkingCopy& copy, QWidget* parent = nullptr);

    // One step of the timer (tests call it directly).
    void tick();
    State state() const { return m_state; }
    bool isDone() const { return m_done; }
    // False when there was no usable factory copy.
    bool restored() const { return m_restored; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    TemplateWorkingCopy& m_copy;
    State m_state = State::Clearing;
    bool m_done = false;
    bool m_restored = false;
    QTimer m_timer;
    QLabel* m_status = nullptr;
};
