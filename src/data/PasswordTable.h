#pragma once

#include <QString>

class MainDatabase;

// Table UPassWord: one row, ID 1, that says whether the administrator password guards the settings.
namespace PasswordTable {
// The password of a new home, stored as its digest.
constexpr const char* defaultPassword = "580724";
// isPassWord of row 1; false when the row is missing or unreadable.
bool isPasswordOn(MainDatabase& db);
// The stored form of a password: characters 9 to 24 of the lowercase hexadecimal MD5 of the trimmed text.
QString digest(const QString& password);
// Row 1: whether it exists and its isPassWord value.
bool readSwitch(MainDatabase& db, bool& rowExists, int& isPassWord, QString* errorText);
// Whether a row holds this digest.
bool digestStored(MainDatabase& db, const QString& digest, bool& stored, QString* errorText);
// Sets isPassWord of row 1 and, when newDigest is not empty, its digest; an empty newDigest keeps the password.
bool save(MainDatabase& db, int isPassWord, const QString& newDigest, QString* errorText);
}
