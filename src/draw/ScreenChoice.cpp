#include "ScreenChoice.h"

#include <QGuiApplication>
#include <QScreen>

ScreenChoice::ScreenChoice(const QString& chosenName, QObject* parent)
    : QObject(parent)
    , m_chosenName(chosenName.trimmed())
{
    // Queued: while a screen goes, Qt is still moving its windows to the remaining ones.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenChoice::screensChanged, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenChoice::screensChanged, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenChoice::screensChanged, Qt::QueuedConnection);
}

QScreen* ScreenChoice::projector() const
{
    return projectorAmong(QGuiApplication::screens(), QGuiApplication::primaryScreen(), m_chosenName);
}

QScreen* ScreenChoice::console() const
{
    return consoleAmong(QGuiApplication::screens(), QGuiApplication::primaryScreen(), projector());
}

QScreen* ScreenChoice::projectorAmong(const QList<QScreen*>& screens, const QScreen* primary, const QString& chosenName)
{
    if (screens.size() < 2)
        return nullptr;
    if (!chosenName.isEmpty()) {
        for (QScreen* screen : screens) {
            if (screen->name() == chosenName)
                return screen;
        }
    }
    for (QScreen* screen : screens) {
        if (screen != primary)
            return screen;
    }
    return nullptr;
}

QScreen* ScreenChoice::consoleAmong(const QList<QScreen*>& screens, const QScreen* primary, const QScreen* projector)
{
    if (!projector || screens.size() < 2)
        return nullptr;
    for (QScreen* screen : screens) {
        if (screen == primary && screen != projector)
            return screen;
    }
    for (QScreen* screen : screens) {
        if (screen != projector)
            return screen;
    }
    return nullptr;
}
