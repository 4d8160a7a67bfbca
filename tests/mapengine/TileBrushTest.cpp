/*
 * Runs TileBrush against a small three-layer map held in memory. A test loads a pattern from a
 * tileset rectangle, from map cells or from the eraser, copies it into an action at a cell and
 * performs that action, which writes tiles and enters the action in a history. Undo and redo then
 * move the history index, and the tests compare tiles, index, chunk marks and rebuild counts. The
 * pattern has to be loaded and the map's current layer chosen before an action is built and
 * performed.
 */
#include "mapengine/TileBrush.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/Scene.h"

namespace {

// A map of three tile layers in memory, with the chunk marks it was asked for.
class FakeMap : public TilePaintTarget {
  public:
    FakeMap(int w, int h)
        : w_(w), h_(h), layers_(3, std::vector<int>(static_cast<std::size_t>(w * h), -1)) {}
    int MapTilesWidth() const override { return w_; }
    int MapTilesHeight() const override { return h_; }
    int CurrentLayer() const override { return layer; }
    int GetTile(int x, int y, int l) const override {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || l < 0 || l > 2) return -1;
        return layers_[static_cast<std::size_t>(l)][static_cast<std::size_t>(x + y * w_)];
    }
    // Writes outside the map are dropped before the index is formed. Without the test on x, cell
    // (10, 1) of a 10-wide map would become index 20, which is cell (0, 2), and a stamp over the
    // right edge would wrap into the next row.
    void SetTile(int x, int y, int l, int tile) override {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || l < 0 || l > 2) return;
        layers_[static_cast<std::size_t>(l)][static_cast<std::size_t>(x + y * w_)] = tile;
    }
    void RefreshTile(int sx, int sy, int ex, int ey, int l) override {
        marks.push_back({sx, sy, ex, ey, l});
    }
    void UpdateChunks() override { ++rebuilds; }
    std::shared_ptr<engine::Texture> TilesetTexture() const override { return nullptr; }
    int TilesetColumns() const override { return columns; }
    int TilesetRows() const override { return 4; }

    struct Mark {
        int sx, sy, ex, ey, layer;
    };
    int layer = 0;
    int columns = 8;
    std::vector<Mark> marks;
    int rebuilds = 0;
    const std::vector<std::vector<int>>& Layers() const { return layers_; }

  private:
    int w_, h_;
    std::vector<std::vector<int>> layers_;
};

class TileBrushTest : public ::testing::Test {
  protected:
    void SetUp() override {
        brush_ = engine::SceneObject::Create("Brush")->AddComponent<TileBrush>();
        brush_->MyAutoTileMap = &map_;
    }
    // One pen press: a new action stamping the brush at (x, y).
    TileBrush::ActionPtr Stamp(int x, int y) {
        // A fresh action for each press makes the press an undo step of its own. CopyRelative
        // places the pattern relative to (x, y) and is given no map; PerformAction does the
        // writing.
        auto action = std::make_shared<TileBrush::TileAction>();
        action->CopyRelative(*brush_->BrushAction, x, y);
        brush_->PerformAction(action);
        return action;
    }
    void Extend(const TileBrush::ActionPtr& action, int x, int y) {
        // Performing the action that is already the newest entry adds no second one, so a stroke
        // over several cells is undone in one step.
        action->CopyRelative(*brush_->BrushAction, x, y);
        brush_->PerformAction(action);
    }

    engine::Scene scene_{nullptr};
    FakeMap map_{10, 8};
    TileBrush* brush_ = nullptr;
};

