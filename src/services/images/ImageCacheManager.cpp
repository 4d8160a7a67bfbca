/*
 * Answers requests for web pictures from files on disk, named by a hash of the URL. The public
 * GetTexture forms pass their callbacks, with empty ones for those not given, to Lookup, which
 * builds the key, finds the file, decodes it and calls back before it returns. Folder decides
 * where the cache lies, for lookups as well as for clearing. Set rootpath before the first request
 * if another folder is wanted.
 */
#include "services/images/ImageCacheManager.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>
#include <vector>

#include "data/Config.h"
#include "engine/Log.h"
#include "services/util/Encrypt.h"

namespace fs = std::filesystem;

namespace {

// Now as a file time: 100-nanosecond steps since 1601-01-01 UTC.
std::int64_t FileTimeNow() {
    using namespace std::chrono;
    // The Unix epoch counted in file time steps; one second after it gives 1000000000 / 100 =
    // 10000000 steps on top of this.
    constexpr std::int64_t kUnixEpochInFileTime = 116444736000000000;
    const auto sinceUnix =
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return sinceUnix / 100 + kUnixEpochInFileTime;
}

// Names the folder without creating it, so ClearImageCache does not make a folder just to delete
// it.
std::string Folder() {
    if (!ImageCacheManager::rootpath.empty()) return ImageCacheManager::rootpath;
    return Config::CacheFolder() + "images/";
}

}  // namespace

std::string ImageCacheManager::RootPath() {
    const std::string folder = Folder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        // A failure is only logged and the path is returned all the same; lookups there then find
        // no file.
        if (ec) engine::Log::Warn("image cache: cannot make " + folder + ": " + ec.message());
    }
    return folder;
}

std::string ImageCacheManager::CachePath(const std::string& url) {
    // Plain concatenation, so rootpath must end in "/" or the hash is glued to the folder's name.
    // Asking for a path also creates the folder when it is missing.
    return RootPath() + Encrypt::MD5Encrypt(url) + ".jpg";
}

void ImageCacheManager::GetTexture(const std::string& url, Loaded loaded) {
    Lookup(url, loaded, {}, {}, {});
}

void ImageCacheManager::GetTexture(const std::string& url, Loaded loaded, Error error) {
    Lookup(url, loaded, error, {}, {});
}

void ImageCacheManager::GetTextureWithPlaceholderurl(const std::string& url,
                                                     const std::string& placeholderurl,
                                                     Placeholder placeholder) {
    Lookup(url, {}, {}, placeholderurl, placeholder);
}

void ImageCacheManager::GetTextureWithPlaceholderurl(const std::string& url,
                                                     const std::string& placeholderurl,
                                                     Placeholder placeholder, Loaded loaded) {
    Lookup(url, loaded, {}, placeholderurl, placeholder);
}

void ImageCacheManager::GetTextureWithPlaceholderurl(const std::string& url,
                                                     const std::string& placeholderurl,
                                                     Placeholder placeholder, Loaded loaded,
                                                     Error error) {
    Lookup(url, loaded, error, placeholderurl, placeholder);
}

void ImageCacheManager::Lookup(const std::string& url, const Loaded& loaded, const Error& error,
                               const std::string& placeholderurl, const Placeholder& placeholder) {
    // Reports to the error callback first, then hands over the placeholder's URL; either may be
    // empty and is then skipped.
    auto fail = [&](const std::string& message) {
        if (error) error(message);
        if (placeholder) placeholder(placeholderurl);
    };
    const std::size_t slash = url.find_last_of('/');
    // The part after the last slash serves only as a check: "a/b/" gives an empty name and fails,
    // while a text without a slash is taken whole.
    const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (name.empty()) {
        fail(" Load path Error " + url);
        return;
    }
    // A URL with a query is asked anew each time: the time makes it one no
    // cached file answers.
    std::string key = url;
    if (key.find('?') != std::string::npos) key += "?t=" + std::to_string(FileTimeNow());
    const std::string path = CachePath(key);
    std::error_code ec;
    // A miss is not a failure: neither the error nor the placeholder callback runs, so a caller
    // must not wait for an answer.
    if (!fs::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string why;
    // A file that is empty or cannot be opened yields no bytes and skips the decoder, leaving why
    // empty in the log line below.
    auto texture = bytes.empty() ? nullptr : engine::Texture::Decode(std::span(bytes), &why);
    if (!texture) {
        // The decoder has warned already; this says which cache file it was.
        engine::Log::Info("image cache: " + path + " is no picture: " + why);
        fail("Load Net Work Texture Error! Net Work Not Link!");
        return;
    }
    if (loaded) loaded(std::move(texture));
}

void ImageCacheManager::ClearImageCache() {
    // Normalising first resolves dots, so a path such as "/a/.." is recognised as the root and
    // refused below.
    const fs::path folder = fs::path(Folder()).lexically_normal();
    // Never a whole file system or a relative folder nobody chose.
    if (folder.empty() || !folder.is_absolute() || folder == folder.root_path()) {
        engine::Log::Warn("image cache: not clearing the folder \"" + folder.string() + "\"");
        return;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec) engine::Log::Warn("image cache: cannot clear " + folder.string() + ": " + ec.message());
}
