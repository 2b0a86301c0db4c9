#pragma once

#include <QList>
#include <QString>

class MainDatabase;

// Table KeyBoard: the nine draw-screen hotkeys, ID 1 to 9 (start, stop, clear, cancel, export, print,
// playback, sound, full screen), each a Windows virtual-key code, -1 for none.
namespace HotkeyTable {
constexpr int rowCount = 9;

struct Row {
    qint64 id = 0;
    QString keyName;
    int keyAsc = -1;
};

// Every row by ID.
bool load(MainDatabase& db, QList<Row>& rows, QString* errorText);
// Whether the function with this ID may not take code: start (1) and stop (2) clash only with the functions
// from ID 3 on, any other function with every other row.
bool clashes(MainDatabase& db, qint64 id, int code, bool& clash, QString* errorText);
bool setKey(MainDatabase& db, qint64 id, int code, QString* errorText);

// The key's name as the hotkey dialog shows it; "不支持该键" for a key that cannot be named.
QString keyDisplayName(int code);
bool isSupportedKey(int code);
}
