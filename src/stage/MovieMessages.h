#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

// Turns a Stage variable into the typed values a QML movie reads: numbers, flags, colours, file URLs and
// the kind of media a path names. Forms the codec does not know pass their text as "value".
namespace MovieMessages {

enum class ValueForm {
    PageElements,   // "vbAddImg" is a page picture element
    SinglePicture   // "vbAddImg" is a bare path (the image preview)
};

// "still", "animated", "video", "placeholder" (a missing file or an .swf) or "none" (empty path or a folder).
QString mediaKind(const QString& path);
// A file URL for a path that may use "\" separators; empty for an empty path.
QUrl fileUrl(const QString& path);

QVariantMap translate(const QString& name, const QString& value, ValueForm form);

}
