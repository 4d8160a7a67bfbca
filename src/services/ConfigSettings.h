#pragma once
// Takes the web base address, the packed-data password and header from the
// settings file into Config; a key the file lacks keeps Config's default, so
// the defaults stay defined in one place. Values are never logged.
//
// Keys: "RootURL"; "hard" (the archive password, any non-empty text); "head"
// (the four header bytes as 8 hexadecimal digits, beginning with the zip
// signature's "504B").
#include "engine/Settings.h"

class ConfigSettings {
  public:
    static constexpr const char* kRootURL = "RootURL";
    static constexpr const char* kHard = "hard";
    static constexpr const char* kHead = "head";

    // Main thread, before any data is read or packed.
    static void Apply(const engine::Settings& settings);
};
