/*
 * Drives a live event manager through the Game fixture and checks which pages become active, which
 * runs wait in the main, parallel and common lists, and what copies, transfers, the countdown,
 * self switches and music do. A test fills the map, the save and the SingleData records first,
 * because Start() loads from them. It then calls the manager directly or steps it with Frame(),
 * and reads the result from Var(), the run lists or the calls recorded by the fake hud and sound.
 * Pages take effect at a load or a recheck, so a test that flips a switch by hand calls
 * CheckEvent() afterwards.
 */
#include "runtime/events/EventManager.h"

#include "data/CommandParams.h"
#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using EventManagerTest = Game;

// The page has no commands and qualifies only while the variable is strictly above value:
// VarPage(5, 10) is off at 10 and on at 11.
EventPageModel VarPage(int variable, int value) {
    EventPageModel page = Page(0, List({}));
    page.TriggerVarate = variable;
    page.Value = value;
    return page;
}
// The page has no commands and qualifies while the switch is on, whatever the variables hold.
EventPageModel SwitchPage(int sw) {
    EventPageModel page = Page(0, List({}));
    page.TriggerSwitch = sw;
    return page;
}

// The portrait HUD's controller covers rows below the map, so the view may pass
// the map's bottom by that much; in landscape it sits beside the map and the
// view stops at the bottom row.
TEST_F(EventManagerTest, TheViewPassesTheMapsBottomOnlyInPortrait) {
    for (const bool land : {true, false}) {
        SCOPED_TRACE(land ? "landscape" : "portrait");
        // Must be set before Start(), since the row allowance is read from the camera right after
        // loading.
        Config::isLand = land;
        Start();
        EXPECT_EQ(camera.rowsBelow, land ? 0 : GameCamera::kPortraitRowsBelow);
    }
    // The setting is static and outlives the test, so it is put back to portrait for the tests
    // that follow.
    Config::isLand = false;
}

TEST_F(EventManagerTest, TheHighestQualifyingPageWinsAndTheVariableMustExceedItsValue) {
    struct Case {
        int variable5;
        int switch3;
        int page;
    };
    // At {11, 0} only pages 0 and 1 qualify, so 1 wins. At {11, 1} page 3 qualifies as well and
    // beats page 1. At {10, 0} the variable equals its limit, which is not enough, and page 0
    // remains. Switch 9 stays off, so page 2 is never the answer.
    const Case cases[] = {{10, 0, 0}, {11, 0, 1}, {11, 1, 3}, {10, 1, 3}, {0, 0, 0}};
    for (const auto& c : cases) {
        save->variables[5] = c.variable5;
        save->switches[3] = c.switch3;
        MapElementModel event =
            Event(1, 10, {Page(0, List({})), VarPage(5, 10), SwitchPage(9), SwitchPage(3)});
        map.MapEventList = {event};
        Start();
        EXPECT_EQ(evm->GetAppearPageIndex(evm->mapdata->MapEventList[0]), c.page)
            << "variable " << c.variable5 << " switch " << c.switch3;
        // The index worked out afresh from the event and the one the manager keeps for list
        // position 0 must agree.
        EXPECT_EQ(evm->ActivePageIndex(0), c.page);
    }
}

TEST_F(EventManagerTest, ARecheckThatChangesNoPageQueuesNothingAndKeepsTheGraphic) {
    map.MapEventList = {Event(1, 10, {Page(3, List({SetVar(1, 1)}))})};
    Start();
    Frame();
    ASSERT_EQ(Var(1), 1);
    // Taken after the first frame, so that the calls made by loading and by the run itself do not
    // count against the recheck.
    const int calls = ActorAt(0).setDataCalls;
    evm->CheckEvent();
    EXPECT_TRUE(evm->MainThreadList.empty());
    EXPECT_EQ(ActorAt(0).setDataCalls, calls);
}

