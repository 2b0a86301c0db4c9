#pragma once

#include "Stage.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The state of the conversation between the draw screen and its movie, kept on the host side: which
// button set the movie shows ("changBtn"), whether names run for a result not yet reported, whether the
// stop was reported, whether "撤消中奖" has a batch to undo. It sits between the draw screen's parts and
// the real Stage: every variable and command passes through it unchanged. The movie's bar and the
// operator console both bind to this one state, and the movie asks it before it reports a stop, so
// "stoplucksub" is raised once per Start whatever presses Stop how often.
class DrawProtocol final : public Stage
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The draw screen or its QuickStage hands the movie its protocol.")
    Q_PROPERTY(QString buttonSet READ buttonSet NOTIFY changed)
    Q_PROPERTY(bool awaitingStop READ isAwaitingStop NOTIFY changed)
    Q_PROPERTY(bool stopReported READ isStopReported NOTIFY changed)
    Q_PROPERTY(bool cancelAvailable READ isCancelAvailable NOTIFY changed)
    // The slots of the bar offered now, in the bar's order.
    Q_PROPERTY(QStringList enabledActions READ enabledActions NOTIFY changed)
    // The operator console runs the draw: the movie's window is the audience's alone and shows no bar.
    Q_PROPERTY(bool consoleOpen READ isConsoleOpen NOTIFY changed)
public:
    // One action of the bar, in the bar's order: its slot name (the "btnclick" command where the slot
    // has one meaning), its captions (two for a toggle: off, on) and the KeyBoard row that carries its
    // hotkey ("" for none; the fixed keys are given as keyText).
    struct Action {
        QString slot;
        QStringList captions;
        QString keyName;
        QString keyText;
    };
    static const QList<Action>& actions();

    explicit DrawProtocol(Stage& inner, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(DrawProtocol)

    void setVariable(const QString& name, const QString& value) override;
    // Follows a variable as setVariable does, without passing it on: for a stage that keeps its own
    // protocol and feeds it what passes there.
    void followVariable(const QString& name, const QString& value);

    QString buttonSet() const { return m_buttonSet; }
    bool isAwaitingStop() const { return m_awaitingStop; }
    bool isStopReported() const { return m_stopReported; }
    bool isCancelAvailable() const { return m_cancelAvailable; }
    QStringList enabledActions() const;
    bool isConsoleOpen() const { return m_consoleOpen; }
    void setConsoleOpen(bool open);
    // Whether the bar offers the action of that slot now.
    Q_INVOKABLE bool isEnabled(const QString& slot) const;
    // The movie's result is on screen: true for the first report since Start, which the movie then raises
    // as "stoplucksub" (the state moves on at once, so a second Stop, a hotkey and a click together, or the
    // blocks hidden while landing, find the stop reported); false when nothing waits for a stop.
    Q_INVOKABLE bool claimStopReport();
    Stage& inner() const { return m_inner; }

signals:
    void changed();
    // The movie was told to hide the result blocks ("vbShowBlock" "false"): the batch left the screen.
    void blocksHidden();

private:
    void observeCommand(const QString& command);
    void markStopReported();

    Stage& m_inner;
    QString m_buttonSet = QStringLiteral("defulte");
    bool m_awaitingStop = false;
    bool m_stopReported = false;
    bool m_cancelAvailable = false;
    bool m_consoleOpen = false;
};
