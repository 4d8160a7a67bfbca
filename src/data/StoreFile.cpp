#include "data/StoreFile.h"

#include <filesystem>
#include <system_error>

#include "data/DataClock.h"
#include "data/DataHooks.h"

std::optional<std::string> StoreFile::KeepAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const std::string base = path + ".damaged-" + DataClock::NowLocal("yyyyMMdd-HHmmss");
    std::string target = base;
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = base + "-" + std::to_string(n);
    if (!fs::copy_file(path, target, fs::copy_options::none, ec)) return std::nullopt;
    return target;
}

void StoreFile::ReportDamaged(const std::string& path, const std::string& why) {
    auto kept = KeepAside(path);
    DataHooks::Log("damaged data file " + path + ": " + why +
                   (kept ? " (kept as " + *kept + ")" : std::string(" (not kept)")));
    DataHooks::Toast(kDamagedToast);
}
