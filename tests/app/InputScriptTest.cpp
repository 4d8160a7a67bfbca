// The timed-input script: lines become steps at their frames, a malformed line
// is refused with its number, and played steps reach the app's input state in
// the frame they name.
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"

namespace {

using Kind = InputScript::Step::Kind;

// The steps a player hands out over frames 1 to `last`, one frame at a time.
std::vector<InputScript::Step> Played(InputScript script, long long last) {
    // The script comes in by value, so playing it here moves only this copy on; the caller's
    // script still stands at its start.
    std::vector<InputScript::Step> all;
    for (long long f = 1; f <= last; ++f) {
        auto due = script.TakeFrame(f);
        // Each earlier frame has been asked for already, so whatever is due now must name exactly
        // frame f. A step handed out late or early shows up here with its script line.
        for (auto& s : due) EXPECT_EQ(s.frame, f) << "line " << s.line;
        all.insert(all.end(), due.begin(), due.end());
    }
    return all;
}

TEST(InputScriptTest, MalformedLinesAreRefusedWithTheirNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"tap 10 10", 1},
        {"# fine\n\n0 tap 10 10", 3},
        {"-1 back", 1},
        {"5", 1},
        {"5 jump", 1},
        {"5 tap 10", 1},
        {"5 tap 10 ten", 1},
        {"5 tap 10 10 10", 1},
        {"5 press 10 10 10", 1},
        {"5 press -1 10 10", 1},
        {"5 move 1 nan 10", 1},
        {"5 drag 0 0 10 10 0", 1},
        {"5 wheel", 1},
        {"5 keydown NoSuchKey", 1},
        {"5 keyup", 1},
        {"5 text", 1},
        {"5 back now", 1},
        {"1 back\n2 tap 1 2\n3x back", 3},
        // The game's controls.
        {"5 fire 0", 1},
        {"5 fire x", 1},
        {"5 fire 2 3", 1},
        {"5 fire 1001", 1},
        {"5 menu now", 1},
        {"5 stick", 1},
        {"5 stick sideways", 1},
        {"5 stick up down", 1},
        {"5 choose 0", 1},
        {"5 choose", 1},
        {"5 choose 1 2", 1},
        {"5 number", 1},
        {"5 number   # none", 1},
        {"5 tapworld 1", 1},
        {"5 tapworld 1 y", 1},
        {"5 tapworld 1 2 3", 1},
    };
    // Frame numbers and drag lengths past the bound, up to and past what a
    // 64-bit number holds.
    const std::vector<std::pair<std::string, int>> huge = {
        {"10000001 back", 1},
        {"1 back\n9223372036854775807 back", 2},
        {"99999999999999999999999 back", 1},
        {"1 drag 0 0 10 10 10000001", 1},
        {"1 drag 0 0 10 10 9223372036854775806", 1},
    };
    auto all = cases;
    all.insert(all.end(), huge.begin(), huge.end());
    for (const auto& [text, line] : all) {
        // A fresh error for each text, so a line number or message left from the case before can't
        // satisfy the checks.
        InputScript::ParseError error;
        EXPECT_FALSE(InputScript::Parse(text, &error)) << text;
        EXPECT_EQ(error.line, line) << text;
        EXPECT_FALSE(error.message.empty()) << text;
    }
}

