// Lists chosen from by keyboard.
#pragma once

class QAbstractItemView;

namespace larkspur {

// While no row of `view` is selected, the first key that moves in it
// selects the row it moves to: Home the first row, End the last, Down the
// first. (A list that gets the focus makes its first row current without
// selecting it; Home would then stay there and select nothing.)
void SelectOnFirstMove(QAbstractItemView* view);

} // namespace larkspur
