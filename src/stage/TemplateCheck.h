#pragma once

#include <QString>

// Whether a template file can carry the draw screen: it exists, is an intact database, and holds its page
// (LuckBg) and the style of the scrolling blocks (LuckPlay "blockValue").
namespace TemplateCheck {
// Empty when the template is usable; otherwise, in Chinese, what is wrong with the file, naming it, with
// the database's own words after it.
QString problemOf(const QString& filePath);
}
