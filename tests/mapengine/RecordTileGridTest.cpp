/*
 * Checks the adapter that lets the tile rules, the path finder and the chunk pool read a map
 * record and a tileset record. The grid reads both records live instead of copying them, so both
 * must outlive it. A tile, passability or class that the records lack reads as -1, and unusable
 * map sizes read as 0. The damaged maps also go through the pool and the path finder, which must
 * cope with these answers.
 */
#include "mapengine/RecordTileGrid.h"

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "mapengine/MapPathFinder.h"
#include "mapengine/Passability.h"
#include "mapengine/TileChunkPool.h"
#include "support/ExpectedWarnings.h"

namespace {

// Tile 0 is open ground of class 0, and tile 1, with all four side bits set (1 + 2 + 4 + 8 = 15),
// is closed everywhere.
TilesetsModel Tileset() {
    TilesetsModel t;
    t.width = 4;
    t.height = 2;
    t.collider = {0, 15, 0};
    t.cengji = {0, 1};  // tile 2 has passability but no layer class
    return t;
}

TEST(RecordTileGrid, ReadsTheRecordsLive) {
    MapInfoModel map(10, 10, 0, 1, "", "");
    TilesetsModel tiles = Tileset();
    RecordTileGrid grid(map, tiles);
    EXPECT_EQ(grid.Width(), 10);
    EXPECT_EQ(grid.LayerCount(), 3);
    // Cell 23 is column 3 of row 2 on a map 10 wide; a new map holds -1 there until the record is
    // written below.
    EXPECT_EQ(grid.TileAt(1, 23), -1);
    (*map.MapTileList)[1][23] = 1;
    EXPECT_EQ(grid.TileAt(1, 23), 1);
    EXPECT_EQ(grid.Collider(1), 15);
    EXPECT_EQ(grid.LayerClass(1), 1);
    EXPECT_EQ(grid.Collider(3), -1);
    EXPECT_EQ(grid.LayerClass(2), -1);
    EXPECT_EQ(grid.LayerClass(-1), -1);
    EXPECT_EQ(grid.TilesetColumns(), 4);
    tiles.width = 0;
    EXPECT_EQ(grid.TilesetColumns(), 0);
}

TEST(RecordTileGrid, DamagedRecordsReadAsEmptyAndNeverCrashTheUsers) {
    support::ExpectWarnings(4);
    struct Case {
        const char* name;
        int width, height;
        bool dropLayers, shortLayer;
        // One bad dimension voids the whole size, so a height of 0 also gives width 0; the absurd
        // size has 2^40 cells, far past an int.
        int wantWidth;
    };
    const Case cases[] = {
        {"no layers at all", 10, 10, true, false, 10},
        {"a layer shorter than the map", 10, 10, false, true, 10},
        {"negative width", -5, 10, false, false, 0},
        {"zero height", 10, 0, false, false, 0},
        {"absurd size", 1 << 20, 1 << 20, true, false, 0},
    };
    for (const auto& c : cases) {
        MapInfoModel map(10, 10, 0, 1, "", "");
        for (auto& layer : *map.MapTileList) layer.assign(layer.size(), 0);
        map.Width = c.width;
        map.Height = c.height;
        if (c.dropLayers) map.MapTileList.reset();
        if (c.shortLayer) (*map.MapTileList)[0].resize(7);
        TilesetsModel tiles = Tileset();
        RecordTileGrid grid(map, tiles);
        EXPECT_EQ(grid.Width(), c.wantWidth) << c.name;
        // The lookup goes by the layer's real length, not the map size: with width -5 cell 50
        // still reads 0, while a layer cut to 7 cells gives -1.
        EXPECT_EQ(grid.TileAt(0, 50), c.dropLayers || c.shortLayer ? -1 : 0) << c.name;
        EXPECT_EQ(grid.TileAt(7, 0), -1) << c.name;

        engine::Scene scene(nullptr);
        auto* pool = engine::SceneObject::Create("TilemapData")->AddComponent<TileChunkPool>();
        pool->Initialize(grid);
        pool->LoadMap();
        MapPathFinder finder(grid);
        const auto codes = finder.FindPath({0.5f, -0.5f, 0}, {9.5f, -9.5f, 0});
        if (c.dropLayers || grid.Width() == 0) {
            EXPECT_TRUE(codes.empty()) << c.name;
        }
        EXPECT_TRUE(Passability::GetCollisionAt(grid, {0.5f, -5.5f, 0}, {1, 0, 0}) || !c.dropLayers)
            << c.name;
    }
}

TEST(RecordTileGrid, AMissingLayerIsEmptyAndOnlyTheDrawnLayersAreBuilt) {
    TilesetsModel tiles = Tileset();
    struct Case {
        const char* what;
        std::size_t layers;
        int drawn;
    };
    // At most three layers are drawn, so six stored layers give 3.
    const Case cases[] = {{"two layers", 2, 2}, {"one layer", 1, 1}, {"six layers", 6, 3}};
    for (const Case& c : cases) {
        MapInfoModel map(4, 4, 0, 1, "", "");
        map.MapTileList->assign(c.layers, std::vector<int>(16, -1));
        (*map.MapTileList)[0][5] = 0;  // open ground under (1, 1)
        RecordTileGrid grid(map, tiles);
        EXPECT_EQ(grid.LayerCount(), c.drawn) << c.what;
        // This is the index just past the last stored layer.
        EXPECT_EQ(grid.TileAt(static_cast<int>(c.layers), 5), -1) << c.what;
        // The ground decides: an absent upper layer neither opens nor closes the cell.
        EXPECT_FALSE(Passability::IsCollider(grid, {1.5f, -1.5f, 0}, 0)) << c.what;

        engine::Scene scene(nullptr);
        auto* pool = engine::SceneObject::Create("TilemapData")->AddComponent<TileChunkPool>();
        pool->Initialize(grid);
        pool->LoadMap();
        EXPECT_EQ(pool->TileChunkLayers.size(), static_cast<std::size_t>(c.drawn)) << c.what;
        // Painting on a layer the file lacks builds its chunk from empty cells.
        pool->MarkUpdatedTile(1, 1, 2);
        pool->UpdateChunks();
        EXPECT_NE(pool->ChunkAt(1, 1, 2), nullptr) << c.what;
    }
}

}  // namespace
