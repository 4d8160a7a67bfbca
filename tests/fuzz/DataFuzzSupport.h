#pragma once
// The project data readers under the fuzz targets: a private project folder,
// and the round trip every data file must survive. A file is read by its own
// store and written back (w1); w1 is read by a fresh store and written again
// (w2). Whatever the input, w1 and w2 must be the same bytes: a reader and a
// writer that disagree lose or change data on every save.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "data/Config.h"
#include "data/DataClock.h"
#include "data/DataHooks.h"
#include "data/DataManager.h"
#include "data/DatabaseStores.h"
#include "data/EventStores.h"
#include "data/MapStores.h"
#include "data/SaveModels.h"
#include "data/SingleData.h"
#include "data/SystemModels.h"
#include "data/TilesetModels.h"

namespace fuzz {

// Points every project path into a scratch folder of its own: "<root>/sd/Game".
inline void UseScratchProject(const fs::path& root) {
    ClearFolder(root);
    Config::Platform platform;
    platform.appDataFolder = (root / "app").string();
    platform.rootPath = (root / "sd").string() + "/";
    Config::SetPlatform(platform);
    Config::isGame = false;
    Config::ProjectPath = (root / "sd" / "Game").string();
    // Damaged files are copied aside under a time stamp: a fixed clock keeps
    // two runs of one input the same.
    DataClock::SetSource([] { return std::chrono::system_clock::time_point{}; });
    // Quiet while fuzzing; VELLOMAR_FUZZ_LOG=1 shows why a seed was refused.
    if (std::getenv("VELLOMAR_FUZZ_LOG")) {
        DataHooks::SetLog(
            [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    }
}

inline fs::path DataFolder() {
    return fs::path(Config::DataLibFolder());
}

// A map file's name: "map" + digits + ".json".
inline bool IsMapFileName(const std::string& name) {
    const std::string prefix = "map", suffix = ".json";
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0) return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size() - suffix.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// A save game's name: "save" + slot 0..5 + "1".
inline bool IsSaveGameName(const std::string& name) {
    return name.size() == 6 && name.rfind("save", 0) == 0 && name[4] >= '0' && name[4] <= '5' &&
           name[5] == '1';
}

template <class Store>
std::shared_ptr<Store> ReadStore(const std::string& path) {
    auto store = std::make_shared<Store>();
    store->InitData(std::any(path));
    return store;
}

// Read, write, read, write; the two writes must match. False when the first
// write failed (nothing to compare).
template <class Store>
bool RoundTrip(const std::string& path) {
    if (!ReadStore<Store>(path)->SaveData()) return false;
    const std::string first = ReadBytes(path);
    if (!ReadStore<Store>(path)->SaveData())
        Broken("a file the store wrote could not be written again: " + path);
    const std::string second = ReadBytes(path);
    if (first != second) {
        Broken("the second write of " + path + " differs from the first:\n" + first + "\n---\n" +
               second);
    }
    return true;
}

// The round trip through the store that owns the file name; false for a name
// no store reads.
inline bool RoundTripDataFile(const std::string& name) {
    const std::string path = Config::DataLibFolder() + name;
    if (IsMapFileName(name)) return RoundTrip<EventDataServer>(path);
    if (name == "mapinfos.json") return RoundTrip<MapInfoDataServer>(path);
    if (name == "commonevent.json") return RoundTrip<CommonEvDataServer>(path);
    if (name == "stuffs.json") return RoundTrip<StuffDataServer>(path);
    if (name == "system.json") return RoundTrip<SystemDataServer>(path);
    if (name == "version.json") return RoundTrip<VersionDataServer>(path);
    if (name == "tilesets.json") return RoundTrip<TilesetDataServer>(path);
    if (name == "items.json") return RoundTrip<GoodsDataServer>(path);
    if (name == "armors.json") return RoundTrip<ArmorDataServer>(path);
    if (name == "weapons.json") return RoundTrip<WeaponDataServer>(path);
    if (name == "careers.json") return RoundTrip<CareerDataServer>(path);
    if (name == "enemies.json") return RoundTrip<EnemyDataServer>(path);
    if (name == "rolelist.json") return RoundTrip<RoleDataServer>(path);
    if (name == "animations.json") return RoundTrip<AnimaDataServer>(path);
    if (name == "bullets.json") return RoundTrip<BulletDataServer>(path);
    // The save folder's files, read by the same stores from another folder.
    if (name == "save.json") return RoundTrip<SaveDataServer>(path);
    if (IsSaveGameName(name)) return RoundTrip<ArchiveDataServer>(path);
    return false;
}

// The project's data files as they lie, damaged copies left out (they are
// made when a file is read, not written).
inline std::map<std::string, std::string> DataFiles() {
    auto files = Snapshot(DataFolder());
    std::erase_if(files, [](const auto& entry) {
        return entry.first.find(".damaged-") != std::string::npos;
    });
    return files;
}

// Opens the project as the editor does (every store, then each listed map
// that has a file) and saves all of it.
inline void LoadAndSaveProject() {
    DataManager::Reset();
    SingleData::Reset();
    SingleData::Load();
    DataManager::Save<SystemDataServer>();
    DataManager::Save<CommonEvDataServer>();
    DataManager::Save<GoodsDataServer>();
    DataManager::Save<ArmorDataServer>();
    DataManager::Save<WeaponDataServer>();
    DataManager::Save<CareerDataServer>();
    DataManager::Save<EnemyDataServer>();
    DataManager::Save<RoleDataServer>();
    DataManager::Save<TilesetDataServer>();
    DataManager::Save<AnimaDataServer>();
    DataManager::Save<BulletDataServer>();
    DataManager::Save<StuffDataServer>();
    DataManager::Save<MapInfoDataServer>();
    auto maps = DataManager::Get<MapInfoDataServer>();
    std::error_code ec;
    for (const auto& entry : maps->MapList()) {
        const std::string path = Config::DataLibFolder() + entry.FileName();
        if (!fs::exists(path, ec)) continue;
        EventDataServer::NewDataServer(path)->SaveData();
    }
    DataManager::Reset();
    SingleData::Reset();
}

}  // namespace fuzz
