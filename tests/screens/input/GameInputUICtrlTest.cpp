// The on-screen controller and the desktop's keys and game controller feeding
// its five handler lists: the direction sent at once and every 0.2 s while
// held, fire, menu and the two shortcuts; the stick's touches.
#include "screens/input/GameInputUICtrl.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "screens/ScreenFixture.h"

namespace {

using screentest::ScreenTest;

// A game screen that writes what the controller tells it.
struct Recorder : GameBaseUICtrl {
    std::vector<std::string> heard;
    void MenuClick() override { heard.push_back("menu"); }
    void FireClick() override { heard.push_back("fire"); }
    void TriaClick() override { heard.push_back("tri"); }
    void QuadClick() override { heard.push_back("quad"); }
    void MoveInput(InputType dir) override {
        // Indexed by the value of InputType, so the names must stand in the enum's order, starting
        // with NONE at 0. A new direction needs a name here too, as the index is not checked.
        static const char* names[] = {"none", "up", "down", "left", "right"};
        heard.push_back(names[static_cast<int>(dir)]);
    }
};

SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
}
SDL_Event Pad(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
// SDL's axis values run from -32768 to 32767, negative to the left and upward, so -30000 is a
// stick pushed almost all the way.
SDL_Event Axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = value;
    return e;
}

// Puts a Recorder on the state stack and looks up the controller that came with it, so each test
// can send input and read back what the screen heard.
class ControllerTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Set before the controller is built, because the bindings decide whether its shortcut
        // buttons show. Types 1 and 3 keep both of them usable.
        SingleData::system->btnsc = {ButtonBind{1, 0, 0}, ButtonBind{3, 2, 0}};
        screen = GameBaseUICtrl::CreateK<Recorder>();
        StateManager::Instance()->Push(screen);
        Frames(1);
        ASSERT_TRUE(screen->isRunning());
        input = GameInputUICtrl::Existing();
        ASSERT_NE(input, nullptr);
        ASSERT_NE(input->view, nullptr);
    }
    // The platform events arrive, then `frames` frames run (the events are read in the first).
    void Frames(int frames, std::initializer_list<SDL_Event> events = {}) {
        for (const SDL_Event& e : events) app_.PushEvent(e);
        ScreenTest::Frames(frames);
    }
    Recorder* screen = nullptr;
    GameInputUICtrl* input = nullptr;
};

