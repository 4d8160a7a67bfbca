#pragma once
// The focus moves of the game's list screens. Their lists flow column-wise: a
// column holds `lines` rows, up and down step inside a column, left and right
// jump a whole column. A move that runs off the top or bottom edge of a list
// is handed back to the screen, which knows the list above or below.
namespace screens {

// The controller's direction codes, in its order.
enum class NavKey { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

struct NavStep {
    enum class Kind { Move, LeaveUp, LeaveDown, Stay };
    Kind kind = Kind::Stay;
    int index = 0;  // the new position inside the list, for Move
};

// One move from position `at` (-1: nothing focused) in a list of `rows` rows
// flowing in columns of `lines` rows (at least 1). Left and right clamp to the
// list; up and down leave it at a column's edge.
NavStep StepInList(int at, int lines, int rows, NavKey key);

// Past the end gives the last row, below 0 gives 0 (0 for an empty list).
int ClampRow(int index, int rows);

}  // namespace screens
