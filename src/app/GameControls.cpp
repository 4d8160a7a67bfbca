#include "app/GameControls.h"

#include <SDL2/SDL_video.h>

#include <algorithm>

#include "data/SingleData.h"
#include "engine/Camera.h"
#include "engine/Window.h"
#include "screens/hud/GameRunUICtrl.h"
#include "screens/input/GameInputUICtrl.h"
#include "ui/List.h"
#include "ui/TextField.h"

namespace GameControls {

namespace {

// The controller the script's stick holds, while it does: a new game run
// builds a new controller, which starts with its stick let go.
const GameInputUICtrl* stickHeldOn = nullptr;

bool Stick(InputScript::Direction dir) {
    GameInputUICtrl* input = GameInputUICtrl::Existing();
    if (!input) return false;
    const bool held = stickHeldOn == input;
    if (dir == InputScript::kNone) {
        if (held) input->JoystickEnd();
        stickHeldOn = nullptr;
        return true;
    }
    // y grows upward, as the stick's.
    const ui::Vec2 push = dir == InputScript::kUp     ? ui::Vec2{0, 1}
                          : dir == InputScript::kDown ? ui::Vec2{0, -1}
                          : dir == InputScript::kLeft ? ui::Vec2{-1, 0}
                                                      : ui::Vec2{1, 0};
    if (!held) input->JoystickStart();
    stickHeldOn = input;
    input->JoystickMove(push);
    return true;
}

// The HUD when its front box is of this kind.
template <class Box>
GameRunUICtrl* HudShowing() {
    GameSession* session = GameSession::Current();
    if (!session || !session->hud.Boxes().Queue().FrontAs<Box>()) return nullptr;
    return &session->hud;
}

bool Choose(int row) {
    GameRunUICtrl* hud = HudShowing<ChoiceBox>();
    ui::List* list = hud && hud->view ? hud->view->m_option->m_n3 : nullptr;
    if (!list || row < 0 ||
        row >= static_cast<int>(hud->Boxes().Queue().FrontAs<ChoiceBox>()->options.size()))
        return false;
    list->SetSelectedIndex(row);
    // Fire confirms the row selected, as a player picking with the stick does.
    hud->FireClick();
    return true;
}

bool Number(const std::string& text) {
    GameRunUICtrl* hud = HudShowing<NumberBox>();
    ui::TextInput* field = hud && hud->view ? hud->view->m_input->m_title : nullptr;
    if (!field) return false;
    field->SetText(text);
    hud->FireClick();
    return true;
}

}  // namespace

InputScript::Controls For(const engine::Window& window) {
    InputScript::Controls c;
    c.fire = [] {
        GameInputUICtrl* input = GameInputUICtrl::Existing();
        if (input) input->FireClick();
        return input != nullptr;
    };
    c.menu = [] {
        GameInputUICtrl* input = GameInputUICtrl::Existing();
        if (input) input->MenuClick();
        return input != nullptr;
    };
    c.stick = &Stick;
    c.choose = &Choose;
    c.number = &Number;
    c.worldToWindow = [&window](engine::Vec2 world) -> std::optional<engine::Vec2> {
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return std::nullopt;
        // Screen pixels (origin bottom-left of the content area) to window units.
        const engine::Vec3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        const engine::RectInt content = window.ContentRect();
        int w = 1, h = 1;
        SDL_GetWindowSize(window.Handle(), &w, &h);
        const float dw = static_cast<float>(std::max(window.DrawableWidth(), 1));
        const float dh = static_cast<float>(std::max(window.DrawableHeight(), 1));
        const float glX = s.x + static_cast<float>(content.x);
        const float glY = s.y + static_cast<float>(content.y);
        return engine::Vec2{glX * static_cast<float>(w) / dw,
                            (dh - glY) * static_cast<float>(h) / dh};
    };
    return c;
}

}  // namespace GameControls
