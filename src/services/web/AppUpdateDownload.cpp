/*
 * Hands over an app package whose MD5 matches the wanted one, from the cache if it is there, else
 * by way of DownloadManager. FileMatches is the one test, used before the download and again on
 * its result. The ready callback runs before Start returns when the cached file matches.
 */
#include "services/web/AppUpdateDownload.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "services/web/DownloadManager.h"
#include "services/util/Encrypt.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool FileMatches(const std::string& path, const std::string& md5) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    // The digest is in lower case, so the wanted text is lowered to match; an empty md5 matches no
    // file.
    const auto digest = Encrypt::GetMD5HashFromFile(path);
    return digest.ok() && *digest == Lower(md5);
}

}  // namespace

bool AppUpdateDownload::CachedMatches(const std::string& url, const std::string& md5) {
    return FileMatches(DownloadManager::GetCachePath(url), md5);
}

AppUpdateDownload::Outcome AppUpdateDownload::Start(
    const std::string& url, const std::string& md5,
    std::function<void(const std::string& path)> ready, std::function<void()> fail,
    std::function<void(float)> progress) {
    if (url.empty()) return Outcome::NoUrl;
    const std::string cachePath = DownloadManager::GetCachePath(url);
    if (FileMatches(cachePath, md5)) {
        if (ready) ready(cachePath);
        return Outcome::Cached;
    }
    std::error_code ec;
    // DownloadFile hands over a file already at the cache path without fetching, so one that
    // failed the test has to go first.
    std::filesystem::remove(cachePath, ec);
    DownloadManager::DownloadFile(
        url,
        [md5, ready, fail](const std::string& path) {
            if (FileMatches(path, md5)) {
                if (ready) ready(path);
                return;
            }
            // Kept, it would be taken for a good package next time too.
            engine::Log::Warn("the downloaded package does not match its MD5");
            std::error_code removeError;
            std::filesystem::remove(path, removeError);
            if (fail) fail();
        },
        fail, std::move(progress), true);
    return Outcome::Started;
}
