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
void SelectAllText(QLineEdit* edit);
bool FileExists(const QString& path);
// Text after the last "/" or "\"; the whole text when there is none.
QString FileNameOf(const QString& path);
// "." + the last dot-separated piece of the file name (never of a folder name); empty without a dot.
QString ExtensionOf(const QString& fileNameOrPath);
// Deletes every file of folder whose name contains a capital "U" (participant photos), keeping the rest.
void DeletePhotoFiles(const QString& folder);
// Fills the list with the installed fonts that have Chinese names (or cover Simplified Chinese where the
// system reports Latin names), selects the first entry.
void FillChineseFonts(QComboBox* combo);
// Selects the first entry whose trimmed text equals text; the first entry otherwise.
void SelectComboItem(QComboBox* combo, const QString& text);
// Privacy masking: keeps left and right characters and puts replacement in place of each hidden one.
QString MaskText(const QString& text, int left, int right, const QString& replacement);
// The chosen colour, or an invalid QColor on cancel. Custom colours live for the life of the process.
QColor PickColor(DialogService& dialogs, const QColor& initial, bool fullOpen);
