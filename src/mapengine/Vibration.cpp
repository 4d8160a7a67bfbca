/*
 * Keeps one vibration device for the whole program, created on first use. The desktop form counts
 * each call before it looks for a controller, so the count rises without one.
 */
#include "mapengine/Vibration.h"

#include <SDL2/SDL.h>

namespace {
std::unique_ptr<Vibration>& Slot() {
    static std::unique_ptr<Vibration> device = std::make_unique<DesktopVibration>();
    return device;
}
}  // namespace

Vibration& Vibration::Device() {
    return *Slot();
}

void Vibration::SetDevice(std::unique_ptr<Vibration> device) {
    // Null brings the desktop form back with its count at zero, so Device() can dereference the
    // slot.
    Slot() = device ? std::move(device) : std::make_unique<DesktopVibration>();
}

void DesktopVibration::Vibrate() {
    ++count_;
    // Only where the program opened the controller subsystem; never opens it itself.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
            SDL_GameControllerRumble(pad, 0xffff, 0xffff, 200);
            SDL_GameControllerClose(pad);
        }
        break;
    }
}
