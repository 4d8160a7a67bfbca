#include "screens/ListNavigation.h"

#include <algorithm>

namespace screens {

int ClampRow(int index, int rows) {
    if (rows <= 0) return 0;
    return std::clamp(index, 0, rows - 1);
}

NavStep StepInList(int at, int lines, int rows, NavKey key) {
    const int n = std::max(lines, 1);
    const int a = at;  // -1 when nothing is focused
    switch (key) {
        case NavKey::Up:
            if (a >= 0 && a % n != 0) return {NavStep::Kind::Move, ClampRow(a - 1, rows)};
            return {NavStep::Kind::LeaveUp, 0};
        case NavKey::Down:
            if (a % n != n - 1 && a + 1 < rows) return {NavStep::Kind::Move, a + 1};
            return {NavStep::Kind::LeaveDown, 0};
        case NavKey::Left:
            return {NavStep::Kind::Move, ClampRow(a - n, rows)};
        case NavKey::Right:
            return {NavStep::Kind::Move, ClampRow(a + n, rows)};
        case NavKey::None:
            break;
    }
    return {NavStep::Kind::Stay, a};
}

}  // namespace screens
