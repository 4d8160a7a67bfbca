/*
 * Converts the pointer from window pixels to screen points and passes the UI question to an
 * installed callback. A touch takes precedence over the mouse in both Position and OverUi, so the
 * two speak of the same pointer.
 */
#include "mapengine/MapPointer.h"

#include <utility>

#include "engine/App.h"
#include "engine/Window.h"

namespace MapPointer {
namespace {
// A function-local static is built on first use, so a test can be installed even during static
// initialisation.
OverUiTest& Test() {
    static OverUiTest test;
    return test;
}
}  // namespace

engine::Vec2 ToScreen(float windowX, float windowY) {
    if (engine::Window* w = engine::Window::Current()) return w->WindowToScreen({windowX, windowY});
    engine::Input* input = CurrentInput();
    const float ww = input && input->WindowWidth() > 0
                         ? static_cast<float>(input->WindowWidth())
                         : static_cast<float>(engine::Screen::Width());
    const float wh = input && input->WindowHeight() > 0
                         ? static_cast<float>(input->WindowHeight())
                         : static_cast<float>(engine::Screen::Height());
    // Scales and flips y: in an 800 x 600 window on a 1600 x 1200 screen, (100, 50) becomes (200,
    // 1100).
    return {windowX * static_cast<float>(engine::Screen::Width()) / ww,
            (wh - windowY) * static_cast<float>(engine::Screen::Height()) / wh};
}

engine::Input* CurrentInput() {
    engine::App* app = engine::App::Current();
    return app ? &app->GetInput() : nullptr;
}

engine::Vec2 Position(const engine::Input& input) {
    if (input.TouchCount() > 0) {
        const engine::Touch& t = input.Touches()[0];
        return ToScreen(t.x, t.y);
    }
    return ToScreen(input.PointerX(), input.PointerY());
}

void SetOverUiTest(OverUiTest test) {
    Test() = std::move(test);
}

const OverUiTest& CurrentOverUiTest() {
    return Test();
}

bool OverUi(const engine::Input& input) {
    const OverUiTest& test = Test();
    if (!test) return false;
    // The test takes raw window points, not the converted ones Position returns.
    if (input.TouchCount() > 0) return test({input.Touches()[0].x, input.Touches()[0].y});
    return test({input.PointerX(), input.PointerY()});
}

}  // namespace MapPointer
