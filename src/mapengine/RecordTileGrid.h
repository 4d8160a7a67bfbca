#pragma once
// The tile grid of a map record and its tileset record, read live: edits to the
// records show at the next rebuild. Every index goes through the checked-access
// helper, so damaged files read as empty cells and tiles without bytes.
#include "data/MapModels.h"
#include "data/TilesetModels.h"
#include "mapengine/TileGrid.h"

class RecordTileGrid : public TileGrid {
  public:
    // Both records are observed and must outlive the grid.
    RecordTileGrid(const MapInfoModel& map, const TilesetsModel& tileset)
        : map_(map), tileset_(tileset) {}

    // A map whose size is negative or beyond any the program makes (a damaged record)
    // reads as a map of no cells: nothing is drawn and every step is blocked.
    static constexpr int kMaxSide = 4096;
    static constexpr long long kMaxCells = 1 << 20;

    int Width() const override { return Sane() ? map_.Width : 0; }
    int Height() const override { return Sane() ? map_.Height : 0; }
    int LayerCount() const override;
    int TileAt(int layer, int cell) const override;
    int ColliderCount() const override { return static_cast<int>(tileset_.collider.size()); }
    int Collider(int tile) const override;
    int LayerClassCount() const override { return static_cast<int>(tileset_.cengji.size()); }
    int LayerClass(int tile) const override;
    int TilesetColumns() const override { return tileset_.width; }
    int TilesetRows() const override { return tileset_.height; }

  private:
    bool Sane() const {
        return map_.Width > 0 && map_.Height > 0 && map_.Width <= kMaxSide &&
               map_.Height <= kMaxSide &&
               static_cast<long long>(map_.Width) * map_.Height <= kMaxCells;
    }
    const MapInfoModel& map_;
    const TilesetsModel& tileset_;
};
