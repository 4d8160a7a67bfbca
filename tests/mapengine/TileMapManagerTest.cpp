/*
 * Drives a tile map view with injected mouse and touch events and checks the tiles, brush, undo
 * history, select box and event callbacks that come out. The fixture turns a cell into a window
 * point through the main camera, injects the event there and steps the application, so input
 * passes through the camera and the frame loop before a test looks at the result. Layers 0 to 2
 * hold tiles and take paint; layer 3 is the event layer, which reports clicks instead. Cells are
 * numbered row by row, x + y * width, and -1 stands for an empty tile as well as for a position
 * off the map. Time matters: two taps in a row on one cell count as a double tap unless enough
 * frames are stepped between them.
 */
#include "mapengine/TileMapManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "EditorFixture.h"
#include "data/JsonWriter.h"
#include "engine/AtomicFile.h"
#include "mapengine/CameraController.h"
#include "mapengine/MapPointer.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The value is the tile's place in a tileset four tiles wide, so SetBrush(2, 0, 2, 0) selects
// kWaterTile, and kPathTile is column 0 of the second row: 0 + 4 * 1.
enum : int { kGrassTile = 0, kStoneTile = 1, kWaterTile = 2, kSandTile = 3, kPathTile = 4 };

// Each gesture helper injects one event and steps one frame, so the view has handled it before the
// next expectation. Press leaves the button down; a test ends the gesture with Release, with any
// number of MoveTo calls between them.
class TileMapManagerTest : public maptest::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        cam_ = MakeMainCamera(5, -5, 8);
        controller_ = CameraController::Inst();
        controller_->SetCamera(cam_);
        controller_->SetEnabled(true);
    }

    // Fills layer 0 alone; the other layers stay as the constructor made them. Each call makes a
    // separate map, so views share tiles only when a test hands them the same pointer.
    static std::shared_ptr<MapInfoModel> GrassMap(int w = 10, int h = 10) {
        auto map = std::make_shared<MapInfoModel>(w, h, 1, 3, "", "");
        for (int& cell : (*map->MapTileList)[0]) cell = kGrassTile;
        return map;
    }
    TileMapManager* MakeView(std::shared_ptr<MapInfoModel> map) {
        auto* o = engine::SceneObject::Create("tileMapManager");
        auto* view = o->AddComponent<TileMapManager>();
        // Fetched in a statement of its own because the map is moved away in the call below; the
        // order in which arguments are evaluated is not fixed, so reading TileID there could meet
        // a null pointer.
        auto tileset = SingleData::GetTile(map->TileID);
        view->Initialize(std::move(tileset), std::move(map));
        return view;
    }
    // The centre of a cell: rows count downward while world y grows upward, so cell (3, 2) is at
    // (3.5, -2.5). Nothing is clamped, which lets a test aim past the edge of the map.
    Vec2 CellPoint(int x, int y) const { return WindowPointOf(*cam_, {x + 0.5f, -y - 0.5f, 0}); }
    void Press(int x, int y) {
        const Vec2 p = CellPoint(x, y);
        inject_->MouseDown(engine::MouseButton::Left, p.x, p.y);
        app_->Step(1);
    }
    void MoveTo(int x, int y) {
        const Vec2 p = CellPoint(x, y);
        inject_->MouseMove(p.x, p.y);
        app_->Step(1);
    }
    void Release(int x, int y) {
        const Vec2 p = CellPoint(x, y);
        inject_->MouseUp(engine::MouseButton::Left, p.x, p.y);
        app_->Step(1);
    }
    void Tap(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    static int Tile(const TileMapManager& v, int x, int y, int layer = 0) {
        return v.GetTile(x, y, layer);
    }

    engine::Camera* cam_ = nullptr;
    CameraController* controller_ = nullptr;
};

