/*
 * Runs screen, system and shop commands from an event page and checks what the camera, effects and
 * HUD doubles were asked and what the save kept. The doubles do not finish work on their own: a
 * test ends a zoom by clearing its flag, then steps more frames to see the run resume. Several
 * tests loop over a table with one fixture, so they rebuild the page, call Start and reset the
 * recorded calls or lengths before the frame under test.
 */
#include <cstdio>
#include <limits>

#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/interpreter/Params.h"
#include "runtime/launch/GameLaunch.h"

namespace rt {
namespace {

using ScreenCommandsTest = Game;

// Slot 0 of parm picks the effect: 0 follow, 1 zoom, 2 move, 3 tone, 4 flash, 5 shake, 6 weather.
// The meaning of the other slots depends on it, but the length in frames stays in slot 5.
Poly<CommandItemModel> Screen(std::vector<int> parm) {
    PictureModel p;
    p.parm = std::move(parm);
    return Poly<CommandItemModel>(std::move(p));
}
Poly<CommandItemModel> System(int operate) {
    SysEveModel s;
    s.operate = operate;
    return Poly<CommandItemModel>(std::move(s));
}

TEST_F(ScreenCommandsTest, AShakeTurnsFramesIntoWholeCycles) {
    map.MapEventList = {Event(1, 10, {Page(3, List({Screen({5, 0, 6, 4, 0, 30})}))})};
    Start();
    Frame();
    ASSERT_FALSE(camera.calls.empty());
    // The last number is the count of whole cycles: speed 6 over 30 frames gives 2.
    EXPECT_EQ(camera.calls.back(), "shake 2.00 0.40 2");
}

// Slot 4 is the wait flag. Level 7 is refused together with its wait, so the second zoom still
// runs in the same frame. That one sets level 2 and holds the run before SetVar for as long as the
// camera reports zooming.
TEST_F(ScreenCommandsTest, AZoomWithWaitHoldsTheRunAndAnInvalidLevelIsSkipped) {
    map.MapEventList = {Event(
        1, 10,
        {Page(3, List({Screen({1, 7, 0, 0, 1, 0}), Screen({1, 2, 0, 0, 1, 20}), SetVar(1, 1)}))})};
    Start();
    Frame();
    EXPECT_EQ(save->scale, 2);
    EXPECT_TRUE(camera.zooming);
    Frames(3);
    EXPECT_EQ(Var(1), 0);
    // The camera double keeps this flag up until the test clears it, which stands for the zoom
    // reaching its end.
    camera.zooming = false;
    Frames(2);
    EXPECT_EQ(Var(1), 1);
}

TEST_F(ScreenCommandsTest, OpeningAScreenEndsTheStepAndTheRunGoesOnWhenTheHudIsBack) {
    map.MapEventList = {Event(1, 10, {Page(3, List({System(2), SetVar(1, 1)}))})};
    Start();
    Frame();
    EXPECT_EQ(hud.calls.back(), "open menu");
    EXPECT_EQ(Var(1), 0);
    Frame();  // the HUD is entered again
    EXPECT_EQ(Var(1), 1);
}

// Each operation that hands over to another screen asks the HUD for that one
// screen and nothing else; quitting asks the run to end.
TEST_F(ScreenCommandsTest, EachSystemOperationOpensItsOwnScreenOrQuits) {
    struct Case {
        int operate;
        std::vector<std::string> calls;
        int quits;
    };
    // Operation 8 is the one that asks for a quit and opens nothing. The gap from 4 to 7 is not
    // covered by this table.
    const Case cases[] = {
        {0, {"open ending"}, 0},
        {1, {"open title"}, 0},
        {2, {"open menu"}, 0},
        {3, {"open save"}, 0},
        {8, {}, 1},
        {9, {"open load"}, 0},
        {10, {"open items"}, 0},
        {11, {"open equipment"}, 0},
        {12, {}, 0},  // unknown: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("operate " + std::to_string(c.operate));
        // Quits() gives access to a counter that outlives a case, so it goes back to zero before
        // the next one.
        Quits() = 0;
        map.MapEventList = {Event(1, 10, {Page(3, List({System(c.operate)}))})};
        Start();
        hud.calls.clear();
        Frame();
        EXPECT_EQ(hud.calls, c.calls);
        EXPECT_EQ(Quits(), c.quits);
    }
}

TEST_F(ScreenCommandsTest, TheShopCommandOpensTheShopWithItsGoods) {
    ShopModel shop;
    shop.sele = 1;
    shop.stuffs = {Poly<CommandItemModel>(ShopItemModel{}),
                   Poly<CommandItemModel>(ShopItemModel{})};
    map.MapEventList = {
        Event(1, 10, {Page(3, List({Poly<CommandItemModel>(shop), SetVar(1, 1)}))})};
    Start();
    hud.calls.clear();
    Frame();
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"open shop"}));
    // Both the selection and the number of goods must arrive with the request, as the shop screen
    // has nothing else here to read them from.
    EXPECT_EQ(hud.shopSele, 1);
    EXPECT_EQ(hud.shopGoods, 2u);
    EXPECT_EQ(Var(1), 0) << "the step ends with the HUD left";
}

