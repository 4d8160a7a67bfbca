#pragma once
// The persistent key/value store of the program (ints, floats and texts), one
// JSON file in the application data folder. Every change is written at once,
// whole and atomically; a failed write is returned and the file on disk stays
// as it was. Main thread only.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Status.h"

namespace engine {

class Preferences {
  public:
    static constexpr const char* kFileName = "preferences.json";

    // Reads the store. A missing file is an empty store; a damaged one is moved
    // aside (".damaged") so nothing is lost, and the store starts empty.
    explicit Preferences(std::filesystem::path file);

    // A value of another type than asked for counts as missing.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;  // ints read as floats
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    bool HasKey(std::string_view key) const;

    Status SetInt(std::string_view key, int value);
    Status SetFloat(std::string_view key, float value);
    Status SetString(std::string_view key, std::string_view value);
    Status DeleteKey(std::string_view key);
    Status DeleteAll();

    // Reads the file again, dropping what is in memory.
    void Reload();
    const std::filesystem::path& File() const { return file_; }
    // How the last read went (a damaged file is reported here).
    const Status& LoadStatus() const { return loadStatus_; }

  private:
    Status Write();
    Status Change(std::string_view key, nlohmann::json value);

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    Status loadStatus_;
};

// The random identifier of this installation (32 lower-case hexadecimal digits),
// made on first use and kept in the preferences.
std::string DeviceId(Preferences& prefs);

}  // namespace engine
