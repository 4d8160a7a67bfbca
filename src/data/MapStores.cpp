/*
 * Keeps the list of maps and the contents of single map files, from loading through editing to
 * saving. InitData must run first on either store, since most edits use the loaded list or map
 * without a null test. On loading, a map file's layers are unpacked to full cell lists, and on
 * saving they are packed again into value and run-length pairs. Edits change memory only until
 * SaveData is called, except that removing or pasting a map entry also deletes or writes its map
 * file at once. Copied events sit in a place shared by all event stores, so they can be pasted
 * into another map.
 */
#include "data/MapStores.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/DeepCopy.h"
#include "data/EventConst.h"
#include "data/JsonExtend.h"
#include "data/JsonReader.h"
#include "data/SingleData.h"
#include "data/StoreFile.h"

namespace {
// Call this only after the size has been checked: a negative side would turn into a huge unsigned
// count.
std::size_t CellCount(const MapInfoModel& map) {
    return static_cast<std::size_t>(map.Width) * static_cast<std::size_t>(map.Height);
}
}  // namespace

// Packs a layer as value, length, value, length: 5 5 5 -1 becomes 5 3 -1 1.
std::vector<int> MapTileCodec::Encode(const std::vector<int>& layer) {
    std::vector<int> pairs;
    int current = kEmptyMark;
    int run = 0;
    for (int cell : layer) {
        if (cell == current && run > 0) {
            ++run;
            continue;
        }
        if (run != 0) {
            pairs.push_back(current);
            pairs.push_back(run);
        }
        current = cell;
        run = 1;
    }
    // The loop writes a run only when the next one starts, so the last is written here. An empty
    // layer yields the single pair kEmptyMark, 0, which Decode skips.
    pairs.push_back(current);
    pairs.push_back(run);
    return pairs;
}

// Returns exactly cellCount cells whatever the pairs say. For four cells, 5 2 7 9 gives 5 5 7 7,
// since the second run is cut at the end. Missing cells become -1, and an odd value at the end is
// ignored.
std::vector<int> MapTileCodec::Decode(const std::vector<int>& pairs, std::size_t cellCount) {
    std::vector<int> layer;
    layer.reserve(cellCount);
    for (std::size_t i = 0; i + 1 < pairs.size() && layer.size() < cellCount; i += 2) {
        const int run = pairs[i + 1];
        // A negative length would become a huge count in the cast below.
        if (run <= 0) continue;
        const std::size_t take = std::min(static_cast<std::size_t>(run), cellCount - layer.size());
        layer.insert(layer.end(), take, pairs[i]);
    }
    layer.resize(cellCount, -1);
    return layer;
}

std::vector<int> MapTileCodec::Fit(std::vector<int> layer, std::size_t cellCount) {
    layer.resize(cellCount, -1);
    return layer;
}

// Brings the layers to the form the rest of the program uses: after a true result MapTileList is
// present, and each layer in it has one entry per cell. On false the map is left as it was read.
bool EventDataServer::DecodeLayers(MapInfoModel& map) {
    if (map.Width < 1 || map.Width > Config::MapMaxWidth || map.Height < 1 ||
        map.Height > Config::MapMaxHeight) {
        return false;
    }
    // Every layer becomes a whole Width x Height list, so a short file could
    // ask for any number of them: only the drawn ones are decoded. A file with
    // fewer keeps its count; whoever reads a missing layer sees empty cells.
    const std::size_t cells = CellCount(map);
    // The run-length form wins when a file carries both. An empty md counts as absent, so full
    // layers are still used.
    if (map.md && !map.md->empty()) {
        const std::size_t count = std::min(map.md->size(), MapInfoModel::kDrawnLayers);
        std::vector<std::vector<int>> layers;
        layers.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            layers.push_back(MapTileCodec::Decode((*map.md)[i], cells));
        map.MapTileList = std::move(layers);
    } else if (map.MapTileList) {
        if (map.MapTileList->size() > MapInfoModel::kDrawnLayers)
            map.MapTileList->resize(MapInfoModel::kDrawnLayers);
        for (auto& layer : *map.MapTileList) layer = MapTileCodec::Fit(std::move(layer), cells);
    } else {
        map.MapTileList.emplace();
    }
    return true;
}

