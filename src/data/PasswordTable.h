#pragma once

#include <QString>

class MainDatabase;

// Table UPassWord: one row, ID 1, that says whether the administrator password guards the settings.
namespace PasswordTable {
// isPassWord of row 1; false when the row is missing or unreadable.
bool isPasswordOn(MainDatabase& db);
// The stored form of a password: characters 9 to 24 of the lowercase hexadecimal MD5 of the trimmed text.
QString digest(const QString& password);
}