// Each case presses for one frame and releases in the next. Two frames are well under the 0.2 s
// repeat, so a direction is heard once, and the release must add nothing to the list.
TEST_F(ControllerTest, KeysAndTheGameControllerReachTheSameHandlerLists) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> press, release;
        std::vector<std::string> heard;
    } cases[] = {
        {"Enter", {Key(SDL_SCANCODE_RETURN, true)}, {Key(SDL_SCANCODE_RETURN, false)}, {"fire"}},
        {"Space", {Key(SDL_SCANCODE_SPACE, true)}, {Key(SDL_SCANCODE_SPACE, false)}, {"fire"}},
        {"button A",
         {Pad(SDL_CONTROLLER_BUTTON_A, true)},
         {Pad(SDL_CONTROLLER_BUTTON_A, false)},
         {"fire"}},
        {"Escape", {Key(SDL_SCANCODE_ESCAPE, true)}, {Key(SDL_SCANCODE_ESCAPE, false)}, {"menu"}},
        {"button B",
         {Pad(SDL_CONTROLLER_BUTTON_B, true)},
         {Pad(SDL_CONTROLLER_BUTTON_B, false)},
         {"menu"}},
        {"Q", {Key(SDL_SCANCODE_Q, true)}, {Key(SDL_SCANCODE_Q, false)}, {"tri"}},
        {"E", {Key(SDL_SCANCODE_E, true)}, {Key(SDL_SCANCODE_E, false)}, {"quad"}},
        {"button X",
         {Pad(SDL_CONTROLLER_BUTTON_X, true)},
         {Pad(SDL_CONTROLLER_BUTTON_X, false)},
         {"tri"}},
        {"Up", {Key(SDL_SCANCODE_UP, true)}, {Key(SDL_SCANCODE_UP, false)}, {"up"}},
        {"W", {Key(SDL_SCANCODE_W, true)}, {Key(SDL_SCANCODE_W, false)}, {"up"}},
        {"A", {Key(SDL_SCANCODE_A, true)}, {Key(SDL_SCANCODE_A, false)}, {"left"}},
        {"S", {Key(SDL_SCANCODE_S, true)}, {Key(SDL_SCANCODE_S, false)}, {"down"}},
        {"Right", {Key(SDL_SCANCODE_RIGHT, true)}, {Key(SDL_SCANCODE_RIGHT, false)}, {"right"}},
        {"D-pad down",
         {Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)},
         {Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)},
         {"down"}},
        {"stick left",
         {Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000)},
         {Axis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
         {"left"}},
        {"stick up (SDL's y grows downward)",
         {Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000)},
         {Axis(SDL_CONTROLLER_AXIS_LEFTY, 0)},
         {"up"}},
        {"stick inside the dead zone",
         {Axis(SDL_CONTROLLER_AXIS_LEFTX, 8000)},
         {Axis(SDL_CONTROLLER_AXIS_LEFTX, 0)},
         {}},
    };
    // The stick has to leave its dead zone to count: 8000 of 32767, about 24%, sends nothing,
    // while 30000, about 92%, gives a direction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->heard.clear();
        for (const SDL_Event& e : c.press) app_.PushEvent(e);
        Frames(1);
        for (const SDL_Event& e : c.release) app_.PushEvent(e);
        Frames(1);
        EXPECT_EQ(screen->heard, c.heard);
        EXPECT_EQ(input->dir, InputType::NONE) << "released";
    }
}

// The counts fit frames of 1/60 s, where 0.2 s is 12 frames. With the first send in frame 1, the
// second is due about frame 13: the check after frame 12 still finds one entry and the one after
// frame 14 finds two. Stepping a frame past the due time keeps the test clear of rounding.
TEST_F(ControllerTest, AHeldDirectionIsSentAtOnceThenEveryFifthOfASecond) {
    // Frame 1: the key goes down and is sent.
    Frames(1, {Key(SDL_SCANCODE_LEFT, true)});
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"left"}));
    EXPECT_EQ(input->dir, InputType::LEFT);
    Frames(11);  // 0.2 s after the first send
    EXPECT_EQ(screen->heard.size(), 1u);
    Frames(2);
    EXPECT_EQ(screen->heard.size(), 2u);
    // A change of direction shows in dir at once, the handlers hear it at the next repeat.
    Frames(1, {Key(SDL_SCANCODE_LEFT, false), Key(SDL_SCANCODE_DOWN, true)});
    EXPECT_EQ(input->dir, InputType::DOWN);
    EXPECT_EQ(screen->heard.size(), 2u);
    // These end at frame 27. The repeat due about frame 25 falls inside them and the next, about
    // frame 37, doesn't, so exactly one "down" is added.
    Frames(12);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"left", "left", "down"}));
    Frames(1, {Key(SDL_SCANCODE_DOWN, false)});
    EXPECT_EQ(input->dir, InputType::NONE);
    Frames(30);
    EXPECT_EQ(screen->heard.size(), 3u) << "no repeats once released";
}

