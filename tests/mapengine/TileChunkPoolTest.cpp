/*
 * Checks how TileChunkPool cuts a tile grid into chunks of up to 32 x 32 cells for each layer and
 * turns the tiles into quads. Initialize takes the grid and clears what was there, LoadMap then
 * creates and builds the chunks, and later edits are marked and rebuilt by UpdateChunks. The tests
 * change a TestGrid and read back quad counts, vertices, depths, names and the list of marked
 * chunks.
 */
#include "mapengine/TileChunkPool.h"

#include <gtest/gtest.h>

#include "TestGrid.h"
#include "engine/Scene.h"

namespace {

using engine::Scene;
using engine::SceneObject;

struct PoolFixture : ::testing::Test {
    // Members are initialized in the order they are declared, so the scene exists before the owner
    // object is created and the owner before its pool.
    Scene scene{nullptr};
    SceneObject* owner = SceneObject::Create("TilemapData");
    TileChunkPool* pool = owner->AddComponent<TileChunkPool>();
};

using TileChunkPoolTest = PoolFixture;

// World z of a chunk's first quad.
float WorldZ(const TileChunk* chunk) {
    return chunk->Object()->TransformPoint(chunk->m_vertices.at(0)).z;
}

TEST_F(TileChunkPoolTest, WideMapHasTwoChunksAndTheSecondDrawsOneColumn) {
    TestGrid g(33, 10);
    const int ground = g.AddTile(0, 0);
    for (int l = 0; l < 3; ++l) g.Fill(l, ground);
    pool->Initialize(g);
    pool->LoadMap();
    ASSERT_EQ(pool->TileChunkLayers.size(), 3u);
    for (const auto& layer : pool->TileChunkLayers) {
        ASSERT_EQ(layer.TileChunks.size(), 2u);
        const TileChunk* first = layer.TileChunks[0];
        const TileChunk* second = layer.TileChunks[1];
        EXPECT_EQ(first->QuadCount(), 32 * 10);
        // Of 33 columns the first chunk takes 32, which leaves one column of 10 rows: 10 quads
        // with six indices each. Vertices are relative to the chunk, so x stays within 0 and 1 and
        // not 32 and 33.
        EXPECT_EQ(second->QuadCount(), 10);
        EXPECT_EQ(second->m_triangles.size(), 60u);
        for (const auto& v : second->m_vertices) {
            EXPECT_GE(v.x, 0);
            EXPECT_LE(v.x, 1);
        }
        // The name joins the chunk's first column and first row, here 32 and 0.
        EXPECT_EQ(second->Object()->Name(), "TileChunk320");
        EXPECT_EQ(second->Object()->Parent(), layer.ObjNode);
    }
    EXPECT_EQ(pool->TileChunkLayers[2].ObjNode->Name(), "2");
    EXPECT_FLOAT_EQ(pool->TileChunkLayers[2].ObjNode->Position().z, -0.02f);
    EXPECT_TRUE(pool->m_tileChunkToBeUpdated.empty());
}

TEST_F(TileChunkPoolTest, MarkingACellTwiceRebuildsItsChunkOnce) {
    TestGrid g(64, 64);
    g.Fill(0, g.AddTile(0, 0));
    pool->Initialize(g);
    pool->LoadMap();
    TileChunk* chunk = pool->ChunkAt(40, 3, 0);
    TileChunk* other = pool->ChunkAt(3, 3, 0);
    ASSERT_NE(chunk, nullptr);
    const int before = chunk->RefreshCount();
    pool->MarkUpdatedTile(40, 3, 0);
    pool->MarkUpdatedTile(40, 3, 0);
    pool->MarkUpdateTile(33, 0, 63, 31, 0);
    EXPECT_EQ(pool->m_tileChunkToBeUpdated.size(), 1u);
    // The grid is changed after the marks, and the rebuild still sees it: a mark notes which chunk
    // is stale, and tiles are read when UpdateChunks runs.
    g.Set(0, 40, 3, -1);
    pool->UpdateChunks();
    EXPECT_EQ(chunk->RefreshCount(), before + 1);
    EXPECT_EQ(other->RefreshCount(), before);
    EXPECT_EQ(chunk->QuadCount(), 32 * 32 - 1);
    // A rectangle across chunk borders marks each chunk it touches, in column order.
    pool->MarkUpdateTile(31, 31, 32, 32, 0);
    ASSERT_EQ(pool->m_tileChunkToBeUpdated.size(), 4u);
    EXPECT_EQ(pool->m_tileChunkToBeUpdated[0], pool->ChunkAt(0, 0, 0));
    EXPECT_EQ(pool->m_tileChunkToBeUpdated[1], pool->ChunkAt(0, 32, 0));
    EXPECT_EQ(pool->m_tileChunkToBeUpdated[2], pool->ChunkAt(32, 0, 0));
    EXPECT_EQ(pool->m_tileChunkToBeUpdated[3], pool->ChunkAt(32, 32, 0));
}

TEST_F(TileChunkPoolTest, EmptyLayersStillGetTheirChunks) {
    TestGrid g(40, 40);
    g.Fill(0, g.AddTile(0, 0));
    pool->Initialize(g);
    EXPECT_EQ(owner->ChildCount(), 0);  // Initialize makes nothing
    pool->LoadMap();
    ASSERT_EQ(pool->TileChunkLayers.size(), 3u);
    for (int l = 1; l < 3; ++l)
        for (const TileChunk* c : pool->TileChunkLayers[static_cast<std::size_t>(l)].TileChunks) {
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->QuadCount(), 0);
            EXPECT_TRUE(c->m_triangles.empty());
            EXPECT_EQ(c->RefreshCount(), 1);
        }
}

