/*
 * Checks what the input state reports on each frame after events are queued. Tests queue events
 * through the injector or straight into the app, then run frames, and an event takes effect on the
 * next frame. Results are read in two ways: as polled state (touches, buttons, keys, wheel) and as
 * the list of events of the current frame. The fixture's scene-phase hook records the polled state
 * once a frame, so a test can run several frames and compare them afterwards.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/App.h"
#include "engine/InputInjector.h"

namespace {

using engine::App;
using engine::InputEventType;
using engine::InputInjector;
using engine::MouseButton;
using engine::Phase;
using engine::TouchPhase;

// What a frame-polling reader in the scene phase sees, frame by frame.
struct Seen {
    // With no touch of the watched id, the phase stays Stationary and the position 0, so the count
    // has to be read to tell a resting touch from none.
    int touches = 0;
    TouchPhase phase = TouchPhase::Stationary;
    float x = 0, y = 0;
    bool buttonDown = false, buttonHeld = false, buttonUp = false;
};

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app.GetClock().SetFixedFrameTime(0.02);
        // Each frame adds one entry, so the index in frames is the frame number within the test.
        app.AddHook(Phase::SceneUpdate, [this] {
            const auto& in = app.GetInput();
            Seen s;
            s.touches = in.TouchCount();
            if (const auto* t = in.FindTouch(touchId)) {
                s.phase = t->phase;
                s.x = t->x;
                s.y = t->y;
            }
            s.buttonDown = in.ButtonDown(MouseButton::Left);
            s.buttonHeld = in.ButtonHeld(MouseButton::Left);
            s.buttonUp = in.ButtonUp(MouseButton::Left);
            frames.push_back(s);
        });
    }
    // Declared before the injector, which is built from it; members are initialised in this order.
    App app;
    InputInjector inject{app};
    // The touch the hook follows. It is read on each frame, so a test that watches another id sets
    // it before running frames.
    int touchId = 0;
    std::vector<Seen> frames;
};

TEST_F(InputTest, InjectedMouseTapReadsRightOnEachFrame) {
    inject.TouchDown(0, 100, 200);
    app.Frame();  // 0: began
    app.Frame();  // 1: stationary, held
    inject.TouchMove(0, 110, 205);
    app.Frame();  // 2: moved
    inject.TouchUp(0, 110, 205);
    app.Frame();  // 3: ended
    app.Frame();  // 4: gone
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].touches, 1);
    EXPECT_EQ(frames[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(frames[0].x, 100);
    EXPECT_FLOAT_EQ(frames[0].y, 200);
    EXPECT_TRUE(frames[0].buttonDown && frames[0].buttonHeld);
    EXPECT_EQ(frames[1].phase, TouchPhase::Stationary);
    EXPECT_FALSE(frames[1].buttonDown);
    EXPECT_TRUE(frames[1].buttonHeld);
    EXPECT_EQ(frames[2].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(frames[2].x, 110);
    // An ended touch is still listed for one frame, which lets a polling reader see the release;
    // it is gone on frame 4.
    EXPECT_EQ(frames[3].phase, TouchPhase::Ended);
    EXPECT_TRUE(frames[3].buttonUp);
    EXPECT_FALSE(frames[3].buttonHeld);
    EXPECT_EQ(frames[4].touches, 0);
    EXPECT_FALSE(frames[4].buttonUp);
}

TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEnded) {
    touchId = 3;
    inject.TouchDown(3, 50, 60);
    inject.TouchUp(3, 50, 60);
    // Both events are waiting when the first frame starts. The polled end is held over to the
    // second frame, so began and ended each get a frame of their own.
    app.Step(3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].phase, TouchPhase::Began) << "a quick tap is not lost to a polling reader";
    EXPECT_EQ(frames[1].phase, TouchPhase::Ended);
    EXPECT_EQ(frames[2].touches, 0);
}

TEST_F(InputTest, FingersKeepTheirIdsBesideTheMouse) {
    // SDL gives finger positions as fractions of the window, so turning them into pixels needs its
    // size.
    app.GetInput().SetWindowSize(720, 1280);
    inject.TouchDown(0, 10, 10);
    inject.TouchDown(1, 360, 640);
    app.Frame();
    const auto& in = app.GetInput();
    ASSERT_EQ(in.TouchCount(), 2);
    const auto* finger = in.FindTouch(1);
    ASSERT_NE(finger, nullptr);
    EXPECT_NEAR(finger->x, 360, 0.01);
    EXPECT_NEAR(finger->y, 640, 0.01);
    inject.TouchMove(1, 400, 700);
    app.Frame();
    EXPECT_EQ(in.FindTouch(1)->phase, TouchPhase::Moved);
    // The change since the previous frame: 400 - 360.
    EXPECT_NEAR(in.FindTouch(1)->deltaX, 40, 0.01);
    EXPECT_EQ(in.FindTouch(0)->phase, TouchPhase::Stationary);
}

TEST_F(InputTest, RealFingerEventsGetFreeIdsAboveZero) {
    app.GetInput().SetWindowSize(100, 100);
    // Builds a raw SDL finger event. x is a fraction of the window, so 0.2 on a width of 100 is
    // pixel 20.
    auto finger = [&](Uint32 type, SDL_FingerID f, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 42;
        e.tfinger.fingerId = f;
        e.tfinger.x = x;
        e.tfinger.y = 0.5f;
        app.PushEvent(e);
    };
    finger(SDL_FINGERDOWN, 9001, 0.1f);
    finger(SDL_FINGERDOWN, 9002, 0.2f);
    app.Frame();
    const auto& in = app.GetInput();
    ASSERT_EQ(in.TouchCount(), 2);
    // SDL's own finger ids, 9001 and 9002, are replaced by small ones in order of arrival; 0 is
    // left for the mouse.
    EXPECT_EQ(in.Touches()[0].id, 1);
    EXPECT_EQ(in.Touches()[1].id, 2);
    EXPECT_NEAR(in.Touches()[1].x, 20, 0.01);
    finger(SDL_FINGERUP, 9001, 0.1f);
    // The first frame still shows the touch as ended and the second drops it. Only then is id 1
    // free for finger 9003, while 9002 keeps id 2.
    app.Frame();
    app.Frame();
    finger(SDL_FINGERDOWN, 9003, 0.3f);
    app.Frame();
    ASSERT_NE(in.FindTouch(1), nullptr) << "the freed id is taken again";
    EXPECT_NEAR(in.FindTouch(1)->x, 30, 0.01);
    // Mouse events that a touch screen makes up are not a second touch.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks mouse events made from touches with this device id. If they were taken as real,
    // the same finger would also appear as touch 0.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    app.PushEvent(e);
    app.Frame();
    EXPECT_EQ(in.FindTouch(0), nullptr);
}

TEST_F(InputTest, BackKeyFromEverySource) {
    using Source = InputInjector::BackSource;
    for (Source source : {Source::Escape, Source::AcBack, Source::MouseX1}) {
        SCOPED_TRACE(static_cast<int>(source));
        inject.Back(source);
        app.Frame();
        const auto& in = app.GetInput();
        EXPECT_TRUE(in.BackPressed());
        int backs = 0;
        // The comparison adds 0 or 1, counting the Back events of this frame: one press must give
        // exactly one.
        for (const auto& e : in.Events()) backs += e.type == InputEventType::Back;
        EXPECT_EQ(backs, 1);
        app.Frame();
        EXPECT_FALSE(in.BackPressed()) << "the back key is pressed for one frame only";
    }
    // A held Escape repeating is not a new press.
    inject.KeyDown(SDL_SCANCODE_ESCAPE);
    app.Frame();
    // The last argument marks the event as a key repeat: the key stays held, but no second back
    // press is reported.
    inject.KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    app.Frame();
    EXPECT_FALSE(app.GetInput().BackPressed());
    EXPECT_TRUE(app.GetInput().KeyHeld(SDL_SCANCODE_ESCAPE));
}

TEST_F(InputTest, KeysWheelAndMiddleButton) {
    const auto& in = app.GetInput();
    inject.KeyDown(SDL_SCANCODE_A);
    inject.Wheel(0, -1);
    inject.MouseDown(MouseButton::Middle, 5, 5);
    app.Frame();
    EXPECT_TRUE(in.KeyDown(SDL_SCANCODE_A));
    EXPECT_TRUE(in.KeyHeld(SDL_SCANCODE_A));
    EXPECT_FLOAT_EQ(in.WheelY(), -1);
    EXPECT_TRUE(in.ButtonHeld(MouseButton::Middle));
    EXPECT_EQ(in.TouchCount(), 0) << "only the left button is a touch";
    inject.KeyUp(SDL_SCANCODE_A);
    app.Frame();
    EXPECT_FALSE(in.KeyDown(SDL_SCANCODE_A));
    EXPECT_FALSE(in.KeyHeld(SDL_SCANCODE_A));
    EXPECT_TRUE(in.KeyUp(SDL_SCANCODE_A));
    EXPECT_FLOAT_EQ(in.WheelY(), 0) << "the wheel counts per frame";
    // Held lasts across frames until a release, unlike the wheel and the key-down flag, which
    // cover one frame.
    EXPECT_TRUE(in.ButtonHeld(MouseButton::Middle));
}

TEST_F(InputTest, EventStreamKeepsArrivalOrderForOneFrame) {
    inject.TouchDown(0, 1, 2);
    inject.Text("好");
    inject.KeyDown(SDL_SCANCODE_BACKSPACE);
    inject.TouchUp(0, 1, 2);
    app.Frame();
    std::vector<InputEventType> types;
    // Pointer moves are left out, so the check does not depend on whether a press or release also
    // reports a position.
    for (const auto& e : app.GetInput().Events())
        if (e.type != InputEventType::PointerMove) types.push_back(e.type);
    // A press on touch 0 gives a button event and then a touch event, and so does the release.
    // Here the end arrives in the same frame as the start, while the polled phase would show it a
    // frame later.
    EXPECT_EQ(types,
              (std::vector<InputEventType>{InputEventType::ButtonDown, InputEventType::TouchBegin,
                                           InputEventType::TextInput, InputEventType::KeyDown,
                                           InputEventType::ButtonUp, InputEventType::TouchEnd}));
    app.Frame();
    EXPECT_TRUE(app.GetInput().Events().empty());
}

// Typed text longer than one event arrives whole, in as many events as it
// takes, none of them ending inside a character.
TEST_F(InputTest, LongTypedTextArrivesWholeCutBetweenCharacters) {
    // 13 characters make 39 bytes, more than the 32 an SDL text event holds with its terminator.
    // Its 31 usable bytes are not a multiple of 3, so a cut at the limit would split a character.
    const std::string chinese = "我的游戏叫做一个很长的名字";                 // 3 bytes each
    const std::string mixed = "ab" + std::string("\xF0\x9F\x98\x80") + "cd";  // a 4-byte one
    std::string longMixed;
    // 12 copies of 8 bytes make 96, with 4-byte characters at varying distances from the cuts.
    for (int i = 0; i < 12; ++i) longMixed += mixed;
    const std::string invalid(40, '\x80');  // no character starts anywhere
    for (const std::string& typed :
         {std::string("short"), chinese, longMixed, std::string(100, 'x'), invalid}) {
        SCOPED_TRACE(typed.size());
        inject.Text(typed.c_str());
        app.Frame();
        std::string got;
        for (const auto& e : app.GetInput().Events()) {
            if (e.type != InputEventType::TextInput) continue;
            const std::string piece = e.text;
            ASSERT_FALSE(piece.empty());
            // The invalid text has no character boundary to cut at, so only its full arrival and
            // the lack of empty pieces are checked.
            if (typed != invalid) {
                // The next piece starts a character: this one ended between two.
                const std::size_t end = got.size() + piece.size();
                if (end < typed.size()) {
                    // In UTF-8 a byte of the form 10xxxxxx continues a character. The last piece
                    // has no byte after it, hence the length test above.
                    EXPECT_NE(static_cast<unsigned char>(typed[end]) & 0xC0, 0x80) << end;
                }
            }
            got += piece;
        }
        EXPECT_EQ(got, typed);
    }
}

// A position past what a pixel number holds (a script's "1e30") is held at the
// far edge, on its own side, instead of becoming whatever the conversion makes.
TEST_F(InputTest, PositionsPastThePixelRangeStayOnTheirSide) {
    inject.MouseMove(1e30f, -1e30f);
    app.Frame();
    // The bound is loose on purpose: it shows the side and a very large size, not an exact limit.
    EXPECT_GT(app.GetInput().PointerX(), 1e6f);
    EXPECT_LT(app.GetInput().PointerY(), -1e6f);
}

TEST_F(InputTest, FocusLossCancelsTouchesAndLetsKeysGo) {
    inject.TouchDown(0, 10, 10);
    inject.KeyDown(SDL_SCANCODE_LEFT);
    app.Frame();
    inject.FocusLost();
    app.Frame();
    const auto& in = app.GetInput();
    ASSERT_NE(in.FindTouch(0), nullptr);
    // The touch stays listed for one frame as Cancelled rather than Ended, so a reader can tell a
    // lost touch from a release.
    EXPECT_EQ(in.FindTouch(0)->phase, TouchPhase::Cancelled);
    EXPECT_FALSE(in.KeyHeld(SDL_SCANCODE_LEFT));
    inject.TouchUp(0, 10, 10);  // the late release of a cancelled touch changes nothing
    app.Frame();
    EXPECT_EQ(in.TouchCount(), 0);
}

}  // namespace
