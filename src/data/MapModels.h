#pragma once
// The record of a map file: size, tileset, images, the three tile layers (in
// full in `MapTileList`, in run-length form in `md` as written) and the events.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/EventModels.h"

#include "core/Geometry.h"

struct MapInfoModel {
    // The tile layers the program draws and edits; a file's further layers are
    // not decoded, and a file with fewer keeps fewer (a missing layer is empty).
    static constexpr std::size_t kDrawnLayers = 3;

    int MapID = 0;
    int Width = 0;
    int Height = 0;
    int TileID = 0;
    Text FarImg;
    Text music;
    RecordList<MapElementModel> MapEventList;
    std::optional<std::vector<std::vector<int>>> MapTileList;
    std::optional<std::vector<std::vector<int>>> md;

    MapInfoModel() : MapInfoModel(10, 10, 0, 0, "", "") {}
    MapInfoModel(int w, int h, int tileset, int mapId, std::string farImg, std::string bgm)
        : MapID(mapId),
          Width(w),
          Height(h),
          TileID(tileset),
          FarImg(std::move(farImg)),
          music(std::move(bgm)),
          MapTileList(std::vector<std::vector<int>>(
              kDrawnLayers,
              std::vector<int>(static_cast<std::size_t>(w > 0 && h > 0 ? w * h : 0), -1))) {}

    // Cells: cell (x, y) covers world x to x + 1 and -(y + 1) to -y; its index
    // is x + y x Width.
    bool IsValidTilePos(int x, int y) const;
    bool IsValidTilePos(float x, float y) const;
    bool IsValidTilePos(const core::Vec3& world) const;
    // The tile number of a cell in a layer; -2 outside the map or for a layer
    // number not below the layer count.
    int GetMapTile(int x, int y, int layer) const;
    int GetIndex(const core::Vec3& world) const;
    // Where an actor on the cell stands.
    core::Vec3 GetPos(int index) const;

    template <class V>
    void Fields(V& v) {
        v("MapID", MapID);
        v("Width", Width);
        v("Height", Height);
        v("TileID", TileID);
        v("FarImg", FarImg);
        v("music", music);
        v("MapEventList", MapEventList);
        v("MapTileList", MapTileList);
        v("md", md);
    }
};
