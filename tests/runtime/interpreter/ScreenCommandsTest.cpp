#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/launch/GameLaunch.h"

namespace rt {
namespace {

using ScreenCommandsTest = Game;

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
    EXPECT_EQ(camera.calls.back(), "shake 2.00 0.40 2");
}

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
    EXPECT_EQ(save->color, (std::vector<int>{10, -20, 30, 40}));
    EXPECT_EQ(save->weather, 2);
    EXPECT_EQ(save->power, 5);
}

}  // namespace
}  // namespace rt
