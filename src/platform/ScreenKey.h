#pragma once

#include <QRect>
#include <QString>

class QScreen;

// How a screen is remembered (setting projectorScreen) and shown in lists: two screens may carry the same
// name (Xvfb and some drivers call every output "screen"), so the key holds the name, the position and the
// size: "HDMI-1@1920,0,1280x800"; a second screen with all three alike (two X screens of one size, each
// at 0,0) adds its place among them: "screen@0,0,1920x1080#2". A key of a name alone (stored by earlier
// versions) still names the first screen of that name.
namespace ScreenKey {

// ordinal: 1 for the first screen of that name, position and size, 2 for the second, ...
QString of(const QString& name, const QRect& geometry, int ordinal = 1);
// The key of a screen among the application's screens.
QString of(const QScreen* screen);
// The name of a key, its position and size (invalid for a key of a name alone) and its ordinal.
QString nameOf(const QString& key);
QRect geometryOf(const QString& key);
int ordinalOf(const QString& key);
// Whether a stored key names the screen whose full key is screenKey; a key of a name alone matches on the
// name.
bool matches(const QString& key, const QString& screenKey);
// The text a list shows: "HDMI-1（1280×800，位置 1920,0）", a note added inside the brackets
// ("HDMI-1（1280×800，位置 1920,0，主屏幕）"); a key of a name alone shows the name ("HDMI-1（未连接）").
QString describe(const QString& key, const QString& note = {});

}
