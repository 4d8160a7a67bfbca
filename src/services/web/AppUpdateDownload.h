#pragma once
// The download side of the app update: an earlier download in the cache is
// handed over at once when its MD5 matches the update record, a stale one is
// deleted, and otherwise the package is downloaded into the cache. A fresh
// download is checked against the record too, so a damaged package is never
// handed to the installer. The settings screen shows the toast, the progress
// overlay and the installer hand-over around this.
#include <functional>
#include <string>

class AppUpdateDownload {
  public:
    enum class Outcome { NoUrl, Started, Cached };

    // ready gets the path of a package file whose MD5 equals md5 (any case);
    // fail is told when the download or the check fails. With an empty url
    // nothing starts (the caller shows the update failure).
    static Outcome Start(const std::string& url, const std::string& md5,
                         std::function<void(const std::string& path)> ready,
                         std::function<void()> fail, std::function<void(float)> progress);

    // The cache file of url when it exists and its MD5 equals md5.
    static bool CachedMatches(const std::string& url, const std::string& md5);
};