// ---- map list ----

void MapInfoDataServer::InitData(const std::any& data) {
    path = PathOf(data).value_or("");
    auto read = StoreFile::Read<MapListModel>(
        path, [](std::string_view text) { return ReadJson<MapListModel>(text); });
    maplist = std::make_shared<MapListModel>(read ? std::move(*read) : MapListModel());
}

Status MapInfoDataServer::SaveData() {
    // Without a loaded list nothing is written, so the existing file is not replaced by an empty
    // one.
    if (!maplist) return {};
    return DataManager::SaveData(path, *maplist);
}

// Finds the lowest free id: with 0, 1 and 3 taken it returns 2. Ids outside the range are ignored,
// and -1 means that none is left.
int MapInfoDataServer::GetNewID() const {
    std::vector<bool> used(Config::MaxMapCount, false);
    for (const auto& entry : maplist->MapList) {
        if (entry.MapID >= 0 && entry.MapID < Config::MaxMapCount)
            used[static_cast<std::size_t>(entry.MapID)] = true;
    }
    for (int id = 0; id < Config::MaxMapCount; ++id) {
        if (!used[static_cast<std::size_t>(id)]) return id;
    }
    return -1;
}

// Only proposes an entry and does not reserve its id; until AddItem stores it, a second call
// returns the same id.
std::optional<MapListItemModel> MapInfoDataServer::NewItem() const {
    const int id = GetNewID();
    if (id < 0) return std::nullopt;
    MapListItemModel entry;
    entry.MapID = id;
    return entry;
}

// Keeps ids unique and within range, which lets an id stand for one map file.
bool MapInfoDataServer::AddItem(MapListItemModel entry) {
    if (entry.MapID < 0 || entry.MapID >= Config::MaxMapCount) return false;
    for (const auto& existing : maplist->MapList) {
        if (existing.MapID == entry.MapID) return false;
    }
    maplist->MapList.push_back(std::move(entry));
    return true;
}

MapListItemModel* MapInfoDataServer::GetMapByID(int id) {
    auto& list = maplist->MapList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].MapID == id) {
            // Order is brought up to date only for the entry being looked up, so a lookup also
            // changes the list's data.
            list[i].Order = static_cast<int>(i);
            return &list[i];
        }
    }
    return nullptr;
}

int MapInfoDataServer::GetIndex(int mapid) const {
    const auto& list = maplist->MapList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].MapID == mapid) return static_cast<int>(i);
    }
    // An unknown id gives 0 as well, the same answer as for the first entry.
    return 0;
}

// The file to delete is the one FileName() gives; a different MapPath is only logged. The file is
// deleted even if the list has no such entry.
void MapInfoDataServer::Remove(const MapListItemModel& entry) {
    auto& list = maplist->MapList;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const MapListItemModel& e) { return e.MapID == entry.MapID; });
    if (entry.MapPath && *entry.MapPath != entry.FileName()) {
        DataHooks::Log("map entry " + std::to_string(entry.MapID) + " names the file " +
                       *entry.MapPath + "; its file is " + entry.FileName());
    }
    if (entry.MapID >= 0 && entry.MapID < Config::MaxMapCount) {
        // With an error code a missing or locked file does not throw, and the entry still leaves
        // the list.
        std::error_code ec;
        std::filesystem::remove(Config::DataLibFolder() + entry.FileName(), ec);
    }
    // Erased last, because entry may be a reference to this very element and is read above.
    if (it != list.end()) list.erase(it);
}

