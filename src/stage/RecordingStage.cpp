/*
 * Test stage that logs every setVariable call as a name/value pair in call order, answers queries
 * over that log and emits fsCommand when a test calls raise.
 */
#include "RecordingStage.h"

void RecordingStage::setVariable(const QString& name, const QString& value)
{
    variables.append({name, value});
}

void RecordingStage::raise(const QString& command, const QString& args)
{
    emit fsCommand(command, args);
}

QStringList RecordingStage::names() const
{
    QStringList result;
    for (const Variable& v : variables)
        result << v.first;
    return result;
}

QStringList RecordingStage::valuesOf(const QString& name) const
{
    QStringList result;
    for (const Variable& v : variables) {
        if (v.first == name)
            result << v.second;
    }
    return result;
}

QString RecordingStage::lastValueOf(const QString& name) const
{
    const QStringList values = valuesOf(name);
    // A name that was never set gives a null QString.
    return values.isEmpty() ? QString() : values.last();
}
