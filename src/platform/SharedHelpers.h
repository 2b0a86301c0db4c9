#pragma once

#include <QColor>
#include <QString>

class QWidget;
class QLineEdit;
class QComboBox;
class DialogService;

// Small operations many windows share.

// Places window over mainWindow's centre (even while mainWindow is hidden); negative coordinates become 0.
void CenterOnMain(QWidget* window, const QWidget* mainWindow);
// Centres window with CenterOnMain once, when it is first shown (at the size it shows with), over
// mainWindow, or over the window's parent at that moment when mainWindow is null. Later shows leave it
// where it is. Called once, usually in the constructor.
void CenterOnFirstShow(QWidget* window, const QWidget* mainWindow = nullptr);
void SelectAllText(QLineEdit* edit);
bool FileExists(const QString& path);
// Text after the last "/" or "\"; the whole text when there is none.
QString FileNameOf(const QString& path);
// "." + the last dot-separated piece of the file name (never of a folder name); empty without a dot.
QString ExtensionOf(const QString& fileNameOrPath);
// True when path (which need not exist) lies inside folder once every link on the way to it is resolved.
bool IsInsideFolder(const QString& path, const QString& folder);
// Removes path only when it is a regular file, not a link, lying inside home once links are resolved.
// True when the file was removed.
bool RemoveFileInside(const QString& path, const QString& home);
// The participant photos of folder: regular files (never links) named "U" + ID + extension ("U12.jpg",
// "U7"). Empty, with *outsideHome set, when the folder does not really lie inside home (Photos/ made a link
// to another folder): nothing there is the program's to touch.
QStringList ParticipantPhotoFiles(const QString& folder, const QString& home, bool* outsideHome = nullptr);
// Deletes the participant photos of folder (as ParticipantPhotoFiles finds them); prize pictures ("JP" + ID)
// and every other file stay. False when the folder leads outside home: nothing is deleted then.
bool DeletePhotoFiles(const QString& folder, const QString& home);
// Fills the list with the installed fonts that have Chinese names (or cover Simplified Chinese where the
// system reports Latin names), selects the first entry.
void FillChineseFonts(QComboBox* combo);
// Selects the first entry whose trimmed text equals text; the first entry otherwise.
void SelectComboItem(QComboBox* combo, const QString& text);
// Privacy masking: keeps left and right characters and puts replacement in place of each hidden one.
QString MaskText(const QString& text, int left, int right, const QString& replacement);
// The chosen colour, or an invalid QColor on cancel. Custom colours live for the life of the process.
QColor PickColor(DialogService& dialogs, const QColor& initial, bool fullOpen);
