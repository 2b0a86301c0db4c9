#pragma once

#include <QString>

// A main database file checked without writing to it, before the program relies on it (an event package
// unpacked for import).
namespace MainDatabaseCheck {
// SQLite's quick_check and the tables the program needs: the problem in Chinese, or empty text for a usable
// file.
QString checkFile(const QString& path);
}
