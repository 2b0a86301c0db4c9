#pragma once

#include "DrawProtocol.h"
#include "Stage.h"
#include "StageCodec.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QVariantMap>

class QQuickItem;
class UserPictureCache;
class QQuickWidget;
class QWidget;

// The real Stage: a QML movie hosted in a QQuickWidget. The widget is created inside parentWidget and
// owns this object; variables reach the movie as typed values (MovieMessages), the movie's commands come
// back through fsCommand.
class QuickStage final : public Stage
{
    Q_OBJECT
public:
    enum class Movie { Draw, Designer, MainPreview, ImagePreview };

    QuickStage(Movie movie, QWidget* parentWidget);
    ~QuickStage() override;
    Q_DISABLE_COPY_MOVE(QuickStage)

    void setVariable(const QString& name, const QString& value) override;

    Movie movie() const { return m_movie; }
    QQuickWidget* widget() const;
    QQuickItem* rootItem() const;
    // The page element of that name, or nullptr.
    QQuickItem* element(const QString& name) const;
    // A picture of what the movie shows now.
    QImage grab() const;
    // The draw movie's preloaded participant photos ("image://userpics/ID"); null for the other movies.
    UserPictureCache* pictureCache() const { return m_pictures; }

    static QString movieUrl(Movie movie);

    // The draw movie's bar and its stop report bind to a DrawProtocol ("drawProtocol" in the movie). The
    // draw screen hands over the protocol its parts talk through (it wraps this stage); without one, and
    // again once a handed protocol is gone, the movie binds to one this stage keeps and feeds with the
    // variables and commands passing here, so the movie also runs alone (tests, pictures).
    void setDrawProtocol(DrawProtocol* protocol);
    DrawProtocol* drawProtocol() const { return m_protocol; }

    // The draw movie's result of the running batch ("vbndluck"), held here rather than in the scene: a
    // batch of a million winners would cost gigabytes as script objects. The movie reads the entries it
    // shows, a page at a time, once the names have stopped.
    const StageCodec::ResultList& heldResult() const { return m_result; }

protected:
    // The draw movie learns where the pointer is over its window ("pointerX", "pointerY") from the
    // window's own mouse events, which arrive whatever item of the scene is under the pointer.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Called by the movie through the "stageHost" context object.
    friend class StageHostBridge;
    void setPointer(const QPointF& position);

    Movie m_movie;
    QPointer<QQuickWidget> m_widget;
    QObject* m_bridge = nullptr;
    UserPictureCache* m_pictures = nullptr;
    StageCodec::ResultList m_result;
    DrawProtocol* m_ownProtocol = nullptr;   // the one kept here, fed only while the movie binds to it
    QPointer<DrawProtocol> m_protocol;
};

// The object a movie sees as "stageHost".
class StageHostBridge final : public QObject
{
    Q_OBJECT
public:
    explicit StageHostBridge(QuickStage* stage);

    // Fills "$Name1", "$Name2", "$1" and "$2" from a prize map of "vbLoadJx".
    Q_INVOKABLE QString fillVariables(const QString& text, const QVariantMap& prize) const;
    Q_INVOKABLE void raise(const QString& command, const QString& args);
    // Draw movie: loads scaled copies of the photo files (local file URLs); picturesPreloaded() follows.
    Q_INVOKABLE void preloadPictures(const QVariantList& files);
    // Draw movie: the entries first .. first + count - 1 of the held result, as {id, name} maps.
    Q_INVOKABLE QVariantList resultEntries(int first, int count) const;

signals:
    void picturesPreloaded(int count);

private:
    QuickStage* m_stage;
};
