/*
 * Turns SDL events into input state that can be polled per frame and into a queue of InputEvents.
 * BeginFrame drops the previous frame's edges, deltas, events and finished touches, and
 * HandleEvent then applies what arrives, so BeginFrame has to run before a frame's events or it
 * would erase them. Mouse and fingers meet in one touch list: the left button drives touch 0, and
 * fingers get their ids through the fingers_ table. Keys, mouse buttons and pad buttons share one
 * scheme of bits: kHeld lasts until the release, while kDown and kUp mark changes within the
 * frame.
 */
#include "engine/Input.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>
#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
// SDL's text fields hold at most 31 bytes and a terminator.
void CopyText(char (&to)[32], const char* from) {
    // A null source gives an empty string, and a longer one is cut to 31 bytes so the terminator
    // fits.
    std::size_t n = from ? std::min(std::strlen(from), sizeof to - 1) : 0;
    if (n > 0) std::memcpy(to, from, n);
    to[n] = '\0';
}
}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

Input::Input() {
    // Room for a usual frame's events up front, so that pushing them rarely has to grow the list.
    events_.reserve(256);
}

Input::~Input() {
    // Handles the subsystem already closed went with it.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

// Translates SDL's button number and records the edge. Buttons outside the list are ignored, and a
// repeated press or a release without a press changes nothing. A press and release within one
// frame leave both kDown and kUp set with kHeld clear, so a quick tap is still seen.
void Input::PadButtonEvent(std::uint8_t sdlButton, bool down) {
    PadButton b;
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            b = PadButton::A;
            break;
        case SDL_CONTROLLER_BUTTON_B:
            b = PadButton::B;
            break;
        case SDL_CONTROLLER_BUTTON_X:
            b = PadButton::X;
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            b = PadButton::Y;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            b = PadButton::DpadUp;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            b = PadButton::DpadDown;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            b = PadButton::DpadLeft;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            b = PadButton::DpadRight;
            break;
        default:
            return;
    }
    auto& bits = pad_[Index(b)];
    if (down && !(bits & kHeld))
        bits |= kHeld | kDown;
    else if (!down && (bits & kHeld))
        bits = static_cast<std::uint8_t>((bits & ~kHeld) | kUp);
}

void Input::BeginFrame(double time) {
    time_ = time;
    // Masking with kHeld clears the kDown and kUp edges, which count for one frame only, and keeps
    // what is still pressed.
    for (auto& k : keys_) k &= kHeld;
    for (auto& b : buttons_) b &= kHeld;
    for (auto& b : pad_) b &= kHeld;
    wheelX_ = wheelY_ = 0;
    back_ = false;
    events_.clear();
    // Compacts the touches in place: kept never passes i, so no entry is overwritten before it has
    // been read. Ended and cancelled touches were visible for their one frame and are dropped
    // here; the order of the others stays, which the newest-first searches rely on.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touchCount_; ++i) {
        Touch t = touches_[i];
        bool endNow = endNextFrame_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) continue;
        // A touch that was pressed and released within the last frame was shown as Began then and
        // becomes Ended now, so code that polls once a frame sees both phases.
        t.phase = endNow ? TouchPhase::Ended : TouchPhase::Stationary;
        t.deltaX = t.deltaY = 0;
        touches_[kept] = t;
        endNextFrame_[kept] = false;
        ++kept;
    }
    touchCount_ = kept;
}

// Touches whose release is waiting in endNextFrame_ do not count as live, so a new press with the
// same id gets an entry of its own instead of being taken for a held touch.
Touch* Input::Live(int id) {
    // The newest touch with that id that has not ended (an id can end and begin
    // again within one frame).
    for (std::size_t i = touchCount_; i-- > 0;) {
        Touch& t = touches_[i];
        if (t.id == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled &&
            !endNextFrame_[i])
            return &t;
    }
    return nullptr;
}

// Unlike Live, this also finds touches that have ended or been cancelled this frame; with two
// entries of one id, the newer one wins.
const Touch* Input::FindTouch(int id) const {
    for (std::size_t i = touchCount_; i-- > 0;)
        if (touches_[i].id == id) return &touches_[i];
    return nullptr;
}

void Input::TouchDown(int id, float x, float y) {
    pointerX_ = x;
    pointerY_ = y;
    if (Live(id)) return;  // a second press of a held touch changes nothing
    // With the list full the press is dropped without an event, and later moves and releases of
    // that id find no live touch and are ignored too.
    if (touchCount_ == touches_.size()) return;
    Touch t;
    t.id = id;
    t.phase = TouchPhase::Began;
    t.x = t.startX = x;
    t.y = t.startY = y;
    t.startTime = time_;
    endNextFrame_[touchCount_] = false;
    touches_[touchCount_++] = t;
    PushTouch(InputEventType::TouchBegin, id, x, y);
}

