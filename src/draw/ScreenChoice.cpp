/*
 * Picks the projector and console screens from the screens Qt reports. Live QScreen pointers are
 * first turned into plain Candidate records, so the choice itself runs in projectorIndex without
 * real screens. projector() and console() apply the rule to the current screens on each call, and
 * console() depends on the projector chosen just before it. The constructor relays screen
 * additions, removals and primary changes as screensChanged.
 */
#include "ScreenChoice.h"

#include "ScreenKey.h"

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
    QList<Candidate> candidates;
    for (const QScreen* screen : screens)
        candidates.append({screen->name(), screen->geometry(), screen == primary});
    const int index = projectorIndex(candidates, chosenName);
    // The index fits both lists because candidates were appended in the same order as screens.
    return index >= 0 ? screens.at(index) : nullptr;
}

int ScreenChoice::projectorIndex(const QList<Candidate>& screens, const QString& chosenName)
{
    if (screens.size() < 2)
        return -1;
    if (!chosenName.isEmpty()) {
        // The chosen screen by name, position and size; one of that name alone when it moved or changed
        // its resolution, as long as no other screen carries the name.
        QList<int> named;
        for (int i = 0; i < screens.size(); ++i) {
            // ordinal is one plus the number of earlier screens with the same name and geometry.
            // Two identical screens at indices 0 and 2 get ordinals 1 and 2, so each gets its own
            // key.
            int ordinal = 1;
            for (int j = 0; j < i; ++j)
                ordinal += screens.at(j).name == screens.at(i).name && screens.at(j).geometry == screens.at(i).geometry;
            if (ScreenKey::matches(chosenName, ScreenKey::of(screens.at(i).name, screens.at(i).geometry, ordinal)))
                return i;
            if (screens.at(i).name == ScreenKey::nameOf(chosenName))
                named << i;
        }
        // A name that two or more screens carry is ambiguous, so the choice falls through to the
        // first screen that is not primary.
        if (named.size() == 1)
            return named.first();
    }
    for (int i = 0; i < screens.size(); ++i) {
        if (!screens.at(i).primary)
            return i;
    }
    return -1;
}

QScreen* ScreenChoice::consoleAmong(const QList<QScreen*>& screens, const QScreen* primary, const QScreen* projector)
{
    // Without a projector there is no console either, even with several screens.
    if (!projector || screens.size() < 2)
        return nullptr;
    for (QScreen* screen : screens) {
        if (screen == primary && screen != projector)
            return screen;
    }
    // Reached when the projector is the primary screen: the console takes the first screen that is
    // not the projector.
    for (QScreen* screen : screens) {
        if (screen != projector)
            return screen;
    }
    return nullptr;
}
