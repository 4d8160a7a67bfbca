/*
 * Runs commands that change the world around the hero: transfers between and within maps, copies
 * of template events, sounds and move routes. A transfer is checked by the map that is current
 * afterwards and by the actor's cell on it, because the same cell number is a different place on a
 * map of another width. Map 2 has to be registered in the map double before the frame that goes
 * there. The tests also check how much of the command list runs afterwards: it goes on after a
 * transfer within the map, but is dropped after a change of map.
 */
#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using WorldCommandsTest = Game;

// Target 0 is the hero, and cell is an index on the map named by mapId.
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
    // Taken after Start, which sets up the actors. An unchanged count after the frame shows that
    // the other event was not set up again, as a reload of the map would do.
    const int calls = ActorAt(1).setDataCalls;
    Frame();
    EXPECT_EQ(hero->pos.x, evm->mapdata->GetPos(25).x);
    EXPECT_EQ(hero->pos.y, evm->mapdata->GetPos(25).y);
    EXPECT_EQ(ActorAt(1).setDataCalls, calls);
    // The rest of the list still runs in the same frame.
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
    // The text directly after the transfer is carried over to the new map, although the event that
    // held it is gone.
    EXPECT_EQ(hud.boxes.front().text, "there");
    // Closing the box would normally let the next command run; the extra frames give SetVar the
    // chance to show itself if the old list were still alive.
    Confirm();
    Frames(5);
    EXPECT_EQ(Var(1), 0);
}

// Map 99 is not registered. The hero stays on map 1 but still goes to cell 7, so the command is
// not dropped as a whole.
TEST_F(WorldCommandsTest, AHeroTransferToAMissingMapMovesItOnTheCurrentMap) {
    map.MapEventList = {Event(1, 10, {Page(3, List({Transfer(0, 7, 99)}))})};
    Start();
    Frame();
    EXPECT_EQ(evm->mapdata->MapID, 1);
    EXPECT_EQ(hero->pos.x, evm->mapdata->GetPos(7).x);
}

