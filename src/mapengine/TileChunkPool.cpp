/*
 * Turns changes to map cells into as few mesh rebuilds as possible. Marking maps a cell range to
 * chunks, makes the layer nodes and chunks not there yet, and puts each chunk once in a queue;
 * UpdateChunks empties that queue. Initialize has to come first, since without a grid the marks do
 * nothing. The layer list and the queue hold plain pointers to objects owned by the scene tree, so
 * both are emptied whenever those objects go.
 */
#include "mapengine/TileChunkPool.h"

#include <algorithm>
#include <string>

#include "data/Config.h"
#include "mapengine/RecordTileGrid.h"
#include "services/images/TilesetImages.h"

// Rounds up without a separate remainder test: 32 cells give 1 + 31 / 32 = 1 chunk, 33 give 1 + 32
// / 32 = 2. No map or an empty one gives 0.
int TileChunkPool::ChunksAcross() const {
    const int w = mapdata_ ? mapdata_->Width() : 0;
    return w > 0 ? 1 + (w - 1) / k_TileChunkWidth : 0;
}

int TileChunkPool::ChunksDown() const {
    const int h = mapdata_ ? mapdata_->Height() : 0;
    return h > 0 ? 1 + (h - 1) / k_TileChunkHeight : 0;
}

void TileChunkPool::Clear() {
    for (TileChunkLayer& layer : TileChunkLayers)
        if (layer.ObjNode && !layer.ObjNode->IsDestroyed())
            engine::SceneObject::DestroyImmediate(layer.ObjNode);
    TileChunkLayers.clear();
    // The queue may still point at chunks destroyed just above; a later UpdateChunks would follow
    // those pointers.
    m_tileChunkToBeUpdated.clear();
}

void TileChunkPool::OnDestroy() {
    // The nodes are children of this object and go with it; only forget them.
    TileChunkLayers.clear();
    m_tileChunkToBeUpdated.clear();
}

void TileChunkPool::Initialize(const TileGrid& grid, std::shared_ptr<engine::Material> material) {
    Clear();
    mapdata_ = &grid;
    material_ = std::move(material);
    // An own grid from an earlier map is dropped only now, when mapdata_ already points at the new
    // one.
    if (ownGrid_.get() != &grid) ownGrid_.reset();
}

void TileChunkPool::Initialize(const MapInfoModel& mapdata, TilesetsModel& tileset) {
    // Whoever shows a map first hooks the tileset records to the image cache, or the
    // tileset would take no image and the chunks no material.
    TilesetImages::Install();
    auto grid = std::make_unique<RecordTileGrid>(mapdata, tileset);
    Initialize(*grid, TilesetImages::MaterialOf(tileset));
    // Moving the pointer leaves the grid at its address, so mapdata_, set by the call above, stays
    // valid. Storing it earlier would let that call judge the wrong grid.
    ownGrid_ = std::move(grid);
}

void TileChunkPool::LoadMap() {
    if (!mapdata_) return;
    const int layers = mapdata_->LayerCount();
    // For an empty map the last column or row is -1, so the marking loops do not run and no node
    // is made.
    for (int layer = 0; layer < layers; ++layer)
        MarkUpdateTile(0, 0, mapdata_->Width() - 1, mapdata_->Height() - 1, layer);
    UpdateChunks();
}

void TileChunkPool::MarkUpdateTile(int sx, int sy, int ex, int ey, int layer) {
    if (!mapdata_ || layer < 0) return;
    sx = std::max(sx, 0);
    sy = std::max(sy, 0);
    ex = std::min(ex, mapdata_->Width() - 1);
    ey = std::min(ey, mapdata_->Height() - 1);
    // The start is rounded down to a chunk edge so that the steps hit every chunk touched. Cells
    // 40 to 70 visit 32 and 64; stepping from 40 itself would go to 72 and miss the second chunk.
    for (int x = (sx / k_TileChunkWidth) * k_TileChunkWidth; x <= ex; x += k_TileChunkWidth)
        for (int y = (sy / k_TileChunkHeight) * k_TileChunkHeight; y <= ey; y += k_TileChunkHeight)
            Mark(GetTileChunk(x, y, layer));
}

