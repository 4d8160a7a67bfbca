/*
 * Sets the bytes of a damaged data file aside next to the original and reports it in the log and
 * as a toast. ReportDamaged calls KeepAside, which reads the file, asks SameCopy for an earlier
 * copy with equal bytes, and makes a new copy only when there is none. The original stays in
 * place.
 */
#include "data/StoreFile.h"

#include <filesystem>
#include <system_error>

#include "data/DataClock.h"
#include "data/DataHooks.h"

namespace {
// A copy of the same bytes kept earlier (the project opened again before the
// file was mended), so that each open does not add another.
std::optional<std::string> SameCopy(const std::string& path, const std::string& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // The cheap size check comes first, so only copies of equal length are read in full.
        if (name.rfind(prefix, 0) != 0 || entry.file_size(ec) != bytes.size()) continue;
        if (DataManager::ReadDiskBytes(entry.path().string()) == bytes)
            return entry.path().string();
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> StoreFile::KeepAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    auto bytes = DataManager::ReadDiskBytes(path);
    if (!bytes) return std::nullopt;
    if (auto kept = SameCopy(path, *bytes)) return kept;
    const std::string base = path + ".damaged-" + DataClock::NowLocal("yyyyMMdd-HHmmss");
    std::string target = base;
    // Different damage within the same second gets "-1", then "-2", up to "-999".
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = base + "-" + std::to_string(n);
    // With copy_options::none an existing target is an error, so an earlier copy is never
    // overwritten.
    if (!fs::copy_file(path, target, fs::copy_options::none, ec)) return std::nullopt;
    return target;
}

void StoreFile::ReportDamaged(const std::string& path, const std::string& why) {
    auto kept = KeepAside(path);
    DataHooks::Log("damaged data file " + path + ": " + why +
                   (kept ? " (kept as " + *kept + ")" : std::string(" (not kept)")));
    DataHooks::Toast(kDamagedToast);
}
