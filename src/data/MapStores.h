#pragma once
// The map list ("mapinfos.json") with its store, and the store of one map file
// with the run-length form its tile layers take in the file, and the event
// operations the map editor uses (new ids, placing, removing, copy and paste).
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/MapModels.h"
#include "data/Record.h"

struct MapListItemModel {
    int Order = 0;
    int MapID = 0;
    Text MapName;
    Text MapPath;
    template <class V>
    void Fields(V& v) {
        v("Order", Order);
        v("MapID", MapID);
        v("MapName", MapName);
        v("MapPath", MapPath);
    }
    // The map file's name, always made from the id: a stored MapPath that
    // differs from it is never used to name a file.
    std::string FileName() const { return FileNameOf(MapID); }
    static std::string FileNameOf(int mapId) { return "map" + std::to_string(mapId) + ".json"; }
};

struct MapListModel {
    std::vector<MapListItemModel> MapList;
    template <class V>
    void Fields(V& v) {
        v("MapList", MapList);
    }
};

// The run-length form of tile layers: (tile number, run length) pairs in cell
// order; a layer with no cells is the single pair (-2147483648, 0).
class MapTileCodec {
  public:
    static constexpr int kEmptyMark = -2147483647 - 1;
    static std::vector<int> Encode(const std::vector<int>& layer);
    // Exactly cellCount cells: longer runs are cut, a short layer is padded
    // with -1, a run of 0 or less adds nothing and an odd last number is ignored.
    static std::vector<int> Decode(const std::vector<int>& pairs, std::size_t cellCount);
    // A layer of exactly cellCount cells from a layer read in full.
    static std::vector<int> Fit(std::vector<int> layer, std::size_t cellCount);
};

class MapInfoDataServer : public IData {
  public:
    std::string path;
    std::shared_ptr<MapListModel> maplist;
    std::optional<MapListItemModel> cache;  // the map clipboard

    void InitData(const std::any& data) override;
    Status SaveData() override;

    std::vector<MapListItemModel>& MapList() { return maplist->MapList; }
    // The lowest unused id from 0 to 999; -1 when all 1000 are in use.
    int GetNewID() const;
    // A new entry with a new id, not added; none when every id is in use.
    std::optional<MapListItemModel> NewItem() const;
    // Appends the entry; refused (false) for an id outside 0..999 or already used.
    bool AddItem(MapListItemModel entry);
    MapListItemModel* GetMapByID(int id);
    int GetIndex(int mapid) const;
    // Deletes the map's file (named from its id) and removes the entry.
    void Remove(const MapListItemModel& entry);
    void Copy(const MapListItemModel& entry);
    // Appends a copy of the clipboard entry under a new id with a copy of its
    // file; null when the clipboard is empty, every id is in use (toast
    // "已达最大值") or the file cannot be copied.
    MapListItemModel* Paste();
};

class EventDataServer : public IData {
  public:
    std::string path;
    std::shared_ptr<MapInfoModel> Data;

    void InitData(const std::any& data) override;
    Status SaveData() override;
    // The text SaveData writes for the map as it is now ("" without a map).
    std::string FileText() const;

    static std::shared_ptr<MapInfoModel> GetMapInfo(const std::string& path);
    // The map as GetMapInfo reads it (empty when missing or damaged), without
    // its side effects: a damaged file is neither copied aside nor shown; why
    // it is damaged goes to `damaged`. Any thread.
    static std::shared_ptr<MapInfoModel> ReadMapInfo(const std::string& path, std::string* damaged);
    static std::shared_ptr<EventDataServer> NewDataServer(const std::string& path);

    RecordList<MapElementModel>& eventList() { return Data->MapEventList; }
    // Replaces the event at the same cell or appends it; refused (false) for
    // an event without a valid id.
    bool AddEvent(MapElementModel event);
    std::shared_ptr<MapElementModel> GetElementModel(int pos);
    // The lowest unused event id from 1 to Width x Height - 1; -1 when all are used.
    int GetNewID() const;
    int MaxMapCount() const { return Data->Width * Data->Height; }
    bool Remove(int pos);
    bool Copy(int pos);
    // Null when the clipboard is empty or no id is free (toast "已达最大值").
    MapElementModel* Paste(int pos);
    bool Cut(int pos);

    // Checks the size and makes the tile layers exactly Width x Height cells,
    // decoding md when it holds layers; at most the drawn layers, as many as
    // the file holds. False (nothing changed) for a size outside 1..96.
    static bool DecodeLayers(MapInfoModel& map);
};
