#pragma once

#include <QObject>
#include <QString>

// The host side of an animated page (a "movie"): the window sets named text variables, the movie reports
// its buttons and progress back as named commands. Values are built and read by StageCodec.
class Stage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Stage() override = default;

    virtual void setVariable(const QString& name, const QString& value) = 0;

signals:
    void fsCommand(const QString& command, const QString& args);
};
