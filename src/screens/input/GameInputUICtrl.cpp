/*
 * Brings touches, keys and the game controller together into one held direction and four button
 * presses, and hands them to the bound screens. Touches reach JoystickModule, whose callbacks
 * drive JoystickStart, JoystickMove and JoystickEnd; PollDevices calls the same three for keys and
 * pad while no finger holds the stick. A hold runs in that order: the start arms the repeat, the
 * first move sends at once, and RepeatStep then resends `dir` until the end. All sends and presses
 * go out through Call, which walks a copy of the screen list.
 */
#include "screens/input/GameInputUICtrl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/SingleData.h"
#include "engine/App.h"
#include "engine/Input.h"
#include "frame/UIRoot.h"
#include "runtime/launch/GameLaunch.h"
#include "screens/base/GameBaseUICtrl.h"
#include "ui/Timers.h"

// ---------------------------------------------------------------- stick

JoystickModule::JoystickModule(ui::Component* area, ui::Object* thum)
    : obj_(area),
      thum_(thum),
      centerX_(area ? area->Width() * 0.5f : 0),
      centerY_(area ? area->Height() * 0.5f : 0) {
    // The area and arrow must already be owned by a shared_ptr: otherwise these weak pointers are
    // expired from the start and Area() and Thum() answer null.
    if (obj_) objLife_ = obj_->weak_from_this();
    if (thum_) thumLife_ = thum_->weak_from_this();
    if (thum_ && thum_->Parent()) thum_->Parent()->SetVisible(false);
    wiring_.Listen(obj_, ui::Events::kTouchBegin,
                   ui::EventCallback::Method(this, &JoystickModule::TouchBegin));
    wiring_.Listen(obj_, ui::Events::kTouchMove,
                   ui::EventCallback::Method(this, &JoystickModule::TouchMove));
    wiring_.Listen(obj_, ui::Events::kTouchEnd,
                   ui::EventCallback::Method(this, &JoystickModule::TouchEnd));
}

JoystickModule::~JoystickModule() = default;

// The lines y = x and y = -x cut the plane into four quarters, one angle each: right (1, 0) gives
// -45, down (0, -1) gives 45, up (0, 1) gives 225 and left (-1, 0) gives -225.
float JoystickModule::FlashThum(float x, float y) {
    if (x > y) return x > -y ? -45.f : 45.f;
    return x > -y ? 225.f : -225.f;
}

// Flips y, since UI coordinates grow downward: in a 200 by 200 area a touch at (150, 40) gives
// (50, 60), right and up.
ui::Vec2 JoystickModule::Offset(const ui::EventContext& ctx) const {
    ui::Component* area = Area();
    ui::Vec2 p = ctx.HasInput() && area ? area->GlobalToLocal(ctx.Input().position) : ui::Vec2{0, 0};
    return {p.x - centerX_, centerY_ - p.y};
}

void JoystickModule::TouchBegin(ui::EventContext& ctx) {
    // While one finger holds the stick, a second one is ignored until TouchEnd or Clear sets
    // touchId back to -1.
    if (touchId != -1 || !ctx.HasInput()) return;
    touchId = ctx.Input().touchId;
    ctx.CaptureTouch();
    const ui::Vec2 d = Offset(ctx);
    // The start must come before the first move: JoystickStart resets `timer` and `isdid`, and
    // with them reset that move sends its direction at once.
    if (onStart) onStart();
    if (ui::Object* t = Thum()) {
        if (t->Parent()) t->Parent()->SetVisible(true);
        t->SetRotation(FlashThum(d.x, d.y));
    }
    if (onMove) onMove(d);
}

void JoystickModule::TouchMove(ui::EventContext& ctx) {
    if (touchId == -1 || ctx.Input().touchId != touchId) return;
    const ui::Vec2 d = Offset(ctx);
    if (ui::Object* t = Thum()) t->SetRotation(FlashThum(d.x, d.y));
    if (onMove) onMove(d);
}

void JoystickModule::TouchEnd(ui::EventContext& ctx) {
    if (touchId == -1 || ctx.Input().touchId != touchId) return;
    Clear();
}

// touchId is freed before onEnd runs, and onEnd runs only if a finger was holding, so a call on an
// idle stick just hides the arrow.
void JoystickModule::Clear() {
    const bool held = touchId != -1;
    touchId = -1;
    if (ui::Object* t = Thum(); t && t->Parent()) t->Parent()->SetVisible(false);
    if (held && onEnd) onEnd();
}

// ---------------------------------------------------------------- controller

GameInputUICtrl* GameInputUICtrl::Inst() {
    if (!inst_) {
        // The instance is stored before Build runs, so a call to Inst() from within Build would
        // get this object and not start a second one.
        inst_.reset(new GameInputUICtrl());
        inst_->Build();
    }
    return inst_.get();
}

GameInputUICtrl* GameInputUICtrl::Existing() {
    return inst_.get();
}

void GameInputUICtrl::Dispose() {
    inst_.reset();
}

GameInputUICtrl::GameInputUICtrl() = default;

