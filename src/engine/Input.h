#pragma once
// The raw input of one frame, read from platform events: touches (the mouse's
// left button is touch 0, each finger gets an id of its own), mouse buttons,
// the wheel, keys and the system back key; plus the same input as a stream of
// events, in arrival order, for the UI toolkit. Main thread only.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_scancode.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Cancelled };
const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    // Window pixels, origin top-left.
    float x = 0, y = 0;
    // Movement during this frame.
    float deltaX = 0, deltaY = 0;
    float startX = 0, startY = 0;
    double startTime = 0;
};

enum class MouseButton : std::uint8_t { Left, Middle, Right, X1, X2, Count };

enum class InputEventType : std::uint8_t {
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    PointerMove,  // the mouse moved, button or not (hover)
    ButtonDown,
    ButtonUp,
    Wheel,
    KeyDown,  // also sent for key repeats (repeat set); the key state ignores repeats
    KeyUp,
    Back,         // the system back key: Escape, AC_Back or the mouse's X1 button
    TextInput,    // committed text (UTF-8)
    TextEditing,  // IME composition (UTF-8), with the cursor in editStart/editLength
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    int touchId = -1;
    // The pointer position at the event, window pixels.
    float x = 0, y = 0;
    MouseButton button = MouseButton::Left;
    float wheelX = 0, wheelY = 0;  // wheelY > 0: turned away from the user (up)
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    SDL_Keycode key = SDLK_UNKNOWN;
    std::uint16_t mods = 0;
    bool repeat = false;
    int editStart = 0, editLength = 0;
    char text[32] = {};
};

// The buttons of a game controller that the program reads (SDL's standard layout).
enum class PadButton : std::uint8_t { A, B, X, Y, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

class Input {
  public:
    static constexpr int kMaxTouches = 10;
    // How far a controller's stick must lean (of 1) to count as held.
    static constexpr float kPadDeadZone = 0.5f;

    Input();

    // Starts a frame: clears what happened "this frame" and retires touches that
    // ended in the last frame. The app calls it before reading the frame's events.
    void BeginFrame(double time);
    void HandleEvent(const SDL_Event& event);

    // Keys by physical position; "down"/"up" mean during this frame.
    bool KeyDown(SDL_Scancode key) const { return Bits(key) & kDown; }
    bool KeyHeld(SDL_Scancode key) const { return Bits(key) & kHeld; }
    bool KeyUp(SDL_Scancode key) const { return Bits(key) & kUp; }
    int HeldKeyCount() const;

    bool ButtonDown(MouseButton b) const { return buttons_[Index(b)] & kDown; }
    bool ButtonHeld(MouseButton b) const { return buttons_[Index(b)] & kHeld; }
    bool ButtonUp(MouseButton b) const { return buttons_[Index(b)] & kUp; }

    // Game controllers, all taken together: buttons, and the left stick from -1
    // to 1 (x right, y down). Controllers are opened as they are plugged in.
    bool PadDown(PadButton b) const { return pad_[Index(b)] & kDown; }
    bool PadHeld(PadButton b) const { return pad_[Index(b)] & kHeld; }
    float PadAxisX() const { return padX_; }
    float PadAxisY() const { return padY_; }
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Wheel turn during this frame.
    float WheelX() const { return wheelX_; }
    float WheelY() const { return wheelY_; }

    // The back key went down during this frame (from any of its sources).
    bool BackPressed() const { return back_; }

    // The touches of this frame in the order they began, ended ones included
    // for the frame in which they ended.
    std::span<const Touch> Touches() const { return {touches_.data(), touchCount_}; }
    int TouchCount() const { return static_cast<int>(touchCount_); }
    const Touch* FindTouch(int id) const;

    // The last known pointer position (mouse or latest touch), window pixels.
    float PointerX() const { return pointerX_; }
    float PointerY() const { return pointerY_; }

    // This frame's events, in arrival order.
    const std::vector<InputEvent>& Events() const { return events_; }

    // Window size in pixels, used to place finger events (normalised by SDL) when
    // their window cannot be asked. Window resize events keep it current.
    void SetWindowSize(int width, int height);
    int WindowWidth() const { return windowW_; }
    int WindowHeight() const { return windowH_; }

    // One line per item for the state dump.
    void AppendSummary(std::string& out) const;

    // Finger events of this touch device keep their finger id as touch id (the
    // input injector uses it, so tests can name their touches).
    static constexpr SDL_TouchID kInjectedTouchDevice = 0x7e57;

  private:
    static constexpr std::uint8_t kHeld = 1, kDown = 2, kUp = 4;
    static int Index(MouseButton b) { return static_cast<int>(b); }
    static int Index(PadButton b) { return static_cast<int>(b); }
    void PadButtonEvent(std::uint8_t sdlButton, bool down);
    std::uint8_t Bits(SDL_Scancode key) const {
        return key >= 0 && key < SDL_NUM_SCANCODES ? keys_[key] : 0;
    }

    void TouchDown(int id, float x, float y);
    void TouchMove(int id, float x, float y);
    void TouchUp(int id, float x, float y);
    void CancelAll();
    Touch* Live(int id);
    void Push(const InputEvent& e) { events_.push_back(e); }
    void PushTouch(InputEventType type, int id, float x, float y) {
        InputEvent e;
        e.type = type;
        e.touchId = id;
        e.x = x;
        e.y = y;
        Push(e);
    }
    void PressBack(float x, float y);
    void Button(MouseButton b, bool down, float x, float y);
    int FingerTouchId(SDL_TouchID device, SDL_FingerID finger, bool create);
    void ReleaseFinger(SDL_TouchID device, SDL_FingerID finger);
    void FingerPosition(const SDL_TouchFingerEvent& f, float& x, float& y) const;

    std::array<std::uint8_t, SDL_NUM_SCANCODES> keys_{};
    std::array<std::uint8_t, static_cast<int>(MouseButton::Count)> buttons_{};
    std::array<std::uint8_t, static_cast<int>(PadButton::Count)> pad_{};
    float padX_ = 0, padY_ = 0;
    std::vector<void*> controllers_;  // SDL_GameController handles this input opened
    std::array<Touch, kMaxTouches> touches_{};
    // A touch that began and ended within one frame shows Began in that frame and
    // Ended in the next, so a frame-polling reader never misses a quick tap.
    std::array<bool, kMaxTouches> endNextFrame_{};
    std::size_t touchCount_ = 0;
    struct Finger {
        SDL_TouchID device;
        SDL_FingerID finger;
        int id;
    };
    std::array<Finger, kMaxTouches> fingers_{};
    std::size_t fingerCount_ = 0;
    std::vector<InputEvent> events_;
    float wheelX_ = 0, wheelY_ = 0;
    float pointerX_ = 0, pointerY_ = 0;
    bool back_ = false;
    double time_ = 0;
    int windowW_ = 720, windowH_ = 1280;
};

}  // namespace engine
