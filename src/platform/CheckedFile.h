#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Writing files so that a failure is never taken for success. QSaveFile alone does not do it: bytes still
// in its buffer are written by commit(), and a failure there (a full disk) is not reported, so a file of
// fewer bytes, even none, would replace the old one. Every writer of the program goes through these.
namespace CheckedFile {

// What keeps path from being written, in Chinese, naming the file (read-only disk, full disk, no
// permission), with the system's words after "详细信息：".
QString describeWriteError(const QString& path, const QString& detail);

// Pushes the buffered bytes out and onto the disk, checks that every write succeeded, then commits.
// On any failure the target is left as it was and errorText gets describeWriteError.
bool commit(QSaveFile& file, QString* errorText);

// Writes bytes to path (replacing it only once complete) and reads it back: true only when the file on
// disk holds exactly these bytes.
bool write(const QString& path, const QByteArray& bytes, QString* errorText);

// Copies source to target through a QSaveFile beside target, so an existing target is replaced only by a
// complete copy; the copy's size is checked against the source.
bool copy(const QString& source, const QString& target, QString* errorText);

}
