/*
 * Keeps a running game's progress in memory and carries it to and from disk. ArchiveModel finds
 * its events, pictures and goods by linear search through small lists, creating some entries on
 * first request. The two stores take a path in InitData, parse the file through ReadSaveFile, fall
 * back to default records, and write back through DataManager. ArchiveDataServer sizes its
 * switches and variables from the system store, so that store has to be registered before a save
 * game is opened.
 */
#include "data/SaveModels.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "data/CheckedAccess.h"
#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/JsonReader.h"
#include "data/StoreFile.h"

namespace {
std::string& CurrentDeviceId() {
    static std::string id;
    return id;
}

// The error_code overload turns a failed file query into false instead of an exception; a folder
// also gives false.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Save files are read straight from disk, in a published game too, whose
// data reads go to its package.
template <class T>
std::optional<T> ReadSaveFile(const std::string& path) {
    // Bytes that cannot be had end here without a report; only a file that was read but does not
    // parse is reported as damaged.
    auto bytes = DataManager::ReadDiskBytes(path);
    if (!bytes) return std::nullopt;
    auto parsed = ReadJson<T>(DataManager::DecodeText(std::move(*bytes)));
    if (!parsed) {
        StoreFile::ReportDamaged(path, parsed.error());
        return std::nullopt;
    }
    return std::move(*parsed);
}
}  // namespace

void ArchiveModel::SetDeviceId(std::string id) {
    CurrentDeviceId() = std::move(id);
}
const std::string& ArchiveModel::DeviceId() {
    return CurrentDeviceId();
}

// A negative count takes gold away. The sum is made in 64 bits and then clamped: 999990 + 20 is
// stored as 999999, and 5 - 8 as 0.
void ArchiveModel::AddGold(int count) {
    const long long sum = static_cast<long long>(gold) + count;
    gold = static_cast<int>(std::clamp<long long>(sum, 0, kGoldMax));
}

// Map 12 with event 7 gives the key 1200007; keys stay distinct while event ids are 0 to 99999.
// The reference points into eventlist, so a later call that appends an event can invalidate it.
ArchiveModel::EventModel& ArchiveModel::GetEvent(int mapId, int eventId) {
    // Computed wide: ids from a damaged save must not overflow.
    const int key = static_cast<int>(static_cast<long long>(mapId) * 100000 + eventId);
    for (auto& event : eventlist) {
        if (event.id == key) return event;
    }
    EventModel fresh;
    fresh.id = key;
    fresh.dir = -1;
    fresh.pos = -1;
    fresh.speed = -1;
    fresh.frequ = -1;
    // A bit set, so it starts at 0: the -1 used above would read as every switch on.
    fresh.indepenes = 0;
    eventlist.push_back(fresh);
    return eventlist.back();
}

// Creates the picture when the number is new, so the reference lasts only until imgs next grows or
// loses an entry. Records read from a file may have an empty ii, hence the check before ii[0].
ArchiveModel::ImgModel& ArchiveModel::GetImg(int number) {
    for (auto& img : imgs) {
        if (!img.ii.empty() && img.ii[0] == number) return img;
    }
    ImgModel fresh;
    fresh.ii = std::vector<int>(7, 0);
    fresh.ii[0] = number;
    imgs.push_back(std::move(fresh));
    return imgs.back();
}

void ArchiveModel::SetImg(int number, int x, int y, int scaleX, int scaleY, int rotation,
                          int anchor, const std::string& picture) {
    ImgModel& img = GetImg(number);
    // A record read from a file can hold fewer than seven numbers, and the writes below reach
    // index 6.
    if (img.ii.size() < 7) img.ii.resize(7, 0);
    img.ii[1] = x;
    img.ii[2] = y;
    img.ii[3] = scaleX;
    img.ii[4] = scaleY;
    img.ii[5] = rotation;
    img.ii[6] = anchor;
    // An empty name keeps the picture already set, so a call can change the placement alone.
    if (!picture.empty()) img.path = picture;
}

void ArchiveModel::RemoveImg(int number) {
    auto it = std::find_if(imgs.begin(), imgs.end(), [number](const ImgModel& img) {
        return !img.ii.empty() && img.ii[0] == number;
    });
    if (it != imgs.end()) imgs.erase(it);
}

// Numbers 3, 3 and 250 leave the first 3 and return 2. The range test must come before the lookup,
// since the number indexes seen; seen is captured by reference so that copies of the predicate
// share it.
std::size_t ArchiveModel::DropUnusablePictures() {
    std::array<bool, kMaxPicture + 1> seen{};
    const std::size_t before = imgs.size();
    std::erase_if(imgs, [&seen](const ImgModel& img) {
        if (img.ii.empty() || !IsPictureNumber(img.ii[0])) return true;
        bool& taken = seen[static_cast<std::size_t>(img.ii[0])];
        if (taken) return true;
        taken = true;
        return false;
    });
    return before - imgs.size();
}

