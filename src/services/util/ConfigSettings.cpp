/*
 * Carries start-up values from the engine and the settings file into Config, the zip limits and
 * the download options. Install sets the platform, then the preference store, then applies the
 * settings. Each apply starts from defaults and overwrites only what the file sets validly, so
 * applying again also drops earlier overrides. The targets are process-wide, which is why this has
 * to run before they are used.
 */
#include "services/util/ConfigSettings.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "data/Config.h"
#include "engine/AppServices.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "services/web/DownloadManager.h"
#include "services/zip/ZipArchive.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::array<unsigned char, 4>> ParseHead(const std::string& text) {
    if (text.size() != 8) return std::nullopt;
    std::array<unsigned char, 4> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Two digits make one byte, high half first: "50" becomes 5 << 4 | 0 = 0x50.
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    // The reader restores only bytes 2 and 3 of the zip signature.
    if (bytes[0] != 0x50 || bytes[1] != 0x4B) return std::nullopt;
    return bytes;
}

// A whole number from the settings within [least, most], or nothing (with a
// warning naming the key, never the value) when the key is set to anything else.
std::optional<std::int64_t> Whole(const engine::Settings& settings, const std::string& key,
                                  std::int64_t least, std::int64_t most) {
    if (!settings.Has(key)) return std::nullopt;
    // INT_MIN serves as the fallback and so marks a value that could not be read as an int; no
    // allowed range may include it.
    constexpr int kNone = INT_MIN;
    const int value = settings.GetInt(key, kNone);
    if (value == kNone || value < least || value > most) {
        engine::Log::Warn("the setting \"" + key + "\" is not a whole number from " +
                          std::to_string(least) + " to " + std::to_string(most) +
                          "; the default is used");
        return std::nullopt;
    }
    return value;
}

void SetMiB(const engine::Settings& settings, const std::string& key, std::uint64_t& slot,
            std::int64_t least) {
    // Shifting by 20 turns MiB into bytes, so 64 becomes 67108864. The upper bound of 1 << 20 MiB
    // is 2^40 bytes, which fits the 64-bit slot. Without a valid value the slot keeps its default.
    if (auto v = Whole(settings, key, least, 1 << 20)) slot = static_cast<std::uint64_t>(*v) << 20;
}

}  // namespace

void ConfigSettings::ApplyLimits(const engine::Settings& settings) {
    ZipLimits zip;
    SetMiB(settings, "zipEntryMaxMiB", zip.maxEntrySize, 1);
    SetMiB(settings, "zipRatioFromMiB", zip.ratioFloor, 1);
    // The least value is 0 here, unlike the other sizes, so the free-space reserve can be set to
    // nothing.
    SetMiB(settings, "zipKeepFreeMiB", zip.minFreeSpace, 0);
    SetMiB(settings, "packedDataMaxMiB", zip.maxPackedTotal, 1);
    if (auto v = Whole(settings, "zipRatioMax", 2, 100000)) zip.maxRatio = std::uint64_t(*v);
    if (auto v = Whole(settings, "zipDepthMax", 1, 1000)) zip.maxDepth = std::uint64_t(*v);
    // The limits are replaced as a whole once all keys are read, so no half-updated set is put in
    // place by this function.
    ZipLimits::Current() = zip;

    // The reset comes first so that a key no longer in the settings falls back to its default.
    DownloadManager::ResetRequestOptions();
    const std::pair<const char*, DownloadUse> uses[] = {{"image", DownloadUse::Image},
                                                        {"sound", DownloadUse::Sound},
                                                        {"update", DownloadUse::Update},
                                                        {"toolPackage", DownloadUse::ToolPackage},
                                                        {"answer", DownloadUse::Answer}};
    for (const auto& [name, use] : uses) {
        // This must stay a reference: the assignments below write straight into the options kept
        // for that use.
        auto& options = DownloadManager::RequestOptions(use);
        // The names are the key prefixes of the settings file: "image" gives
        // "imageDownloadSeconds".
        const std::string prefix = name;
        if (auto v = Whole(settings, prefix + "DownloadSeconds", 1, 86400))
            options.totalTimeoutMs = static_cast<long>(*v * 1000);
        if (auto v = Whole(settings, prefix + "DownloadMinBytesPerSecond", 0, 1 << 30))
            options.minAverageBytesPerSecond = static_cast<std::uint64_t>(*v);
    }
}

void ConfigSettings::Apply(const engine::Settings& settings) {
    // Starts from a default-constructed set, not from what Config holds now, so an absent or
    // rejected key means the default.
    Config::Settings values = Config::Settings{};
    values.RootURL = settings.GetString(kRootURL, values.RootURL);
    if (settings.Has(kHard)) {
        std::string hard = settings.GetString(kHard, "");
        // An empty text is refused with a warning rather than replacing the default; the warning
        // names the key and not the value.
        if (hard.empty()) {
            engine::Log::Warn("the setting \"hard\" is not a non-empty text; the default is used");
        } else {
            values.hard = std::move(hard);
        }
    }
    if (settings.Has(kHead)) {
        // "504B0304" gives the bytes 50 4B 03 04; a wrong length, another character or another
        // beginning leaves the default in place.
        if (auto head = ParseHead(settings.GetString(kHead, ""))) {
            values.head = *head;
        } else {
            engine::Log::Warn(
                "the setting \"head\" is not 8 hexadecimal digits beginning with 504B; the "
                "default is used");
        }
    }
    Config::SetSettings(std::move(values));
    ApplyLimits(settings);
}

void EnginePreferences::SetString(const std::string& key, const std::string& value) {
    // A failed write is only logged, with the key but not the value; the caller gets no sign of
    // it.
    if (engine::Status s = store_.SetString(key, value); !s.ok())
        engine::Log::Warn("preference " + key + " not saved: " + s.message());
}

void EnginePreferences::SetInt(const std::string& key, int value) {
    if (engine::Status s = store_.SetInt(key, value); !s.ok())
        engine::Log::Warn("preference " + key + " not saved: " + s.message());
}

Config::Platform ConfigSettings::DesktopPlatform() {
    Config::Platform p = Config::DesktopPlatform();  // keeps its package-asset base
    p.appDataFolder = engine::Paths::DataFolder().string();
    p.rootPath = engine::Paths::RootFolder().string();
    p.productName = engine::ProductName();
    p.version = engine::ProductVersion();
    return p;
}

// May be called again: the adapter is replaced and the settings are applied anew.
void ConfigSettings::Install(engine::Preferences& preferences, const engine::Settings& settings) {
    Config::SetPlatform(DesktopPlatform());
    static std::unique_ptr<EnginePreferences> adapter;
    auto next = std::make_unique<EnginePreferences>(preferences);
    // Config gets a raw pointer, so it is switched to the new adapter before the assignment below
    // destroys the old one. The static owner keeps the adapter alive after this function returns.
    Config::SetPreferences(next.get());
    adapter = std::move(next);
    Apply(settings);
}
