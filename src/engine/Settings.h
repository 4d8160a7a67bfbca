#pragma once
// The settings file for secrets and addresses (archive password, web base
// address, analytics key, signing key pair, ...): JSON in the application data
// folder, readable only by its owner. Callers give each key's default; a key
// missing from the file takes it. Values are never logged. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Status.h"

namespace engine {

class Settings {
  public:
    static constexpr const char* kFileName = "settings.json";

    // Reads the file; a missing file means every key takes its default, and a
    // damaged one is left alone (reported in LoadStatus, without its content).
    explicit Settings(std::filesystem::path file);

    std::string GetString(std::string_view key, std::string_view fallback) const;
    int GetInt(std::string_view key, int fallback) const;
    bool Has(std::string_view key) const;

    // Changes a setting and writes the file (owner-only permissions).
    Status SetString(std::string_view key, std::string_view value);
    Status SetInt(std::string_view key, int value);

    void Reload();
    const std::filesystem::path& File() const { return file_; }
    const Status& LoadStatus() const { return loadStatus_; }

  private:
    Status Change(std::string_view key, nlohmann::json value);

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    Status loadStatus_;
    bool damaged_ = false;
};

}  // namespace engine