// The lines are deliberately out of frame order. A tap at 3 gives a press at 3 and a release at 4;
// a drag at 4 over 3 frames gives a press at 4, moves at 5, 6 and 7 and a release at 8. In frame 4
// the tap's release comes before the drag's press, because the tap's line stands first.
TEST(InputScriptTest, CommandsBecomeStepsInFrameOrder) {
    InputScript::ParseError error;
    auto script = InputScript::Parse(
        "# a comment\r\n"
        "9 text hello world  \n"
        "3 tap 100 200   # trailing comment\n"
        "4 drag 0 0 30 60 3\n"
        "2 wheel 1.5 -2\n"
        "2 keydown Return\n"
        "12 back\n",
        &error);
    // Must be an ASSERT: the test reads through the script below, which holds nothing after a
    // failed parse.
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    // Frame 20 lies past the last step at 12, so the whole script is played out.
    const auto steps = Played(*script, 20);
    std::vector<std::pair<long long, Kind>> got;
    for (const auto& s : steps) got.push_back({s.frame, s.kind});
    const std::vector<std::pair<long long, Kind>> expected = {
        {2, Kind::Wheel},   {2, Kind::KeyDown}, {3, Kind::Press}, {4, Kind::Release},
        {4, Kind::Press},   {5, Kind::Move},    {6, Kind::Move},  {7, Kind::Move},
        {8, Kind::Release}, {9, Kind::Text},    {12, Kind::Back},
    };
    EXPECT_EQ(got, expected);
    EXPECT_FLOAT_EQ(steps[0].x, 1.5f);  // dy
    EXPECT_FLOAT_EQ(steps[0].y, -2.f);  // dx
    EXPECT_FLOAT_EQ(steps[6].x, 20);    // the drag's second of three moves
    // The drag runs from (0, 0) to (30, 60) in three equal moves, so the second one stands at two
    // thirds of the way: (20, 40).
    EXPECT_FLOAT_EQ(steps[6].y, 40);
    // The blanks between the words stay, while those at the end of the line are cut.
    EXPECT_EQ(steps[9].text, "hello world");
}

TEST(InputScriptTest, TheGamesControlsBecomeStepsInFrameOrder) {
    InputScript::ParseError error;
    auto script = InputScript::Parse(
        "3 fire 3\n2 stick left\n4 choose 2\n5 number  +-5 6 \n6 tapworld 1.5 -2.5\n"
        "7 menu\n8 stick none\n9 fire",
        &error);
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    std::vector<std::tuple<long long, Kind, int>> got;
    // None of these lines is a drag, so the stored list already holds each step as it will be
    // played. The key field carries the stick's direction or the chosen row and is 0 for the other
    // steps here.
    for (const auto& s : script->Steps()) got.push_back({s.frame, s.kind, s.key});
    const std::vector<std::tuple<long long, Kind, int>> expected = {
        {2, Kind::Stick, InputScript::kLeft},
        {3, Kind::Fire, 0},
        {4, Kind::Fire, 0},
        {4, Kind::Choose, 1},  // rows count from 1 in the script, from 0 in the game
        {5, Kind::Fire, 0},
        {5, Kind::Number, 0},
        {6, Kind::Press, 0},
        {7, Kind::Release, 0},
        {7, Kind::Menu, 0},
        {8, Kind::Stick, InputScript::kNone},
        {9, Kind::Fire, 0},
    };
    EXPECT_EQ(got, expected);
    // Blanks around the text are cut and the one inside it is kept; the text isn't checked for
    // being a number.
    EXPECT_EQ(script->Steps()[5].text, "+-5 6") << "the number box gets the text as typed";
    // Both halves of a world tap carry the flag, since the player has to turn such a point into a
    // window position through the camera, not through the design mapping.
    EXPECT_TRUE(script->Steps()[6].world && script->Steps()[7].world);
    EXPECT_FLOAT_EQ(script->Steps()[6].x, 1.5f);
    EXPECT_FLOAT_EQ(script->Steps()[6].y, -2.5f);
}