// Keeps a separate copy, so later edits to the entry do not reach it. The map file is not read
// until Paste.
void MapInfoDataServer::Copy(const MapListItemModel& entry) {
    cache = DeepCopy::CopyOjbect(entry);
}

MapListItemModel* MapInfoDataServer::Paste() {
    if (!cache) return nullptr;
    const int id = GetNewID();
    if (id < 0) {
        DataHooks::Toast(EventConst::MaxValue);
        return nullptr;
    }
    MapListItemModel entry = DeepCopy::CopyOjbect(*cache);
    // The new id must be set before FileName() is called, or the copy would point to the source's
    // file.
    entry.MapID = id;
    entry.MapName = cache->MapName.value_or("") + "copy";
    entry.MapPath = entry.FileName();
    const std::string from = Config::DataLibFolder() + cache->FileName();
    const std::string to = Config::DataLibFolder() + entry.FileName();
    std::error_code ec;
    if (cache->MapID < 0) return nullptr;  // no map file is named from it
    if (std::filesystem::exists(to, ec)) {
        // No entry names the new id, so the file is an orphan (a copy whose list
        // was never written); refusing would block every later duplicate.
        DataHooks::Log("the map file " + to + " belongs to no map; it is replaced by the copy");
    }
    // Written as every data file is, so a failed copy leaves nothing under the new name.
    auto bytes = DataManager::ReadAllBytes(from);
    if (!bytes) return nullptr;
    if (!DataManager::WriteFile(to, *bytes)) return nullptr;
    // The entry is added only once its file is written, so a failed copy leaves the list
    // unchanged. The list itself still has to be saved.
    maplist->MapList.push_back(std::move(entry));
    return &maplist->MapList.back();
}

// ---- map file ----

namespace {

// Reports a bad map size as a parse failure, so callers have one kind of error to handle.
Result<MapInfoModel> ParseMapFile(std::string_view text) {
    auto map = JsonExtend::ToMapInfoModel(text);
    if (!map) return map;
    if (!EventDataServer::DecodeLayers(*map)) {
        return Failure{"map size " + std::to_string(map->Width) + " x " +
                       std::to_string(map->Height) + " outside 1..96"};
    }
    return map;
}

}  // namespace

void EventDataServer::InitData(const std::any& data) {
    auto given = PathOf(data);
    if (given) {
        path = *given;
        auto read = StoreFile::Read<MapInfoModel>(path, ParseMapFile);
        if (read) Data = std::make_shared<MapInfoModel>(std::move(*read));
    }
    // A new store with no path, or whose file could not be read, starts with the default 10 x 10
    // map, so Data is not null after this call.
    if (!Data) Data = std::make_shared<MapInfoModel>();
}

// Returns a default map rather than null on failure. Only a file that was read but did not parse
// sets damaged; an unreadable one leaves it untouched, so clear it before the call.
std::shared_ptr<MapInfoModel> EventDataServer::ReadMapInfo(const std::string& path,
                                                           std::string* damaged) {
    auto text = DataManager::ReadAllText(path);
    if (!text) return std::make_shared<MapInfoModel>();
    auto parsed = ParseMapFile(*text);
    if (!parsed) {
        if (damaged) *damaged = parsed.error();
        return std::make_shared<MapInfoModel>();
    }
    return std::make_shared<MapInfoModel>(std::move(*parsed));
}

std::string EventDataServer::FileText() const {
    if (!Data) return {};
    // The file holds the layers in their run-length form only.
    MapInfoModel& map = *Data;
    auto layers = std::move(map.MapTileList);
    // A moved-from optional still holds a value and would be written as an empty list; reset makes
    // it absent, and General leaves absent fields out.
    map.MapTileList.reset();
    std::vector<std::vector<int>> md;
    if (layers) {
        md.reserve(layers->size());
        for (const auto& layer : *layers) md.push_back(MapTileCodec::Encode(layer));
    }
    map.md = std::move(md);
    std::string text = ToGeneralJson(map);
    // The full layers go back once the text is made. In between, the shared map has none, so
    // nothing else may read it during this call. The new md stays on the map.
    map.MapTileList = std::move(layers);
    return text;
}

