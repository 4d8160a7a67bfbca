#pragma once
// The reading pattern every data store shares: the file's text through
// DataManager::ReadAllText; no text means no file (defaults, no message); a
// text that cannot be parsed is copied aside next to the file before anything
// can write over it, logged and shown as the toast "数据文件损坏", and the
// store goes on with its defaults.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/DataManager.h"
#include "data/Result.h"

class StoreFile {
  public:
    static constexpr const char* kDamagedToast = "数据文件损坏";

    // The record parsed from the file at path, or none (missing or damaged).
    template <class T, class Parse>
    static std::optional<T> Read(const std::string& path, Parse&& parse) {
        auto text = DataManager::ReadAllText(path);
        if (!text) return std::nullopt;
        Result<T> parsed = parse(std::string_view(*text));
        if (!parsed) {
            ReportDamaged(path, parsed.error());
            return std::nullopt;
        }
        return std::move(*parsed);
    }

    // Copies a damaged file aside as path + ".damaged-" + local time (a counter
    // added when that name is taken), logs why, and shows the damaged toast.
    static void ReportDamaged(const std::string& path, const std::string& why);
    // The copy alone; the copy's path, or none when the file is not on disk
    // (a published game's data) or could not be copied.
    static std::optional<std::string> KeepAside(const std::string& path);
};
