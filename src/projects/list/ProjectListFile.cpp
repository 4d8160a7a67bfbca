/*
 * Loads, saves and credits the stored project list. Load picks one list file by its existence,
 * hands the decoded text to Parse and drops the entries without a folder. It also reports whether
 * the current file was unreadable, and the caller must pass that flag on to Save, which uses it to
 * move the bad file aside before writing. ReadStatistics and Credit touch no list file, so the
 * caller has to save the credited entries itself.
 */
#include "projects/list/ProjectListFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "data/Base64Text.h"
#include "data/Config.h"
#include "data/DataManager.h"
#include "data/JsonReader.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// lstat counts a dangling link as existing too, so such a link in place of a list file still keeps
// Load from turning to an older one.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<ProjectListModel> ProjectListFile::Parse(const std::string& text) {
    // Blank text is a valid, empty list, while nullopt means the text could not be read. Load
    // marks the current file unreadable only for the latter.
    if (Trimmed(text).empty()) return ProjectListModel{};
    // A bare null, a list or a number is no list record.
    const auto tree = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off a syntax error gives a discarded value, which is no object
    // either, so this one test covers both cases.
    if (!tree.is_object()) return std::nullopt;
    auto read = ReadJson<ProjectListModel>(text);
    if (!read) return std::nullopt;
    return std::move(*read);
}

ProjectListFile::Loaded ProjectListFile::Load() {
    std::error_code ec;
    fs::create_directories(Config::sys(), ec);
    if (ec) engine::Log::Info("cannot make " + Config::sys() + ": " + ec.message());

    Loaded loaded;
    std::optional<ProjectListModel> parsed;
    const std::string current = Config::New2ListPath();
    if (Exists(current)) {
        auto bytes = DataManager::ReadDiskBytes(current);
        parsed = bytes ? Parse(DataManager::DecodeText(std::move(*bytes))) : std::nullopt;
        if (!parsed) {
            engine::Log::Info("the project list " + current + " cannot be read; it is kept aside");
            loaded.currentUnreadable = true;
        }
    } else if (Exists(Config::NewPListPath())) {
        auto bytes = DataManager::ReadDiskBytes(Config::NewPListPath());
        if (bytes) parsed = Parse(DataManager::DecodeText(std::move(*bytes)));
    } else if (Exists(Config::ProjectListPath())) {
        auto bytes = DataManager::ReadDiskBytes(Config::ProjectListPath());
        std::string text;
        if (bytes)
            if (auto decoded = Base64Text::Decode(Trimmed(*bytes)))
                text.assign(decoded->begin(), decoded->end());
        // Missing bytes or bad Base64 leave the text blank, which Parse turns into an empty list.
        parsed = Parse(text);
    }
    if (parsed) loaded.model = std::move(*parsed);
    auto& list = loaded.model.list;
    // Going from the back keeps the indexes still to be visited valid after an erase: of three
    // entries i takes 2, 1, 0, and erasing 1 does not move 0.
    for (std::size_t i = list.size(); i-- > 0;)
        if (!IsFolder(list[i].Path)) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return loaded;
}

Status ProjectListFile::Save(const ProjectListModel& model, bool& currentUnreadable) {
    const std::string current = Config::New2ListPath();
    if (currentUnreadable && Exists(current)) {
        std::string aside = current + kAsideSuffix;
        // rename replaces an existing target, so names already taken are skipped to keep files set
        // aside earlier.
        for (int n = 1; Exists(aside); ++n) aside = current + kAsideSuffix + std::to_string(n);
        if (std::rename(current.c_str(), aside.c_str()) != 0) {
            engine::Log::Warn("the unreadable project list " + current +
                              " cannot be moved aside; the list is not saved");
            return Failure{"cannot move " + current + " aside"};
        }
        engine::Log::Info("the unreadable project list was moved to " + aside);
    }
    // A failed rename has returned before this point with the flag still set, so the next save
    // tries again. Once cleared, later saves replace the file without setting it aside.
    currentUnreadable = false;
    return DataManager::SaveData(current, model);
}

std::optional<StatisticsModel> ProjectListFile::ReadStatistics() {
    const std::string path = Config::StatisticsPath();
    auto bytes = DataManager::ReadDiskBytes(path);
    if (!bytes) return std::nullopt;
    const std::string text = DataManager::DecodeText(std::move(*bytes));
    const auto tree = nlohmann::json::parse(text, nullptr, false);
    if (!tree.is_object()) return std::nullopt;
    auto read = ReadJson<StatisticsModel>(text);
    if (!read) return std::nullopt;
    return std::move(*read);
}

bool ProjectListFile::Credit(std::vector<std::shared_ptr<ProjectListItemModel>>& entries,
                             const StatisticsModel& stats) {
    if (stats.timer <= 0) return false;
    bool changed = false;
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    for (auto& entry : entries) {
        if (!entry || entry->Name != stats.name) continue;
        // Added in 64 bits because the 32-bit sum could overflow: 2147483600 + 100 gives
        // 2147483700, which is stored as 2147483647.
        const long long sum = static_cast<long long>(entry->Timer) + stats.timer;
        entry->Timer = static_cast<std::int32_t>(sum > kMax ? kMax : sum);
        changed = true;
    }
    return changed;
}