TEST_F(TileBrushTest, UndoTwiceThenPaintDropsTheRedoTail) {
    brush_->RefreshBrushGizmoFromTileset(1, 0, 1, 0);
    Stamp(0, 0);
    Stamp(1, 0);
    brush_->UndoAction(true);
    brush_->UndoAction(true);
    EXPECT_EQ(map_.GetTile(0, 0, 0), -1);
    // Two undos took the index from 1 back to -1, so this stamp cuts off both undone actions and
    // lands at position 0. The redo below then finds nothing after it.
    auto third = Stamp(2, 0);
    ASSERT_EQ(brush_->History().size(), 1u);
    EXPECT_EQ(brush_->History()[0], third);
    brush_->RedoAction();
    EXPECT_EQ(brush_->ActionIndex(), 0);
    EXPECT_EQ(map_.GetTile(0, 0, 0), -1) << "the dropped actions never come back";
    EXPECT_EQ(map_.GetTile(1, 0, 0), -1);
    EXPECT_EQ(map_.GetTile(2, 0, 0), 1);
}

TEST_F(TileBrushTest, UndoAndRedoAtTheEndsOfTheHistoryDoNothing) {
    brush_->UndoAction(true);
    EXPECT_EQ(brush_->ActionIndex(), -1);
    EXPECT_EQ(map_.rebuilds, 0);
    brush_->RefreshBrushGizmoFromTileset(3, 0, 3, 0);
    Stamp(4, 4);
    brush_->RedoAction();
    EXPECT_EQ(brush_->ActionIndex(), 0);
    EXPECT_EQ(map_.GetTile(4, 4, 0), 3);
}

// The map's history handed to the brush holds its actions and outlives it;
// without one handed in the brush keeps one of its own.
TEST_F(TileBrushTest, AHandedInHistoryTakesTheActionsAndOutlivesTheBrush) {
    auto history = std::make_shared<PaintHistory>();
    brush_->RefreshBrushGizmoFromTileset(2, 0, 2, 0);
    auto own = Stamp(0, 0);
    brush_->SetHistory(history);
    EXPECT_EQ(&brush_->Paints(), history.get());
    EXPECT_TRUE(brush_->History().empty()) << "the brush's own actions stay in its own";
    auto handed = Stamp(1, 0);
    ASSERT_EQ(history->Actions().size(), 1u);
    EXPECT_EQ(history->Actions()[0], handed);
    EXPECT_EQ(brush_->ActionIndex(), 0);

    // With the brush gone, undo and redo have to work from the history and the map passed to them,
    // so an action must not depend on the brush that made it.
    engine::SceneObject::DestroyImmediate(brush_->Object());
    brush_ = nullptr;
    history->Undo(map_, true);
    EXPECT_EQ(map_.GetTile(1, 0, 0), -1);
    EXPECT_EQ(map_.GetTile(0, 0, 0), 2) << "an action of the other history is left";
    history->Redo(map_);
    EXPECT_EQ(map_.GetTile(1, 0, 0), 2);

    brush_ = engine::SceneObject::Create("Brush")->AddComponent<TileBrush>();
    brush_->MyAutoTileMap = &map_;
    brush_->SetHistory(history);
    brush_->SetHistory(nullptr);
    EXPECT_NE(&brush_->Paints(), history.get());
    EXPECT_TRUE(brush_->History().empty());
    EXPECT_EQ(history->Actions().size(), 1u);
}

TEST_F(TileBrushTest, AStampOverTheLastColumnChangesOnlyThatColumn) {
    map_.SetTile(8, 1, 0, 7);
    brush_->RefreshBrushGizmoFromTileset(0, 0, 2, 2);
    ASSERT_EQ(brush_->BrushAction->aTileData.size(), 9u);
    const auto before = map_.Layers();
    // The 3 x 3 pattern starts at column 9 of a 10-wide map, so its other two columns fall off and
    // one cell changes in each of rows 1, 2 and 3. The 7 at (8, 1) would reveal a stamp that
    // reaches left.
    Stamp(9, 1);
    int changed = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            if (map_.GetTile(x, y, 0) != before[0][static_cast<std::size_t>(x + y * 10)]) {
                ++changed;
                EXPECT_EQ(x, 9);
            }
    EXPECT_EQ(changed, 3);
    // Pattern column 0 of rows 0..2 is tiles 0, 8, 16.
    EXPECT_EQ(map_.GetTile(9, 1, 0), 0);
    EXPECT_EQ(map_.GetTile(9, 3, 0), 16);
    brush_->UndoAction(true);
    EXPECT_EQ(map_.Layers(), before);
}

