#include "engine/Preferences.h"

#include <random>

#include "engine/JsonObjectFile.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr const char* kDeviceIdKey = "DeviceId";
}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    Reload();
}

void Preferences::Reload() {
    values_ = nlohmann::json::object();
    loadStatus_ = Status::Ok();
    if (JsonObjectFile::Read(file_, values_) != JsonObjectFile::ReadResult::Damaged) return;
    // Keep the damaged file for a person to look at; the next write would replace it.
    std::filesystem::path aside = file_;
    aside += ".damaged";
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    loadStatus_ = Status::Fail("the preferences file " + file_.string() +
                               " could not be read; it was moved to " + aside.string());
    Log::Warn(loadStatus_.message());
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    return JsonObjectFile::GetInt(values_, key, fallback);
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

std::string Preferences::GetString(std::string_view key, std::string fallback) const {
    return JsonObjectFile::GetString(values_, key, fallback);
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.contains(key);
}

Status Preferences::Change(std::string_view key, nlohmann::json value) {
    std::string k(key);
    bool had = values_.contains(k);
    nlohmann::json old = had ? values_[k] : nlohmann::json();
    values_[k] = std::move(value);
    Status s = Write();
    // What is in memory keeps matching what is on disk.
    if (!s.ok()) {
        if (had)
            values_[k] = std::move(old);
        else
            values_.erase(k);
    }
    return s;
}

Status Preferences::SetInt(std::string_view key, int value) {
    return Change(key, value);
}

Status Preferences::SetFloat(std::string_view key, float value) {
    // Stored as a float even when whole, so it reads back with its type.
    return Change(key, nlohmann::json(static_cast<double>(value)));
}

Status Preferences::SetString(std::string_view key, std::string_view value) {
    return Change(key, std::string(value));
}

Status Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return Status::Ok();
    nlohmann::json old = *it;
    values_.erase(it);
    Status s = Write();
    if (!s.ok()) values_[std::string(key)] = std::move(old);
    return s;
}

Status Preferences::DeleteAll() {
    nlohmann::json old = std::move(values_);
    values_ = nlohmann::json::object();
    Status s = Write();
    if (!s.ok()) values_ = std::move(old);
    return s;
}

Status Preferences::Write() {
    Status s = JsonObjectFile::Write(file_, values_, 0644);
    if (!s.ok()) Log::Warn("preferences not saved: " + s.message());
    return s;
}

std::string DeviceId(Preferences& prefs) {
    std::string id = prefs.GetString(kDeviceIdKey);
    auto valid = [](const std::string& s) {
        return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    if (valid(id)) return id;
    // The system's entropy, not the game's seeded generator: installs must differ.
    std::random_device device;
    static const char* const kHex = "0123456789abcdef";
    id.clear();
    for (int i = 0; i < 4; ++i) {  // 4 x 32 random bits
        unsigned v = device();
        for (int j = 0; j < 4; ++j) {
            id += kHex[(v >> (j * 8)) & 0xf];
            id += kHex[(v >> (j * 8 + 4)) & 0xf];
        }
    }
    // Even unsaved, the id serves this run; it is made again next run.
    (void)prefs.SetString(kDeviceIdKey, id);
    return id;
}

}  // namespace engine
