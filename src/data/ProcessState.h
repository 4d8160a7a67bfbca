#pragma once
// The process-wide state that decides where files are read from and how the
// program runs: editor or game, the open project and map, what the platform
// tells, the settings file's values and the stored preferences.
#include <array>
#include <string>

#include "core/Geometry.h"
#include "data/PreferenceStore.h"

class ConfigState {
  public:
    static inline bool isGame = true;
    static inline bool isDebug = false;
    static inline bool isLand = false;
    static inline std::string ProjectPath;
    static inline std::string MapPath;
    static inline core::Color Camerabg{0, 0, 0, 0};

    // What the platform tells: the application's private data folder (no
    // trailing "/"), the package-asset base (every location built from it holds
    // "!/assets/"), the root folder on shared storage, the product name and version.
    struct Platform {
        std::string appDataFolder;
        std::string assetBase;
        std::string rootPath;
        std::string productName = "Vellomar";
        std::string version = "0.1.0";
    };
    static void SetPlatform(Platform platform);
    static const Platform& GetPlatform();
    // The desktop defaults: $XDG_DATA_HOME/vellomar, $VELLOMAR_ROOT or $HOME/Vellomar/.
    static Platform DesktopPlatform();

    // Settings whose values live in the settings file; these are the defaults.
    // Never logged.
    struct Settings {
        std::string RootURL = "https://vellomar.invalid";
        std::string hard = "Vm7kQ2pX9z";
        std::array<unsigned char, 4> head = {0x50, 0x4B, 0x56, 0x4D};
    };
    static void SetSettings(Settings settings);
    static const Settings& GetSettings();
    static std::string RootURL();
    static std::string hard();
    static std::array<unsigned char, 4> head();

    static void SetPreferences(PreferenceStore* store);  // observed, not owned
    static PreferenceStore& Preferences();
    static std::string Notice();
    static void SetNotice(const std::string& value);
    static int Backup();
    static void SetBackup(int value);

    static std::string AppName();
    static std::string Version();

    // Puts the process-wide state, platform, settings and preferences back as
    // at start; tests call it between cases.
    static void Reset();
};