TEST_F(EventManagerTest, ADroppedRunAtTheHeadCostsOneFrame) {
    EventPageModel key = Page(0, List({SetVar(1, 1)}));
    EventPageModel later = SwitchPage(2);
    map.MapEventList = {Event(1, 10, {key, later})};
    CommonEvModel common;
    common.id = 4;
    common.commandList = List({SetVar(3, 1)});
    SingleData::comeves->push_back(common);
    Start();
    evm->CheckKeyBoard(evm->mapdata->GetPos(10), -1);
    ASSERT_EQ(evm->MainThreadList.size(), 1u);
    // Switch 2 makes the second page active, so the run queued from the first page no longer
    // belongs to the event. The recheck empties its slot but leaves the slot in the list, and the
    // common event lines up behind it.
    save->switches[2] = 1;
    evm->CheckEvent();
    ASSERT_EQ(evm->MainThreadList[0], nullptr);
    ASSERT_TRUE(evm->AddCommomEvent(4));
    Frame();
    EXPECT_EQ(Var(3), 0) << "the frame goes to removing the dropped entry";
    EXPECT_EQ(Var(1), 0);
    Frame();
    EXPECT_EQ(Var(3), 1);
}

TEST_F(EventManagerTest, TwoQueuedMainRunsStartInConsecutiveFrames) {
    CommonEvModel a, b;
    a.id = 1;
    a.commandList = List({SetVar(1, 1)});
    b.id = 2;
    b.commandList = List({SetVar(2, 1)});
    SingleData::comeves->push_back(a);
    SingleData::comeves->push_back(b);
    Start();
    evm->AddCommomEvent(1);
    evm->AddCommomEvent(2);
    // The first run finishes in this frame, yet the rest of the frame is not handed to the second
    // one; that one waits for the next frame.
    Frame();
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(Var(2), 0);
    Frame();
    EXPECT_EQ(Var(2), 1);
}

TEST_F(EventManagerTest, ARepeatingParallelRunStepsAtMostOnceAFrame) {
    // The third argument of SetVar makes it add, so variable 1 counts the passes. A run restarted
    // within the frame it ended in would give more than 5 after five frames.
    map.MapEventList = {Event(1, 10, {Page(4, List({SetVar(1, 1, 1)}))})};
    Start();
    Frames(5);
    EXPECT_EQ(Var(1), 5);
}

TEST_F(EventManagerTest, AParallelPageWhoseConditionEndsFinishesAndIsNotRestarted) {
    // The addition to variable 2 comes after the wait, so a value of 1 shows both that the run
    // went on to its end without its condition and that no second pass followed.
    EventPageModel page = Page(4, List({More(0, 3), SetVar(2, 1, 1)}));
    page.TriggerSwitch = 1;
    map.MapEventList = {Event(1, 10, {page})};
    save->switches[1] = 1;
    Start();
    Frame();  // the wait starts
    save->switches[1] = 0;
    evm->CheckEvent();
    Frames(10);
    EXPECT_EQ(Var(2), 1);
    EXPECT_TRUE(evm->MultiThreadList.empty());
}

TEST_F(EventManagerTest, ParallelWalksStopWhenTheRunStateFalls) {
    DialogModel text;
    // The box opened by the first event's run changes the run state in the middle of the walk, and
    // the second event's run comes later in the same walk.
    map.MapEventList = {Event(1, 10, {Page(4, List({Text("hi")}))}),
                        Event(2, 11, {Page(4, List({SetVar(1, 1, 1)}))})};
    Start();
    Frame();
    EXPECT_EQ(hud.boxes.size(), 1u);
    EXPECT_EQ(Var(1), 0) << "the second parallel run waits while the box shows";
}

TEST_F(EventManagerTest, CopiesAreLimitedPerMapLoadAndNumberedAfterTheEvents) {
    MapElementModel stuff = Event(1, 0, {Page(0, List({}))});
    SingleData::stuffs->push_back(stuff);
    for (int i = 0; i < 7; ++i)
        map.MapEventList.push_back(Event(i + 1, 10 + i, {Page(0, List({}))}));
    Start();
    // One call more than the limit: 101 copies are made and the last call adds nothing.
    for (int i = 0; i < 102; ++i) evm->CreateEvent(1, 30);
    EXPECT_EQ(evm->mapdata->MapEventList.size(), 7u + 101u);
    // A copy's id is 10000 plus its position in the event list, so the first copy after seven
    // events, at position 7, gets 10007.
    EXPECT_EQ(evm->mapdata->MapEventList[7].Id, 10007);
    EXPECT_TRUE(evm->ActorShared(10007)->clone);
    save->mapID = 0;
    evm->LoadSceneByID(1);
    // The allowance belongs to one load, so the same total of 7 + 101 is expected after loading
    // the map again.
    for (int i = 0; i < 101; ++i) evm->CreateEvent(1, 30);
    EXPECT_EQ(evm->mapdata->MapEventList.size(), 7u + 101u);
}

