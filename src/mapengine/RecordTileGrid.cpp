/*
 * Answers each question straight from the two records at the time of the call, with -1 for a
 * missing list or an index that fails its check.
 */
#include "mapengine/RecordTileGrid.h"

#include <algorithm>

#include "data/CheckedAccess.h"

int RecordTileGrid::LayerCount() const {
    // A record built in code may hold more layers than a map draws.
    if (!map_.MapTileList) return 0;
    return static_cast<int>(std::min(map_.MapTileList->size(), MapInfoModel::kDrawnLayers));
}

int RecordTileGrid::TileAt(int layer, int cell) const {
    if (!map_.MapTileList) return -1;
    // The limit of LayerCount is not applied here: a further layer held by the record still gives
    // its tiles.
    const auto* tiles = CheckedAt(*map_.MapTileList, layer);
    if (!tiles) return -1;
    const int* tile = CheckedAt(*tiles, cell);
    return tile ? *tile : -1;
}

int RecordTileGrid::Collider(int tile) const {
    const auto* bits = CheckedAt(tileset_.collider, tile);
    return bits ? static_cast<int>(*bits) : -1;
}

int RecordTileGrid::LayerClass(int tile) const {
    const auto* layerClass = CheckedAt(tileset_.cengji, tile);
    return layerClass ? static_cast<int>(*layerClass) : -1;
}
