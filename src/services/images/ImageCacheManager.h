#pragma once
// A second disk cache of web pictures, beside the download cache: the picture
// of a URL is the file RootPath() + the lower-case MD5 of the URL + ".jpg",
// decoded when it is there. It never downloads: for a picture it does not
// hold, nothing is called. No screen asks it yet. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/Texture.h"

class ImageCacheManager {
  public:
    using Loaded = std::function<void(std::shared_ptr<engine::Texture>)>;
    using Error = std::function<void(const std::string& message)>;
    // Receives the placeholder's URL, to show it instead of the picture.
    using Placeholder = std::function<void(const std::string& placeholderurl)>;

    // The cache folder, ending in "/". Empty (the default) means the folder
    // "images/" of the program's cache folder, so a cache that no one set up
    // never reads or clears the working folder.
    static inline std::string rootpath;
    // The cache folder, made when missing.
    static std::string RootPath();
    // Where the picture of url is kept.
    static std::string CachePath(const std::string& url);

    static void GetTexture(const std::string& url, Loaded loaded);
    static void GetTexture(const std::string& url, Loaded loaded, Error error);
    static void GetTextureWithPlaceholderurl(const std::string& url,
                                             const std::string& placeholderurl,
                                             Placeholder placeholder);
    static void GetTextureWithPlaceholderurl(const std::string& url,
                                             const std::string& placeholderurl,
                                             Placeholder placeholder, Loaded loaded);
    static void GetTextureWithPlaceholderurl(const std::string& url,
                                             const std::string& placeholderurl,
                                             Placeholder placeholder, Loaded loaded, Error error);

    // Deletes the cache folder with everything in it.
    static void ClearImageCache();

  private:
    // The one lookup behind every GetTexture form.
    static void Lookup(const std::string& url, const Loaded& loaded, const Error& error,
                       const std::string& placeholderurl, const Placeholder& placeholder);
};