TEST_F(ControllerTest, ShortcutKeysAreDeadWhenTheProjectBindsNoShortcut) {
    // SetUp already built a controller with both shortcuts bound, so it is dropped and a new one
    // made after the bindings change. From here on the test goes through fresh, not input, and
    // binds the screen by hand.
    GameInputUICtrl::Dispose();
    SingleData::system->btnsc = {ButtonBind{0, 0, 0}, ButtonBind{0, 0, 0}};
    GameInputUICtrl* fresh = GameInputUICtrl::Inst();
    fresh->Bind(screen);
    EXPECT_FALSE(fresh->view->m_triBtn->Visible());
    EXPECT_FALSE(fresh->view->m_qubeBtn->Visible());
    Frames(1, {Key(SDL_SCANCODE_Q, true), Key(SDL_SCANCODE_E, true)});
    EXPECT_TRUE(screen->heard.empty());
    // Test play only: the close and values buttons.
    EXPECT_FALSE(fresh->view->m_closeBtn->Visible());
    EXPECT_FALSE(fresh->view->m_varBtn->Visible());
}

// Touches go straight to the UI root instead of through the app's event queue, so their effect is
// checked at once, without running a frame.
TEST_F(ControllerTest, TheStickTakesOneFingerAndSendsItsDirection) {
    RunUI::UI_Joystick* stick = input->view->m_joystick;
    ASSERT_NE(stick, nullptr);
    const ui::Vec2 centre = stick->LocalToGlobal({stick->Width() / 2, stick->Height() / 2});
    auto touch = [&](ui::InputEvent::Type type, int id, ui::Vec2 at) {
        ui::InputEvent e;
        e.type = type;
        e.touchId = id;
        e.screen = at;
        ui::Root::Inst().HandleInput(e);
    };
    using T = ui::InputEvent::Type;
    // The larger offset decides the axis and a tie goes to vertical: {60, 10} is right, {30, -30}
    // is up. Here y grows downward, so a negative y is up. A touch on the centre still calls the
    // handlers, with NONE.
    struct Case {
        const char* what;
        ui::Vec2 offset;
        const char* sent;
    } cases[] = {
        {"the centre", {0, 0}, "none"},
        {"a diagonal counts as vertical", {30, -30}, "up"},
        {"the other diagonal", {-30, 30}, "down"},
        {"right", {60, 10}, "right"},
        {"left", {-60, 10}, "left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->heard.clear();
        touch(T::TouchBegin, 1, {centre.x + c.offset.x, centre.y + c.offset.y});
        EXPECT_EQ(screen->heard, (std::vector<std::string>{c.sent}));
        EXPECT_TRUE(stick->m_flash->Visible());
        touch(T::TouchEnd, 1, centre);
        EXPECT_FALSE(stick->m_flash->Visible());
        EXPECT_EQ(input->dir, InputType::NONE);
    }
    // A second finger is ignored; its end does not release the stick.
    touch(T::TouchBegin, 1, {centre.x + 60, centre.y});
    // Finger 2 lands on the opposite side, so dir would turn to LEFT if it were followed.
    touch(T::TouchBegin, 2, {centre.x - 60, centre.y});
    touch(T::TouchEnd, 2, centre);
    EXPECT_EQ(input->dir, InputType::RIGHT);
    // Hiding the controller ends the stick; shown again, a new touch works.
    input->Input(false);
    EXPECT_EQ(input->dir, InputType::NONE);
    input->Input(true);
    screen->heard.clear();
    // Finger 1 never sent its end, so finger 3 being heard shows that hiding the controller let go
    // of the stick.
    touch(T::TouchBegin, 3, {centre.x, centre.y - 60});
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"up"}));
    touch(T::TouchEnd, 3, centre);
}

// The two shortcut buttons can be tapped because SetUp gave them bindings; with type 0 they would
// be hidden.
TEST_F(ControllerTest, TheOnScreenButtonsCallTheirLists) {
    auto tapCentre = [&](ui::Object* b) {
        Tap(b->LocalToGlobal({b->Width() / 2, b->Height() / 2}));
    };
    tapCentre(input->view->m_fireBtn);
    tapCentre(input->view->m_menuBtn);
    tapCentre(input->view->m_triBtn);
    tapCentre(input->view->m_qubeBtn);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"fire", "menu", "tri", "quad"}));
}

}  // namespace
