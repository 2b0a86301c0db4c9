#pragma once

#include <QString>

class QLabel;
class QWidget;

// The red-and-gold look the prize windows share: toolbars, lists with a check-box column, frames.
namespace PrizeStyle {
QString sheet();
// A label for field whose text, without its "：", becomes the field's accessible name.
QLabel* buddyLabel(const QString& text, QWidget* field, QWidget* parent);
}
