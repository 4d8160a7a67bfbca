/*
 * Announces where a package lies and clears package files out of a folder tree. InstallAPK checks
 * that the path is a regular file, then installNormal logs the location and passes the text to the
 * notice hook if one is set. The hook lives in a function-local static, so it is made on first
 * use.
 */
#include "services/bridges/AppOption.h"

#include <filesystem>
#include <system_error>

#include "data/EventConst.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

std::function<void(const std::string&)>& Notice() {
    static std::function<void(const std::string&)> notice;
    return notice;
}

}  // namespace

int AppOption::InstallAPK(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        engine::Log::Warn("cannot hand over the package: no file " + path);
        return -1;
    }
    return installNormal(path);
}

int AppOption::installNormal(const std::string& apkPath) {
    // Never executed: a package from the network or from a project is not
    // trusted to run, so the user is only told where it is.
    engine::Log::Info("package ready: " + apkPath);
    if (auto& notice = Notice()) notice(NoticeText(apkPath));
    return 1;
}

std::string AppOption::NoticeText(const std::string& path) {
    return EventConst::PackageAt + path;
}

void AppOption::SetNotice(std::function<void(const std::string&)> notice) {
    Notice() = std::move(notice);
}

void AppOption::DeleteApk(const std::string& fileDicPath) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is treated as a missing folder.
    if (!fs::is_directory(fs::symlink_status(fileDicPath, ec))) {
        engine::Log::Info("文件夹不存在");
        return;
    }
    // Paths are collected first and deleted afterwards, so the iterator never walks a tree that is
    // changing. If listing fails midway, the files found up to then are still deleted.
    std::vector<fs::path> doomed;
    for (fs::recursive_directory_iterator it(fileDicPath, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_regular_file(status) && it->path().extension() == ".apk")
            doomed.push_back(it->path());
    }
    if (ec) engine::Log::Warn("cannot list " + fileDicPath + ": " + ec.message());
    for (const auto& file : doomed) {
        fs::remove(file, ec);
        if (ec) engine::Log::Warn("cannot delete " + file.string() + ": " + ec.message());
    }
}