void Input::TouchMove(int id, float x, float y) {
    Touch* t = Live(id);
    if (!t) return;
    pointerX_ = x;
    pointerY_ = y;
    if (x == t->x && y == t->y) return;
    // Deltas add up over the frame: moves from 10 to 12 and then to 15 give a deltaX of 5,
    // whatever the number of events.
    t->deltaX += x - t->x;
    t->deltaY += y - t->y;
    t->x = x;
    t->y = y;
    // A touch that began this frame stays Began even when it moves, so that its start is not
    // hidden from code that polls the phase.
    if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
    PushTouch(InputEventType::TouchMove, id, x, y);
}

void Input::TouchUp(int id, float x, float y) {
    Touch* t = Live(id);
    if (!t) return;
    pointerX_ = x;
    pointerY_ = y;
    t->deltaX += x - t->x;
    t->deltaY += y - t->y;
    t->x = x;
    t->y = y;
    // A release in the same frame as the press must not overwrite Began. The phase is left alone
    // and the index flagged, and BeginFrame turns it into Ended; the TouchEnd event below is
    // queued at once all the same.
    if (t->phase == TouchPhase::Began)
        endNextFrame_[static_cast<std::size_t>(t - touches_.data())] = true;
    else
        t->phase = TouchPhase::Ended;
    PushTouch(InputEventType::TouchEnd, id, x, y);
}

void Input::CancelAll() {
    for (std::size_t i = 0; i < touchCount_; ++i) {
        Touch& t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) continue;
        t.phase = TouchPhase::Cancelled;
        endNextFrame_[i] = false;
        PushTouch(InputEventType::TouchCancel, t.id, t.x, t.y);
    }
    // With the finger table empty, later motion or release events of fingers still on the screen
    // find no id and are ignored until they press again.
    fingerCount_ = 0;
    // Keys and buttons held when the app lost the keyboard never report their
    // release; let them go now.
    for (auto& k : keys_)
        if (k & kHeld) k = static_cast<std::uint8_t>((k & ~kHeld) | kUp);
    for (auto& b : buttons_)
        if (b & kHeld) b = static_cast<std::uint8_t>((b & ~kHeld) | kUp);
}

void Input::PressBack(float x, float y) {
    back_ = true;
    InputEvent e;
    e.type = InputEventType::Back;
    e.x = x;
    e.y = y;
    Push(e);
}

// Applies a mouse button change, ignoring a press of a held button and a release of one not held.
// The button event is queued before the touch event that the left button causes, and pressing X1
// also counts as Back.
void Input::Button(MouseButton b, bool down, float x, float y) {
    auto& bits = buttons_[Index(b)];
    if (down) {
        if (bits & kHeld) return;
        bits |= kHeld | kDown;
    } else {
        if (!(bits & kHeld)) return;
        bits = static_cast<std::uint8_t>((bits & ~kHeld) | kUp);
    }
    InputEvent e;
    e.type = down ? InputEventType::ButtonDown : InputEventType::ButtonUp;
    e.button = b;
    e.x = x;
    e.y = y;
    Push(e);
    if (b == MouseButton::Left) {
        if (down)
            TouchDown(0, x, y);
        else
            TouchUp(0, x, y);
    }
    if (b == MouseButton::X1 && down) PressBack(x, y);
}

// Finds the touch id of a finger, or assigns one when create is set. Answers -1 for an unknown
// finger without create, or when the table is full. An injected finger's number is used as the
// touch id directly, so it can also be 0.
int Input::FingerTouchId(SDL_TouchID device, SDL_FingerID finger, bool create) {
    for (std::size_t i = 0; i < fingerCount_; ++i)
        if (fingers_[i].device == device && fingers_[i].finger == finger) return fingers_[i].id;
    if (!create || fingerCount_ == fingers_.size()) return -1;
    int id;
    if (device == kInjectedTouchDevice) {
        id = static_cast<int>(finger);
    } else {
        // The lowest free id above the mouse's 0.
        id = 1;
        // Tries ids upwards until no tracked finger has the candidate: with 1 and 3 in use, 1 is
        // taken and 2 is chosen. The break leaves before the loop's ++id, which would otherwise
        // step past the free id.
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (std::size_t i = 0; i < fingerCount_; ++i) taken |= fingers_[i].id == id;
            if (!taken) break;
        }
    }
    fingers_[fingerCount_++] = Finger{device, finger, id};
    return id;
}

