#pragma once
// The pointer as the map views and the editor cameras read it: touch 0 (the mouse's
// left button) or the first finger, in screen points (pixels from the bottom-left of
// the game's screen), and whether the pointer is over the UI.
//
// The UI test is installed by whoever owns the UI (the frame layer); without one no
// point is over the UI.
#include <functional>

#include "engine/Input.h"
#include "engine/Math.h"

namespace MapPointer {

// A window point (SDL's pixels, origin top-left) as a screen point.
engine::Vec2 ToScreen(float windowX, float windowY);
// The input of the running App, or null without one.
engine::Input* CurrentInput();
// The pointer's screen point: the first touch of the frame, else the last pointer.
engine::Vec2 Position(const engine::Input& input);

using OverUiTest = std::function<bool(engine::Vec2 windowPoint)>;
void SetOverUiTest(OverUiTest test);
// The installed test (empty when none), so a screen that borrows the map can put
// back what it found.
const OverUiTest& CurrentOverUiTest();
// Whether the pointer (window point) lies over a UI element.
bool OverUi(const engine::Input& input);

}  // namespace MapPointer
