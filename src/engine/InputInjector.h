#pragma once
// Input for tests and scripted runs. Every call queues the platform event that a
// real device would produce through App::PushEvent, so injected input takes the
// same road as real input: it reaches the input state and the UI's event stream
// during the input phase of the next frame.
#include <SDL2/SDL_keycode.h>

#include "engine/Input.h"

namespace engine {

class App;

class InputInjector {
  public:
    explicit InputInjector(App& app) : app_(app) {}

    // Touch 0 is the mouse's left button; any other id is a finger of its own.
    void TouchDown(int id, float x, float y);
    void TouchMove(int id, float x, float y);
    void TouchUp(int id, float x, float y);

    void MouseMove(float x, float y);
    void MouseDown(MouseButton button, float x, float y);
    void MouseUp(MouseButton button, float x, float y);
    // dy > 0 turns the wheel away from the user (up).
    void Wheel(float dx, float dy);

    // The key code defaults to the one the scan code has on a US layout.
    void KeyDown(SDL_Scancode key, SDL_Keycode code = SDLK_UNKNOWN, bool repeat = false);
    void KeyUp(SDL_Scancode key, SDL_Keycode code = SDLK_UNKNOWN);
    void Text(const char* utf8);

    enum class BackSource { Escape, AcBack, MouseX1 };
    // A full press and release of the back key from one of its sources.
    void Back(BackSource source = BackSource::Escape);

    // The window loses the focus: touches are cancelled, held keys let go.
    void FocusLost();

  private:
    void Finger(Uint32 type, int id, float x, float y);
    void Button(Uint32 type, MouseButton button, float x, float y);
    void Key(Uint32 type, SDL_Scancode key, SDL_Keycode code, bool repeat);

    App& app_;
    float x_ = 0, y_ = 0;
};

}  // namespace engine
