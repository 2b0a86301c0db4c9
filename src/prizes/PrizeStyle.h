#pragma once

#include <QString>

// The red-and-gold look the prize windows share: toolbars, lists with a check-box column, frames.
namespace PrizeStyle {
QString sheet();
}
