#include "runtime/world/MapViewSource.h"

#include "runtime/RuntimeFixture.h"
#include "support/ExpectedWarnings.h"

namespace rt {
namespace {

class MapViewSourceTest : public Game {
  protected:
    MapViewSource source{false};

    // An 8 x 8 floor of open tiles with a counter at cell 10 whose left side is closed.
    void StartOnCounterMap(EventPageModel page) {
        auto tileset = TilesetsModel{};
        tileset.id = 0;
        tileset.width = 2;
        tileset.height = 1;
        tileset.collider = {0, 4};
        tileset.cengji = {0, 0};
        SingleData::tilesets = std::make_shared<RecordList<TilesetsModel>>(1, tileset);
        for (int& tile : (*map.MapTileList)[0]) tile = 0;
        (*map.MapTileList)[0][10] = 1;
        map.MapEventList = {Event(1, 10, {page})};
        RuntimePorts ports = Ports();
        ports.maps = &source;
        evm = std::make_unique<EventManager>(ports, hero);
        evm->Init();
        evm->LoadScene(std::make_shared<MapInfoModel>(map), save);
        evm->ChangeEventPos(0, 9);
        evm->LoadSaveSystem();
    }
};

TEST_F(MapViewSourceTest, TheActionKeyReachesAnEventOnACounterTile) {
    StartOnCounterMap(Page(0, List({SetVar(1, 1)})));
    hero->facing = eDir::RIGHT;
    evm->CheckKayboardTriggerExecute();
    ASSERT_EQ(evm->MainThreadList.size(), 1u);
    EXPECT_EQ(ActorAt(0).facing, eDir::LEFT) << "it turns to the hero";
    Frame();
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(ActorAt(0).facing, eDir::DOWN) << "and back when its run ends";
}

TEST_F(MapViewSourceTest, BulletsLeaveACellUnlessASideOnTheirWayIsClosed) {
    StartOnCounterMap(Page(0, List({})));
    const core::Vec3 at10 = evm->mapdata->GetPos(10);  // its left side is closed
    struct Case {
        core::Vec3 from, dir;
        bool blocked;
    };
    const Case cases[] = {
        {at10, {-1, 0, 0}, true},
        {at10, {-1, 1, 0}, true},  // a diagonal through the closed side
        {at10, {-1, -1, 0}, true},
        {at10, {1, 0, 0}, false},
        {at10, {1, 1, 0}, false},
        {at10, {0, -1, 0}, false},
        {evm->mapdata->GetPos(9), {1, 0, 0}, false},  // leaving is all that counts
        {{-0.5f, -0.5f, 0}, {1, 0, 0}, true},         // off the map
    };
    for (const Case& c : cases)
        EXPECT_EQ(source.LeaveBlocked(c.from, c.dir), c.blocked)
            << c.from.x << "," << c.from.y << " toward " << c.dir.x << "," << c.dir.y;
    EXPECT_TRUE(evm->IsCollider(at10, {-1, 0, 0})) << "the event manager asks the map";
}

TEST_F(MapViewSourceTest, PassabilityComesFromTheMapsTiles) {
    StartOnCounterMap(Page(0, List({})));
    const core::Vec3 at9 = evm->mapdata->GetPos(9);
    EXPECT_TRUE(source.NextClosed(at9, core::Vec3{1, 0, 0}));
    EXPECT_TRUE(source.StepBlocked(at9, core::Vec3{1, 0, 0}));
    EXPECT_FALSE(source.StepBlocked(at9, core::Vec3{0, -1, 0}));
    EXPECT_TRUE(source.StepBlocked(evm->mapdata->GetPos(0), core::Vec3{-1, 0, 0})) << "off the map";
}

TEST_F(MapViewSourceTest, PathsGoAroundSolidEventsAndClosedTiles) {
    engine::Log::SetEnabled(false);  // the path finder narrates every search it makes
    EventPageModel statue = Page(0, List({}));
    statue.HeadPath = "statue.png";
    struct Case {
        int pass;                // the event at cell 10 lets actors through
        std::vector<int> codes;  // from cell 1 to cell 17, straight below it
    };
    // Cell 10 is the counter tile, closed on its left side only: a straight walk
    // down the column enters it from above.
    const Case cases[] = {{1, {0, 0}}, {0, {}}};
    for (const Case& c : cases) {
        statue.Pass = c.pass;
        StartOnCounterMap(statue);
        source.SetSolidEventTest([this](core::Vec3 cell) { return evm->CheckEventCollider(cell); });
        const auto path = source.FindPath(evm->mapdata->GetPos(2), evm->mapdata->GetPos(18));
        if (!c.codes.empty()) {
            EXPECT_EQ(path, c.codes) << "pass " << c.pass;
            continue;
        }
        // Around the statue: longer than the straight walk, never through cell 10.
        EXPECT_GT(path.size(), 2u);
        core::Vec3 p = evm->mapdata->GetPos(2);
        for (int code : path) {
            p = p + EventManager::movetemp[static_cast<std::size_t>(code)];
            EXPECT_NE(evm->mapdata->GetIndex(p), 10);
        }
        EXPECT_EQ(evm->mapdata->GetIndex(p), 18);
    }
    support::ExpectWarnings(1);  // the goal is not found
    EXPECT_TRUE(source.FindPath(evm->mapdata->GetPos(2), core::Vec3{50, -50, 0}).empty())
        << "no way off the map";
}

}  // namespace
}  // namespace rt
