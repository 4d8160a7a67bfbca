#pragma once
// The input device of a game in play: the on-screen stick, fire, menu and two
// shortcut buttons (and in test play a close and a values button), with the
// desktop's keyboard and game controller feeding the same five handler lists.
// One controller per game run, made on first use. It knows no screens: every
// entered game screen binds itself to the lists (GameBaseUICtrl), and the hero
// reads the held direction `dir` through IDeviceInput.
#include <memory>
#include <vector>

#include "runtime/ports/DeviceInput.h"
#include "screens/views/RunUIViews.h"
#include "ui/Connection.h"
#include "ui/Event.h"
#include "ui/Geometry.h"

namespace engine {
class Input;
}
class GameBaseUICtrl;

// Turns touches on a UI component into start, move and end of a stick, one
// finger at a time; the move carries (dx, dy) from the area's centre, y up.
class JoystickModule {
  public:
    JoystickModule(ui::Component* area, ui::Object* thum);
    ~JoystickModule();
    JoystickModule(const JoystickModule&) = delete;
    JoystickModule& operator=(const JoystickModule&) = delete;

    // Ends a held stick (also when the controller is hidden).
    void Clear();
    int touchId = -1;

    std::function<void()> onStart, onEnd;
    std::function<void(ui::Vec2)> onMove;

    // The arrow's rotation in degrees for a push (x, y), y up.
    static float FlashThum(float x, float y);

  private:
    void TouchBegin(ui::EventContext& ctx);
    void TouchMove(ui::EventContext& ctx);
    void TouchEnd(ui::EventContext& ctx);
    ui::Vec2 Offset(const ui::EventContext& ctx) const;

    // The area and the arrow, while they exist: the UI may be torn down first.
    ui::Component* Area() const { return objLife_.expired() ? nullptr : obj_; }
    ui::Object* Thum() const { return thumLife_.expired() ? nullptr : thum_; }
    ui::Component* obj_;
    ui::Object* thum_;
    std::weak_ptr<ui::Object> objLife_, thumLife_;
    float centerX_, centerY_;
    // Last, so the area's handlers come off before the rest goes.
    ui::Connections wiring_;
};

class GameInputUICtrl : public IDeviceInput {
  public:
    // Seconds between two sends of a held direction.
    static constexpr float kRepeat = 0.2f;

    // The controller, made on first use.
    static GameInputUICtrl* Inst();
    // The controller when one exists (no creation).
    static GameInputUICtrl* Existing();
    // Removes and destroys the controller; the next run builds a new one.
    static void Dispose();

    ~GameInputUICtrl() override;

    // The five lists, as the entered screens bind to them: the screen's
    // MoveInput, FireClick, MenuClick, TriaClick and QuadClick. A screen bound
    // twice is listed once; the earlier-bound screen hears a press first.
    void Bind(GameBaseUICtrl* screen);
    void Unbind(GameBaseUICtrl* screen);
    bool IsBound(const GameBaseUICtrl* screen) const;

    // Shows or hides the panel; hiding ends a held stick.
    void Input(bool show);

    // The buttons: each calls the handlers of its list.
    void FireClick();
    void MenuClick();
    void TriaClick();
    void QuadCilck();

    // The stick's events (touches, keys and the game controller's stick).
    void JoystickStart();
    void JoystickMove(ui::Vec2 v);
    void JoystickEnd();
    // Sends the direction when the repeat time has come.
    void DoDirClick();

    // The desktop's keys and game controller for this frame: arrows and WASD,
    // the D-pad and the left stick hold a direction; Enter or Space and button
    // A fire; Escape and button B are the menu button; Q and E, or buttons X
    // and Y, the two shortcuts (only when their on-screen button is shown).
    void PollDevices(const engine::Input& input);

    std::shared_ptr<RunUI::UI_MainPanel> view;
    std::unique_ptr<JoystickModule> _joystick;
    float timer = 0;
    bool isdid = false;

  private:
    GameInputUICtrl();
    void Build();
    void FrameStep(const std::any&);
    void RepeatStep(const std::any&);
    // Calls `op` on every screen of the list that is still bound when its turn comes.
    template <class Op>
    void Call(Op op);

    std::vector<std::weak_ptr<ui::Object>> moved_;  // test play's buttons on the pop-up layer
    std::vector<GameBaseUICtrl*> screens_;
    std::vector<GameBaseUICtrl*> calling_;  // reused: a press allocates nothing
    float now_ = 0;                         // the controller's own clock, from the UI timers
    bool devicesHold_ = false;              // keys or the pad hold the stick
    bool triShown_ = false, quaShown_ = false;
    static inline std::unique_ptr<GameInputUICtrl> inst_;
};