TEST_F(TileBrushTest, UndoAndRedoKeepTheLayerTheActionWasPaintedOn) {
    brush_->RefreshBrushGizmoFromTileset(2, 1, 2, 1);
    map_.SetTile(3, 3, 0, 5);
    Stamp(3, 3);
    // The stamp wrote tile 10 (row 1 times 8 columns, plus 2) on layer 0. Undo must now take the
    // layer from the action: going by the map's current layer would leave the 10 in place and put
    // the old 5 on layer 1.
    map_.layer = 1;
    map_.marks.clear();
    brush_->UndoAction(true);
    EXPECT_EQ(map_.GetTile(3, 3, 0), 5);
    EXPECT_EQ(map_.GetTile(3, 3, 1), -1);
    ASSERT_FALSE(map_.marks.empty());
    EXPECT_EQ(map_.marks.back().layer, 0);
    EXPECT_GE(map_.rebuilds, 1);
    brush_->RedoAction();
    EXPECT_EQ(map_.GetTile(3, 3, 0), 10);
    EXPECT_EQ(map_.GetTile(3, 3, 1), -1);
    EXPECT_EQ(map_.marks.back().layer, 0);
}

TEST_F(TileBrushTest, AStrokeOverOneCellTwiceIsOneEntryThatUndoesToTheStart) {
    map_.SetTile(2, 2, 0, 30);
    brush_->RefreshBrushGizmoFromTileset(1, 0, 1, 0);
    auto stroke = Stamp(2, 2);
    Extend(stroke, 3, 2);
    brush_->RefreshBrushGizmoFromTileset(4, 0, 4, 0);
    // The stroke returns to (2, 2), which went from 30 to 1 and now becomes 4. The action has to
    // keep the first tile it found there; taking the old tile afresh on this pass would make undo
    // bring back 1.
    Extend(stroke, 2, 2);
    EXPECT_EQ(brush_->History().size(), 1u);
    EXPECT_EQ(map_.GetTile(2, 2, 0), 4);
    EXPECT_EQ(map_.GetTile(3, 2, 0), 1);
    brush_->UndoAction(true);
    EXPECT_EQ(map_.GetTile(2, 2, 0), 30);
    EXPECT_EQ(map_.GetTile(3, 2, 0), -1);
}

TEST_F(TileBrushTest, APickWithAnEmptyCellLeavesThatCellAloneWhenStamped) {
    map_.SetTile(0, 0, 0, 1);
    map_.SetTile(1, 0, 0, 2);
    map_.SetTile(0, 1, 0, 3);  // (1, 1) stays empty
    // The size follows the picked rectangle, while the empty cell is left out of the pattern.
    // Stored as -1 it would erase the 9 at (6, 6) when stamped.
    brush_->RefreshBrushGizmo(0, 0, 1, 1);
    EXPECT_EQ(brush_->BrushAction->aTileData.size(), 3u);
    EXPECT_EQ(brush_->width, 2);
    EXPECT_EQ(brush_->height, 2);
    EXPECT_EQ(brush_->PreviewSprites().size(), 3u);
    map_.SetTile(6, 6, 0, 9);
    Stamp(5, 5);
    EXPECT_EQ(map_.GetTile(5, 5, 0), 1);
    EXPECT_EQ(map_.GetTile(6, 5, 0), 2);
    EXPECT_EQ(map_.GetTile(5, 6, 0), 3);
    EXPECT_EQ(map_.GetTile(6, 6, 0), 9);
}