TEST_F(EventManagerTest, ACellGivenByColumnAndRowPlacesTheActorOnItsCentre) {
    SingleData::stuffs->push_back(Event(1, 0, {Page(0, List({}))}));
    map.MapEventList = {Event(1, 10, {Page(0, List({}))})};
    Start();
    evm->ChangeEventPos(1, 3, 2);
    // Rows run downwards on the negative y axis and a cell's centre lies half a unit in, so column
    // 3, row 2 becomes (3.5, -2.5).
    EXPECT_EQ(ActorAt(0).pos, (core::Vec3{3.5f, -2.5f, 0}));
    EXPECT_EQ(evm->mapdata->GetIndex(ActorAt(0).pos), 3 + 2 * map.Width);
    evm->CreateEvent(1, 4, 1);
    ASSERT_EQ(factory.made.size(), 2u);
    EXPECT_EQ(ActorAt(1).pos, evm->mapdata->GetPos(4 + 1 * map.Width));
}

TEST_F(EventManagerTest, CopiesAndTransfersOutsideTheMapDoNothing) {
    SingleData::stuffs->push_back(Event(1, 0, {Page(0, List({}))}));
    map.MapEventList = {Event(1, 10, {Page(0, List({}))})};
    Start();
    const core::Vec3 before = ActorAt(0).pos;
    evm->ChangeEventPos(1, 64);
    evm->ChangeEventPos(1, -1);
    // The column has to be tested by itself. On a map 8 cells wide, column 8 of row 0 would
    // otherwise come out as cell 8, which is a real cell at the start of the next row.
    evm->ChangeEventPos(1, 8, 0);
    evm->CreateEvent(1, 64);
    evm->CreateEvent(1, -1, 2);
    EXPECT_EQ(ActorAt(0).pos.x, before.x);
    EXPECT_EQ(ActorAt(0).pos.y, before.y);
    EXPECT_EQ(evm->mapdata->MapEventList.size(), 1u);
}

TEST_F(EventManagerTest, AMissingTemplateStopsActorCreationWithAToast) {
    // No template 42 exists. Actors are made in list order, so event 1 gets one, while this event
    // and event 3 behind it get none.
    MapElementModel linked = Event(2, 11, {});
    linked.link = 42;
    map.MapEventList = {Event(1, 10, {Page(3, List({SetVar(1, 1)}))}), linked,
                        Event(3, 12, {Page(0, List({}))})};
    Start();
    EXPECT_EQ(factory.made.size(), 1u);
    EXPECT_NE(std::find(hud.calls.begin(), hud.calls.end(), "toast 模版丢失"), hud.calls.end());
    Frame();
    EXPECT_EQ(Var(1), 0) << "no page is chosen on such a map";
}

TEST_F(EventManagerTest, AMapChangeInsideAParallelWalkLeavesTheOldListAlone) {
    JumpModel jump;
    // Sends the hero to cell 5 of map 2. The command runs while the parallel list is being walked,
    // and loading the new map replaces that list.
    jump.parm = {0, 0, 5, 2, 0, 0};
    map.MapEventList = {
        Event(1, 10, {Page(4, List({Poly<CommandItemModel>(jump), SetVar(1, 1, 1)}))}),
        Event(2, 11, {Page(4, List({SetVar(2, 1, 1)}))})};
    MapInfoModel second(6, 6, 0, 2, "", "");
    second.MapEventList = {Event(1, 3, {Page(4, List({SetVar(3, 1, 1)}))})};
    maps.maps[2] = second;
    Start();
    Frame();
    EXPECT_EQ(evm->mapdata->MapID, 2);
    EXPECT_EQ(Var(1), 1) << "the transferring run finishes its step";
    EXPECT_EQ(Var(2), 0) << "the old map's other run is gone";
    EXPECT_EQ(Var(3), 0) << "the new map's run starts next frame";
    EXPECT_EQ(hero->pos.x, evm->mapdata->GetPos(5).x);
    Frame();
    EXPECT_EQ(Var(3), 1);
    // Still 1: the old run finished the step it was in but did not carry over to the new map.
    EXPECT_EQ(Var(1), 1);
}

