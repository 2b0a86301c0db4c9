#pragma once

#include "Stage.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Stage double for tests: records every variable in order and raises commands on request.
class RecordingStage final : public Stage
{
    Q_OBJECT
public:
    using Variable = QPair<QString, QString>;

    using Stage::Stage;

    void setVariable(const QString& name, const QString& value) override;
    void raise(const QString& command, const QString& args = {});

    QList<Variable> variables;

    QStringList names() const;
    // Values of every variable with this name, in order.
    QStringList valuesOf(const QString& name) const;
    QString lastValueOf(const QString& name) const;
    void clear() { variables.clear(); }
};