std::vector<GoodsSaveInfo>* ArchiveModel::ListOf(int type) {
    switch (type) {
        case 0:
            return &items;
        case 1:
            return &weapons;
        case 2:
            return &armors;
        default:
            return nullptr;
    }
}

// Appends without looking for the id; AddCheck searches first, which keeps one entry per id.
GoodsSaveInfo& ArchiveModel::AddSave(std::vector<GoodsSaveInfo>& list, int id) {
    list.push_back(GoodsSaveInfo{id, 0});
    return list.back();
}

GoodsSaveInfo* ArchiveModel::GetSave(std::vector<GoodsSaveInfo>& list, int id) {
    for (auto& entry : list) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

GoodsSaveInfo* ArchiveModel::GetSave(int type, int id) {
    auto* list = ListOf(type);
    return list ? GetSave(*list, id) : nullptr;
}

void ArchiveModel::RemoveSave(std::vector<GoodsSaveInfo>& list, int id) {
    auto it =
        std::find_if(list.begin(), list.end(), [id](const GoodsSaveInfo& e) { return e.id == id; });
    if (it != list.end()) list.erase(it);
}

void ArchiveModel::RemoveSave(int type, int id) {
    if (auto* list = ListOf(type)) RemoveSave(*list, id);
}

GoodsSaveInfo* ArchiveModel::AddCheck(int type, int id, int count) {
    auto* list = ListOf(type);
    if (!list) return nullptr;
    GoodsSaveInfo* entry = GetSave(*list, id);
    if (!entry) entry = &AddSave(*list, id);
    // 990 + 10 reaches 1000 and becomes 999. A negative count lowers the entry but does not remove
    // it, and the lower bound is the smallest int.
    const long long sum = static_cast<long long>(entry->count) + count;
    entry->count =
        sum >= 1000 ? kCountMax : static_cast<int>(std::max<long long>(sum, -2147483647LL - 1));
    return entry;
}

void ArchiveModel::Sub(int type, int id, int count) {
    auto* list = ListOf(type);
    if (!list) return;
    GoodsSaveInfo* entry = GetSave(*list, id);
    if (!entry) return;
    // 5 - 3 leaves 2, while 5 - 5 erases the entry, after which the pointer is dead. The upper
    // bound matters only for a negative count, which raises the entry.
    const long long rest = static_cast<long long>(entry->count) - count;
    if (rest <= 0) {
        RemoveSave(*list, id);
    } else {
        entry->count = static_cast<int>(std::min<long long>(rest, 2147483647LL));
    }
}

GoodsSaveInfo* ArchiveModel::GetSaveItemAt(int type, int position) {
    auto* list = ListOf(type);
    return list ? CheckedAt(*list, position) : nullptr;
}

void SaveDataServer::InitData(const std::any& data) {
    path = PathOf(data).value_or("");
    // Starts from default labels, so nothing of an earlier path remains when the file is missing
    // or rejected.
    model = SaveListModel{};
    if (IsFile(path)) {
        auto read = ReadSaveFile<SaveListModel>(path);
        // Needs at least six labels, one for each slot; a shorter list leaves the defaults.
        if (read && read->timelist.size() > 5) model = std::move(*read);
    } else if (!path.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    }
}

Status SaveDataServer::SaveData() {
    return DataManager::SaveData(path, model);
}

void ArchiveDataServer::InitData(const std::any& data) {
    path = PathOf(data).value_or("");
    auto read = ReadSaveFile<ArchiveModel>(path);
    if (read) {
        Data = std::make_shared<ArchiveModel>(std::move(*read));
        if (const std::size_t dropped = Data->DropUnusablePictures())
            DataHooks::Log("save " + path + ": " + std::to_string(dropped) +
                           " pictures outside 0-" + std::to_string(ArchiveModel::kMaxPicture) +
                           " or repeated were dropped");
    } else {
        Data = std::make_shared<ArchiveModel>();
        // Only a new game takes this install's id; a loaded one keeps the id in its file.
        Data->deviceid = ArchiveModel::DeviceId();
    }
    auto system = DataManager::Get<SystemDataServer>();
    if (system && system->Data) {
        // The lists only grow: with 15 switches in the project, a save holding 10 gains five zeros
        // and one holding 20 keeps them all. A new game gets its full size here too.
        if (Data->switches.size() < system->Data->Switches.size())
            Data->switches.resize(system->Data->Switches.size(), 0);
        if (Data->variables.size() < system->Data->Variables.size()) {
            Data->variables.resize(system->Data->Variables.size(), 0);
        }
    }
}

Status ArchiveDataServer::SaveData() {
    return SaveData(path);
}

Status ArchiveDataServer::SaveData(const std::string& otherPath) {
    // With no record loaded nothing is written, and the result counts as success.
    if (!Data) return {};
    return DataManager::SaveData(otherPath, *Data);
}

// Slot 2 gives "save21".
std::string ArchiveDataServer::SlotPath(int slot) {
    return Config::SaveLibFolder() + "save" + std::to_string(slot) + "1";
}
