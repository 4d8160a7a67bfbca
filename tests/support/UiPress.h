#pragma once
// Touches delivered to the UI root as the platform delivers them, aimed at an
// object's centre: the path real presses take (capture, release off the
// object, clicks), which a dispatched event skips.
#include "ui/Object.h"
#include "ui/Root.h"

namespace support {

inline ui::Vec2 ScreenCentreOf(const ui::Object& o) {
    const ui::Vec2 p = o.LocalToRoot({o.Width() / 2, o.Height() / 2});
    const float scale = ui::Root::Inst().ContentScale();
    return {p.x * scale, p.y * scale};
}

inline void SendTouch(ui::InputEvent::Type type, ui::Vec2 screen, int id = 1) {
    ui::InputEvent e;
    e.type = type;
    e.screen = screen;
    e.touchId = id;
    ui::Root::Inst().HandleInput(e);
}

inline void PressOn(const ui::Object& o, int id = 1) {
    SendTouch(ui::InputEvent::Type::TouchBegin, ScreenCentreOf(o), id);
}
inline void MoveTo(ui::Vec2 screen, int id = 1) {
    SendTouch(ui::InputEvent::Type::TouchMove, screen, id);
}
inline void ReleaseAt(ui::Vec2 screen, int id = 1) {
    SendTouch(ui::InputEvent::Type::TouchEnd, screen, id);
}
inline void ReleaseOn(const ui::Object& o, int id = 1) {
    ReleaseAt(ScreenCentreOf(o), id);
}

}  // namespace support
