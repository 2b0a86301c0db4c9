#pragma once

class QAbstractItemView;

// Item views whose rows carry a check box (import column list, participant list, forfeit list), as
// assistive tools see them: a list with one item per row, named by the row's texts, that reports
// whether its box is ticked. The row's "Toggle" ticks or unticks the box, as Space or a click in the
// box does; "Press" makes the row current. (Qt's own description of item views reads the boxes of some
// views not at all and turns "Toggle" into a selection.)
namespace CheckableRows {
// Takes effect for the view from the next time an assistive tool asks for it.
void install(QAbstractItemView* view);
}