void Input::ReleaseFinger(SDL_TouchID device, SDL_FingerID finger) {
    for (std::size_t i = 0; i < fingerCount_; ++i)
        if (fingers_[i].device == device && fingers_[i].finger == finger) {
            // The last entry fills the gap, so the order changes, but each entry carries its own
            // id and the other fingers keep theirs.
            fingers_[i] = fingers_[--fingerCount_];
            return;
        }
}

// SDL gives finger positions as fractions of the window, so they are scaled to the window
// coordinates the mouse uses: 0.5 in a window 800 wide gives 400. When the event names no window,
// or one that no longer exists, the size last stored by SetWindowSize serves.
void Input::FingerPosition(const SDL_TouchFingerEvent& f, float& x, float& y) const {
    int w = windowW_, h = windowH_;
    if (f.windowID != 0)
        if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(window, &w, &h);
    x = f.x * static_cast<float>(w);
    y = f.y * static_cast<float>(h);
}

void Input::SetWindowSize(int width, int height) {
    // Sizes of zero or less are ignored and the last usable size stays, since finger positions are
    // multiplied by it.
    if (width > 0 && height > 0) {
        windowW_ = width;
        windowH_ = height;
    }
}

int Input::HeldKeyCount() const {
    return static_cast<int>(
        std::count_if(keys_.begin(), keys_.end(), [](auto k) { return k & kHeld; }));
}

namespace {
bool ButtonOf(Uint8 sdl, MouseButton& out) {
    switch (sdl) {
        case SDL_BUTTON_LEFT:
            out = MouseButton::Left;
            return true;
        case SDL_BUTTON_MIDDLE:
            out = MouseButton::Middle;
            return true;
        case SDL_BUTTON_RIGHT:
            out = MouseButton::Right;
            return true;
        case SDL_BUTTON_X1:
            out = MouseButton::X1;
            return true;
        case SDL_BUTTON_X2:
            out = MouseButton::X2;
            return true;
        default:
            return false;
    }
}

// Checks the Android-style back key both by scancode and by key symbol, as a keyboard layout may
// yield only one of them.
bool IsBackKey(const SDL_KeyboardEvent& k) {
    return k.keysym.scancode == SDL_SCANCODE_ESCAPE || k.keysym.scancode == SDL_SCANCODE_AC_BACK ||
           k.keysym.sym == SDLK_AC_BACK;
}
}  // namespace