TEST_F(TileBrushTest, TheEraserAfterAWideBrushEmptiesOneCellAPress) {
    brush_->RefreshBrushGizmoFromTileset(0, 0, 2, 1);
    EXPECT_EQ(brush_->PreviewSprites().size(), 6u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) map_.SetTile(x, y, 0, 1);
    // Unlike an empty cell in a pick, the eraser does write -1. It also has to replace the 3 x 2
    // pattern loaded before, whose size would otherwise empty six cells at a press.
    brush_->RefreshBrushEraser();
    EXPECT_TRUE(brush_->PreviewSprites().empty());
    Stamp(4, 4);
    int empty = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) empty += map_.GetTile(x, y, 0) == -1;
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(map_.GetTile(4, 4, 0), -1);
}

TEST_F(TileBrushTest, TilesetPatternsFollowTheTilesetRectangle) {
    struct Case {
        int sx, sy, ex, ey;
        int w, h;
        std::vector<int> tiles;  // row by row
    };
    const Case cases[] = {
        {1, 1, 2, 2, 2, 2, {9, 10, 17, 18}},
        {2, 2, 1, 1, 2, 2, {9, 10, 17, 18}},  // corners in either order
        {0, 3, 3, 3, 4, 1, {24, 25, 26, 27}},
    };
    for (const Case& c : cases) {
        brush_->RefreshBrushGizmoFromTileset(c.sx, c.sy, c.ex, c.ey);
        EXPECT_EQ(brush_->width, c.w);
        EXPECT_EQ(brush_->height, c.h);
        std::vector<int> tiles;
        for (const auto& d : brush_->BrushAction->aTileData) tiles.push_back(d.Tile_type);
        EXPECT_EQ(tiles, c.tiles);
        const auto sprites = brush_->PreviewSprites();
        ASSERT_EQ(sprites.size(), c.tiles.size());
        // Tile 9 of an 8 x 4 tileset: column 1, second row from the top.
        if (c.tiles[0] == 9) {
            // The rectangle is in pixels with y counted from the bottom: four rows of 32 pixels
            // make 128, so the second row from the top starts at 128 - 2 * 32 = 64.
            EXPECT_EQ(sprites[0]->sprite.rect, (engine::Rect{32, 64, 32, 32}));
            EXPECT_EQ(sprites[1]->Object()->LocalPosition(),
                      (engine::Vec3{TileBrush::spritewidth, 0, 0}));
            EXPECT_EQ(sprites[0]->sortingOrder, 50);
        }
    }
}

TEST_F(TileBrushTest, ATilesetWithoutWholeTilesGivesNoPatternAndPaintsNothing) {
    map_.columns = 0;
    brush_->RefreshBrushGizmoFromTileset(0, 0, 1, 1);
    EXPECT_EQ(brush_->BrushAction, nullptr);
    EXPECT_TRUE(brush_->PreviewSprites().empty());
    map_.columns = 8;
    map_.SetTile(1, 1, 0, 3);
    map_.columns = 0;
    // A pick from the map copies tile numbers and needs no column count. The preview does need one
    // to find a tile's place in the tileset, so it stays empty.
    brush_->RefreshBrushGizmo(1, 1, 1, 1);
    EXPECT_TRUE(brush_->PreviewSprites().empty());
    EXPECT_EQ(brush_->BrushAction->aTileData.size(), 1u) << "the pattern itself still copies";
}

