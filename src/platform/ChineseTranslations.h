#pragma once

class QCoreApplication;

// Qt's own texts (the standard buttons, the file, print, colour and font dialogs) in Simplified Chinese,
// from the Qt translations installed with the system (Debian package qt6-translations-l10n).
// Returns false when the base translation is not installed; the program then runs with Qt's English texts.
bool InstallChineseTranslations(QCoreApplication& app);
