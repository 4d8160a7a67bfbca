#pragma once
// One chunk of one tile layer: up to 32 x 32 cells drawn as textured quads in a
// single mesh with the tileset's shared material. The mesh arrays are rebuilt only
// when the pool marks the chunk.
//
// Depth: a quad's z inside the chunk is 0 for class-0 tiles, -1 - 0.1 x its row in
// the chunk for class-1 tiles and -5.5 for class-2 tiles; the chunk object sits at
// z -0.1 x its first row and its layer node at -0.01 x the layer, so in the world a
// class-1 tile of map row r on layer L lies at -1 - 0.1 r - 0.01 L (rows further
// down in front), class-2 tiles in front of everything in their chunk.
#include <memory>
#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/SceneObject.h"
#include "mapengine/TileGrid.h"

class TileChunk : public engine::Component {
  public:
    const TileGrid* mapdata = nullptr;
    int TileWidth = 8;
    int TileHeight = 4;
    int MapLayerIdx = 0;
    int StartTileX = 0;
    int StartTileY = 0;

    std::vector<engine::Vec3> m_vertices;
    std::vector<engine::Vec2> m_uv;
    std::vector<int> m_triangles;

    // Stores the fields, names the object "TileChunk" + StartTileX + StartTileY, and
    // adds the mesh filter and renderer when missing: the shared material, sorting
    // order 0, quads ordered by their own z. The geometry waits for the first rebuild.
    void Configure(const TileGrid& grid, std::shared_ptr<engine::Material> material, int layer,
                   int startTileX, int startTileY, int tileChunkWidth, int tileChunkHeight);
    // Rebuilds the arrays from the map and hands them to the chunk's own mesh (made on
    // first use; it goes with the chunk).
    void RefreshTileData();
    // Fills the arrays, column by column, shortened to the quads emitted.
    void FillData();

    // How often the chunk has been rebuilt (each rebuild costs one mesh upload).
    int RefreshCount() const { return refreshes_; }
    // Number of quads the chunk draws.
    int QuadCount() const { return static_cast<int>(m_vertices.size() / 4); }
    engine::MeshFilter* m_meshFilter = nullptr;

    // The z of a quad inside the chunk for a layer class and an in-chunk row; false
    // when the class is none of 0..2 (such a tile draws nothing).
    static bool DepthOf(int layerClass, int rowInChunk, float& z);

  private:
    friend class TileChunkPool;
    void OnDestroy() override;
    int refreshes_ = 0;
    bool queued_ = false;  // in the pool's dirty list
};