GameInputUICtrl::~GameInputUICtrl() {
    // Both timer callbacks point at this object, so they have to come off before it is gone.
    // RepeatStep is still registered if the stick is held at this moment.
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameInputUICtrl::FrameStep));
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameInputUICtrl::RepeatStep));
    _joystick.reset();
    // The moved buttons are no longer children of the panel, so disposing the view would not reach
    // them.
    for (auto& moved : moved_)
        if (auto b = moved.lock()) b->Dispose();
    if (view) view->Dispose();
}

void GameInputUICtrl::Build() {
    screens_.reserve(8);
    calling_.reserve(8);
    // Registered before the view is checked, so keys and pad are polled even when no panel could
    // be created.
    ui::Timers::Inst().AddUpdate(ui::TimerCallback::Method(this, &GameInputUICtrl::FrameStep));
    view = RunUI::UI_MainPanel::CreateInstance();
    auto bindings = SingleData::system ? SingleData::system->btnsc : std::vector<ButtonBind>{};
    // Entry 0 of the project's bindings decides the first shortcut button and entry 1 the second;
    // a type of 0 hides the button and also turns off its key in PollDevices.
    triShown_ = CheckedGet(bindings, 0, ButtonBind{}).type != 0;
    quaShown_ = CheckedGet(bindings, 1, ButtonBind{}).type != 0;
    if (!view) return;
    RunUI::UI_Joystick* stick = view->m_joystick;
    ui::Object* thum = stick->m_flash->GetChildAt(1);
    _joystick = std::make_unique<JoystickModule>(stick, thum);
    _joystick->onStart = [this] { JoystickStart(); };
    _joystick->onMove = [this](ui::Vec2 v) { JoystickMove(v); };
    _joystick->onEnd = [this] { JoystickEnd(); };
    auto click = [](ui::Object* b, ui::EventCallback cb) {
        if (b) b->OnClick(std::move(cb));
    };
    using E = ui::EventCallback;
    click(view->m_fireBtn, E::Method(this, &GameInputUICtrl::FireClick));
    click(view->m_menuBtn, E::Method(this, &GameInputUICtrl::MenuClick));
    view->m_triBtn->SetVisible(triShown_);
    if (triShown_) click(view->m_triBtn, E::Method(this, &GameInputUICtrl::TriaClick));
    view->m_qubeBtn->SetVisible(quaShown_);
    if (quaShown_) click(view->m_qubeBtn, E::Method(this, &GameInputUICtrl::QuadCilck));
    for (RunUI::UI_FireButton* b : {view->m_closeBtn, view->m_varBtn})
        if (b) b->SetVisible(Config::isDebug);
    if (Config::isDebug) {
        click(view->m_closeBtn, [](ui::EventContext&) { GameLaunch::Quit(); });
        click(view->m_varBtn, [](ui::EventContext&) {
            if (GameLaunch::ShowValues) GameLaunch::ShowValues();
        });
        // On the pop-up layer, so hiding the panel leaves them on screen.
        for (RunUI::UI_FireButton* b : {view->m_closeBtn, view->m_varBtn}) {
            if (!b) continue;
            // The panel itself is placed at lefttop, so adding that offset keeps the button where
            // it was: at (30, 5) in a panel at (10, 20) it goes to (40, 25).
            const float x = b->X() + UIRoot::lefttop.x, y = b->Y() + UIRoot::lefttop.y;
            auto owned = view->RemoveChild(b);
            if (!owned) continue;
            moved_.push_back(owned);
            UIRoot::PopupRoot()->AddChild(owned);
            owned->SetXY(x, y);
        }
    }
    UIRoot::PopupRoot()->AddChild(view);
    view->SetXY(UIRoot::lefttop.x, UIRoot::lefttop.y);
}

void GameInputUICtrl::Bind(GameBaseUICtrl* screen) {
    if (screen && !IsBound(screen)) screens_.push_back(screen);
}

void GameInputUICtrl::Unbind(GameBaseUICtrl* screen) {
    std::erase(screens_, screen);
}

bool GameInputUICtrl::IsBound(const GameBaseUICtrl* screen) const {
    return std::find(screens_.begin(), screens_.end(), screen) != screens_.end();
}

template <class Op>
void GameInputUICtrl::Call(Op op) {
    // A handler may bind or unbind screens (a screen closing itself): each
    // screen of the press's list is asked only while it is still bound.
    calling_.assign(screens_.begin(), screens_.end());
    // IsBound only compares pointers, so a screen that was unbound and destroyed by an earlier
    // handler is skipped without being touched.
    for (GameBaseUICtrl* s : calling_)
        if (IsBound(s)) op(*s);
    calling_.clear();
}

void GameInputUICtrl::FireClick() {
    Call([](GameBaseUICtrl& s) { s.FireClick(); });
}
void GameInputUICtrl::MenuClick() {
    Call([](GameBaseUICtrl& s) { s.MenuClick(); });
}
void GameInputUICtrl::TriaClick() {
    Call([](GameBaseUICtrl& s) { s.TriaClick(); });
}
void GameInputUICtrl::QuadCilck() {
    Call([](GameBaseUICtrl& s) { s.QuadClick(); });
}

