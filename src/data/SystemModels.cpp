/*
 * Reads, completes and writes a project's system settings and its data version. InitData must run
 * before SaveData, because it sets the path and the record that SaveData writes. Settings pass
 * through StoreFile::Read and then CheckData, while the version is read directly, so that an
 * unreadable version file is only logged.
 */
#include "data/SystemModels.h"

#include <filesystem>

#include "data/Config.h"
#include "data/DataClock.h"
#include "data/DataHooks.h"
#include "data/EventConst.h"
#include "data/JsonReader.h"
#include "data/StoreFile.h"

Text SystemModel::DefaultGameName() {
    std::string project = Config::ProjectPath;
    if (project.empty()) return std::nullopt;
    const std::string root = Config::RootPath();
    // An empty root would match at every search without erasing anything, and the loop would not
    // end.
    if (!root.empty()) {
        // Erases each occurrence of the root. The search resumes at the same index because the
        // rest of the text has moved up to it.
        for (std::size_t at = project.find(root); at != std::string::npos;
             at = project.find(root, at)) {
            project.erase(at, root.size());
        }
    }
    return project;
}

bool SystemModel::MenuSwitch(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= menuSwitch.size()) return false;
    return menuSwitch[static_cast<std::size_t>(n)];
}

void SystemModel::CheckData() {
    // The terms default to the system page's rows from 12 on.
    for (std::size_t k = nlist.size(); k < kTermCount; ++k) {
        const auto& names = EventConst::systemname;
        nlist.push_back(k + 12 < names.size() ? names[k + 12] : std::string());
    }
    // A short list is replaced whole, not padded, so its stored values give way to the defaults.
    if (menuSwitch.size() <= 6) menuSwitch = {true, true, true, true, true, false, true};
    if (btnsc.size() <= 1) btnsc = {ButtonBind(), ButtonBind()};
    while (aiList.size() < kFileCount) aiList.emplace_back();
    if (role.size() <= 4) role = std::vector<int>(5, -1);
    if (!vn || vn->empty()) vn = DataClock::NowLocal("yy.MM.ddHHmm");
    if (!packageName || packageName->empty())
        packageName = "com.vellomar.p" + DataClock::NowLocal("MMddHHmmss");
}

void SystemDataServer::InitData(const std::any& data) {
    path = PathOf(data).value_or("");
    auto read = StoreFile::Read<SystemModel>(
        path, [](std::string_view text) { return ReadJson<SystemModel>(text); });
    Data = std::make_shared<SystemModel>(read ? std::move(*read) : SystemModel());
    // A fresh record has empty lists, so this step is needed after a failed read too.
    Data->CheckData();
}

Status SystemDataServer::SaveData() {
    if (!Data) return {};
    return DataManager::SaveData(path, *Data);
}

void VersionDataServer::InitData(const std::any& data) {
    path = PathOf(data).value_or("");
    model = VersionModel{};
    std::error_code ec;
    // In a game the read is tried even when the path is not on disk.
    if (!path.empty() && (std::filesystem::exists(path, ec) || Config::isGame)) {
        if (auto text = DataManager::ReadAllText(path)) {
            auto read = ReadJson<VersionModel>(*text);
            if (read && read->version && !read->version->empty()) {
                model = std::move(*read);
            } else if (!read) {
                DataHooks::Log("unreadable version file " + path + ": " + read.error());
            }
        }
    }
    if (!model.version || model.version->empty()) model.version = kMissingVersion;
}

Status VersionDataServer::SaveData() {
    model.version = Config::DataVersion;
    return DataManager::SaveData(path, model);
}

Status VersionDataServer::PutVersion() {
    return PutVersion(Config::ProjectPath);
}

Status VersionDataServer::PutVersion(const std::string& folder) {
    // A separate record is written, so a loaded server's model stays as it is.
    VersionModel fresh;
    fresh.version = Config::DataVersion;
    return DataManager::SaveData(Config::DataLibFolderOf(folder) + "version.json", fresh);
}
