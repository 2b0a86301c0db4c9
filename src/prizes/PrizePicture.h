#pragma once

#include <QString>
#include <functional>

class QWidget;

// The camera as the prize windows use it: takes one picture and returns the path of the saved file, or
// empty text when the operator cancelled. Not set: the camera button reports that no camera is available.
using CameraCapture = std::function<QString(QWidget* parent)>;

// The picture waiting in an edit panel until it is saved (pendingPhoto): none, the camera's picture or a
// chosen file (for a stored prize, its own stored file).
struct PendingPicture {
    enum class Kind { None, Camera, File };
    Kind kind = Kind::None;
    QString path;    // absolute path of the camera picture or the chosen file

    static PendingPicture none() { return {}; }
    static PendingPicture camera(const QString& path) { return {Kind::Camera, path}; }
    static PendingPicture file(const QString& path) { return {Kind::File, path}; }
    bool isNone() const { return kind == Kind::None; }
};

// Where a prize's picture is stored: "Photos/JP" + ID + extension inside the home folder.
namespace PrizePicture {

struct Stored {
    bool ok = true;              // false: the picture could not be copied (error holds why); store nothing
    QString relativePath;        // the JPPhoto to store, empty without a picture
    bool cameraFailed = false;   // the camera's picture was missing: stored without a picture
    QString error;
};

// Puts the pending picture in place for prize id and returns what JPPhoto becomes. None deletes
// "Photos/JP" + ID + ".jpg" when deleteOldOnNone is set (editing an existing prize).
Stored store(const QString& home, qint64 id, const PendingPicture& pending, bool deleteOldOnNone);

// The absolute file of a stored JPPhoto, or empty text for an empty one.
QString absolutePath(const QString& home, const QString& jpPhoto);

// Deletes a stored prize picture; only files inside the home's Photos folder are ever deleted.
void removeStored(const QString& home, const QString& jpPhoto);

}
