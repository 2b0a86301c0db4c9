#pragma once

#include "DialogService.h"

#include <QColor>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// Test double of the dialog service: records every dialog shown and answers from a script.
// Unscripted questions answer No; unscripted file and input dialogs are cancelled.
class ScriptedDialogService final : public DialogService
{
public:
    struct Shown {
        QString kind;   // "message", "notice", "question", "openFile", "saveFile", "folder", "input", "color"
        Icon icon = Icon::Information;
        QString title;
        QString text;   // message text, prompt, or filter of a file dialog
        Answer defaultAnswer = Answer::Yes;   // a question's default button
        bool spaceAnswers = true;             // whether the space bar could answer the question
        QString path;                         // the file a "fileSaved" message names
    };

    void message(Icon icon, const QString& title, const QString& text) override;
    // Recorded as kind "notice", title "提示".
    void notice(const QString& text) override;
    // Recorded as a message titled "提示" with the file in path.
    void fileSaved(const QString& text, const QString& path) override;
    bool question(Icon icon, const QString& title, const QString& text, Answer defaultAnswer = Answer::Yes) override;
    QString openFileName(const QString& title, const QString& filter, const QString& startPath = {}) override;
    // Answered by the next scripted file answer, its paths separated by "\n".
    QStringList openFileNames(const QString& title, const QString& filter, const QString& startPath = {}) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& proposedPath = {}) override;
    QString existingFolder(const QString& title, const QString& startPath = {}) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial = {}) override;
    QColor pickColor(const QColor& initial, bool fullOpen) override;

    // Script: answers are used in order, each by the next dialog of its kind.
    void answerQuestion(bool yes) { m_answers.enqueue(yes); }
    void answerFile(const QString& path) { m_files.enqueue(path); }
    void answerInput(const std::optional<QString>& text) { m_inputs.enqueue(text); }
    void answerColor(const QColor& color) { m_colors.enqueue(color); }

    QList<Shown> shown;
    // Called as each dialog is recorded (a test looks at the windows at that moment).
    std::function<void(const Shown&)> onShow;
    // The last save dialog's proposed path.
    QString lastProposedPath;

    const Shown* last() const { return shown.isEmpty() ? nullptr : &shown.last(); }
    QStringList texts() const;
    void clear() { shown.clear(); }

private:
    void record(const Shown& dialog);

    QQueue<bool> m_answers;
    QQueue<QString> m_files;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QColor> m_colors;
};