void Input::HandleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEMOTION: {
            // Touch screens also send made-up mouse events; the finger events count.
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            float x = static_cast<float>(ev.motion.x), y = static_cast<float>(ev.motion.y);
            pointerX_ = x;
            pointerY_ = y;
            InputEvent e;
            e.type = InputEventType::PointerMove;
            e.x = x;
            e.y = y;
            Push(e);
            // The pointer moves with or without a button, but touch 0 exists only while the left
            // button is held.
            if (buttons_[Index(MouseButton::Left)] & kHeld) TouchMove(0, x, y);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return;
            MouseButton b;
            if (!ButtonOf(ev.button.button, b)) return;
            float x = static_cast<float>(ev.button.x), y = static_cast<float>(ev.button.y);
            pointerX_ = x;
            pointerY_ = y;
            Button(b, ev.type == SDL_MOUSEBUTTONDOWN, x, y);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
            float dx = ev.wheel.preciseX, dy = ev.wheel.preciseY;
            // Falls back to whole steps when the precise values are both zero, as they are in
            // events that fill in only the integer fields.
            if (dx == 0 && dy == 0) {
                dx = static_cast<float>(ev.wheel.x);
                dy = static_cast<float>(ev.wheel.y);
            }
            // SDL reports a flipped wheel with opposite signs; negating them gives one direction
            // the same sign on either setting.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            // The totals collect all wheel events of the frame for polling, while each queued
            // event carries only its own step.
            wheelX_ += dx;
            wheelY_ += dy;
            InputEvent e;
            e.type = InputEventType::Wheel;
            e.wheelX = dx;
            e.wheelY = dy;
            e.x = pointerX_;
            e.y = pointerY_;
            Push(e);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The mouse as a made-up touch device is already touch 0.
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            float x, y;
            FingerPosition(ev.tfinger, x, y);
            // Only a press may create an id. A motion or release of a finger that is not tracked,
            // for example after CancelAll, gets -1 and is dropped.
            int id =
                FingerTouchId(ev.tfinger.touchId, ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (id < 0) return;
            if (ev.type == SDL_FINGERDOWN) {
                TouchDown(id, x, y);
            } else if (ev.type == SDL_FINGERMOTION) {
                TouchMove(id, x, y);
            } else {
                TouchUp(id, x, y);
                // Freed only after TouchUp, and the id can then go to the next finger within the
                // same frame; Live tells the two touches apart.
                ReleaseFinger(ev.tfinger.touchId, ev.tfinger.fingerId);
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
                if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
                    controllers_.push_back(c);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
                auto* c = static_cast<SDL_GameController*>(*it);
                // For a removal SDL passes the joystick's instance id, whereas for an addition it
                // passes a device index, so the handle has to be found by asking each open
                // controller for its instance id.
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == ev.cdevice.which) {
                    SDL_GameControllerClose(c);
                    controllers_.erase(it);
                    // The erase invalidates the iterator, so the loop must stop here.
                    break;
                }
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButtonEvent(ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            // The axis runs from -32768 to 32767, so the lowest value divides to slightly under -1
            // and is clamped. No dead zone is applied.
            const float v = std::clamp(ev.caxis.value / 32767.f, -1.f, 1.f);
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padX_ = v;
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padY_ = v;
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto& k = ev.key;
            bool down = ev.type == SDL_KEYDOWN;
            SDL_Scancode sc = k.keysym.scancode;
            // Auto-repeat leaves the key's bits alone, so kDown marks only the real press; the
            // event below is still queued, with repeat set. The range check guards the index into
            // keys_.
            if (!k.repeat && sc >= 0 && sc < SDL_NUM_SCANCODES) {
                auto& bits = keys_[sc];
                if (down && !(bits & kHeld))
                    bits |= kHeld | kDown;
                else if (!down && (bits & kHeld))
                    bits = static_cast<std::uint8_t>((bits & ~kHeld) | kUp);
            }
            InputEvent e;
            e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
            e.scancode = sc;
            e.key = k.keysym.sym;
            e.mods = k.keysym.mod;
            e.repeat = k.repeat != 0;
            e.x = pointerX_;
            e.y = pointerY_;
            Push(e);
            // Back follows the KeyDown event in the queue and comes once per press, not with each
            // auto-repeat.
            if (down && !k.repeat && IsBackKey(k)) PressBack(pointerX_, pointerY_);
            return;
        }
        case SDL_TEXTINPUT: {
            InputEvent e;
            e.type = InputEventType::TextInput;
            CopyText(e.text, ev.text.text);
            Push(e);
            return;
        }
        case SDL_TEXTEDITING: {
            InputEvent e;
            e.type = InputEventType::TextEditing;
            CopyText(e.text, ev.edit.text);
            e.editStart = ev.edit.start;
            e.editLength = ev.edit.length;
            Push(e);
            return;
        }
        // A size change keeps the fallback for finger positions current. Losing focus cancels
        // everything held, because the releases may then go to another window.
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                ev.window.event == SDL_WINDOWEVENT_RESIZED)
                SetWindowSize(ev.window.data1, ev.window.data2);
            else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                CancelAll();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            CancelAll();
            return;
        default:
            return;
    }
}

// Appends the state as lines of text, one item to a line, such as "touch 0 began 12.0 40.5".
// Existing text in out is kept.
void Input::AppendSummary(std::string& out) const {
    char line[160];
    std::snprintf(line, sizeof line, "pointer %.1f %.1f\n", pointerX_, pointerY_);
    out += line;
    std::snprintf(line, sizeof line, "touches %zu\n", touchCount_);
    out += line;
    for (std::size_t i = 0; i < touchCount_; ++i) {
        const Touch& t = touches_[i];
        std::snprintf(line, sizeof line, "touch %d %s %.1f %.1f\n", t.id, TouchPhaseName(t.phase),
                      t.x, t.y);
        out += line;
    }
    std::snprintf(line, sizeof line, "keys-held %d\n", HeldKeyCount());
    out += line;
    // Indexed by the MouseButton value, so the names must follow the order of that enum and cover
    // each value below Count.
    static const char* const kButtonNames[] = {"left", "middle", "right", "x1", "x2"};
    out += "buttons-held";
    bool any = false;
    for (int b = 0; b < static_cast<int>(MouseButton::Count); ++b)
        if (buttons_[b] & kHeld) {
            out += ' ';
            out += kButtonNames[b];
            any = true;
        }
    out += any ? "\n" : " none\n";
}

}  // namespace engine
