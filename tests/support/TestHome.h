#pragma once

#include <QTemporaryDir>
#include <QString>

// A temporary home folder written from the shipped defaults; removed with the object.
class TestHome
{
public:
    TestHome();
    bool isValid() const { return m_valid; }
    // Always ends in "/".
    QString path() const;
    QString file(const QString& relative) const { return path() + relative; }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
