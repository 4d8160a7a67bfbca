/*
 * Checks how the player's actions start runs: the action key, bumping into an event, arriving on
 * its tile and a shortcut for a common event. A test places the hero and the events, calls the
 * manager's check for that action and looks at the main list, which is filled at once, before a
 * frame has passed. Frames are stepped only where the effect of the run itself matters.
 */
#include "runtime/RuntimeFixture.h"

namespace rt {
namespace {

using TriggersTest = Game;

// Giving the page a graphic is what makes its event block the tile; the same page without one can
// be walked over.
EventPageModel Solid(int execute, CommandList list) {
    EventPageModel page = Page(execute, std::move(list));
    page.HeadPath = "hero.png";
    return page;
}

// The hero at cell 9 (1, 1) facing right looks at cell 10 (2, 1), then 11.
TEST_F(TriggersTest, TheActionKeyStartsOnlyTheTileDirectlyAheadWhenItIsClosed) {
    struct Case {
        const char* name;
        bool counter;
        bool solid;
        int eventCell;
        bool starts;
    };
    const Case cases[] = {
        {"event on a counter tile", true, false, 10, true},
        {"solid event ahead", false, true, 10, true},
        {"passable event on free floor", false, false, 10, false},
        {"event behind a counter", true, true, 11, false},
        {"event under the hero", false, false, 9, true},
    };
    for (const auto& c : cases) {
        EventPageModel page = Page(0, List({SetVar(1, 1)}));
        if (c.solid) page.HeadPath = "e.png";
        map.MapEventList = {Event(1, c.eventCell, {page})};
        // Tile 10, directly ahead, is the only one ever made a counter. In the fourth case the
        // event stands behind it on 11, and the key does not reach across.
        maps.counterCells = c.counter ? std::vector<int>{10} : std::vector<int>{};
        Start(9);
        hero->facing = eDir::RIGHT;
        evm->CheckKayboardTriggerExecute();
        EXPECT_EQ(evm->MainThreadList.size(), c.starts ? 1u : 0u) << c.name;
        if (c.starts && c.eventCell != 9) {
            // The started event turns to the hero, who stands on its left. The factory keeps the
            // actors of earlier cases, so the current one is the last made.
            EXPECT_EQ(ActorAt(static_cast<int>(factory.made.size()) - 1).facing, eDir::LEFT)
                << c.name;
        }
    }
}

TEST_F(TriggersTest, PressingTheKeyTwiceQueuesOneRun) {
    map.MapEventList = {Event(1, 10, {Solid(0, List({SetVar(1, 1, 1)}))})};
    Start(9);
    hero->facing = eDir::RIGHT;
    evm->CheckKayboardTriggerExecute();
    evm->CheckKayboardTriggerExecute();
    EXPECT_EQ(evm->MainThreadList.size(), 1u);
    // Variable 1 is added to, so a second queued run would have raised it to 2 within these
    // frames.
    Frames(3);
    EXPECT_EQ(Var(1), 1);
}

TEST_F(TriggersTest, TheFacingIsRestoredWhenTheRunEnds) {
    map.MapEventList = {Event(1, 10, {Solid(0, List({More(0, 1)}))})};
    Start(9);
    ActorAt(0).facing = eDir::UP;
    hero->facing = eDir::RIGHT;
    evm->CheckKayboardTriggerExecute();
    EXPECT_EQ(ActorAt(0).facing, eDir::LEFT);
    // One frame starts the wait, one polls it to its end and one finishes the run, which gives
    // back the facing it had before the key was pressed.
    Frames(3);
    EXPECT_EQ(ActorAt(0).facing, eDir::UP);
}

TEST_F(TriggersTest, BumpAndArrivalTests) {
    map.MapEventList = {Event(1, 10, {Solid(1, List({SetVar(1, 1)}))}),
                        Event(2, 11, {Page(1, List({SetVar(2, 1)}))}),
                        Event(3, 12, {Solid(0, List({}))})};
    Start(9);
    const core::Vec3 c10 = evm->mapdata->GetPos(10), c11 = evm->mapdata->GetPos(11),
                     c12 = evm->mapdata->GetPos(12), c20 = evm->mapdata->GetPos(20);
    // The results are 0 for no event, 1 for blocked and 2 for an event that can be walked over. A
    // place outside the map also counts as blocked.
    EXPECT_EQ(evm->CheckEventCollider(c10, -1), 1);
    EXPECT_EQ(evm->MainThreadList.size(), 1u) << "a hero-touch page starts on a bump";
    EXPECT_EQ(evm->CheckEventCollider(c10, -1), 1);
    EXPECT_EQ(evm->MainThreadList.size(), 1u) << "not again while it is queued";
    EXPECT_EQ(evm->CheckEventCollider(c11, -1), 2) << "a passable event does not block";
    EXPECT_EQ(evm->CheckEventCollider(c12, -1), 1) << "a page with only its end line blocks";
    EXPECT_EQ(evm->CheckEventCollider(c20, -1), 0);
    EXPECT_EQ(evm->CheckEventCollider(core::Vec3{-1, 0, 0}, -1), 1);
    EXPECT_TRUE(evm->CheckEventTriggerExecute(c11, -1));
    EXPECT_FALSE(evm->CheckEventTriggerExecute(c12, -1));
    EXPECT_TRUE(evm->CheckEventTriggerExecute(core::Vec3{100, 0, 0}, -1));
    // The form with one argument only tells whether the tile is blocked, so the passable event at
    // cell 11 gives false.
    EXPECT_TRUE(evm->CheckEventCollider(c12));
    EXPECT_FALSE(evm->CheckEventCollider(c11));
}

TEST_F(TriggersTest, AShortcutCommonEventQueuesOnce) {
    CommonEvModel common;
    common.id = 3;
    common.commandList = List({More(0, 5)});
    SingleData::comeves->push_back(common);
    Start();
    EXPECT_TRUE(evm->AddCommomEvent(3));
    EXPECT_FALSE(evm->AddCommomEvent(3));
    // An unknown id returns true although nothing is queued. False means just that the event is
    // already waiting, so true is no proof of a new run.
    EXPECT_TRUE(evm->AddCommomEvent(99));
    EXPECT_EQ(evm->MainThreadList.size(), 1u);
    Frame();
    EXPECT_TRUE(evm->isAnimation());
}

}  // namespace
}  // namespace rt