// Plays a script against recording controls and compares the frame of each call. A control that
// answers false and a world tap without a camera both count as unanswered, and neither stops the
// steps that follow.
TEST(InputScriptTest, TheGamesControlsAreCalledInTheirFramesAndMissesAreCounted) {
    engine::App app;
    app.GetClock().SetFixedFrameTime(0.02);
    engine::InputInjector injector(app);
    InputScript::ParseError error;
    auto script = InputScript::Parse(
        "2 fire 2\n3 stick up\n4 choose 3\n4 number 42\n5 menu\n6 tapworld 10 20\n"
        "9 tapworld 5 5\n10 stick none",
        &error);
    ASSERT_TRUE(script) << error.message;
    long long frame = 0;
    // The recorded calls carry this count, so it has to be raised before the frame's steps are
    // played; the hook is added before Play is called.
    app.AddFrameBeginHook([&] { ++frame; });
    std::vector<std::string> calls;
    // The true it returns is the control's answer that the command was taken; the choice below
    // overrides it with false.
    auto note = [&](const std::string& what) {
        calls.push_back(std::to_string(frame) + " " + what);
        return true;
    };
    // The camera function reads both flags by reference, so the test can move the camera or take
    // it away between two steps of the app.
    bool cameraMoved = false, camera = true;
    InputScript::Controls c;
    c.fire = [&] { return note("fire"); };
    c.menu = [&] { return note("menu"); };
    c.stick = [&](InputScript::Direction d) { return note("stick " + std::to_string(d)); };
    c.choose = [&](int row) {
        note("choose " + std::to_string(row));
        return false;  // no choice list shows
    };
    c.number = [&](const std::string& text) { return note("number " + text); };
    // Doubles the world position and adds the shift in x: (10, 20) becomes (20, 40), or (120, 40)
    // once the camera has moved. An empty result says there is no camera to convert with.
    c.worldToWindow = [&](engine::Vec2 w) -> std::optional<engine::Vec2> {
        if (!camera) return std::nullopt;
        const float shift = cameraMoved ? 100 : 0;
        return engine::Vec2{w.x * 2 + shift, w.y * 2};
    };
    // The design mapping leaves points as they are, so the positions checked below come from
    // worldToWindow alone.
    script->Play(
        app, injector, [](engine::Vec2 p) { return p; }, c);
    app.Step(6);
    ASSERT_EQ(app.GetInput().Touches().size(), 1u);
    EXPECT_EQ(app.GetInput().Touches()[0].phase, engine::TouchPhase::Began);
    EXPECT_FLOAT_EQ(app.GetInput().Touches()[0].x, 20);
    EXPECT_FLOAT_EQ(app.GetInput().Touches()[0].y, 40);
    // From here a new conversion of the tap's point would give x 120, so the 20 expected at the
    // release proves that the pressed position was kept.
    cameraMoved = true;
    app.Step(1);  // frame 7: let go where it pressed, however the camera moved
    ASSERT_EQ(app.GetInput().Touches().size(), 1u);
    EXPECT_EQ(app.GetInput().Touches()[0].phase, engine::TouchPhase::Ended);
    EXPECT_FLOAT_EQ(app.GetInput().Touches()[0].x, 20);
    camera = false;
    app.Step(2);  // frame 9's tap finds no camera: nothing is pressed
    EXPECT_TRUE(app.GetInput().Touches().empty());
    // With the camera back, a release converted in frame 10 would succeed. That no touch appears
    // shows that a press that never happened takes its release with it.
    camera = true;
    app.Step(1);  // nor let go of at frame 10
    EXPECT_TRUE(app.GetInput().Touches().empty());
    // The refused choice is listed as well, because it was called before it answered. Row 3 of the
    // script arrives as row 2, and "fire 2" at frame 2 as calls in frames 2 and 3.
    const std::vector<std::string> expected = {"2 fire",      "3 fire", "3 stick 1", "4 choose 2",
                                               "4 number 42", "5 menu", "10 stick 0"};
    EXPECT_EQ(calls, expected);
    // The dropped release adds nothing to the count: a missed tap is one miss, not two.
    EXPECT_EQ(script->Unanswered(), 2) << "the choice and the tap without a camera";
}