TEST_F(TileChunkPoolTest, DepthsFollowLayerClassRowAndLayer) {
    TestGrid g(10, 80);
    const int sorted = g.AddTile(0, 1), over = g.AddTile(0, 2), ground = g.AddTile(0, 0);
    g.Set(1, 2, 5, sorted);
    g.Set(1, 3, 40, sorted);
    g.Set(0, 4, 70, over);
    g.Set(2, 5, 70, ground);
    pool->Initialize(g);
    pool->LoadMap();
    // Row 5 of a class 1 tile gives -0.01 for layer 1, -0.5 for the row and -1 for the class. Row
    // 40 lies in the chunk that starts at row 32, so -3.2 of its depth comes from the chunk
    // object. The class 0 tile at row 70 gets just its layer's -0.02 and its chunk's -6.4.
    EXPECT_NEAR(WorldZ(pool->ChunkAt(2, 5, 1)), -1.51f, 1e-4);
    EXPECT_NEAR(WorldZ(pool->ChunkAt(3, 40, 1)), -5.01f, 1e-4);
    EXPECT_NEAR(WorldZ(pool->ChunkAt(4, 70, 0)), -11.9f, 1e-4);
    EXPECT_NEAR(WorldZ(pool->ChunkAt(5, 70, 2)), -0.02f - 6.4f, 1e-4);
    const TileChunk* c = pool->ChunkAt(3, 40, 1);
    EXPECT_EQ(c->Object()->Name(), "TileChunk032");
    EXPECT_EQ(c->Object()->LocalPosition(), (engine::Vec3{0, -32, -3.2f}));
}

