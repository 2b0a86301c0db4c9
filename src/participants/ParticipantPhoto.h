#pragma once

#include <QString>

// A participant's photo file inside the home: "Photos/U" + ID + extension, stored relative to the home
// with "/". The edit panels keep a pending value until they save:
//   "no"     no photo (an existing one is removed on save),
//   "yes"    keep the stored photo,
//   "camre"  the picture just taken by the camera dialog (Photos/camertemp.jpg),
//   a path   a picture file chosen by the operator.
namespace ParticipantPhoto {

inline const QString pendingNo = QStringLiteral("no");
inline const QString pendingYes = QStringLiteral("yes");
inline const QString pendingCamera = QStringLiteral("camre");

struct Outcome {
    QString userPhoto;   // the value to store
    QString problem;     // a warning for the operator, empty when all went well
};

// Carries out pendingPhoto for participant id whose stored photo is currentPhoto; returns what to store.
// A chosen file that is gone keeps currentPhoto; a camera picture that is missing keeps it and reports.
Outcome apply(const QString& home, qint64 id, const QString& pendingPhoto, const QString& currentPhoto);

// The file of a stored photo value ("\" from older databases read as "/"); empty text for an empty value or
// a value that leads outside the home.
QString fileOf(const QString& home, const QString& storedPhoto);
// Deletes the file of a stored photo value when it exists inside the home.
void removeFile(const QString& home, const QString& storedPhoto);

} // namespace ParticipantPhoto