// Whatever strokes, undos and redos happen, the map equals the original map with the
// surviving strokes (those up to the history index) replayed in order.
TEST_F(TileBrushTest, HistoryAlwaysEqualsReplayingTheSurvivingStrokes) {
    // The fixed seed makes the engine give the same numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20261226);
    for (int round = 0; round < 30; ++round) {
        FakeMap map(12, 9);
        for (int i = 0; i < 30; ++i)
            map.SetTile(static_cast<int>(random() % 12), static_cast<int>(random() % 9),
                        static_cast<int>(random() % 3), static_cast<int>(random() % 20));
        const FakeMap original = map;
        auto* brush = engine::SceneObject::Create("Brush")->AddComponent<TileBrush>();
        brush->MyAutoTileMap = &map;
        struct Stroke {
            int layer;
            std::vector<std::pair<int, int>> cells;
            std::pair<int, int> brushFrom, brushTo;
            bool erase;
        };
        std::vector<Stroke> strokes;  // parallel to the history
        for (int op = 0; op < 40; ++op) {
            const unsigned kind = random() % 6;
            if (kind == 0) {
                brush->UndoAction(random() % 2 == 0);
            } else if (kind == 1) {
                brush->RedoAction();
            } else {
                Stroke s;
                s.layer = static_cast<int>(random() % 3);
                s.erase = random() % 4 == 0;
                s.brushFrom = {static_cast<int>(random() % 8), static_cast<int>(random() % 4)};
                s.brushTo = {static_cast<int>(random() % 8), static_cast<int>(random() % 4)};
                const int n = 1 + static_cast<int>(random() % 5);
                // x runs from -1 to 12 and y from -1 to 9 on a 12 x 9 map, one cell past each
                // edge. A pattern that starts at -1 can still reach into the map with its later
                // columns or rows.
                for (int i = 0; i < n; ++i)
                    s.cells.push_back(
                        {static_cast<int>(random() % 14) - 1, static_cast<int>(random() % 11) - 1});
                map.layer = s.layer;
                if (s.erase)
                    brush->RefreshBrushEraser();
                else
                    brush->RefreshBrushGizmoFromTileset(s.brushFrom.first, s.brushFrom.second,
                                                        s.brushTo.first, s.brushTo.second);
                auto action = std::make_shared<TileBrush::TileAction>();
                for (auto [x, y] : s.cells) {
                    action->CopyRelative(*brush->BrushAction, x, y);
                    brush->PerformAction(action);
                }
                // Runs after the action is performed, when the index already points at the new
                // entry. If two of five strokes were undone, the new one has index 3: the list is
                // cut to strokes 0 to 2 and this one becomes number 3, just as the history drops
                // its redo tail.
                strokes.resize(static_cast<std::size_t>(brush->ActionIndex()));
                strokes.push_back(s);
            }
            // The layer changes under the history, as the editor allows.
            map.layer = static_cast<int>(random() % 3);
            ASSERT_EQ(strokes.size() >= static_cast<std::size_t>(brush->ActionIndex() + 1), true);

            FakeMap replay = original;
            auto* again = engine::SceneObject::Create("Replay")->AddComponent<TileBrush>();
            again->MyAutoTileMap = &replay;
            // The index is included, and undone strokes beyond it are left out. At -1 the loop
            // does nothing, so the map has to equal the original.
            for (int i = 0; i <= brush->ActionIndex(); ++i) {
                const Stroke& s = strokes[static_cast<std::size_t>(i)];
                replay.layer = s.layer;
                if (s.erase)
                    again->RefreshBrushEraser();
                else
                    again->RefreshBrushGizmoFromTileset(s.brushFrom.first, s.brushFrom.second,
                                                        s.brushTo.first, s.brushTo.second);
                // The replay gathers the cells of a stroke first and performs once, while the
                // stroke itself was performed again after each cell. Both ways must leave the same
                // tiles.
                auto action = std::make_shared<TileBrush::TileAction>();
                for (auto [x, y] : s.cells) action->CopyRelative(*again->BrushAction, x, y);
                again->PerformAction(action);
            }
            // The brush holds a plain pointer to replay, so it is destroyed before that map goes
            // out of scope.
            engine::SceneObject::DestroyImmediate(again->Object());
            ASSERT_EQ(map.Layers(), replay.Layers()) << "round " << round << " op " << op;
        }
        engine::SceneObject::DestroyImmediate(brush->Object());
        scene_.EndOfFrame();
    }
}

}  // namespace
