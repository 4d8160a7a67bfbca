#include "engine/Settings.h"

#include <limits>

#include "engine/AtomicFile.h"
#include "engine/Log.h"

namespace engine {

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    Reload();
}

void Settings::Reload() {
    values_ = nlohmann::json::object();
    loadStatus_ = Status::Ok();
    damaged_ = false;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    auto text = AtomicFile::Read(file_);
    nlohmann::json parsed;
    if (text) parsed = nlohmann::json::parse(*text, nullptr, false);
    if (text && parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    // Only the path: the parser's message could quote a secret.
    damaged_ = true;
    loadStatus_ = Status::Fail("the settings file " + file_.string() +
                               " is not a JSON object; defaults are used");
    Log::Warn(loadStatus_.message());
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::string(fallback);
    return it->get<std::string>();
}

int Settings::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return fallback;
    auto v = it->get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

bool Settings::Has(std::string_view key) const {
    return values_.contains(key);
}

Status Settings::Change(std::string_view key, nlohmann::json value) {
    // Writing over a damaged file would lose whatever a person put in it.
    if (damaged_)
        return Status::Fail("the settings file " + file_.string() +
                            " is damaged; mend or remove it first");
    std::string k(key);
    nlohmann::json before = values_;
    values_[k] = std::move(value);
    std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    Status s = AtomicFile::Write(file_, text, 0600);
    if (!s.ok()) {
        values_ = std::move(before);
        Log::Warn("settings not saved: " + s.message());
    }
    return s;
}

Status Settings::SetString(std::string_view key, std::string_view value) {
    return Change(key, std::string(value));
}

Status Settings::SetInt(std::string_view key, int value) {
    return Change(key, value);
}

}  // namespace engine
