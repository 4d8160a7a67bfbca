#pragma once
// Takes the web base address, the packed-data password and header from the
// settings file into Config; a key the file lacks keeps Config's default, so
// the defaults stay defined in one place. Values are never logged.
//
// Keys: "RootURL"; "hard" (the archive password, any non-empty text); "head"
// (the four header bytes as 8 hexadecimal digits, beginning with the zip
// signature's "504B").
//
// Limits against hostile archives and downloads, whole numbers (a value that
// is not one, or out of range, keeps the default with a warning):
//   "zipEntryMaxMiB"   one extracted file           "zipRatioMax"      expansion bound
//   "zipRatioFromMiB"  where the ratio bound starts "zipKeepFreeMiB"   disk left free
//   "zipDepthMax"      folder levels of a name      "packedDataMaxMiB" packed data in memory
//   "<use>DownloadSeconds", "<use>DownloadMinBytesPerSecond" with <use> one of
//   image, sound, update, toolPackage, answer: a request's total time-out and
//   minimum average rate.
#include <string>

#include "data/Config.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"

// Config's stored preferences ("notice", "Backup") kept in the engine's
// preference file. A failed write is logged by the store and the value in
// memory stays as it was.
class EnginePreferences : public PreferenceStore {
  public:
    explicit EnginePreferences(engine::Preferences& store) : store_(store) {}
    bool HasKey(const std::string& key) const override { return store_.HasKey(key); }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return store_.GetString(key, fallback);
    }
    int GetInt(const std::string& key, int fallback) const override {
        return store_.GetInt(key, fallback);
    }
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;

  private:
    engine::Preferences& store_;
};

class ConfigSettings {
  public:
    static constexpr const char* kRootURL = "RootURL";
    static constexpr const char* kHard = "hard";
    static constexpr const char* kHead = "head";

    // Main thread, before any data is read or packed, and before any zip job
    // or download starts.
    static void Apply(const engine::Settings& settings);
    // The archive and download limits alone (Apply includes them).
    static void ApplyLimits(const engine::Settings& settings);

    // The platform values from the engine: its application data folder, its
    // root folder (the setting, $VELLOMAR_ROOT or $HOME/Vellomar/), the
    // product's name and version.
    static Config::Platform DesktopPlatform();

    // Platform, stored preferences and settings at once, at start-up. The
    // preference store must outlive every use of Config.
    static void Install(engine::Preferences& preferences, const engine::Settings& settings);
};