void GameInputUICtrl::Input(bool show) {
    if (view) view->SetVisible(show);
    if (!show) {
        // Clear ends a hold by touch only; a hold by keys or pad is tracked in devicesHold_ and
        // has to be ended separately below.
        if (_joystick) _joystick->Clear();
        if (devicesHold_) {
            devicesHold_ = false;
            JoystickEnd();
        }
    }
}

void GameInputUICtrl::JoystickStart() {
    // now_ starts at 0 and counts up, so a timer of 0 lets the next DoDirClick through.
    timer = 0;
    isdid = false;
    ui::Timers::Inst().AddUpdate(ui::TimerCallback::Method(this, &GameInputUICtrl::RepeatStep));
}

// The longer axis wins and a tie goes to the vertical one: (3, 1) is RIGHT, (1, 1) is UP, and (0,
// 0) leaves NONE. Later moves of the same hold only update `dir`; RepeatStep sends it.
void GameInputUICtrl::JoystickMove(ui::Vec2 v) {
    dir = InputType::NONE;
    if (std::fabs(v.x) > std::fabs(v.y)) {
        if (v.x > 0) dir = InputType::RIGHT;
        if (v.x < 0) dir = InputType::LEFT;
    } else {
        if (v.y > 0) dir = InputType::UP;
        if (v.y < 0) dir = InputType::DOWN;
    }
    if (!isdid) {
        DoDirClick();
        isdid = true;
    }
}

void GameInputUICtrl::JoystickEnd() {
    dir = InputType::NONE;
    ui::Timers::Inst().Remove(ui::TimerCallback::Method(this, &GameInputUICtrl::RepeatStep));
}

void GameInputUICtrl::DoDirClick() {
    // With a send at now_ = 3.0 the timer becomes 3.2, and calls before that return here, however
    // often the frame update comes.
    if (timer > now_) return;
    timer = now_ + kRepeat;
    // Copied because a handler may end the hold, which sets `dir` to NONE; the remaining screens
    // still get the direction that was sent.
    const InputType d = dir;
    Call([d](GameBaseUICtrl& s) { s.MoveInput(d); });
}

void GameInputUICtrl::RepeatStep(const std::any&) {
    DoDirClick();
}

void GameInputUICtrl::FrameStep(const std::any&) {
    // The clock advances before the devices are polled, so a send in this frame is timed against
    // the current time.
    now_ += ui::Timers::Inst().DeltaTime();
    if (engine::App* app = engine::App::Current()) PollDevices(app->GetInput());
}

void GameInputUICtrl::PollDevices(const engine::Input& in) {
    auto held = [&](std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys)
            if (in.KeyHeld(k)) return true;
        return false;
    };
    auto pressed = [&](std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys)
            if (in.KeyDown(k)) return true;
        return false;
    };
    using P = engine::PadButton;
    // y grows upward, as the stick's.
    float x = float(held({SDL_SCANCODE_RIGHT, SDL_SCANCODE_D}) || in.PadHeld(P::DpadRight)) -
              float(held({SDL_SCANCODE_LEFT, SDL_SCANCODE_A}) || in.PadHeld(P::DpadLeft));
    float y = float(held({SDL_SCANCODE_UP, SDL_SCANCODE_W}) || in.PadHeld(P::DpadUp)) -
              float(held({SDL_SCANCODE_DOWN, SDL_SCANCODE_S}) || in.PadHeld(P::DpadDown));
    if (x == 0 && y == 0) {
        // The analog stick counts only when keys and D-pad give no direction. Its y is negated to
        // grow upward, and one axis reaching the dead zone is enough for both values to be taken.
        const float sx = in.PadAxisX(), sy = -in.PadAxisY();
        if (std::max(std::fabs(sx), std::fabs(sy)) >= engine::Input::kPadDeadZone) x = sx, y = sy;
    }
    const bool touchHolds = _joystick && _joystick->touchId != -1;
    if (!touchHolds) {
        if (x != 0 || y != 0) {
            // devicesHold_ marks a hold that is already running, so that the start is not repeated
            // each frame, which would reset the timer and send every frame.
            if (!devicesHold_) {
                devicesHold_ = true;
                JoystickStart();
            }
            JoystickMove({x, y});
        } else if (devicesHold_) {
            devicesHold_ = false;
            JoystickEnd();
        }
    }
    // Buttons are read outside the touch check, so they also work while a finger holds the stick.
    if (pressed({SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE}) ||
        in.PadDown(P::A))
        FireClick();
    if (pressed({SDL_SCANCODE_ESCAPE}) || in.PadDown(P::B)) MenuClick();
    if (triShown_ && (pressed({SDL_SCANCODE_Q}) || in.PadDown(P::X))) TriaClick();
    if (quaShown_ && (pressed({SDL_SCANCODE_E}) || in.PadDown(P::Y))) QuadCilck();
}
