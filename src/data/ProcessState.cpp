/*
 * Keeps the platform, the settings and the preference store behind static accessors. The platform
 * is worked out from the environment on first use unless one was set before, while the settings
 * start from their defaults. Preference reads and writes go to the store that was set, or to an
 * in-memory one whose contents last no longer than the process. Reset undoes all of this.
 */
#include "data/ProcessState.h"

#include <cstdlib>
#include <map>
#include <optional>

namespace {

// Strings and integers live in separate maps, so one key can hold both, and reading it as the
// other type gives the fallback.
class MemoryPreferences : public PreferenceStore {
  public:
    bool HasKey(const std::string& key) const override {
        return strings_.count(key) || ints_.count(key);
    }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        auto it = strings_.find(key);
        return it == strings_.end() ? fallback : it->second;
    }
    int GetInt(const std::string& key, int fallback) const override {
        auto it = ints_.find(key);
        return it == ints_.end() ? fallback : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override {
        strings_[key] = value;
    }
    void SetInt(const std::string& key, int value) override { ints_[key] = value; }
    void Clear() {
        strings_.clear();
        ints_.clear();
    }

  private:
    std::map<std::string, std::string> strings_;
    std::map<std::string, int> ints_;
};

MemoryPreferences& MemoryStore() {
    static MemoryPreferences store;
    return store;
}

// Null selects the in-memory store. A store set here must outlive its use, or be replaced or
// cleared by Reset first.
PreferenceStore* g_preferences = nullptr;

std::optional<ConfigState::Platform>& PlatformSlot() {
    static std::optional<ConfigState::Platform> platform;
    return platform;
}

ConfigState::Settings& SettingsSlot() {
    static ConfigState::Settings settings;
    return settings;
}

}  // namespace

ConfigState::Platform ConfigState::DesktopPlatform() {
    Platform p;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // HOME may be unset, and a std::string must not be built from null. With an empty home the
    // default root becomes "/Vellomar/".
    std::string homeDir = home ? home : "";
    // An XDG folder must be absolute; a relative one is ignored, as the engine does.
    if (xdg && *xdg == '/') {
        p.appDataFolder = std::string(xdg) + "/vellomar";
    } else {
        p.appDataFolder = homeDir + "/.local/share/vellomar";
    }
    const char* root = std::getenv("VELLOMAR_ROOT");
    if (root && *root) {
        p.rootPath = root;
    } else {
        p.rootPath = homeDir + "/Vellomar/";
    }
    // Guarantees the trailing slash, so a VELLOMAR_ROOT of "/data/v" is kept as "/data/v/".
    if (p.rootPath.empty() || p.rootPath.back() != '/') p.rootPath += '/';
    // The desktop "installed package" is the program's install tree; the marker
    // keeps asset locations recognisable as on Android.
    p.assetBase = "/vellomar.pkg!/assets";
    return p;
}

void ConfigState::SetPlatform(Platform platform) {
    PlatformSlot() = std::move(platform);
}

const ConfigState::Platform& ConfigState::GetPlatform() {
    auto& slot = PlatformSlot();
    // The result is kept, so later changes to the environment go unnoticed until Reset empties the
    // slot. Reset also ends the life of the object returned here, so don't hold the reference
    // across it.
    if (!slot) slot = DesktopPlatform();
    return *slot;
}

void ConfigState::SetSettings(Settings settings) {
    SettingsSlot() = std::move(settings);
}

const ConfigState::Settings& ConfigState::GetSettings() {
    return SettingsSlot();
}

void ConfigState::SetPreferences(PreferenceStore* store) {
    g_preferences = store;
}

PreferenceStore& ConfigState::Preferences() {
    return g_preferences ? *g_preferences : static_cast<PreferenceStore&>(MemoryStore());
}

void ConfigState::Reset() {
    isGame = true;
    isDebug = false;
    isLand = false;
    ProjectPath.clear();
    MapPath.clear();
    Camerabg = {};
    PlatformSlot().reset();
    SettingsSlot() = Settings{};
    g_preferences = nullptr;
    // Only the in-memory values are wiped; a supplied store is merely detached above and keeps its
    // contents.
    MemoryStore().Clear();
}

std::string ConfigState::RootURL() {
    return GetSettings().RootURL;
}

std::string ConfigState::hard() {
    return GetSettings().hard;
}

std::array<unsigned char, 4> ConfigState::head() {
    return GetSettings().head;
}

std::string ConfigState::AppName() {
    return GetPlatform().productName;
}

std::string ConfigState::Version() {
    return GetPlatform().version;
}

std::string ConfigState::Notice() {
    return Preferences().GetString("notice", "0.0.0");
}

void ConfigState::SetNotice(const std::string& value) {
    Preferences().SetString("notice", value);
}

int ConfigState::Backup() {
    // The 1 applies only while nothing is stored; a stored 0 comes back as 0.
    return Preferences().GetInt("Backup", 1);
}

void ConfigState::SetBackup(int value) {
    Preferences().SetInt("Backup", value);
}
