#include "services/bridges/desktop/DesktopFilePlugin.h"

#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Resources.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/FileTree.h"
#include "services/bridges/desktop/SharedLibraries.h"
#include "services/zip/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

std::mutex settingsMutex;
std::string programPath;

std::shared_ptr<DesktopFilePlugin>& Installed() {
    static std::shared_ptr<DesktopFilePlugin> plugin;
    return plugin;
}

// An asset path is relative to the assets folder and may not leave it.
std::optional<fs::path> ResolveAsset(const std::string& assetPath) {
    std::string rel = assetPath;
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    if (!engine::Resources::IsSafeName(rel)) return std::nullopt;
    return fs::path(DesktopFilePlugin::AssetsRoot()) / rel;
}

zip_int64_t AddFile(zip_t* za, const std::string& path, const std::string& entry) {
    zip_source_t* src = zip_source_file_create(path.c_str(), 0, -1, nullptr);
    const zip_int64_t index = src ? zip_file_add(za, entry.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (src) zip_source_free(src);
        throw std::runtime_error("cannot add " + path);
    }
    return index;
}

std::string WritePackage(const std::string& destination) {
    std::error_code ec;
    fs::path dest(destination);
    if (dest.has_parent_path()) fs::create_directories(dest.parent_path(), ec);
    const std::string temp = destination + "." + std::to_string(getpid()) + ".part";
    int code = 0;
    zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return "cannot create " + destination;
    try {
        // A package without its program would be published as a game that
        // cannot start: a program that is not a file fails the copy.
        fs::path program(DesktopFilePlugin::ProgramPath());
        if (!fs::is_regular_file(program, ec))
            throw std::runtime_error("the program " + program.string() + " is not a file");
        const zip_int64_t index = AddFile(za, program.string(), program.filename().string());
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         (0100755u) << 16);
        std::string error;
        auto libraries = SharedLibraries::ToBundle(program.string(), &error);
        if (!libraries) throw std::runtime_error(error);
        if (!libraries->empty()) zip_dir_add(za, SharedLibraries::kFolder, ZIP_FL_ENC_UTF_8);
        for (const auto& lib : *libraries)
            AddFile(za, lib.path, std::string(SharedLibraries::kFolder) + lib.name);
        zip_dir_add(za, "assets/", ZIP_FL_ENC_UTF_8);
        ZipAddFolderTree(za, DesktopFilePlugin::AssetsRoot(), "assets/", true);
    } catch (const std::exception& e) {
        zip_discard(za);
        fs::remove(temp, ec);
        return e.what();
    }
    if (zip_close(za) != 0) {
        std::string message = std::string("cannot write ") + destination + ": " + zip_strerror(za);
        zip_discard(za);
        fs::remove(temp, ec);
        return message;
    }
    fs::rename(temp, destination, ec);
    if (ec) {
        fs::remove(temp, ec);
        return "cannot replace " + destination;
    }
    return "success";
}

}  // namespace

DesktopFilePlugin* DesktopFilePlugin::getInst() {
    // The bus is made first, so it outlives the plug-in's thread at exit.
    engine::android::PluginBus::Pending();
    auto& plugin = Installed();
    if (!plugin) plugin = std::make_shared<DesktopFilePlugin>();
    return plugin.get();
}

void DesktopFilePlugin::SetInst(std::shared_ptr<DesktopFilePlugin> plugin) {
    Installed() = std::move(plugin);
}

DesktopFilePlugin::DesktopFilePlugin() : thread_([this] { Run(); }) {}

DesktopFilePlugin::~DesktopFilePlugin() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DesktopFilePlugin::setEngineCallback(const std::string& objectName,
                                          const std::string& methodName) {
    std::lock_guard lock(mutex_);
    objectName_ = objectName;
    methodName_ = methodName;
}

void DesktopFilePlugin::Answer(const std::string& text) {
    std::string object, method;
    {
        std::lock_guard lock(mutex_);
        object = objectName_;
        method = methodName_;
    }
    if (!object.empty()) engine::android::PluginBus::Send(object, method, text);
}

void DesktopFilePlugin::copyAssetsToSD(const std::string& assetPath,
                                       const std::string& destination) {
    Post([assetPath, destination]() -> std::string {
        auto source = ResolveAsset(assetPath);
        if (!source) return "refused asset path " + assetPath;
        std::error_code ec;
        std::string error;
        if (fs::is_directory(fs::symlink_status(*source, ec))) {
            fs::create_directories(destination, ec);
            if (!FileTree::CopyFolderContents(source->string(), destination, &error)) return error;
            return "success";
        }
        if (fs::is_regular_file(fs::symlink_status(*source, ec))) {
            fs::path dest(destination);
            if (dest.has_parent_path()) fs::create_directories(dest.parent_path(), ec);
            if (!FileTree::CopyFile(source->string(), destination, &error)) return error;
            return "success";
        }
        return "no such asset " + assetPath;
    });
}

void DesktopFilePlugin::copyPackageToSD(const std::string& destination) {
    Post([destination] { return WritePackage(destination); });
}

std::optional<std::vector<std::uint8_t>> DesktopFilePlugin::readFilebytes(
    const std::string& assetPath) {
    auto source = ResolveAsset(assetPath);
    std::error_code ec;
    if (!source || !fs::is_regular_file(fs::symlink_status(*source, ec))) return std::nullopt;
    std::ifstream in(*source, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

std::string DesktopFilePlugin::AssetsRoot() {
    return engine::Resources::Folder().string();
}

void DesktopFilePlugin::SetProgramPath(std::string file) {
    std::lock_guard lock(settingsMutex);
    programPath = std::move(file);
}

std::string DesktopFilePlugin::ProgramPath() {
    std::lock_guard lock(settingsMutex);
    if (!programPath.empty()) return programPath;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

void DesktopFilePlugin::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return work_.empty() && !busy_; });
}

void DesktopFilePlugin::Post(std::function<std::string()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void DesktopFilePlugin::Run() {
    for (;;) {
        std::function<std::string()> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !work_.empty(); });
            if (work_.empty()) return;
            work = std::move(work_.front());
            work_.pop_front();
            busy_ = true;
        }
        std::string answer;
        try {
            answer = work();
        } catch (const std::exception& e) {
            answer = e.what();
        }
        if (answer.empty()) answer = "fail";
        Answer(answer);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}
