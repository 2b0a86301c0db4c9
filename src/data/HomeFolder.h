#pragma once

#include <QString>
#include <QStringList>

// The folder that holds all data of an event: config.ini, the main database, skin/, Photos/, Music/,
// record/, History/, sys/. Its path always ends in "/".
namespace HomeFolder {
// --home DIR, else the executable's folder when it holds config.ini, else the per-user data folder.
QString locate(const QStringList& arguments, const QString& executableFolder);
// Fills folder from the shipped defaults when it has no config.ini (creating it when missing).
// False with errorText when something cannot be written. An existing home is left alone.
bool ensureFilled(const QString& folder, QString* errorText = nullptr);
// Writes a complete default home into folder (database with demo content, config.ini, folders, templates).
// Files that already exist are kept; every database is built aside and moved into place when complete,
// and config.ini is written last, so an interrupted fill is finished by the next one.
bool writeDefaults(const QString& folder, QString* errorText = nullptr);
// A "\" from a stored value becomes "/" before the file system sees it.
QString toFileSystemPath(const QString& storedPath);
}