void TileChunkPool::MarkUpdatedTile(int tileX, int tileY, int layer) {
    MarkUpdateTile(tileX, tileY, tileX, tileY, layer);
}

void TileChunkPool::Mark(TileChunk* chunk) {
    if (!chunk) return;
    // The flag answers whether the chunk is queued without a search through the deque.
    if (chunk->queued_) return;
    chunk->queued_ = true;
    m_tileChunkToBeUpdated.push_back(chunk);
}

void TileChunkPool::UpdateChunks() {
    while (!m_tileChunkToBeUpdated.empty()) {
        TileChunk* chunk = m_tileChunkToBeUpdated.front();
        m_tileChunkToBeUpdated.pop_front();
        // Cleared before the rebuild, so a mark set from then on queues the chunk again.
        chunk->queued_ = false;
        chunk->RefreshTileData();
    }
}

// Makes the lower layers as well, so that a node's place in the vector is its layer number. The
// pointer returned holds only until another layer is added, as the vector may then move.
TileChunkPool::TileChunkLayer* TileChunkPool::GetTileChunkLayer(int layer) {
    while (static_cast<int>(TileChunkLayers.size()) <= layer) CreateTileChunkLayer();
    return &TileChunkLayers[static_cast<std::size_t>(layer)];
}

void TileChunkPool::CreateTileChunkLayer() {
    const int index = static_cast<int>(TileChunkLayers.size());
    TileChunkLayer layer;
    // The slot count is fixed from the map size at this moment, which is why a new map has to
    // start with Clear.
    layer.TileChunks.assign(static_cast<std::size_t>(ChunksAcross() * ChunksDown()), nullptr);
    layer.ObjNode = engine::SceneObject::Create(std::to_string(index), Object());
    layer.ObjNode->SetLayer(Object()->Layer());
    layer.ObjNode->SetPosition({0, 0, -0.01f * static_cast<float>(index)});
    TileChunkLayers.push_back(std::move(layer));
}

// Negative cells are refused before the division, which rounds toward zero and would put cell -1
// in chunk 0.
TileChunk* TileChunkPool::ChunkAt(int tileX, int tileY, int layer) const {
    if (layer < 0 || layer >= static_cast<int>(TileChunkLayers.size()) || tileX < 0 || tileY < 0)
        return nullptr;
    const auto& chunks = TileChunkLayers[static_cast<std::size_t>(layer)].TileChunks;
    const int cx = tileX / k_TileChunkWidth, cy = tileY / k_TileChunkHeight;
    if (cx >= ChunksAcross() || cy >= ChunksDown()) return nullptr;
    return chunks[static_cast<std::size_t>(cy * ChunksAcross() + cx)];
}

// The range test comes before the layer is fetched, so a cell off the map creates neither a node
// nor a chunk.
TileChunk* TileChunkPool::GetTileChunk(int tileX, int tileY, int layer) {
    if (tileX < 0 || tileY < 0) return nullptr;
    const int cx = tileX / k_TileChunkWidth, cy = tileY / k_TileChunkHeight;
    if (cx >= ChunksAcross() || cy >= ChunksDown()) return nullptr;
    TileChunkLayer* node = GetTileChunkLayer(layer);
    // A reference to the slot, so the assignment below stores the new chunk in the layer. On a map
    // 100 cells wide (4 chunks across) cell (40, 70) has cx 1 and cy 2, slot 9.
    TileChunk*& slot = node->TileChunks[static_cast<std::size_t>(cy * ChunksAcross() + cx)];
    if (!slot) {
        const int startX = cx * k_TileChunkWidth, startY = cy * k_TileChunkHeight;
        engine::SceneObject* o = engine::SceneObject::Create("TileChunk", node->ObjNode);
        o->SetLayer(node->ObjNode->Layer());
        o->SetLocalPosition({static_cast<float>(startX), -static_cast<float>(startY),
                             -Config::YZscale * static_cast<float>(startY)});
        slot = o->AddComponent<TileChunk>();
        slot->Configure(*mapdata_, material_, layer, startX, startY, k_TileChunkWidth,
                        k_TileChunkHeight);
    }
    return slot;
}