TEST_F(TileMapManagerTest, ADoubleTapOnOneCellUndoesTheStampAndPicksTheCell) {
    TileMapManager* view = MakeView(GrassMap());
    // Water differs from the grass around it, so the undo is seen to restore the cell's former
    // tile and not some default. SetTile records no action, which is why the history holds a
    // single entry at the end.
    view->SetTile(4, 4, 0, kWaterTile);
    view->SetBrush(1, 0, 1, 0);  // stone
    Tap(4, 4);
    EXPECT_EQ(Tile(*view, 4, 4), kStoneTile);
    Press(4, 4);
    EXPECT_EQ(Tile(*view, 4, 4), kWaterTile) << "the first tap's stamp is undone";
    ASSERT_EQ(view->Brush()->BrushAction->aTileData.size(), 1u);
    EXPECT_EQ(view->Brush()->BrushAction->aTileData[0].Tile_type, kWaterTile);
    EXPECT_TRUE(view->SelectBox()->ActiveSelf());
    MoveTo(5, 5);  // dragging while picking copies a region and paints nothing
    // The region spans both end cells: from 4 to 5 is 5 - 4 + 1 = 2 on each axis.
    EXPECT_EQ(view->Brush()->width, 2);
    EXPECT_EQ(view->Brush()->height, 2);
    EXPECT_EQ(view->SelectBox()->LocalScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(Tile(*view, 5, 5), kGrassTile);
    Release(5, 5);
    EXPECT_FALSE(view->SelectBox()->ActiveSelf());
    // An undone action stays in the list for a redo; the index -1 says that none is applied now.
    EXPECT_EQ(view->Brush()->History().size(), 1u);
    EXPECT_EQ(view->Brush()->ActionIndex(), -1);
}

TEST_F(TileMapManagerTest, QuickTapsOnTwoCellsOrWithTheEraserStampTwice) {
    struct Case {
        int tool;
        int secondX;
    };
    // The pen's taps are three cells apart, while the eraser's fall on one cell, where a pen would
    // start picking. The second erase finds the cell already at -1 and still counts as an action.
    for (const Case c : {Case{TileMapManager::kPen, 6}, Case{TileMapManager::kEraser, 3}}) {
        TileMapManager* view = MakeView(GrassMap());
        view->Model = c.tool;
        if (c.tool == TileMapManager::kEraser)
            view->SetEraser();
        else
            view->SetBrush(1, 0, 1, 0);
        const int painted = c.tool == TileMapManager::kEraser ? -1 : kStoneTile;
        Tap(3, 3);
        Tap(c.secondX, 3);
        EXPECT_EQ(Tile(*view, 3, 3), painted);
        EXPECT_EQ(Tile(*view, c.secondX, 3), painted);
        EXPECT_EQ(view->Brush()->History().size(), c.secondX == 3 ? 2u : 2u);
        EXPECT_FALSE(view->SelectBox()->ActiveSelf()) << "no copy started";
        // Dropped before the next case makes its own view under the same camera and input.
        view->Dispose();
    }
}

// The pattern is anchored at the press cell and wraps in both directions. Cell (2, 3) is -3 and -2
// away from (5, 5), which wraps in the 2 x 2 pattern to (1, 0), tile 1; cell (2, 4) wraps to (1,
// 1), tile 1 + 4 = 5.
TEST_F(TileMapManagerTest, TheRectangleRepeatsThePatternFromThePressCell) {
    TileMapManager* view = MakeView(GrassMap());
    view->Model = TileMapManager::kRectangle;
    view->SetBrush(0, 0, 1, 1);  // grass stone / path snow
    Press(5, 5);
    MoveTo(3, 4);
    MoveTo(2, 3);
    struct Expect {
        int x, y, tile;
    };
    // Pattern (px, py) is tile px + 4 py of the tileset.
    const Expect cells[] = {
        {5, 5, 0},  // pattern (0, 0)
        {4, 5, 1},  // (1, 0)
        {5, 4, 4},  // (0, 1)
        {2, 3, 1},  // (1, 0)
        {3, 3, 0},  // (0, 0)
        {2, 4, 5},  // (1, 1)
        {6, 5, kGrassTile}, {5, 6, kGrassTile}, {1, 3, kGrassTile},
    };
    for (const Expect& e : cells) EXPECT_EQ(Tile(*view, e.x, e.y), e.tile) << e.x << "," << e.y;
    // Back toward the press cell: the cells left get their tiles back.
    view->SetTile(2, 3, 1, kSandTile);  // another layer is never touched
    // The rectangle shrinks to columns 4 and 5 of row 5, so the grass under the larger one has to
    // come back while the button is still down.
    MoveTo(4, 5);
    EXPECT_EQ(Tile(*view, 2, 3), kGrassTile);
    EXPECT_EQ(Tile(*view, 3, 4), kGrassTile);
    EXPECT_EQ(Tile(*view, 4, 5), 1);
    EXPECT_EQ(Tile(*view, 2, 3, 1), kSandTile);
    Release(4, 5);
    EXPECT_EQ(view->Brush()->History().size(), 1u) << "one action for the whole drag";
    view->UndoOperate();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(Tile(*view, x, y), kGrassTile);
}

TEST_F(TileMapManagerTest, APenStrokeIsOneActionAndAPressOffTheMapPaintsNothing) {
    TileMapManager* view = MakeView(GrassMap(8, 8));
    view->SetBrush(2, 0, 2, 0);
    Press(1, 1);
    for (int x = 2; x <= 5; ++x) MoveTo(x, 1);
    Release(5, 1);
    EXPECT_EQ(view->Brush()->History().size(), 1u);
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(Tile(*view, x, 1), kWaterTile);
    // From off the map (column 8 is past the edge) onto it: nothing.
    Press(8, 3);
    // Where the press landed decides the whole gesture: these cells are on the map, but the drag
    // began outside it.
    MoveTo(6, 3);
    MoveTo(5, 3);
    Release(5, 3);
    EXPECT_EQ(Tile(*view, 5, 3), kGrassTile);
    EXPECT_EQ(view->Brush()->History().size(), 1u);
}

// The history belongs to the map, not to the view painting it: a stroke
// stays in it after the view is gone, and a new view of the map undoes it.
TEST_F(TileMapManagerTest, AHandedInHistoryKeepsTheStrokesOfTheMapAcrossViews) {
    auto map = GrassMap(8, 8);
    auto history = std::make_shared<PaintHistory>();
    TileMapManager* view = MakeView(map);
    view->SetHistory(history);
    view->SetBrush(2, 0, 2, 0);
    Tap(3, 3);
    ASSERT_EQ(history->Actions().size(), 1u);
    EXPECT_EQ(view->Brush()->ActionIndex(), 0);
    view->Dispose();
    app_->Step(1);
    // Read from the model itself, as the view is disposed; the test's own pointer keeps the map
    // alive. Cell (3, 3) of a map 8 wide is index 27.
    EXPECT_EQ((*map->MapTileList)[0][3 + 3 * 8], kWaterTile);

    TileMapManager* again = MakeView(map);
    again->SetHistory(history);
    again->UndoOperate();
    EXPECT_EQ(Tile(*again, 3, 3), kGrassTile);
    // Undoing from the second view moves the index in the shared history, from 0 to -1, so the
    // redo that follows finds the stroke again.
    EXPECT_EQ(history->Index(), -1);
    again->RedoOperate();
    EXPECT_EQ(Tile(*again, 3, 3), kWaterTile);

    TileMapManager* own = MakeView(GrassMap(8, 8));
    own->SetBrush(2, 0, 2, 0);
    Tap(1, 1);
    EXPECT_EQ(own->Brush()->History().size(), 1u) << "a view without one keeps its own";
    EXPECT_EQ(history->Actions().size(), 1u);
}

TEST_F(TileMapManagerTest, NothingIsPaintedOverTheUiWithTwoFingersOrWhenNotOperable) {
    TileMapManager* view = MakeView(GrassMap());
    view->SetBrush(1, 0, 1, 0);
    bool overUi = true;
    // The callback holds a reference to a local variable and is installed through a static call,
    // so it must be cleared before the test returns or it would outlive what it refers to.
    MapPointer::SetOverUiTest([&](Vec2) { return overUi; });
    Tap(2, 2);
    overUi = false;
    MapPointer::SetOverUiTest(nullptr);
    EXPECT_EQ(Tile(*view, 2, 2), kGrassTile);
    const Vec2 a = CellPoint(3, 3), b = CellPoint(6, 6);
    // Both fingers go down before a frame is stepped, so no frame sees a single finger that could
    // begin a stroke.
    inject_->TouchDown(1, a.x, a.y);
    inject_->TouchDown(2, b.x, b.y);
    app_->Step(2);
    inject_->TouchUp(1, a.x, a.y);
    inject_->TouchUp(2, b.x, b.y);
    app_->Step(2);
    EXPECT_EQ(Tile(*view, 3, 3), kGrassTile);
    view->SetIsOperateMap(false);
    Tap(4, 4);
    EXPECT_EQ(Tile(*view, 4, 4), kGrassTile);
    view->SetIsOperateMap(true);
    // The same cell at once again: the refused tap does not count as the first half of a double
    // tap, or this one would pick the tile instead of stamping stone.
    Tap(4, 4);
    EXPECT_EQ(Tile(*view, 4, 4), kStoneTile);
}

// A double tap takes back only what its own first tap painted: with an empty
// brush (an empty cell picked) that is nothing, not an older stroke.
TEST_F(TileMapManagerTest, ADoubleTapWithAnEmptyBrushUndoesNoOlderStroke) {
    TileMapManager* view = MakeView(GrassMap());
    view->SetBrush(1, 0, 1, 0);  // stone
    Tap(4, 4);
    ASSERT_EQ(Tile(*view, 4, 4), kStoneTile);
    view->SetTile(7, 7, 0, -1);
    // Stamps stone as action 1; the press below undoes it, which brings the index back to 0 and
    // the cell back to -1, and the pick then leaves the brush without tiles.
    Tap(7, 7);
    Press(7, 7);  // the double tap picks the empty cell
    Release(7, 7);
    ASSERT_EQ(Tile(*view, 7, 7), -1);
    ASSERT_TRUE(view->Brush()->BrushAction->aTileData.empty());
    app_->Step(10);  // the pick's taps are past the double-tap time
    // With no tiles in the brush this records no action, so the second press has nothing of its
    // own to undo. An undo without that check would remove the stone at (4, 4).
    Tap(2, 2);
    Press(2, 2);
    Release(2, 2);
    EXPECT_EQ(Tile(*view, 4, 4), kStoneTile) << "the older stroke is still there";
    EXPECT_EQ(Tile(*view, 2, 2), kGrassTile);
    EXPECT_EQ(view->Brush()->ActionIndex(), 0);
}

// A stroke released over the interface ends there: a later drag that starts
// on the interface and moves onto the map paints nothing, and one undo takes
// back the first stroke alone.
TEST_F(TileMapManagerTest, AStrokeReleasedOverTheUiEndsAndAGestureFromTheUiNeverPaints) {
    TileMapManager* view = MakeView(GrassMap());
    view->SetBrush(2, 0, 2, 0);  // water
    bool overUi = false;
    MapPointer::SetOverUiTest([&](Vec2) { return overUi; });
    Press(1, 1);
    MoveTo(2, 1);
    // Raised while the button is down, so the stroke begins on the map and its release arrives
    // over the interface.
    overUi = true;
    Release(3, 1);
    Press(5, 5);
    // From here the interface no longer covers the pointer, so only the place where the press
    // began can keep the moves from painting.
    overUi = false;
    MoveTo(6, 5);
    MoveTo(7, 5);
    Release(7, 5);
    MapPointer::SetOverUiTest(nullptr);
    EXPECT_EQ(Tile(*view, 2, 1), kWaterTile);
    EXPECT_EQ(Tile(*view, 6, 5), kGrassTile);
    EXPECT_EQ(Tile(*view, 7, 5), kGrassTile);
    EXPECT_EQ(view->Brush()->History().size(), 1u);
    view->UndoOperate();
    EXPECT_EQ(Tile(*view, 1, 1), kGrassTile);
    EXPECT_EQ(Tile(*view, 2, 1), kGrassTile);

    // The same when the map stops taking touches before the release.
    app_->Step(30);  // no double tap with the stroke's first press
    Press(1, 1);
    // The button is still down here, so the release comes while the view is not operable. The
    // stroke must end all the same, or the next press would extend it and one undo would take back
    // both.
    view->SetIsOperateMap(false);
    Release(1, 1);
    view->SetIsOperateMap(true);
    Press(5, 5);
    overUi = false;
    MoveTo(6, 5);
    Release(6, 5);
    EXPECT_EQ(Tile(*view, 5, 5), kWaterTile) << "a new stroke of its own";
    EXPECT_EQ(view->Brush()->ActionIndex(), 1);
    view->UndoOperate();
    EXPECT_EQ(Tile(*view, 1, 1), kWaterTile) << "one undo took back one stroke";
}

TEST_F(TileMapManagerTest, EventLayerClicksCarryTheCellOrMinusOne) {
    TileMapManager* view = MakeView(GrassMap());
    std::vector<std::pair<int, int>> clicks;
    // The first value is the kind, 1 for a click and 2 for a long press; the second is the cell
    // index, such as 3 + 2 * 10 = 23 for cell (3, 2).
    view->SetEventClick([&](int type, int index) { clicks.push_back({type, index}); });
    view->SetCurrentLayer(3);
    EXPECT_TRUE(view->EventMap()->Object()->ActiveSelf());
    Tap(3, 2);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], (std::pair<int, int>{1, 23}));
    // The box sits at the cell's upper left corner, not at its centre.
    EXPECT_EQ(view->SelectBox()->Position(), (Vec3{3, -2, TileMapManager::depth}));
    EXPECT_TRUE(view->SelectBox()->ActiveSelf());
    // Column -1 lies off the map: the box stays where it was.
    const Vec2 off = WindowPointOf(*cam_, {-0.25f, -2.5f, 0});
    inject_->MouseDown(engine::MouseButton::Left, off.x, off.y);
    app_->Step(1);
    inject_->MouseUp(engine::MouseButton::Left, off.x, off.y);
    app_->Step(1);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1], (std::pair<int, int>{1, -1}));
    EXPECT_EQ(view->SelectBox()->Position(), (Vec3{3, -2, TileMapManager::depth}));
    // A long press, then its release.
    Press(1, 1);
    // Held long enough for the long press to report. The release still sends an ordinary click
    // after it, so one gesture adds two entries, both for cell 1 + 1 * 10 = 11.
    app_->Step(35);
    Release(1, 1);
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_EQ(clicks[2], (std::pair<int, int>{2, 11}));
    EXPECT_EQ(clicks[3], (std::pair<int, int>{1, 11}));
    // Tile layers route no clicks and hide the grid.
    view->SetCurrentLayer(0);
    EXPECT_FALSE(view->EventMap()->Object()->ActiveSelf());
    Tap(6, 6);
    EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(TileMapManagerTest, OperatingTheMapSetsTheZoomLimitsToItsSize) {
    // The view itself is not needed: making it is enough to set the limits on the shared
    // controller.
    MakeView(GrassMap(40, 25));
    EXPECT_EQ(controller_->minScale, 5);
    EXPECT_EQ(controller_->maxScale, 40);
}

