#pragma once
// The running game's controls for an input script: the on-screen controller's
// fire and menu buttons and its stick, the HUD's choice list and number box,
// and world points through the main camera onto the window.
#include "app/InputScript.h"

namespace engine {
class Window;
}

namespace GameControls {

// The controls of whatever game runs in this window; the window must outlive them.
InputScript::Controls For(const engine::Window& window);

}  // namespace GameControls