TEST_F(ScreenCommandsTest, TheCameraFollowsOrMovesToWhatTheCommandNames) {
    struct Case {
        const char* what;
        std::vector<int> parm;
        int follows;         // run id of the actor followed afterwards, -1 nobody
        const char* placed;  // the camera's last placement, "" none
        int length;
    };
    // For a follow, slot 1 is a run id, with 0 for the hero and -1 for the event running the
    // command. For a move, -2 there means the point in slots 2 and 3; another id means that
    // actor's place. Event 2 stands on cell 11, which is column 3, row 1 on a map 8 wide, so its
    // centre is 3.5, -1.5.
    const Case cases[] = {
        {"follow event 2", {0, 2, 0, 0, 0, 10}, 2, "", 10},
        {"follow this event", {0, -1, 0, 0, 0, 0}, 1, "", 0},
        {"follow the hero", {0, 0, 0, 0, 0, 3}, 0, "", 3},
        {"follow nobody that exists", {0, 7, 0, 0, 0, 3}, 0, "", -1},
        {"move to a point", {2, -2, 3, -4, 0, 20}, -1, "pos 3.0 -4.0", 20},
        {"move to event 2", {2, 2, 0, 0, 0, 5}, -1, "pos 3.5 -1.5", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.MapEventList = {Event(1, 10, {Page(3, List({Screen(c.parm)}))}),
                            Event(2, 11, {Page(0, List({}))})};
        Start();
        camera.calls.clear();
        // No command gives a length of -1, so finding it afterwards means the camera was not
        // asked. Run id 7 does not exist, which leaves both this value and the followed hero as
        // they were.
        camera.lastSmooth = -1;
        Frame();
        // A move must also let go of the followed actor, otherwise following would pull the camera
        // away from the new place.
        EXPECT_EQ(camera.follow, c.follows < 0 ? nullptr : evm->Actor(c.follows));
        EXPECT_EQ(camera.calls.empty() ? "" : camera.calls.back(), std::string(c.placed));
        EXPECT_EQ(camera.lastSmooth, c.length);
    }
}

TEST_F(ScreenCommandsTest, AFlashTakesItsColourAndStrengthInPercent) {
    map.MapEventList = {Event(1, 10, {Page(3, List({Screen({4, 100, 50, -20, 75, 12})}))})};
    Start();
    effects.calls.clear();
    Frame();
    EXPECT_EQ(effects.calls, (std::vector<std::string>{"flash"}));
    // Slots 1 to 4 are divided by 100. The negative -20 becomes -0.2 and is passed on without
    // being raised to zero.
    EXPECT_FLOAT_EQ(effects.lastFlash[0], 1.0f);
    EXPECT_FLOAT_EQ(effects.lastFlash[1], 0.5f);
    EXPECT_FLOAT_EQ(effects.lastFlash[2], -0.2f);
    EXPECT_FLOAT_EQ(effects.lastFlash[3], 0.75f);
    EXPECT_EQ(effects.lastFrames, 12);
    EXPECT_EQ(save->color, (std::vector<int>{0, 0, 0, 0})) << "a flash is not saved";
}

// Lengths and speeds come from project files: the ends of the int range are
// taken as the longest length or "at once", never wrapped.
TEST_F(ScreenCommandsTest, LengthsAtTheEndsOfTheIntRangeAreClampedWhereTheyAreRead) {
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        std::vector<int> parm;
        int cameraLength, effectLength;  // -1: not asked
    };
    // The largest int is cut to kMaxCommandFrames and the smallest becomes 0. Camera commands must
    // leave the effect length at -1, and effect commands the camera length.
    const Case cases[] = {
        {"follow", {0, 0, 0, 0, 0, most}, kMaxCommandFrames, -1},
        {"zoom", {1, 2, 0, 0, 0, most}, kMaxCommandFrames, -1},
        {"zoom back", {1, 1, 0, 0, 0, least}, 0, -1},
        {"move", {2, -2, 3, 4, 0, most}, kMaxCommandFrames, -1},
        {"tone", {3, 10, 10, 10, 0, most}, -1, kMaxCommandFrames},
        {"flash", {4, 10, 10, 10, 50, least}, -1, 0},
        {"weather", {6, 2, 0, 5, 0, most}, -1, kMaxCommandFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.MapEventList = {Event(1, 10, {Page(3, List({Screen(c.parm)}))})};
        Start();
        camera.lastSmooth = effects.lastFrames = -1;
        Frame();
        EXPECT_EQ(camera.lastSmooth, c.cameraLength);
        EXPECT_EQ(effects.lastFrames, c.effectLength);
    }
}

TEST_F(ScreenCommandsTest, AShakeOfAnySpeedOrLengthHasABoundedCycleCount) {
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    struct Case {
        int speed, frames;
        bool shakes;
    };
    // The highest speed leaves no shake at all, while the lowest speed and both extreme lengths
    // still give one call.
    const Case cases[] = {{6, most, true}, {least, 30, true}, {most, 30, false}, {6, least, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(c.frames));
        map.MapEventList = {
            Event(1, 10, {Page(3, List({Screen({5, 0, c.speed, 4, 0, c.frames})}))})};
        Start();
        camera.calls.clear();
        Frame();
        ASSERT_EQ(camera.calls.size(), c.shakes ? 1u : 0u);
        if (!c.shakes) continue;
        int cycles = -1;
        // The two floats are skipped. If the text does not match, cycles stays at -1 and the next
        // check fails, so a changed call format cannot pass unnoticed.
        std::sscanf(camera.calls.back().c_str(), "shake %*f %*f %d", &cycles);
        EXPECT_GE(cycles, 0);
        EXPECT_LE(cycles, 1000000);
    }
}

// Neither operation leaves the HUD, so both run in the same frame, unlike the ones that open a
// screen.
TEST_F(ScreenCommandsTest, IndicatorsAreSavedAndShown) {
    map.MapEventList = {Event(1, 10, {Page(3, List({System(4), System(6)}))})};
    Start();
    Frame();
    EXPECT_EQ(save->inputhide, 1);
    EXPECT_EQ(save->hphide, 1);
}

TEST_F(ScreenCommandsTest, ToneAndWeatherAreSaved) {
    map.MapEventList = {Event(
        1, 10, {Page(3, List({Screen({3, 10, -20, 30, 40, 0}), Screen({6, 2, 0, 5, 0, 0})}))})};
    Start();
    Frame();
    // Tone slots 1 to 4 are stored as given, signs included. For the weather, slot 1 is the kind
    // and slot 3 its power.
    EXPECT_EQ(save->color, (std::vector<int>{10, -20, 30, 40}));
    EXPECT_EQ(save->weather, 2);
    EXPECT_EQ(save->power, 5);
}

}  // namespace
}  // namespace rt
