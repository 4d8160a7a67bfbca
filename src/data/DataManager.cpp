/*
 * Reads project data as text or bytes and writes it back to disk. Config::isGame picks the source:
 * package assets in game mode, or a content map if one was set and text is asked for, and disk
 * files otherwise. Text passes through DecodeText on its way from disk or package, while content
 * map entries are returned as they are. Missing data comes back as none, and write failures as a
 * logged Failure.
 */
#include "data/DataManager.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/AtomicWrite.h"
#include "data/Config.h"
#include "data/DataHooks.h"
#include "data/EventConst.h"
#include "data/Utf.h"

namespace {

// No value means texts are read from the package; an empty map is a set content in which every
// path is missing.
std::optional<std::map<std::string, std::string>>& Content() {
    static std::optional<std::map<std::string, std::string>> content;
    return content;
}

std::string FromUtf16(const std::string& bytes, std::size_t start, bool bigEndian) {
    return Utf::Utf16ToUtf8(Utf::Utf16Units(std::string_view(bytes).substr(start), bigEndian));
}

std::string FromUtf32(const std::string& bytes, std::size_t start, bool bigEndian) {
    std::string out;
    // Takes whole groups of four bytes, so one to three bytes left at the end are dropped.
    for (std::size_t i = start; i + 3 < bytes.size(); i += 4) {
        std::uint32_t b[4];
        // Through unsigned char, because a signed char of 0x80 or more would widen to a negative
        // number and fill the upper bits.
        for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(bytes[i + k]);
        std::uint32_t cp = bigEndian ? (b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3])
                                     : (b[3] << 24 | b[2] << 16 | b[1] << 8 | b[0]);
        // Values above the Unicode range and lone surrogates have no valid UTF-8 form, so each
        // becomes U+FFFD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        Utf::AppendUtf8(out, cp);
    }
    return out;
}

bool StartsWith(const std::string& s, const char* prefix, std::size_t n) {
    return s.size() >= n && std::memcmp(s.data(), prefix, n) == 0;
}

// The asset reader wants paths without a leading slash. A full package location loses everything
// up to the marker; other paths lose at most one slash.
std::string AssetPathFromDataPath(const std::string& path) {
    if (auto asset = Config::AssetPathOf(path)) return *asset;
    return !path.empty() && path.front() == '/' ? path.substr(1) : path;
}

Status Fail(const std::string& path, const std::string& why) {
    std::string message = "could not write " + path + ": " + why;
    DataHooks::Log(message);
    DataHooks::Toast(EventConst::SaveFail);
    return Failure{message};
}

}  // namespace

// any_cast matches the exact type and gives null for others, so only std::string and const char*
// are recognised. A null const char* gives none too.
std::optional<std::string> IData::PathOf(const std::any& data) {
    if (auto* s = std::any_cast<std::string>(&data)) return *s;
    if (auto* c = std::any_cast<const char*>(&data)) {
        if (*c) return std::string(*c);
    }
    return std::nullopt;
}

std::unordered_map<std::type_index, std::shared_ptr<IData>>& DataManager::Registry() {
    static std::unordered_map<std::type_index, std::shared_ptr<IData>> datalist;
    return datalist;
}

// Drops the registry's share of each object; one that is still held elsewhere lives on.
void DataManager::Reset() {
    Registry().clear();
    Content().reset();
}

// Picks the encoding by the byte order mark and removes the mark; without one the bytes pass
// unchanged. The four-byte marks come before the two-byte ones because FF FE 00 00 also starts
// with FF FE and would be taken for UTF-16. Lengths are given explicitly since the marks contain
// zero bytes.
std::string DataManager::DecodeText(std::string bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return bytes.substr(3);
    if (StartsWith(bytes, "\xFF\xFE\x00\x00", 4)) return FromUtf32(bytes, 4, false);
    if (StartsWith(bytes, "\x00\x00\xFE\xFF", 4)) return FromUtf32(bytes, 4, true);
    if (StartsWith(bytes, "\xFF\xFE", 2)) return FromUtf16(bytes, 2, false);
    if (StartsWith(bytes, "\xFE\xFF", 2)) return FromUtf16(bytes, 2, true);
    return bytes;
}

std::optional<std::string> DataManager::ReadAllText(const std::string& path) {
    if (Config::isGame) {
        // Once a content map is set, a path it lacks is missing; the package is not asked as well.
        if (auto& content = Content()) {
            auto it = content->find(path);
            if (it == content->end()) return std::nullopt;
            return it->second;
        }
        return ReadAssetsText(path);
    }
    auto bytes = ReadDiskBytes(path);
    if (!bytes) return std::nullopt;
    return DecodeText(std::move(*bytes));
}

// Does not consult the content map, even in game mode, and does not decode. Only a failed disk
// read is logged here.
std::optional<std::string> DataManager::ReadAllBytes(const std::string& path) {
    if (Config::isGame) return ReadAssetsByte(path);
    auto bytes = ReadDiskBytes(path);
    if (!bytes) DataHooks::Log("can not read" + path);
    return bytes;
}

std::optional<std::string> DataManager::ReadDiskBytes(const std::string& path) {
    // Runs before the file is looked at, so the checks below see the folder after the sweep.
    AtomicWrite::SweepFolderOf(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Tests bad() and not fail(), so an empty file yields an empty string instead of none.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> DataManager::ReadAssetsByte(const std::string& path) {
    auto bytes = DataHooks::ReadAsset(AssetPathFromDataPath(path));
    // An asset of zero bytes counts as missing, unlike an empty file on disk.
    if (!bytes || bytes->empty()) return std::nullopt;
    return bytes;
}

std::optional<std::string> DataManager::ReadAssetsText(const std::string& path) {
    auto bytes = ReadAssetsByte(path);
    if (!bytes) return std::nullopt;
    return DecodeText(std::move(*bytes));
}

// Logs and returns the failure but shows no toast, unlike Fail.
Status DataManager::NoRecord(const std::string& path) {
    std::string message = "no record to write to " + path;
    DataHooks::Log(message);
    return Failure{message};
}

Status DataManager::WriteFile(const std::string& path, const std::string& text) {
    if (path.empty()) return Fail(path, "no file name");
    // Leaving a screen saves every store it touched; a file that already holds
    // the text keeps its time and is not rewritten for nothing. The size is
    // asked first, so a changed file costs no read.
    std::error_code ec;
    // The comparison uses raw bytes, so a file with the same text behind a byte order mark differs
    // and is rewritten. If the size cannot be read, ec is set and the write goes ahead.
    if (std::filesystem::is_regular_file(path, ec) &&
        std::filesystem::file_size(path, ec) == text.size() && !ec &&
        ReadDiskBytes(path) == text)
        return {};
    // The engine's writer, shared: flushed, renamed and the folder flushed.
    const std::string error = AtomicWrite::Write(path, text);
    if (!error.empty()) return Fail(path, error);
    return {};
}

// Replaces the whole map rather than merging. Only ReadAllText uses it, and only in game mode.
void DataManager::SetContent(std::map<std::string, std::string> content) {
    Content() = std::move(content);
}

bool DataManager::HasContent() {
    return Content().has_value();
}
