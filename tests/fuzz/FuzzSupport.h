#pragma once
// What the fuzz targets share: a folder of files carried in one input, a
// private scratch folder per process, and the stop that turns a broken
// promise (a round trip that differs, a file touched outside the target) into
// a crash the fuzzer keeps.
//
// A bundle is text of sections, each opened by a line "--- <name>" at the start
// of the input or after a line break; the section's bytes run to the line
// break before the next opening line (binary contents are fine). Only plain
// file names are taken (letters, digits, ".", "-" and "_", at most 64), so a
// bundle can name nothing outside the folder it is written into.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fuzz {

namespace fs = std::filesystem;

struct BundleFile {
    std::string name;
    std::string bytes;
};

inline bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The sections of a bundle in order; a later section of the same name wins
// when written, as a later write would. At most maxFiles are taken.
inline std::vector<BundleFile> SplitBundle(std::string_view input, std::size_t maxFiles = 64) {
    std::vector<BundleFile> files;
    constexpr std::string_view kOpen = "--- ";
    std::size_t pos = 0;
    if (input.substr(0, kOpen.size()) != kOpen) {
        const std::size_t first = input.find("\n--- ");
        if (first == std::string_view::npos) return files;
        pos = first + 1;
    }
    while (pos < input.size() && files.size() < maxFiles) {
        const std::size_t nameStart = pos + kOpen.size();
        std::size_t nameEnd = input.find('\n', nameStart);
        if (nameEnd == std::string_view::npos) nameEnd = input.size();
        std::size_t next = input.find("\n--- ", nameEnd);
        const std::size_t bodyStart = nameEnd < input.size() ? nameEnd + 1 : nameEnd;
        const std::size_t bodyEnd = next == std::string_view::npos ? input.size() : next;
        std::string_view name = input.substr(nameStart, nameEnd - nameStart);
        if (IsPlainName(name)) {
            files.push_back(
                {std::string(name),
                 std::string(input.substr(bodyStart, bodyEnd - std::min(bodyStart, bodyEnd)))});
        }
        if (next == std::string_view::npos) break;
        pos = next + 1;
    }
    return files;
}

// A folder of this process's own, inside VELLOMAR_FUZZ_SCRATCH when set (the
// fuzz script's, removed when it ends, since a crash skips the clean-up
// here), else in memory where the system has such a folder: the writers sync
// every file they write, which on a disk would bound the run to a few inputs
// a second. Removed when the process exits.
inline fs::path ScratchRoot(const std::string& target) {
    static const fs::path root = [&] {
        std::error_code ec;
        const char* given = std::getenv("VELLOMAR_FUZZ_SCRATCH");
        fs::path base = given && *given ? fs::path(given)
                        : fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                            ? fs::path("/dev/shm")
                            : fs::temp_directory_path();
        return base / ("vellomar-fuzz-" + target + "-" + std::to_string(::getpid()));
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(root, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return root;
}

inline void ClearFolder(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every regular file below the folder by its relative path, with its bytes.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            files[fs::relative(it->path(), folder, ec).string()] = ReadBytes(it->path());
    }
    return files;
}

// A broken promise: says which and stops the way a crash does, so the fuzzer
// keeps the input and the replay test fails.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
