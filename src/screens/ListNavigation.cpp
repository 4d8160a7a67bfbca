#include "screens/ListNavigation.h"

#include <algorithm>

#include "runtime/launch/GameLaunch.h"
#include "ui/List.h"

namespace screens {

int ClampRow(int index, int rows) {
    if (rows <= 0) return 0;
    return std::clamp(index, 0, rows - 1);
}

NavStep StepInList(int at, int lines, int rows, InputType key) {
    const int n = std::max(lines, 1);
    const int a = at;  // -1 when nothing is focused
    switch (key) {
        case InputType::UP:
            if (a >= 0 && a % n != 0) return {NavStep::Kind::Move, ClampRow(a - 1, rows)};
            return {NavStep::Kind::LeaveUp, 0};
        case InputType::DOWN:
            if (a % n != n - 1 && a + 1 < rows) return {NavStep::Kind::Move, a + 1};
            return {NavStep::Kind::LeaveDown, 0};
        case InputType::LEFT:
            return {NavStep::Kind::Move, ClampRow(a - n, rows)};
        case InputType::RIGHT:
            return {NavStep::Kind::Move, ClampRow(a + n, rows)};
        case InputType::NONE:
            break;
    }
    return {NavStep::Kind::Stay, a};
}

bool MoveCursor(ui::List& list, InputType key, CursorMove how) {
    // A one-column list: the column holds every row, so a step off either
    // end leaves the list, and left and right count as up and down.
    if (key == InputType::LEFT) key = InputType::UP;
    if (key == InputType::RIGHT) key = InputType::DOWN;
    const int rows = list.NumItems();
    const NavStep step = StepInList(list.SelectedIndex(), rows, rows, key);
    if (step.kind != NavStep::Kind::Move) return false;
    if (how.sound) GameLaunch::PlayCursor();
    list.SetSelectedIndex(step.index);
    if (how.scroll) list.ScrollToView(step.index);
    return true;
}

}  // namespace screens
