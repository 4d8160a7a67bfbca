#pragma once
// The tile layers of one map, drawn in chunks of 32 x 32 cells per layer, so that a
// change to a few cells rebuilds only the chunks that hold them.
//
// Scene tree: the pool's object holds one node per layer, named by the layer index
// and placed at z -0.01 x index; each node holds its chunk objects at local
// (StartTileX, -StartTileY, -0.1 x StartTileY). Layer nodes and chunks are made on
// the first mark that reaches them; LoadMap reaches all of them.
#include <deque>
#include <memory>
#include <vector>

#include "data/MapModels.h"
#include "data/TilesetModels.h"
#include "engine/Material.h"
#include "engine/SceneObject.h"
#include "mapengine/TileChunk.h"
#include "mapengine/TileGrid.h"

class TileChunkPool : public engine::Component {
  public:
    static constexpr int k_TileChunkWidth = 32;
    static constexpr int k_TileChunkHeight = 32;

    struct TileChunkLayer {
        engine::SceneObject* ObjNode = nullptr;
        // chunksAcross x chunksDown slots, null until first needed; the slot of cell
        // (x, y) is (y / 32) x chunksAcross + x / 32.
        std::vector<TileChunk*> TileChunks;
    };

    std::vector<TileChunkLayer> TileChunkLayers;
    // First in, first out; a chunk is never in it twice.
    std::deque<TileChunk*> m_tileChunkToBeUpdated;

    // Throws away the layer nodes of a previous map (with their chunks), empties the
    // lists and keeps the reader, which must outlive the pool's use of it, and the
    // material every chunk draws with. Creates nothing.
    void Initialize(const TileGrid& grid, std::shared_ptr<engine::Material> material = {});
    // The same over the records, read live (the records must outlive the pool's use),
    // with the tileset's shared material.
    void Initialize(const MapInfoModel& mapdata, TilesetsModel& tileset);
    // Marks every cell of every layer, then rebuilds.
    void LoadMap();
    // Marks every chunk covering the cells (sx, sy) to (ex, ey), corners included;
    // cells outside the map are left out.
    void MarkUpdateTile(int sx, int sy, int ex, int ey, int layer);
    // Marks the chunk that holds the cell.
    void MarkUpdatedTile(int tileX, int tileY, int layer);
    // Rebuilds the marked chunks, each once, first marked first.
    void UpdateChunks();

    const TileGrid* Grid() const { return mapdata_; }
    int ChunksAcross() const;
    int ChunksDown() const;
    // The chunk holding the cell, null when it was never made.
    TileChunk* ChunkAt(int tileX, int tileY, int layer) const;

  protected:
    void OnDestroy() override;

  private:
    TileChunk* GetTileChunk(int tileX, int tileY, int layer);
    TileChunkLayer* GetTileChunkLayer(int layer);
    void CreateTileChunkLayer();
    void Mark(TileChunk* chunk);
    void Clear();

    const TileGrid* mapdata_ = nullptr;
    std::unique_ptr<TileGrid> ownGrid_;
    std::shared_ptr<engine::Material> material_;
};
