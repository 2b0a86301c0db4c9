#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickImageProvider>
#include <QSize>
#include <QStringList>
#include <QTimer>

// Scaled-down copies of the participants' photos for the draw-screen movie. Each photo is read once at
// a reduced size (the reader scales while decoding) and kept as a small JPEG, so that thousands of
// photos fit in memory; the movie asks for them as "image://userpics/ID", ID being the participant whose
// photo file is named "U" + ID. Loading runs in short slices on the window thread and reports finished().
class UserPictureCache final : public QObject
{
    Q_OBJECT
public:
    // Largest stored size: a photo shown in a single large block still looks sharp.
    static constexpr QSize storedSize{320, 400};

    explicit UserPictureCache(QObject* parent = nullptr);

    // Starts (or restarts) loading the files; finished() follows, also for an empty list.
    void preload(const QStringList& paths);
    // Loads every pending file at once (tests and benchmarks).
    void loadAll();
    bool isLoading() const { return m_next < m_pending.size(); }
    int count() const { return int(m_pictures.size()); }
    qint64 storedBytes() const { return m_bytes; }
    // The photo of participant id, at most requested in size; null when there is none.
    QImage picture(qint64 id, const QSize& requested = {}) const;
    bool contains(qint64 id) const { return m_pictures.contains(id); }

    // Participant ID of a photo path ("Photos\U12.jpg" gives 12), or 0.
    static qint64 idOfPath(const QString& path);

signals:
    void finished(int count);

private:
    void loadSlice();
    void loadOne(const QString& path);

    QStringList m_pending;
    int m_next = 0;
    QHash<qint64, QByteArray> m_pictures;
    qint64 m_bytes = 0;
    QTimer m_slice;
};

// The image provider over a cache the Stage owns; the QML engine owns the provider.
class UserPictureProvider final : public QQuickImageProvider
{
public:
    explicit UserPictureProvider(UserPictureCache* cache);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    // The picture with transparent rounded corners of radius times its shorter side.
    static QImage roundedCorners(const QImage& image, double radius);

private:
    QPointer<UserPictureCache> m_cache;
};
