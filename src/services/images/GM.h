#pragma once
// Images by path for the whole program, through the shared image cache, and the
// saving of a tool's picture into the paint folder.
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
    // exists, the decimal digits of a counter from 1 are appended to the name one
    // after another (pic.png, pic1.png, pic12.png, ...) until a free one is found.
    // A name that is not a bare file name is refused. The written path goes to
    // *written when given.
    static engine::Status SaveImg(const engine::RenderTarget& renderTexture,
                                  const std::string& name, std::string* written = nullptr);
    // The same for a picture in memory (a tool's canvas), written under a
    // temporary name and renamed, so a failed save leaves nothing half-written.
    static engine::Status SaveImg(const engine::Image& image, const std::string& name,
                                  std::string* written = nullptr);
};