TEST_F(EventManagerTest, ParallelCommonRunsNeverActOnAMapEventOfTheSameNumber) {
    VariableModel self;
    // Turns on the first self switch of whichever event the run stands for. The common event and
    // the map event both have number 1, so only the offset in the run's id keeps event 1's record
    // untouched.
    self.parm = {VariableParm::SelfSwitch, 1, 0, 0, 0, 0};
    CommonEvModel common;
    common.id = 1;
    common.execute = 2;
    common.triggerSwitch = 4;
    common.commandList = List({Poly<CommandItemModel>(self)});
    SingleData::comeves->push_back(common);
    map.MapEventList = {Event(1, 10, {Page(0, List({}))})};
    save->switches[4] = 1;
    Start();
    ASSERT_EQ(evm->ComThreadList.size(), 1u);
    EXPECT_EQ(evm->ComThreadList[0]->oldid(), EventManager::kCommonIdBase + 1);
    Frame();
    EXPECT_EQ(evm->SelfSwitches(1), 0);
}

TEST_F(EventManagerTest, TheCountdownShowsWholeSecondsAndStopsAtZero) {
    Start();
    evm->StartTimer(2);
    EXPECT_EQ(hud.calls.back(), "timer 2 秒");
    // A single frame takes the rest just below 2, and the display cuts the fraction off instead of
    // rounding, so it already shows 1.
    Frame();
    EXPECT_EQ(hud.calls.back(), "timer 1 秒");
    Frames(59);
    EXPECT_EQ(hud.calls.back(), "timer 1 秒");
    Frames(70);
    EXPECT_EQ(hud.calls.back(), "hide timer");
    EXPECT_EQ(save->timer, 0);
}

TEST_F(EventManagerTest, SelfSwitchesAreBitsOfTheEventsRecord) {
    map.MapID = 3;
    Start();
    evm->OperateIndepenes(5, 3, 1);
    evm->OperateIndepenes(5, 0, 1);
    evm->OperateIndepenes(5, 0, 0);
    // Switch n is bit n: setting 3 gives 8, setting 0 gives 9, and clearing 0 leaves 8. The record
    // is found by map 3 and event 5.
    EXPECT_EQ(save->GetEvent(3, 5).indepenes, 8);
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

using MapLoadTest = Game;

TEST_F(MapLoadTest, AMapWithMusicRestartsItAndOneWithoutKeepsThePlayingOne) {
    map.music = "town.ogg";
    MapInfoModel quiet(4, 4, 0, 2, "", "");
    maps.maps[2] = quiet;
    MapInfoModel same(4, 4, 0, 3, "", "town.ogg");
    maps.maps[3] = same;
    Start();
    EXPECT_EQ(save->Bgm.value_or(""), "town.ogg");
    // Drops the calls made by the first load, so that the list shows just what the next two loads
    // do.
    sound.calls.clear();
    evm->LoadSceneByID(2);
    EXPECT_TRUE(sound.calls.empty());
    evm->LoadSceneByID(3);
    // Map 3 names the track that is already playing, and it is still stopped and started from the
    // beginning.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"stop 0", "play 0 town.ogg"}));
    EXPECT_EQ(save->bp, 1);
}

TEST_F(MapLoadTest, NumberInputStoresTheNumberAndChoosesPagesAgain) {
    EventPageModel later = Page(0, List({}));
    later.TriggerVarate = 5;
    later.Value = 10;
    map.MapEventList = {Event(1, 10, {Page(3, List({More(4, 5)}))}),
                        Event(2, 11, {Page(0, List({})), later})};
    Start();
    Frame();
    ASSERT_EQ(hud.boxes.size(), 1u);
    // Answers the box directly, without a frame in between, so the page change below must come
    // from the answer itself. The box is removed afterwards because the callback being called is
    // stored in it.
    hud.boxes.front().picked(11);
    hud.boxes.pop_front();
    EXPECT_EQ(Var(5), 11);
    EXPECT_EQ(evm->ActivePageIndex(1), 1);
}

}  // namespace
}  // namespace rt
