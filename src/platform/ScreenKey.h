#pragma once

#include <QRect>
#include <QString>

class QScreen;

// How a screen is remembered (setting projectorScreen) and shown in lists: two screens may carry the same
// name (both "screen" on some drivers), so the key holds the name, the position and the size:
// "HDMI-1@1920,0,1280x800". A key of a name alone (stored by earlier versions) still names the first
// screen of that name.
namespace ScreenKey {

QString of(const QScreen* screen);
QString of(const QString& name, const QRect& geometry);
// The name of a key, and its position and size (invalid for a key of a name alone).
QString nameOf(const QString& key);
QRect geometryOf(const QString& key);
// Whether the key names that screen (name and geometry); a key of a name alone matches on the name.
bool matches(const QString& key, const QString& name, const QRect& geometry);
// The text a list shows: "HDMI-1（1280×800，位置 1920,0）", a note added inside the brackets
// ("HDMI-1（1280×800，位置 1920,0，主屏幕）"); a key of a name alone shows the name ("HDMI-1（未连接）").
QString describe(const QString& key, const QString& note = {});

}
