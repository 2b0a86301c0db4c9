/*
 * Returns the first executable among the program's folder and its ../lib/orvanta-draw, then
 * builtPath, then the bare name.
 */
#include "HelperProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString locateHelperProgram(const QString& name, const QString& builtPath)
{
    // Without an application object the program folder is unknown, so both folder checks are
    // skipped.
    if (QCoreApplication::instance()) {
        const QDir programFolder(QCoreApplication::applicationDirPath());
        const QString beside = programFolder.filePath(name);
        if (QFileInfo(beside).isExecutable())
            return beside;
        const QString installed = QDir::cleanPath(programFolder.filePath(QStringLiteral("../lib/orvanta-draw/") + name));
        if (QFileInfo(installed).isExecutable())
            return installed;
    }
    return builtPath.isEmpty() ? name : builtPath;
}
