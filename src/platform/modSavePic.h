#pragma once

#include <QString>

class DialogService;
class QImage;

// Writing a picture to a file in the form its extension names.
namespace modSavePic {

// Every caller in the program passes these with ".jpg".
constexpr int defaultQuality = 100;
constexpr int defaultColorDepth = 24;
constexpr int defaultCompression = 6;   // no compression

// Writes picture to path in the form of extension (".jpg" with quality, ".png", ".gif", ".tiff" with
// compression and colour depth, ".bmp"; compared exactly). Any other extension writes nothing and
// returns false without a message. A picture that cannot be written (no GIF writer, unwritable folder,
// empty picture) leaves no file behind, shows the error in an error box and returns false.
bool SavePicture(const QImage& picture, const QString& path, const QString& extension, int quality, int colorDepth,
                 int compression, DialogService& dialogs);

} // namespace modSavePic
