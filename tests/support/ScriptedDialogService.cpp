/*
 * Every dialog call turns its arguments into a Shown entry, appends it to shown through record,
 * and takes its answer from the queue of its kind. When that queue is empty it falls back to No,
 * an empty result, a cancelled input or an invalid colour. The single-file, multi-file, save and
 * folder dialogs all draw from one file queue, so answerFile calls must be scripted in the order
 * those dialogs appear.
 */
#include "ScriptedDialogService.h"

namespace {
ScriptedDialogService::Shown entry(const QString& kind, DialogService::Icon icon, const QString& title, const QString& text)
{
    ScriptedDialogService::Shown shown;
    shown.kind = kind;
    shown.icon = icon;
    shown.title = title;
    shown.text = text;
    return shown;
}
}

void ScriptedDialogService::record(const Shown& dialog)
{
    // The entry is appended before onShow runs, so the callback already sees this dialog as last()
    // and in texts().
    shown.append(dialog);
    if (onShow)
        onShow(dialog);
}

void ScriptedDialogService::message(Icon icon, const QString& title, const QString& text)
{
    record(entry(QStringLiteral("message"), icon, title, text));
}

void ScriptedDialogService::notice(const QString& text)
{
    record(entry(QStringLiteral("notice"), Icon::Information, QStringLiteral("提示"), text));
}

void ScriptedDialogService::fileSaved(const QString& text, const QString& path)
{
    // Recorded under kind "message", so a test tells it from a plain message only by the path
    // field.
    Shown saved = entry(QStringLiteral("message"), Icon::Information, QStringLiteral("提示"), text);
    saved.path = path;
    record(saved);
}

bool ScriptedDialogService::question(Icon icon, const QString& title, const QString& text, Answer defaultAnswer)
{
    Shown asked = entry(QStringLiteral("question"), icon, title, text);
    asked.defaultAnswer = defaultAnswer;
    // Captures whether the space bar could answer at the moment of asking, as spaceAnswers()
    // reports it then.
    asked.spaceAnswers = spaceAnswers();
    record(asked);
    // Each question consumes one scripted answer; with none left it answers No.
    return m_answers.isEmpty() ? false : m_answers.dequeue();
}

QString ScriptedDialogService::openFileName(const QString& title, const QString& filter, const QString& startPath)
{
    Q_UNUSED(startPath);
    record(entry(QStringLiteral("openFile"), Icon::Information, title, filter));
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QStringList ScriptedDialogService::openFileNames(const QString& title, const QString& filter, const QString& startPath)
{
    Q_UNUSED(startPath);
    record(entry(QStringLiteral("openFiles"), Icon::Information, title, filter));
    // One scripted string yields several paths: "a.xlsx\n\nb.xlsx" gives two, and an empty string
    // gives an empty list.
    return m_files.isEmpty() ? QStringList() : m_files.dequeue().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ScriptedDialogService::saveFileName(const QString& title, const QString& filter, const QString& proposedPath)
{
    record(entry(QStringLiteral("saveFile"), Icon::Information, title, filter));
    lastProposedPath = proposedPath;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedDialogService::existingFolder(const QString& title, const QString& startPath)
{
    // A folder dialog has no filter, so its start path is what lands in text.
    record(entry(QStringLiteral("folder"), Icon::Information, title, startPath));
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

std::optional<QString> ScriptedDialogService::inputText(const QString& title, const QString& prompt,
                                                        const QString& initial)
{
    Q_UNUSED(initial);
    record(entry(QStringLiteral("input"), Icon::Question, title, prompt));
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

QColor ScriptedDialogService::pickColor(const QColor& initial, bool fullOpen)
{
    Q_UNUSED(fullOpen);
    // The starting colour is kept as its name, e.g. "#ff0000" for red.
    record(entry(QStringLiteral("color"), Icon::Information, QString(), initial.name()));
    return m_colors.isEmpty() ? QColor() : m_colors.dequeue();
}

QStringList ScriptedDialogService::texts() const
{
    QStringList result;
    for (const Shown& entry : shown)
        result << entry.text;
    return result;
}
