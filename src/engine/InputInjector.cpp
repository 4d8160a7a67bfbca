#include "engine/InputInjector.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cstring>

#include "engine/App.h"

namespace engine {

namespace {
Uint8 SdlButton(MouseButton b) {
    switch (b) {
        case MouseButton::Left:
            return SDL_BUTTON_LEFT;
        case MouseButton::Middle:
            return SDL_BUTTON_MIDDLE;
        case MouseButton::Right:
            return SDL_BUTTON_RIGHT;
        case MouseButton::X1:
            return SDL_BUTTON_X1;
        case MouseButton::X2:
            return SDL_BUTTON_X2;
        case MouseButton::Count:
            break;
    }
    return SDL_BUTTON_LEFT;
}

// Clamped first: a float past the range of int has no int value.
int Pixel(float v) {
    constexpr float kMax = 1 << 30;
    if (!(v > -kMax)) return -(1 << 30);  // NaN too
    if (v > kMax) return 1 << 30;
    return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f);
}
}  // namespace

void InputInjector::Finger(Uint32 type, int id, float x, float y) {
    const Input& input = app_.GetInput();
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = Input::kInjectedTouchDevice;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / static_cast<float>(input.WindowWidth());
    e.tfinger.y = y / static_cast<float>(input.WindowHeight());
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
    app_.PushEvent(e);
}

void InputInjector::TouchDown(int id, float x, float y) {
    if (id == 0)
        MouseDown(MouseButton::Left, x, y);
    else
        Finger(SDL_FINGERDOWN, id, x, y);
}

void InputInjector::TouchMove(int id, float x, float y) {
    if (id == 0)
        MouseMove(x, y);
    else
        Finger(SDL_FINGERMOTION, id, x, y);
}

void InputInjector::TouchUp(int id, float x, float y) {
    if (id == 0)
        MouseUp(MouseButton::Left, x, y);
    else
        Finger(SDL_FINGERUP, id, x, y);
}

void InputInjector::MouseMove(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = Pixel(x);
    e.motion.y = Pixel(y);
    e.motion.xrel = Pixel(x - x_);
    e.motion.yrel = Pixel(y - y_);
    x_ = x;
    y_ = y;
    app_.PushEvent(e);
}

void InputInjector::Button(Uint32 type, MouseButton button, float x, float y) {
    // A real mouse reaches the point before it presses or lets go there.
    if (x != x_ || y != y_) MouseMove(x, y);
    SDL_Event e{};
    e.type = type;
    e.button.button = SdlButton(button);
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = Pixel(x);
    e.button.y = Pixel(y);
    app_.PushEvent(e);
}

void InputInjector::MouseDown(MouseButton button, float x, float y) {
    Button(SDL_MOUSEBUTTONDOWN, button, x, y);
}

void InputInjector::MouseUp(MouseButton button, float x, float y) {
    Button(SDL_MOUSEBUTTONUP, button, x, y);
}

void InputInjector::Wheel(float dx, float dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = Pixel(dx);
    e.wheel.y = Pixel(dy);
    e.wheel.preciseX = dx;
    e.wheel.preciseY = dy;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    app_.PushEvent(e);
}

void InputInjector::Key(Uint32 type, SDL_Scancode key, SDL_Keycode code, bool repeat) {
    if (code == SDLK_UNKNOWN) code = SDL_GetKeyFromScancode(key);
    // Without a video subsystem SDL has no key map; the scan code's own key code
    // is what a US layout gives for the keys tests use.
    if (code == SDLK_UNKNOWN) code = SDL_SCANCODE_TO_KEYCODE(key);
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = code;
    app_.PushEvent(e);
}

void InputInjector::KeyDown(SDL_Scancode key, SDL_Keycode code, bool repeat) {
    Key(SDL_KEYDOWN, key, code, repeat);
}

void InputInjector::KeyUp(SDL_Scancode key, SDL_Keycode code) {
    Key(SDL_KEYUP, key, code, false);
}

void InputInjector::Text(const char* utf8) {
    // An event holds 31 bytes: longer text comes as several events, as a real
    // input method sends it, each cut where a character starts. Only bytes that
    // are no character's start at all (more than three continuation bytes in a
    // row) are cut where the event is full.
    constexpr std::size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
    const std::size_t size = utf8 ? std::strlen(utf8) : 0;
    std::size_t at = 0;
    do {
        std::size_t n = std::min(size - at, kRoom);
        if (at + n < size) {
            std::size_t cut = n;
            while (cut > 0 && n - cut < 3 &&
                   (static_cast<unsigned char>(utf8[at + cut]) & 0xC0) == 0x80)
                --cut;
            if (cut > 0 && (static_cast<unsigned char>(utf8[at + cut]) & 0xC0) != 0x80) n = cut;
        }
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        if (n > 0) std::memcpy(e.text.text, utf8 + at, n);
        app_.PushEvent(e);
        at += n;
    } while (at < size);
}

void InputInjector::Back(BackSource source) {
    switch (source) {
        case BackSource::Escape:
            KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            KeyUp(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            break;
        case BackSource::AcBack:
            KeyDown(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK);
            KeyUp(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK);
            break;
        case BackSource::MouseX1:
            MouseDown(MouseButton::X1, x_, y_);
            MouseUp(MouseButton::X1, x_, y_);
            break;
    }
}

void InputInjector::FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    app_.PushEvent(e);
}

}  // namespace engine
