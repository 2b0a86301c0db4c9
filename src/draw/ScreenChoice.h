#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QScreen;

// Which screen shows the draw (the projector) and which the operator console (the laptop). With one
// screen there is no projector and nothing changes: the draw screen opens where it always did. With two
// or more, the projector is the screen the setting projectorScreen names (ScreenKey) when it is present, else the
// first screen that is not the primary one; the console takes the primary screen, or the first other one
// when the projector is the primary. Screens plugged in or out are reported by screensChanged().
class ScreenChoice final : public QObject
{
    Q_OBJECT
public:
    explicit ScreenChoice(const QString& chosenName, QObject* parent = nullptr);

    // nullptr with fewer than two screens.
    QScreen* projector() const;
    // nullptr with fewer than two screens.
    QScreen* console() const;

    // The rule on any list of screens.
    static QScreen* projectorAmong(const QList<QScreen*>& screens, const QScreen* primary, const QString& chosenName);
    // The same rule on what is known of each screen: the projector's index, or -1.
    struct Candidate {
        QString name;
        QRect geometry;
        bool primary = false;
    };
    static int projectorIndex(const QList<Candidate>& screens, const QString& chosenName);
    static QScreen* consoleAmong(const QList<QScreen*>& screens, const QScreen* primary, const QScreen* projector);

signals:
    void screensChanged();

private:
    QString m_chosenName;
};
