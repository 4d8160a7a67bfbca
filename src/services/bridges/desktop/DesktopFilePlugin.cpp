#include "services/bridges/desktop/DesktopFilePlugin.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/android/PluginBus.h"
#include "services/bridges/FileTree.h"
#include "services/bridges/desktop/SharedLibraries.h"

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

// Copies one file or folder below `destination`, failing with what went wrong.
void CopyInto(const fs::path& source, const fs::path& destination) {
    std::string error;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(source, ec))) {
        fs::create_directories(destination, ec);
        if (ec) throw std::runtime_error("cannot create " + destination.string());
        if (!FileTree::CopyFolderContents(source.string(), destination.string(), &error))
            throw std::runtime_error(error);
    } else if (!FileTree::CopyFile(source.string(), destination.string(), &error)) {
        throw std::runtime_error(error);
    }
}

bool IsElf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' &&
           magic[3] == 'F';
}

// Runs objcopy (binutils) without a shell; whether it wrote `to`.
bool StripDebugCopy(const fs::path& from, const fs::path& to) {
    const std::string src = from.string(), dst = to.string();
    char tool[] = "objcopy";
    char option[] = "--strip-debug";
    std::vector<char*> argv = {tool, option, const_cast<char*>(src.c_str()),
                               const_cast<char*>(dst.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, tool, nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    std::error_code ec;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::is_regular_file(to, ec);
}

// The program travels without its debug information: a debug build's
// program is several times larger than a package entry may be, and a player
// has no use for it. Where stripping is not possible the program is copied
// as it is, and the package's size check names it if it is too large.
void CopyProgram(const fs::path& program, const fs::path& destination) {
    std::error_code ec;
    if (IsElf(program)) {
        if (StripDebugCopy(program, destination)) return;
        fs::remove(destination, ec);
        engine::Log::Info("objcopy could not strip " + program.string() +
                          "; the program is packed as it is");
    }
    CopyInto(program, destination);
}

// The installed package, unpacked into the folder `destination`: the program,
// the libraries that travel with it in "lib/" and "assets/", less the editor's
// own asset folders that publishing deletes next anyway. Copying the tree
// straight across instead of packing it and unpacking the package again halves
// the time a publishing run spends before its own work begins.
std::string WriteUnpackedPackage(const std::string& destination) {
    std::error_code ec;
    const fs::path dest(destination);
    fs::create_directories(dest, ec);
    if (ec) return "cannot create " + destination;
    try {
        // A package without its program would be published as a game that
        // cannot start: a program that is not a file fails the copy.
        const fs::path program(DesktopFilePlugin::ProgramPath());
        if (!fs::is_regular_file(program, ec))
            throw std::runtime_error("the program " + program.string() + " is not a file");
        CopyProgram(program, dest / program.filename());
        fs::permissions(dest / program.filename(),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        ec);
        if (ec) throw std::runtime_error("cannot make the program runnable: " + ec.message());
        std::string error;
        auto libraries = SharedLibraries::ToBundle(program.string(), &error);
        if (!libraries) throw std::runtime_error(error);
        if (!libraries->empty()) fs::create_directories(dest / SharedLibraries::kFolder, ec);
        // The system's libraries are links to their versioned files; the
        // product carries the file under the name the program asks for.
        for (const auto& lib : *libraries)
            CopyInto(fs::canonical(lib.path), dest / SharedLibraries::kFolder / lib.name);
        const fs::path assets(DesktopFilePlugin::AssetsRoot());
        fs::directory_iterator entries(assets, ec);
        if (ec) throw std::runtime_error("cannot list " + assets.string() + ": " + ec.message());
        fs::create_directories(dest / "assets", ec);
        for (const auto& e : entries) {
            const std::string name = e.path().filename().string();
            if (DesktopFilePlugin::IsEditorOnlyAsset(name) || e.is_symlink(ec)) continue;
            CopyInto(e.path(), dest / "assets" / name);
        }
    } catch (const std::exception& e) {
        std::string ignored;
        FileTree::Delete(destination, &ignored);
        return e.what();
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
    Post([destination] { return WriteUnpackedPackage(destination); });
}

bool DesktopFilePlugin::IsEditorOnlyAsset(const std::string& name) {
    return name == kTemplateFolder || name == kToolsFolder;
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