// The transfer kinds other than the direct one: a place from variables (for the
// hero also the map), and a copy of a template at a cell or at a place from
// variables. Variable 1 holds a map id, 2 and 3 a column and a row, 4 a cell.
TEST_F(WorldCommandsTest, EachTransferKindPutsItsActorWhereItsParametersSay) {
    using namespace JumpParm;
    auto jump = [](std::vector<int> parm) {
        JumpModel j;
        j.parm = std::move(parm);
        return Poly<CommandItemModel>(std::move(j));
    };
    struct Case {
        const char* what;
        std::vector<int> parm;
        int mapId;           // the map afterwards
        int actor;           // the run id of the actor that moved (or was made)
        int cell;            // where it stands, on that map
        std::size_t events;  // the map's events afterwards
    };
    // A copy gets a run id above kCloneIdBase, which keeps it apart from the ids of the map's own
    // events.
    const int copy = EventManager::kCloneIdBase + 1;  // the copy after event 1
    // In the variable kinds slot 2 names the column's variable and slot 4 the row's; with -1 in
    // slot 4, slot 2 names a variable holding the cell. Column 3, row 4 is cell 3 + 4 * 5 = 23 on
    // map 2, but 3 + 4 * 8 = 35 on map 1. Slot 3 names the map's variable and counts for the hero
    // alone. In the template kinds slot 1 is the template id, 9.
    const Case cases[] = {
        {"hero, map and place from variables", {FromVariables, 0, 2, 1, 3, 0}, 2, 0, 3 + 4 * 5, 0},
        {"hero, cell from a variable", {FromVariables, 0, 4, 1, -1, 0}, 2, 0, 7, 0},
        {"event, place from variables", {FromVariables, 1, 2, 0, 3, 0}, 1, 1, 3 + 4 * 8, 1},
        {"this event, cell from a variable", {FromVariables, -1, 4, 0, -1, 0}, 1, 1, 7, 1},
        {"copy at a cell", {TemplateDirect, 9, 12, 0, 0, 0}, 1, copy, 12, 2},
        {"copy at a place from variables",
         {TemplateFromVariables, 9, 2, 0, 3, 0},
         1,
         copy,
         3 + 4 * 8,
         2},
        {"copy at a cell from a variable", {TemplateFromVariables, 9, 4, 0, -1, 0}, 1, copy, 7, 2},
    };
    MapElementModel stamp = Event(9, 0, {Page(0, List({}))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *SingleData::stuffs = RecordList<MapElementModel>(1, stamp);
        // The first two cases end on map 2, so the starting map and the variables are put back
        // before Start.
        save->mapID = 1;
        save->variables[1] = 2;
        save->variables[2] = 3;
        save->variables[3] = 4;
        save->variables[4] = 7;
        maps.maps[2] = MapInfoModel(5, 6, 0, 2, "", "");
        map.MapEventList = {Event(1, 10, {Page(3, List({jump(c.parm)}))})};
        Start();
        Frame();
        // The cell check below depends on the map's width, so a wrong map ends the test here.
        ASSERT_EQ(evm->mapdata->MapID, c.mapId);
        EXPECT_EQ(evm->mapdata->MapEventList.size(), c.events);
        const MapActor* moved = evm->Actor(c.actor);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(evm->mapdata->GetIndex(moved->Position()), c.cell);
    }
}

// The environment sound has its own channel and record beside the music; a
// sound effect plays once and is recorded nowhere.
TEST_F(WorldCommandsTest, EnvironmentSoundAndEffectsUseTheirOwnChannels) {
    auto audio = [](int channel, int option, const std::string& file) {
        AudioModel a;
        a.loop = channel;
        a.optiontype = option;
        a.path = file;
        return Poly<CommandItemModel>(std::move(a));
    };
    struct Case {
        const char* what;
        Poly<CommandItemModel> line;
        std::vector<std::string> calls;
        int ep;
        std::string evn;
    };
    // Continue stops the channel just when the file differs from the recorded old.ogg, and an
    // empty name falls back to that record. Stop clears ep but keeps the name. Effects and the
    // unknown channel 3 leave the whole record alone.
    const Case cases[] = {
        {"play", audio(1, 1, "rain.ogg"), {"stop 1", "play 1 rain.ogg"}, 1, "rain.ogg"},
        {"continue another", audio(1, 2, "wind.ogg"), {"stop 1", "play 1 wind.ogg"}, 1, "wind.ogg"},
        {"continue the same", audio(1, 2, "old.ogg"), {"play 1 old.ogg"}, 1, "old.ogg"},
        {"continue without a file", audio(1, 2, ""), {"play 1 old.ogg"}, 1, "old.ogg"},
        {"stop", audio(1, 0, ""), {"pause 1"}, 0, "old.ogg"},
        {"effect", audio(2, 1, "door.ogg"), {"effect door.ogg"}, 5, "old.ogg"},
        {"unknown channel", audio(3, 1, "x.ogg"), {}, 5, "old.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These commands write 0 or 1 to ep, so a 5 that survives proves the record was not
        // touched.
        save->ep = 5;
        save->Evn = "old.ogg";
        save->bp = 0;
        save->Bgm = "music.ogg";
        map.MapEventList = {Event(1, 10, {Page(3, List({c.line}))})};
        Start();
        sound.calls.clear();
        Frame();
        EXPECT_EQ(sound.calls, c.calls);
        EXPECT_EQ(save->ep, c.ep);
        EXPECT_EQ(save->Evn.value_or(""), c.evn);
        EXPECT_EQ(save->bp, 0) << "the music's record is left alone";
        EXPECT_EQ(save->Bgm.value_or(""), "music.ogg");
    }
}

// The target -1 is the event itself, the first actor. While its routeRunning flag is up the run
// stays on the route command, and the route is handed over once, not again on each of the four
// frames.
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
    // The actor double does not end a route by itself; clearing the flag is what releases the run.
    ActorAt(0).routeRunning = false;
    Frames(2);
    EXPECT_EQ(Var(1), 1);
}

}  // namespace
}  // namespace rt
