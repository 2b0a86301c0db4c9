#pragma once

#include <QString>
#include <QStringList>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

// Every message box, question, file dialog, input box and colour dialog of the program goes
// through this interface. The real one shows Qt dialogs centred over the main window; tests use
// ScriptedDialogService, which records what was asked and answers from a script.
class DialogService
{
public:
    enum class Icon { Information, Warning, Critical, Question };
    // The button a question's box gives Enter (and focus): "是" or "否".
    enum class Answer { Yes, No };

    virtual ~DialogService() = default;

    virtual void message(Icon icon, const QString& title, const QString& text) = 0;
    // A message that leaves the window behind it usable and in view: not modal, in its top-left corner,
    // without taking the keyboard (the operator's notices during the draw, away from the winners). A
    // newer notice replaces the one still shown. By default a plain message.
    virtual void notice(const QString& text) { message(Icon::Information, QStringLiteral("提示"), text); }
    // A file was written: the text, where the file is, and a button "打开文件夹" that opens its folder.
    // By default a plain message naming the file.
    virtual void fileSaved(const QString& text, const QString& path)
    {
        message(Icon::Information, QStringLiteral("提示"), text + QLatin1Char('\n') + path);
    }
    // Yes/No question; true on Yes.
    virtual bool question(Icon icon, const QString& title, const QString& text, Answer defaultAnswer = Answer::Yes) = 0;
    // Filters use the "description|pattern;pattern|description|pattern" form; empty result on cancel.
    virtual QString openFileName(const QString& title, const QString& filter, const QString& startPath = {}) = 0;
    // Several existing files at once; empty on cancel. The default asks for one file.
    virtual QStringList openFileNames(const QString& title, const QString& filter, const QString& startPath = {})
    {
        const QString one = openFileName(title, filter, startPath);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& proposedPath = {}) = 0;
    virtual QString existingFolder(const QString& title, const QString& startPath = {}) = 0;
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial = {}) = 0;
    // The chosen colour, or an invalid QColor on cancel.
    virtual QColor pickColor(const QColor& initial, bool fullOpen) = 0;

    // Convenience forms with the titles the program uses by kind.
    void info(const QString& text) { message(Icon::Information, QStringLiteral("提示"), text); }
    void warning(const QString& text) { message(Icon::Warning, QStringLiteral("警告"), text); }
    void error(const QString& text) { message(Icon::Critical, QStringLiteral("错误"), text); }
    bool ask(const QString& text, Answer defaultAnswer = Answer::Yes)
    {
        return question(Icon::Question, QStringLiteral("提示"), text, defaultAnswer);
    }

    // The window dialogs open over while it is set (the operator console during a draw on two screens,
    // so that no dialog covers the projector); null: over the main window as usual.
    void setDialogParent(QWidget* parent) { m_dialogParent = parent; }
    QWidget* dialogParent() const { return m_dialogParent.data(); }
    // While set, the space bar answers no question: the draw screen's start key must never say "是"
    // to a question that came up in front of it.
    void setSpaceAnswers(bool answers) { m_spaceAnswers = answers; }
    bool spaceAnswers() const { return m_spaceAnswers; }

private:
    QPointer<QWidget> m_dialogParent;
    bool m_spaceAnswers = true;
};