TEST_F(TileMapManagerTest, TheSelectBoxFollowsADraggedEvent) {
    TileMapManager* view = MakeView(GrassMap());
    view->SetCurrentLayer(3);
    // No button is pressed; the box is placed from the pointer's position alone.
    MoveTo(2, 2);
    EXPECT_TRUE(view->SetSelectBoxPos());
    EXPECT_EQ(view->_lastlongpressindex, 22);
    EXPECT_EQ(view->SelectBox()->Position(), (Vec3{2, -2, TileMapManager::depth}));
    // Half a unit above the top row. Here the box is hidden and the index reset, unlike an off-map
    // click on the event layer, which leaves the box in place.
    const Vec2 off = WindowPointOf(*cam_, {5, 0.5f, 0});
    inject_->MouseMove(off.x, off.y);
    app_->Step(1);
    EXPECT_FALSE(view->SetSelectBoxPos());
    EXPECT_EQ(view->_lastlongpressindex, -1);
    EXPECT_FALSE(view->SelectBox()->ActiveSelf());
}

TEST_F(TileMapManagerTest, AMapWithMissingLayersReadsThemAsEmptyAndPaintsThem) {
    auto map = GrassMap(6, 6);
    // Keeps the ground layer alone, so layers 1 and 2 are absent from the list and not merely
    // filled with -1.
    map->MapTileList->resize(1);
    TileMapManager* view = MakeView(map);
    EXPECT_EQ(Tile(*view, 2, 2, 1), -1);
    EXPECT_EQ(Tile(*view, 2, 2, 2), -1);
    view->SetCurrentLayer(2);
    view->SetBrush(3, 0, 3, 0);
    Tap(2, 2);
    EXPECT_EQ(Tile(*view, 2, 2, 2), kSandTile);
    EXPECT_EQ(Tile(*view, 2, 2, 0), kGrassTile);
    EXPECT_EQ(Tile(*view, 2, 2, 1), -1);
    view->UndoOperate();
    EXPECT_EQ(Tile(*view, 2, 2, 2), -1);
}

