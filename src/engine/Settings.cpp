/*
 * Keeps the settings as one JSON object in memory, filled by Reload, which the constructor calls.
 * Getters answer from that object alone; both setters go through Change, which writes the whole
 * object to the file every time.
 */
#include "engine/Settings.h"

#include "engine/JsonObjectFile.h"
#include "engine/Log.h"

namespace engine {

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    Reload();
}

// Status and flag are reset first, so a reload after the file was mended allows changes again.
void Settings::Reload() {
    values_ = nlohmann::json::object();
    loadStatus_ = Status::Ok();
    damaged_ = false;
    if (JsonObjectFile::Read(file_, values_) != JsonObjectFile::ReadResult::Damaged) return;
    // Only the path: the parser's message could quote a secret.
    damaged_ = true;
    loadStatus_ = Status::Fail("the settings file " + file_.string() +
                               " is not a JSON object; defaults are used");
    Log::Warn(loadStatus_.message());
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    return JsonObjectFile::GetString(values_, key, fallback);
}

int Settings::GetInt(std::string_view key, int fallback) const {
    return JsonObjectFile::GetInt(values_, key, fallback);
}

bool Settings::Has(std::string_view key) const {
    // A key stored with a JSON null counts as present.
    return values_.contains(key);
}

Status Settings::Change(std::string_view key, nlohmann::json value) {
    // Writing over a damaged file would lose whatever a person put in it.
    if (damaged_)
        return Status::Fail("the settings file " + file_.string() +
                            " is damaged; mend or remove it first");
    std::string k(key);
    // The copy restores memory when the write fails: if 80 becomes 81 and cannot be saved, GetInt
    // still gives 80.
    nlohmann::json before = values_;
    values_[k] = std::move(value);
    Status s = JsonObjectFile::Write(file_, values_, 0600);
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
