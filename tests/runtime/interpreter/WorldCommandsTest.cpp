#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using WorldCommandsTest = Game;

Poly<CommandItemModel> Transfer(int target, int cell, int mapId) {
    JumpModel jump;
    jump.parm = {JumpParm::Direct, target, cell, mapId, 0, 0};
    return Poly<CommandItemModel>(std::move(jump));
}

TEST_F(WorldCommandsTest, ASameMapTransferOnlyMovesTheHero) {
    map.MapEventList = {Event(1, 10, {Page(3, List({Transfer(0, 25, 1), SetVar(1, 1)}))}),
                        Event(2, 11, {Page(0, List({}))})};
    Start();
    camera.follow = hero.get();
    const int calls = ActorAt(1).setDataCalls;
    Frame();
    EXPECT_EQ(hero->pos.x, evm->mapdata->GetPos(25).x);
    EXPECT_EQ(hero->pos.y, evm->mapdata->GetPos(25).y);
    EXPECT_EQ(ActorAt(1).setDataCalls, calls);
    EXPECT_EQ(Var(1), 1);
    EXPECT_FALSE(camera.calls.empty()) << "the camera jumps with the hero it follows";
}

TEST_F(WorldCommandsTest, ATransferThenATextShowsTheTextOnTheNewMapAndRunsNothingAfter) {
    map.MapEventList = {
        Event(1, 10, {Page(3, List({Transfer(0, 3, 2), Text("there"), SetVar(1, 1)}))})};
    maps.maps[2] = MapInfoModel(5, 5, 0, 2, "", "");
    Start();
    Frame();
    EXPECT_EQ(evm->mapdata->MapID, 2);
    ASSERT_EQ(hud.boxes.size(), 1u);
    EXPECT_EQ(hud.boxes.front().text, "there");
    Confirm();
    Frames(5);
    EXPECT_EQ(Var(1), 0);
}

TEST_F(WorldCommandsTest, AHeroTransferToAMissingMapMovesItOnTheCurrentMap) {
    map.MapEventList = {Event(1, 10, {Page(3, List({Transfer(0, 7, 99)}))})};
    Start();
    Frame();
    EXPECT_EQ(evm->mapdata->MapID, 1);
    EXPECT_EQ(hero->pos.x, evm->mapdata->GetPos(7).x);
}

TEST_F(WorldCommandsTest, AMoveRouteWithWaitHoldsTheRunUntilTheRouteEnds) {
    MoveModel route;
    route.targetID = -1;
    route.wait = 1;
    map.MapEventList = {
        Event(1, 10, {Page(3, List({Poly<CommandItemModel>(route), SetVar(1, 1)}))})};
    Start();
    Frames(4);
    EXPECT_EQ(ActorAt(0).routesTaken, 1);
    EXPECT_EQ(Var(1), 0);
    ActorAt(0).routeRunning = false;
    Frames(2);
    EXPECT_EQ(Var(1), 1);
}

}  // namespace
}  // namespace rt