// A drag is held as its line and becomes moves only as its frames come, so the
// longest one a script may hold costs nothing ahead; the bound itself parses.
TEST(InputScriptTest, LongDragsComeFrameByFrameInTheScriptsOrder) {
    // The drag moves x by 1 in each frame. With its press at 1 its last move falls at 10000001 and
    // its release at 10000002, so a drag may run past the highest frame number a line may name.
    InputScript::ParseError error;
    auto script = InputScript::Parse(
        "1 drag 0 0 10000000 0 10000000\n"
        "2 tap 5 5\n"
        "10000000 back\n",
        &error);
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    // The four are the drag, the tap's press, the tap's release and the back.
    EXPECT_EQ(script->Steps().size(), 4u) << "a drag is one step until it is played";
    std::vector<std::tuple<long long, Kind, int, float>> got;
    for (const auto& s : Played(*script, 3)) got.push_back({s.frame, s.kind, s.line, s.x});
    const std::vector<std::tuple<long long, Kind, int, float>> expected = {
        {1, Kind::Press, 1, 0.f}, {2, Kind::Move, 1, 1.f},    {2, Kind::Press, 2, 5.f},
        {3, Kind::Move, 1, 2.f},  {3, Kind::Release, 2, 5.f},
    };
    EXPECT_EQ(got, expected);
    // A player that is late gets what came due meanwhile, in order.
    auto late = *script;
    const auto caughtUp = late.TakeFrame(4);
    // One call for frame 4 returns the five steps of frames 1 to 3 and the drag's move at 4, where
    // x has reached 3.
    ASSERT_EQ(caughtUp.size(), 6u);
    EXPECT_EQ(caughtUp.back().frame, 4);
    EXPECT_FLOAT_EQ(caughtUp.back().x, 3.f);
    // The end of a short drag lets go where it ends.
    auto shortDrag = InputScript::Parse("7 drag 1 2 3 4 2", &error);
    ASSERT_TRUE(shortDrag);
    const auto parts = Played(*shortDrag, 12);
    // A drag at 7 over 2 frames: the press at 7, moves at 8 and 9, and the release at 10, at the
    // end point (3, 4).
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts.back().kind, Kind::Release);
    EXPECT_EQ(parts.back().frame, 10);
    EXPECT_FLOAT_EQ(parts.back().x, 3);
    EXPECT_FLOAT_EQ(parts.back().y, 4);
}

// Runs a script through the real injector and input state, where the test above for the game's
// controls records callbacks. Each step is checked after the app has run the very frame its line
// names.
TEST(InputScriptTest, PlayedStepsArriveInTheFrameTheyName) {
    engine::App app;
    app.GetClock().SetFixedFrameTime(0.02);
    engine::InputInjector injector(app);
    InputScript::ParseError error;
    auto script = InputScript::Parse(
        "3 press 0 100 200\n4 move 0 150 250\n6 release 0 150 250\n"
        "7 wheel 2\n8 keydown Space",
        &error);
    ASSERT_TRUE(script);
    // Design coordinates at half size in this test's window.
    script->Play(app, injector, [](engine::Vec2 p) { return engine::Vec2{p.x / 2, p.y / 2}; });
    auto touch = [&]() -> const engine::Touch* {
        auto touches = app.GetInput().Touches();
        return touches.empty() ? nullptr : &touches[0];
    };
    app.Step(2);
    EXPECT_FALSE(touch());
    app.Step(1);  // frame 3
    ASSERT_TRUE(touch());
    EXPECT_EQ(touch()->phase, engine::TouchPhase::Began);
    // The script's (100, 200) is halved by the mapping given to Play.
    EXPECT_FLOAT_EQ(touch()->x, 50);
    EXPECT_FLOAT_EQ(touch()->y, 100);
    app.Step(1);  // frame 4
    ASSERT_TRUE(touch());
    EXPECT_EQ(touch()->phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(touch()->x, 75);
    // Steps over frame 5, which has no line, so that the release is seen in its own frame 6.
    app.Step(2);  // frame 6
    ASSERT_TRUE(touch());
    EXPECT_EQ(touch()->phase, engine::TouchPhase::Ended);
    app.Step(1);  // frame 7
    // The wheel's amount isn't a position and doesn't pass through the mapping, which would have
    // made it 1.
    EXPECT_FLOAT_EQ(app.GetInput().WheelY(), 2);
    app.Step(1);  // frame 8
    EXPECT_TRUE(app.GetInput().KeyDown(SDL_SCANCODE_SPACE));
}

}  // namespace
