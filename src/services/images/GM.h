#pragma once
// Images by path for the whole program, through the shared image cache, and the
// saving of a tool's picture into the paint folder.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/RenderTarget.h"
#include "engine/Status.h"
#include "engine/Texture.h"

class GM {
  public:
    // The image at path from the shared cache, decoded on first use; null for an
    // empty path or a file that cannot be read or decoded (not cached then).
    static std::shared_ptr<engine::Texture> Texture(const std::string& path);
    // A fresh image, not cached.
    static std::shared_ptr<engine::Texture> TextureN(const std::string& path);
    // Drops one path from the cache; nothing when it is not cached.
    static void Release(const std::string& path);
    // Empties the cache; the next ask for any path decodes the file again.
    static void TextureDispose();

    // Writes the target as PNG into the paint folder as name + ".png"; when that file
    // exists, the name the caller gave is numbered from 1 (pic.png, pic1.png,
    // pic2.png, ...) until a free one is found: digits piled onto the last try
    // would pass the file system's name length after a hundred saves. A name
    // that is not a bare file name, is longer than kMaxNameBytes, holds a
    // control character or starts with "-" is refused. The written path goes to
    // *written when given.
    static constexpr std::size_t kMaxNameBytes = 200;
    static engine::Status SaveImg(const engine::RenderTarget& renderTexture,
                                  const std::string& name, std::string* written = nullptr);
    // The same for a picture in memory (a tool's canvas), written under a
    // temporary name and renamed, so a failed save leaves nothing half-written.
    static engine::Status SaveImg(const engine::Image& image, const std::string& name,
                                  std::string* written = nullptr);
};