Status EventDataServer::SaveData() {
    if (!Data) return {};
    return DataManager::WriteFile(path, FileText());
}

std::shared_ptr<MapInfoModel> EventDataServer::GetMapInfo(const std::string& path) {
    EventDataServer store;
    store.InitData(std::any(path));
    // The shared pointer keeps the map alive after the local store is gone.
    return store.Data;
}

std::shared_ptr<EventDataServer> EventDataServer::NewDataServer(const std::string& path) {
    auto store = std::make_shared<EventDataServer>();
    store->InitData(std::any(path));
    return store;
}

// A cell holds one event, so one at the same Pos is replaced in its place in the list. Ids are not
// compared with those of other events; take a new one from GetNewID.
bool EventDataServer::AddEvent(MapElementModel event) {
    if (event.Id < 1) return false;
    for (auto& existing : Data->MapEventList) {
        if (existing.Pos == event.Pos) {
            existing = std::move(event);
            return true;
        }
    }
    Data->MapEventList.push_back(std::move(event));
    return true;
}

std::shared_ptr<MapElementModel> EventDataServer::GetElementModel(int pos) {
    auto& events = Data->MapEventList;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].Pos == pos) return events.Share(i);
    }
    return nullptr;
}

// Finds the lowest free event id. A 10 x 10 map allows 1 to 99, and with 1, 2 and 4 taken the
// result is 3.
int EventDataServer::GetNewID() const {
    const auto& events = Data->MapEventList;
    if (events.empty()) return 1;
    // Multiplied as long long, since two int sides could overflow.
    const long long limit =
        static_cast<long long>(Data->Width) * Data->Height;  // ids 1 .. limit - 1
    if (limit < 2) return -1;
    std::vector<bool> used(static_cast<std::size_t>(limit), false);
    for (const auto& event : events) {
        if (event.Id >= 1 && event.Id < limit) used[static_cast<std::size_t>(event.Id)] = true;
    }
    for (long long id = 1; id < limit; ++id) {
        if (!used[static_cast<std::size_t>(id)]) return static_cast<int>(id);
    }
    return -1;
}

bool EventDataServer::Remove(int pos) {
    auto& events = Data->MapEventList;
    auto it = std::find_if(events.begin(), events.end(),
                           [pos](const MapElementModel& e) { return e.Pos == pos; });
    if (it == events.end()) return false;
    events.erase(it);
    return true;
}

bool EventDataServer::Copy(int pos) {
    const auto event = GetElementModel(pos);
    if (!event) return false;
    // A clone, so editing the event afterwards does not change what is pasted. If no event is at
    // pos, the earlier copy stays.
    SingleData::eventcopy = DeepCopy::DeepClone(*event);
    return true;
}

MapElementModel* EventDataServer::Paste(int pos) {
    if (!SingleData::eventcopy) return nullptr;
    // The id is taken while the event being replaced still holds its own.
    const int id = GetNewID();
    if (id < 0) {
        DataHooks::Toast(EventConst::MaxValue);
        return nullptr;
    }
    // Cloned again, so the same copy can be pasted many times, each with its own position and id.
    MapElementModel copy = DeepCopy::DeepClone(*SingleData::eventcopy);
    copy.Pos = pos;
    copy.Id = id;
    // Removal waits until an id is certain, so a refused paste leaves the old event in place.
    Remove(pos);
    Data->MapEventList.push_back(std::move(copy));
    return &Data->MapEventList.back();
}

bool EventDataServer::Cut(int pos) {
    // Nothing is removed unless the copy was made, so the event is not lost.
    if (!Copy(pos)) return false;
    Remove(pos);
    return true;
}
