#pragma once
// Archives made by code, entry by entry, for the zip and file-service tests
// (with the general file helpers of ScratchFiles.h).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchFiles.h"

namespace testsupport {

namespace fs = std::filesystem;

struct FixtureEntry {
    std::string name;  // stored bytes of the name
    std::string data;  // content, or the link target of a symlink
    bool symlink = false;
    bool flagUtf8 = true;  // false: the name is stored without the UTF-8 flag
};

// Writes an archive holding exactly these entries (a name ending in "/" is a folder).
inline void MakeZip(const fs::path& path, const std::vector<FixtureEntry>& entries,
                    const std::string& password = {}) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const auto& e : entries) {
        zip_int64_t idx;
        zip_flags_t flags = ZIP_FL_ENC_GUESS;
        if (!e.name.empty() && e.name.back() == '/') {
            idx = zip_dir_add(za, e.name.c_str(), flags);
        } else {
            char* copy = static_cast<char*>(malloc(e.data.size() + 1));
            memcpy(copy, e.data.data(), e.data.size());
            zip_source_t* src = zip_source_buffer(za, copy, e.data.size(), 1);
            idx = zip_file_add(za, e.name.c_str(), src, flags);
        }
        ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(za);
        if (e.symlink)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777u) << 16);
        if (!password.empty())
            zip_file_set_encryption(za, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE,
                                    password.c_str());
    }
    ASSERT_EQ(zip_close(za), 0);
    // The library flags every UTF-8 name; old tools did not, so clear the flag
    // in every local and central header when asked.
    bool unflag = false;
    for (const auto& e : entries) unflag = unflag || !e.flagUtf8;
    if (!unflag) return;
    auto bytes = ReadText(path);
    for (std::size_t i = 0; i + 10 < bytes.size(); ++i) {
        if (bytes.compare(i, 4, "PK\x03\x04") == 0) bytes[i + 7] &= ~0x08;
        if (bytes.compare(i, 4, "PK\x01\x02") == 0) bytes[i + 9] &= ~0x08;
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// An archive of small entries plus one entry of `size` zero bytes named
// bombName, made without ever holding those bytes: deflate packs zeros about a
// thousand to one, so a few hundred KiB of archive declare hundreds of MiB.
inline void MakeBomb(const fs::path& path, const std::vector<FixtureEntry>& entries,
                     const std::string& bombName, std::uint64_t size) {
    MakeZip(path, entries);
    int code = 0;
    zip_t* za = zip_open(path.c_str(), 0, &code);
    ASSERT_NE(za, nullptr);
    struct Zeros {
        std::uint64_t size, left = 0;
    };
    auto* state = new Zeros{size};
    auto produce = [](void* user, void* data, zip_uint64_t len,
                      zip_source_cmd_t cmd) -> zip_int64_t {
        auto* z = static_cast<Zeros*>(user);
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                z->left = z->size;
                return 0;
            case ZIP_SOURCE_READ: {
                const zip_uint64_t n = std::min<zip_uint64_t>(len, z->left);
                std::memset(data, 0, n);
                z->left -= n;
                return static_cast<zip_int64_t>(n);
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->size = z->size;
                st->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_FREE:
                delete z;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_FREE, ZIP_SOURCE_ERROR, -1);
            default:
                return -1;
        }
    };
    zip_source_t* src = zip_source_function(za, produce, state);
    ASSERT_NE(src, nullptr);
    ASSERT_GE(zip_file_add(za, bombName.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(za);
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Makes the archive understate an entry's size: its local and central
// headers then claim `size` uncompressed bytes, whatever the data holds.
inline void UnderstateSize(const fs::path& path, const std::string& name, std::uint32_t size) {
    auto bytes = ReadText(path);
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                        static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    auto put32 = [&](std::size_t at) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(size >> (8 * k));
    };
    int patched = 0;
    for (std::size_t i = 0; i + 46 < bytes.size(); ++i) {
        if (bytes.compare(i, 4, "PK\x03\x04") == 0 &&
            bytes.compare(i + 30, u16(i + 26), name) == 0 && u16(i + 26) == name.size()) {
            put32(i + 22);
            ++patched;
        }
        if (bytes.compare(i, 4, "PK\x01\x02") == 0 && u16(i + 28) == name.size() &&
            bytes.compare(i + 46, name.size(), name) == 0) {
            put32(i + 24);
            ++patched;
        }
    }
    ASSERT_EQ(patched, 2) << name;
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file below root as "relative/path" -> content, symlinks as "-> target".
inline std::vector<std::string> Listing(const fs::path& root) {
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        auto rel = it->path().lexically_relative(root).generic_string();
        if (it->is_symlink())
            out.push_back(rel + " -> " + fs::read_symlink(it->path()).string());
        else if (it->is_directory())
            out.push_back(rel + "/");
        else
            out.push_back(rel + "=" + ReadText(it->path()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace testsupport
