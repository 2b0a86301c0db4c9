#pragma once

#include <QByteArray>
#include <QString>

// A config.ini that no editor or program of ours writes (NUL bytes, other control characters, lines that
// are neither a section, a key with its value, a comment nor blank) is not allowed to keep the event from
// opening: it is kept beside as config.ini.damaged and replaced by the shipped defaults, taking over every
// key the damaged file still holds readably.
namespace SettingsFileRepair {

// Why the settings file's bytes cannot be trusted (naming the first bad line), or empty text.
QString damageOf(const QByteArray& bytes);

enum class Outcome { Intact, Repaired, Failed };
// Checks iniPath and repairs it when damaged. Repaired: message holds the notice for the operator (the
// kept copy named). Failed: message holds the reason (the file could not be kept or written); the damaged
// file is then left as it was. A missing file is Intact (start-up reports it as before).
Outcome repair(const QString& iniPath, QString* message);

}