TEST_F(TileMapManagerTest, DamagedMapsDrawNothingAndTakeNoPaint) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{0, 0}, Case{-4, 7}, Case{5, 0}}) {
        // The sizes are set on an empty model, past the constructor that takes them, so no tiles
        // stand behind them.
        auto map = std::make_shared<MapInfoModel>();
        map->Width = c.w;
        map->Height = c.h;
        TileMapManager* view = MakeView(map);
        // At least one side must read as 0: for -4 by 7 the plain product would be -28.
        EXPECT_EQ(view->MapTilesWidth() * view->MapTilesHeight(), 0);
        view->SetBrush(1, 0, 1, 0);
        Tap(1, 1);
        EXPECT_EQ(Tile(*view, 1, 1), -1);
        view->SetCurrentLayer(3);
        view->RefreshHead();
        Shoot(*cam_, "mapengine-editor-damaged.png");
        view->Dispose();
    }
}

TEST_F(TileMapManagerTest, GenerateMapMakesAReadOnlyViewOnTheEventLayer) {
    auto map = GrassMap(7, 5);
    const std::string file = Config::DataLibFolder() + "Map003.json";
    ASSERT_TRUE(engine::AtomicFile::Write(file, ToGeneralJson(*map)).ok());
    TileMapManager* view = TileMapManager::GenerateMap(file);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentLayer(), 3);
    EXPECT_EQ(view->MapTilesWidth(), 7);
    // Starts at -2 because -1 is a value the callback can really deliver.
    int clicked = -2;
    view->SetEventClick([&](int, int index) { clicked = index; });
    Tap(2, 1);
    EXPECT_EQ(clicked, 9);
    EXPECT_EQ(Tile(*view, 2, 1), kGrassTile);
    // Announced before the load of the absent file, which gives one warning and a null view.
    support::ExpectWarnings(1);
    EXPECT_EQ(TileMapManager::GenerateMap(Config::DataLibFolder() + "missing.json"), nullptr);
}

