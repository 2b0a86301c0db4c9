#include "ScreenKey.h"

#include <QRegularExpression>
#include <QScreen>
#include <QStringList>

namespace ScreenKey {

namespace {
// The name may hold "@" itself: the geometry is what follows the last one.
const QRegularExpression& keyPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.*)@(-?\\d+),(-?\\d+),(\\d+)x(\\d+)$"));
    return pattern;
}
}

QString of(const QString& name, const QRect& geometry)
{
    return QStringLiteral("%1@%2,%3,%4x%5")
        .arg(name)
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

QString of(const QScreen* screen)
{
    return screen ? of(screen->name(), screen->geometry()) : QString();
}

QString nameOf(const QString& key)
{
    const QRegularExpressionMatch match = keyPattern().match(key);
    return match.hasMatch() ? match.captured(1) : key;
}

QRect geometryOf(const QString& key)
{
    const QRegularExpressionMatch match = keyPattern().match(key);
    if (!match.hasMatch())
        return {};
    return QRect(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(),
                 match.captured(5).toInt());
}

bool matches(const QString& key, const QString& name, const QRect& geometry)
{
    if (nameOf(key) != name)
        return false;
    const QRect stored = geometryOf(key);
    return !stored.isValid() || stored == geometry;
}

QString describe(const QString& key, const QString& note)
{
    const QRect geometry = geometryOf(key);
    QStringList details;
    if (geometry.isValid()) {
        details << QStringLiteral("%1×%2").arg(geometry.width()).arg(geometry.height())
                << QStringLiteral("位置 %1,%2").arg(geometry.x()).arg(geometry.y());
    }
    if (!note.isEmpty())
        details << note;
    if (details.isEmpty())
        return nameOf(key);
    return nameOf(key) + QStringLiteral("（") + details.join(QStringLiteral("，")) + QStringLiteral("）");
}

}
