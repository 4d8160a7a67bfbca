#pragma once
// The input the UI consumes, in screen pixels. The root turns platform events
// (or injected ones) into these and delivers them in the UI-input phase.
#include <string>

#include "ui/Geometry.h"

namespace engine {
struct InputEvent;
}

namespace ui {

struct InputEvent {
    enum class Type {
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        Hover,
        Wheel,
        KeyDown,
        Text,
        Composition
    };
    Type type = Type::TouchBegin;
    int touchId = 0;  // the mouse is touch 0
    Vec2 screen;      // pixels
    bool isMouse = false;
    int button = 0;
    float wheel = 0;   // positive: toward the end of the content
    int key = 0;       // SDL keycode
    std::string text;  // committed or composing text
    int compositionCursor = 0;
};

// The touch id the right mouse button uses while held.
inline constexpr int kRightButtonTouch = 1000;

// Converts one event of the engine's input stream; false when the UI does not take it.
bool TranslateEngineEvent(const engine::InputEvent& e, InputEvent& out);

}  // namespace ui
