/*
 * Imports picked files into a folder and lists a folder's files by extension. AddPath does the
 * disk work on a worker thread, which gathers the names it copied and then posts one closure to
 * the main thread. The worker never touches the caller's list, only that closure does. FreeName
 * picks each name just before its copy, so two picks with the same file name in one import end up
 * under different names.
 */
#include "services/bridges/SelectFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/Workers.h"
#include "services/bridges/FileOperate.h"
#include "services/bridges/GetGallery.h"

namespace fs = std::filesystem;

namespace {

engine::FileJobThreads& Workers() {
    // Leaked on purpose: a worker still running at exit must find it alive.
    static auto* threads = new engine::FileJobThreads;
    return *threads;
}

// A "/" would let the name reach into another folder, and a NUL would cut the path short in system
// calls. Names that merely start with dots, such as ".a", pass.
bool SafeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string SelectFile::FreeName(const std::string& folder, const std::string& fileName) {
    if (!SafeName(fileName)) return {};
    const fs::path name(fileName);
    std::string ext = name.extension().string();
    std::string base = name.stem().string();
    std::error_code ec;
    // exists follows links and is false for a dangling one, so is_symlink is asked as well. With
    // "a.png" and "a_k.png" in the folder, "a.png" becomes "a_k_k.png".
    while (fs::exists(fs::path(folder) / (base + ext), ec) ||
           fs::is_symlink(fs::path(folder) / (base + ext), ec))
        base += "_k";
    return base + ext;
}

void SelectFile::AddPath(std::string_view path, std::string imageDir,
                         std::weak_ptr<List> fileNameList, std::function<void()> Callback) {
    AddPath(GetGallery::SplitAnswer(path), std::move(imageDir), std::move(fileNameList),
            std::move(Callback));
}

void SelectFile::AddPath(std::vector<std::string> paths, std::string imageDir,
                         std::weak_ptr<List> fileNameList, std::function<void()> Callback) {
    // The queue's owner must exist before the worker hands its completion over.
    FileOperate::Inst();
    Workers().Reap();
    Workers().Start([paths = std::move(paths), imageDir = std::move(imageDir),
                     fileNameList = std::move(fileNameList),
                     Callback = std::move(Callback)]() mutable {
        std::vector<std::string> copied;
        std::error_code ec;
        if (!paths.empty()) fs::create_directories(imageDir, ec);
        for (const auto& p : paths) {
            if (p.empty()) continue;
            const std::string given =
                p.back() == '/' ? std::string() : fs::path(p).filename().string();
            const std::string name = FreeName(imageDir, given);
            if (name.empty()) {
                engine::Log::Warn("a picked file whose name would leave its folder is refused: " +
                                  p);
                break;
            }
            // copy_file without overwrite fails when another import took the
            // name meanwhile, so a file is never replaced.
            if (!fs::copy_file(p, fs::path(imageDir) / name, fs::copy_options::none, ec)) {
                engine::Log::Warn("the picked file " + p + " could not be copied: " + ec.message());
                break;
            }
            copied.push_back(name);
        }
        // Reached after an early break and for an empty pick too, so Callback is still queued
        // then. The weak pointer is locked only inside the closure, when the list is about to be
        // filled.
        FileOperate::ToMainThread(
            [copied = std::move(copied), fileNameList, Callback = std::move(Callback)]() {
                if (auto list = fileNameList.lock())
                    for (const auto& n : copied) list->emplace_back(n);
                if (Callback) Callback();
            });
    });
}

SelectFile::List SelectFile::GetFileNameList(const std::string& path,
                                             const std::vector<std::string>& extlist) {
    List list;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        // A type check that fails skips just this entry, because increment sets ec anew before the
        // loop tests it.
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = Lower(it->path().extension().string());
        // Only the file's side is lower-cased: "A.PNG" matches ".png", but an extlist entry
        // written ".PNG" matches nothing.
        if (std::find(extlist.begin(), extlist.end(), ext) != extlist.end())
            list.emplace_back(it->path().filename().string());
    }
    return list;
}

void SelectFile::WaitForWorkers() {
    Workers().JoinAll();
}
