/*
 * Works out folder paths from the environment and from two process-wide values guarded by
 * rootMutex. Paths are not cached, so a new override or name shows in the next call. Nothing here
 * creates a folder or checks that it exists.
 */
#include "engine/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace engine::Paths {

namespace {
std::mutex rootMutex;
std::optional<std::filesystem::path> rootOverride;
std::string dataFolderName = "vellomar";

std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, and the paths built on it are then relative to the working
    // directory.
    return home && *home ? std::filesystem::path(home) : std::filesystem::path(".");
}

std::filesystem::path WithSlash(std::filesystem::path p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
}  // namespace

std::filesystem::path DataFolder() {
    std::string name;
    {
        std::lock_guard lock(rootMutex);
        name = dataFolderName;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An XDG path must be absolute; a relative one is to be ignored.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / name;
    return Home() / ".local" / "share" / name;
}

bool SetDataFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be refused as control characters.
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    std::lock_guard lock(rootMutex);
    dataFolderName = name;
    return true;
}

std::filesystem::path RootFolder() {
    {
        std::lock_guard lock(rootMutex);
        if (rootOverride) return WithSlash(*rootOverride);
    }
    const char* env = std::getenv("VELLOMAR_ROOT");
    if (env && *env) return WithSlash(env);
    return WithSlash(Home() / "Vellomar");
}

void SetRootFolder(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(rootMutex);
    rootOverride = std::move(folder);
}

void UseRootFolderSetting(std::string_view configured) {
    // RootFolder ranks the override above the variable, so the variable has to be checked before
    // an override is set.
    const char* env = std::getenv("VELLOMAR_ROOT");
    if (env && *env) return;
    std::filesystem::path folder(configured);
    if (!folder.is_absolute()) return;
    SetRootFolder(folder);
}

std::optional<std::filesystem::path> ExecutableFolder() {
    // With an error code the failed read returns nullopt instead of throwing.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe.parent_path();
}

}  // namespace engine::Paths
