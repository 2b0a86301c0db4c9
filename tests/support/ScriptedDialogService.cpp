#include "ScriptedDialogService.h"

void ScriptedDialogService::message(Icon icon, const QString& title, const QString& text)
{
    shown.append({QStringLiteral("message"), icon, title, text});
}

bool ScriptedDialogService::question(Icon icon, const QString& title, const QString& text)
{
    shown.append({QStringLiteral("question"), icon, title, text});
    return m_answers.isEmpty() ? false : m_answers.dequeue();
}

QString ScriptedDialogService::openFileName(const QString& title, const QString& filter, const QString& startPath)
{
    Q_UNUSED(startPath);
    shown.append({QStringLiteral("openFile"), Icon::Information, title, filter});
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QStringList ScriptedDialogService::openFileNames(const QString& title, const QString& filter, const QString& startPath)
{
    Q_UNUSED(startPath);
    shown.append({QStringLiteral("openFiles"), Icon::Information, title, filter});
    return m_files.isEmpty() ? QStringList() : m_files.dequeue().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ScriptedDialogService::saveFileName(const QString& title, const QString& filter, const QString& proposedPath)
{
    shown.append({QStringLiteral("saveFile"), Icon::Information, title, filter});
    lastProposedPath = proposedPath;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedDialogService::existingFolder(const QString& title, const QString& startPath)
{
    shown.append({QStringLiteral("folder"), Icon::Information, title, startPath});
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

std::optional<QString> ScriptedDialogService::inputText(const QString& title, const QString& prompt,
                                                        const QString& initial)
{
    Q_UNUSED(initial);
    shown.append({QStringLiteral("input"), Icon::Question, title, prompt});
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

QColor ScriptedDialogService::pickColor(const QColor& initial, bool fullOpen)
{
    Q_UNUSED(fullOpen);
    shown.append({QStringLiteral("color"), Icon::Information, QString(), initial.name()});
    return m_colors.isEmpty() ? QColor() : m_colors.dequeue();
}

QStringList ScriptedDialogService::texts() const
{
    QStringList result;
    for (const Shown& entry : shown)
        result << entry.text;
    return result;
}
