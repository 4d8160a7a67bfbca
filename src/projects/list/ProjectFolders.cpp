/*
 * Decides whether a folder may be deleted, by an lstat check and a comparison of canonical paths;
 * a file system error on the way counts as a refusal.
 */
#include "projects/list/ProjectFolders.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "data/Config.h"

namespace fs = std::filesystem;

namespace {

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

bool ProjectFolders::IsDeletableChild(const std::string& path, const std::string& parent) {
    if (path.empty() || parent.empty()) return false;
    // With a trailing slash lstat would follow a link, so the slash goes first: "/a/b/" is tested
    // as "/a/b".
    const std::string own = WithoutTrailingSlash(path);
    // The folder itself must be no link: lstat sees the last part as it is.
    struct stat st {};
    if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::error_code ec;
    const fs::path resolved = fs::canonical(own, ec);
    if (ec) return false;
    const fs::path resolvedParent = fs::canonical(WithoutTrailingSlash(parent), ec);
    if (ec) return false;
    // The parent of "/" is "/" again, so with "/" as the parent the last test alone would accept
    // it.
    if (resolved == resolvedParent) return false;
    return resolved.parent_path() == resolvedParent;
}

bool ProjectFolders::IsDeletableProject(const std::string& path) {
    return IsDeletableChild(path, Config::RootPath());
}
