#pragma once
// The focus moves of the game's list screens. Their lists flow column-wise: a
// column holds `lines` rows, up and down step inside a column, left and right
// jump a whole column. A move that runs off the top or bottom edge of a list
// is handed back to the screen, which knows the list above or below.
#include "runtime/ports/DeviceInput.h"

namespace ui {
class List;
}

namespace screens {

struct NavStep {
    enum class Kind { Move, LeaveUp, LeaveDown, Stay };
    Kind kind = Kind::Stay;
    int index = 0;  // the new position inside the list, for Move
};

// One move from position `at` (-1: nothing focused) in a list of `rows` rows
// flowing in columns of `lines` rows (at least 1). Left and right clamp to the
// list; up and down leave it at a column's edge.
NavStep StepInList(int at, int lines, int rows, InputType key);

// The cursor of a one-column list: up or left selects the row above, down or
// right the row below; nothing at either end or for no direction. True when
// the selection moved; the cursor sound (`sound`) plays first then, and the
// list scrolls to the row when asked.
struct CursorMove {
    bool sound = true;
    bool scroll = true;
};
bool MoveCursor(ui::List& list, InputType key, CursorMove how = {});

// Past the end gives the last row, below 0 gives 0 (0 for an empty list).
int ClampRow(int index, int rows);

}  // namespace screens