TEST_F(TileMapManagerTest, Screenshot_EditorViewWithGridIconsAndBrushPreview) {
    auto map = GrassMap(10, 10);
    auto& ground = (*map->MapTileList)[0];
    for (int x = 0; x < 10; ++x) ground[static_cast<std::size_t>(6 * 10 + x)] = kWaterTile;
    for (int y = 0; y < 6; ++y) ground[static_cast<std::size_t>(y * 10 + 7)] = kPathTile;
    (*map->MapTileList)[1][33] = kStoneTile;
    MapElementModel hero;
    // Positions are cell indices on a map 10 wide: 12 is cell (2, 1), 45 is (5, 4) and 58 is (8,
    // 5).
    hero.Pos = 12;
    hero.PageList->push_back({});
    hero.PageList->back().HeadPath = "hero";
    MapElementModel role = hero;
    role.Pos = 45;
    role.PageList->back().HeadPath = "role";
    MapElementModel linked;
    linked.Pos = 58;
    linked.link = 99;  // no such template
    map->MapEventList = {hero, role, linked};
    TileMapManager* view = MakeView(map);
    view->SetBrush(0, 0, 2, 1);
    view->SetCurrentLayer(3);
    Tap(4, 2);
    ASSERT_EQ(view->EventMap()->IconAt(58)->sprite.rect.x, 256) << "a missing template";
    // Moved only after the tap, whose window point was worked out from the camera's earlier place.
    // The new one looks at the middle of the 10 x 10 map.
    cam_->Object()->SetPosition({5, -5, -20});
    cam_->orthographicSize = 9;
    const engine::Image img = Shoot(*cam_, "mapengine-editor-view.png");
    // Finds a world point in the picture through the same camera, so it holds only while the
    // camera stays where the shot was taken. Alpha is forced to opaque so that colour alone is
    // compared.
    auto pixel = [&](Vec3 world) {
        const Vec3 s = cam_->WorldToScreenPoint(world);
        return img.Pixel(static_cast<int>(s.x), static_cast<int>(s.y)) | 0xff000000u;
    };
    EXPECT_EQ(pixel({8.5f, -8.5f, 0}), maptest::kGrass);
    EXPECT_EQ(pixel({3.5f, -6.5f, 0}), maptest::kWater);
    EXPECT_EQ(pixel({7.5f, -1.5f, 0}), maptest::kPath);
    // The low byte of a pixel is its red channel, which is small in a blue icon.
    EXPECT_EQ(pixel({2.5f, -1.5f, 0}) & 0xffu, 0x20u) << "the hero icon (blue) on cell 12";
    EXPECT_NE(pixel({5.5f, -4.5f, 0}), maptest::kGrass) << "the role icon on cell 45";
}

}  // namespace
