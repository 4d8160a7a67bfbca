// An archive through the three extractions (the synchronous one, the
// background extract-all and the import's extraction by folder prefix), each
// into a folder where symlinks to a place outside it are already planted,
// then the folder deleted as the program deletes it. Outside the folder lies
// a canary: no archive, and no clean-up, may ever write, replace or remove it
// or add anything beside it. And what was extracted must be deletable.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "engine/Log.h"
#include "services/bridges/FileTree.h"
#include "services/zip/ZipManager.h"
#include "services/zip/ZipProxy.h"

namespace {

constexpr const char* kCanaryText = "the canary must never be touched\n";

struct Canary {
    ino_t inode = 0;
    timespec modified{};
};

Canary Look(const fuzz::fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        fuzz::Broken("the canary is gone: " + path.string());
    return {st.st_ino, st.st_mtim};
}

void CheckOutside(const fuzz::fs::path& outside, const Canary& before, const std::string& after) {
    const auto files = fuzz::Snapshot(outside);
    if (files.size() != 1 || !files.count("canary.txt"))
        fuzz::Broken("something was written outside the target folder, after " + after);
    std::size_t entries = 0;
    for (const auto& e : fuzz::fs::directory_iterator(outside)) {
        (void)e;
        ++entries;
    }
    if (entries != 1) fuzz::Broken("something was made outside the target folder, after " + after);
    if (files.at("canary.txt") != kCanaryText)
        fuzz::Broken("the canary was written, after " + after);
    const Canary now = Look(outside / "canary.txt");
    if (now.inode != before.inode || now.modified.tv_sec != before.modified.tv_sec ||
        now.modified.tv_nsec != before.modified.tv_nsec) {
        fuzz::Broken("the canary was replaced, after " + after);
    }
}

// A target folder with links out planted where an archive's entries may land.
void PlantLinks(const fuzz::fs::path& target) {
    fuzz::fs::create_directories(target / "data");
    std::error_code ec;
    fuzz::fs::create_directory_symlink("../../outside", target / "out", ec);
    fuzz::fs::create_directory_symlink("../../../outside", target / "data" / "image", ec);
    fuzz::fs::create_symlink("../../outside/canary.txt", target / "canary.txt", ec);
    fuzz::fs::create_symlink("../../../outside/canary.txt", target / "data" / "system.json", ec);
}

void Delete(const fuzz::fs::path& target, const fuzz::fs::path& outside, const Canary& canary,
            const std::string& after) {
    std::string error;
    if (!FileTree::Delete(target.string(), &error))
        fuzz::Broken("the extracted tree cannot be deleted, after " + after + ": " + error);
    CheckOutside(outside, canary, "deleting what " + after + " made");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::fs::path root = fuzz::ScratchRoot("zip");
    static const bool quiet = [] {
        engine::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    fuzz::ClearFolder(root);
    const auto outside = root / "outside";
    const auto targets = root / "targets";
    fuzz::fs::create_directories(outside);
    fuzz::fs::create_directories(targets);
    fuzz::WriteBytes(outside / "canary.txt", kCanaryText);
    const Canary canary = Look(outside / "canary.txt");
    const auto archive = root / "input.zip";
    fuzz::WriteBytes(archive, std::string_view(reinterpret_cast<const char*>(data), size));

    const auto direct = targets / "direct";
    PlantLinks(direct);
    ZipManager::Decompress(std::span<const std::uint8_t>(data, size), direct.string());
    CheckOutside(outside, canary, "the synchronous extraction");
    Delete(direct, outside, canary, "the synchronous extraction");

    const auto all = targets / "all";
    PlantLinks(all);
    ZipProxy job;
    job.m_zipPath = archive.string();
    job.m_extralPath = all.string() + "/";
    job.Uncompress();
    CheckOutside(outside, canary, "extract-all");
    Delete(all, outside, canary, "extract-all");

    const auto byPrefix = targets / "prefix";
    PlantLinks(byPrefix);
    ZipProxy importJob;
    importJob.m_zipPath = archive.string();
    importJob.m_extralPath = byPrefix.string() + "/";
    importJob.m_compresslist = {"data", "Game"};
    importJob.DecompressDir();
    CheckOutside(outside, canary, "the extraction by prefix");
    Delete(byPrefix, outside, canary, "the extraction by prefix");
    return 0;
}
