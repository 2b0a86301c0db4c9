/*
 * Builds and reads text keys for screens in the form name@x,y,wxh, with #n added for the nth
 * screen that shares the same name, position and size. One regular expression splits a key back
 * into name, geometry and ordinal. matches compares a stored key with a screen's full key, and
 * describe turns a key into a line for a list. A key that does not parse counts as a name alone,
 * with no geometry and ordinal 1.
 */
#include "ScreenKey.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>

#include <algorithm>

namespace ScreenKey {

namespace {
// The name may hold "@" itself: the geometry is what follows the last one.
QRegularExpressionMatch parse(const QString& key)
{
    // The greedy name group lets the last "@" start the geometry, so "a@b@0,0,800x600" has name
    // "a@b". Width and height cannot be negative, while x and y can.
    static const QRegularExpression pattern(QStringLiteral("^(.*)@(-?\\d+),(-?\\d+),(\\d+)x(\\d+)(?:#(\\d+))?$"));
    return pattern.match(key);
}
}

QString of(const QString& name, const QRect& geometry, int ordinal)
{
    QString key = QStringLiteral("%1@%2,%3,%4x%5")
                      .arg(name)
                      .arg(geometry.x())
                      .arg(geometry.y())
                      .arg(geometry.width())
                      .arg(geometry.height());
    // The first screen carries no "#1", so its key looks the same whether or not there is a
    // duplicate.
    if (ordinal > 1)
        key += QLatin1Char('#') + QString::number(ordinal);
    return key;
}

QString of(const QScreen* screen)
{
    if (!screen)
        return {};
    int ordinal = 1;
    // Screens listed before this one with the same name and geometry raise the ordinal. With two
    // "screen" outputs at 0,0 of size 1920x1080, the second gets "screen@0,0,1920x1080#2".
    for (const QScreen* other : QGuiApplication::screens()) {
        if (other == screen)
            break;
        if (other->name() == screen->name() && other->geometry() == screen->geometry())
            ++ordinal;
    }
    return of(screen->name(), screen->geometry(), ordinal);
}

QString nameOf(const QString& key)
{
    const QRegularExpressionMatch match = parse(key);
    // A key that does not parse is returned whole as the name.
    return match.hasMatch() ? match.captured(1) : key;
}

QRect geometryOf(const QString& key)
{
    const QRegularExpressionMatch match = parse(key);
    if (!match.hasMatch())
        return {};
    return QRect(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(),
                 match.captured(5).toInt());
}

int ordinalOf(const QString& key)
{
    const QRegularExpressionMatch match = parse(key);
    // A missing or zero ordinal counts as 1.
    return match.hasMatch() && !match.captured(6).isEmpty() ? std::max(1, match.captured(6).toInt()) : 1;
}

bool matches(const QString& key, const QString& screenKey)
{
    if (nameOf(key) != nameOf(screenKey))
        return false;
    const QRect stored = geometryOf(key);
    // When the stored key gives no valid rectangle, it matches only the first screen of that name.
    // Otherwise name, geometry and ordinal must all be equal.
    return !stored.isValid() ? ordinalOf(screenKey) == 1
                             : stored == geometryOf(screenKey) && ordinalOf(key) == ordinalOf(screenKey);
}

QString describe(const QString& key, const QString& note)
{
    const QRect geometry = geometryOf(key);
    QStringList details;
    // The size and position are shown only for a key with valid geometry, and the ordinal only
    // from 2 up.
    if (geometry.isValid()) {
        details << QStringLiteral("%1×%2").arg(geometry.width()).arg(geometry.height())
                << QStringLiteral("位置 %1,%2").arg(geometry.x()).arg(geometry.y());
        if (ordinalOf(key) > 1)
            details << QStringLiteral("第 %1 个").arg(ordinalOf(key));
    }
    if (!note.isEmpty())
        details << note;
    // With neither details nor a note, the plain name is shown without brackets.
    if (details.isEmpty())
        return nameOf(key);
    return nameOf(key) + QStringLiteral("（") + details.join(QStringLiteral("，")) + QStringLiteral("）");
}

}