TEST_F(TileChunkPoolTest, QuadsCoverTheirCellAndShowTheirTile) {
    TestGrid g(4, 4);
    g.tsColumns = 8;
    g.tsRows = 4;
    // Tile 9 needs an entry in the class table, since a tile number beyond that table draws
    // nothing.
    for (int i = 0; i < 32; ++i) g.AddTile(0, 0);
    g.Set(0, 1, 2, 9);  // column 1, row 1 of the tileset
    pool->Initialize(g);
    pool->LoadMap();
    const TileChunk* c = pool->ChunkAt(0, 0, 0);
    ASSERT_EQ(c->QuadCount(), 1);
    EXPECT_EQ(c->m_vertices[0], (engine::Vec3{1, -2, 0}));
    EXPECT_EQ(c->m_vertices[1], (engine::Vec3{1, -3, 0}));
    EXPECT_EQ(c->m_vertices[2], (engine::Vec3{2, -3, 0}));
    EXPECT_EQ(c->m_vertices[3], (engine::Vec3{2, -2, 0}));
    EXPECT_EQ(c->m_triangles, (std::vector<int>{1, 0, 3, 1, 3, 2}));
    EXPECT_FLOAT_EQ(c->m_uv[0].x, 1.0f / 8);
    // v is measured from the bottom: row 1 of 4 has its top edge at 0.75 and its bottom edge at
    // 0.5, while column 1 of 8 spans u from 0.125 to 0.25.
    EXPECT_FLOAT_EQ(c->m_uv[0].y, 1 - 1.0f / 4);
    EXPECT_FLOAT_EQ(c->m_uv[2].x, 2.0f / 8);
    EXPECT_FLOAT_EQ(c->m_uv[2].y, 1 - 2.0f / 4);
}

TEST_F(TileChunkPoolTest, DamagedTilesAndTilesetsDrawNothing) {
    struct Case {
        const char* name;
        int tile;
        int layerClass;
        int columns;
    };
    const Case cases[] = {
        {"empty", -1, 0, 8},
        {"below -1", -7, 0, 8},
        {"beyond the class table", 5, 0, 8},
        {"class outside 0..2", 0, 3, 8},
        {"negative class", 0, -4, 8},
        {"tileset narrower than a tile", 0, 0, 0},
    };
    for (const auto& c : cases) {
        TestGrid g(3, 3);
        g.tsColumns = c.columns;
        // The tables get a single entry, so tile 5 lies beyond them while tile 0 reaches the
        // checks on class and columns.
        g.AddTile(0, c.layerClass);
        g.Set(0, 1, 1, c.tile);
        pool->Initialize(g);
        pool->LoadMap();
        EXPECT_EQ(pool->ChunkAt(1, 1, 0)->QuadCount(), 0) << c.name;
    }
}

TEST_F(TileChunkPoolTest, InitializeThrowsTheOldMapAway) {
    TestGrid a(40, 40), b(5, 5);
    a.Fill(0, a.AddTile(0, 0));
    b.Fill(0, b.AddTile(0, 0));
    pool->Initialize(a);
    pool->LoadMap();
    EXPECT_NE(SceneObject::Find("TileChunk3232"), nullptr);
    // This mark is still waiting when the next Initialize destroys its chunk. Left in the list, it
    // would point at a chunk that no longer exists.
    pool->MarkUpdatedTile(1, 1, 0);
    pool->Initialize(b);
    EXPECT_TRUE(pool->TileChunkLayers.empty());
    EXPECT_TRUE(pool->m_tileChunkToBeUpdated.empty());
    EXPECT_EQ(SceneObject::Find("TileChunk3232"), nullptr);
    pool->LoadMap();
    EXPECT_EQ(pool->TileChunkLayers[0].TileChunks.size(), 1u);
    EXPECT_EQ(pool->ChunkAt(0, 0, 0)->QuadCount(), 25);
    // Marks outside the map or on a negative layer are left out.
    pool->MarkUpdateTile(-5, -5, 100, 100, 0);
    pool->MarkUpdatedTile(1, 1, -1);
    // The large rectangle is cut down to the 5 x 5 map, which has one chunk on layer 0, and the
    // mark on layer -1 adds nothing.
    EXPECT_EQ(pool->m_tileChunkToBeUpdated.size(), 1u);
}

}  // namespace
