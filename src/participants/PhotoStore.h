#pragma once

#include <QSize>
#include <QString>

// Stores a participant's picture in the photo folder, copied as it is or shrunk to fit a square bound.
namespace PhotoStore {
enum class Result { Copied, Shrunk, Unreadable, Incomplete, Failed };
// True unless the file is a JPEG whose data breaks off before its end marker (a download or copy cut short):
// image readers show such a picture with its lower part missing, without an error.
bool isComplete(const QString& path);
// The size a picture of size takes inside bound x bound (the longer side becomes bound, proportions kept,
// halves rounded to even); size itself when it already fits.
QSize fittedSize(const QSize& size, int bound);
// Stores source as folder + baseName: with bound > 0 a picture larger than the bound is shrunk and written
// as JPEG (transparent parts on white) under baseName + ".jpg"; otherwise the file is copied unchanged
// under baseName + its own extension. Any earlier file of that name is replaced. storedName receives the
// file name written. Files Qt's image readers cannot read give Unreadable, a cut-off JPEG gives Incomplete;
// nothing is written then.
Result store(const QString& source, const QString& folder, const QString& baseName, int bound, QString* storedName,
             QString* errorText = nullptr);
}
