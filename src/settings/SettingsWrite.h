#pragma once

#include <QString>

// Writing settings keys from the settings dialogs: every key is read back after it is written, so a value
// the file cannot hold as one line, or a file that cannot be written (read-only home, full disk), is
// reported instead of being taken for saved.
namespace SettingsWrite {
// True when the key now reads back as value; otherwise errorText says what went wrong.
bool writeKey(const QString& section, const QString& key, const QString& value, const QString& iniPath,
              QString* errorText);
// The message shown when config.ini could not be written.
QString failureText(const QString& iniPath);
// True when text holds a line break or another control character, which no single settings line can carry.
bool hasControlCharacter(const QString& text);
}
