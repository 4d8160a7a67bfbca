/*
 * Loads pictures for the shared cache: Load reads and decodes a file, and the pool's load hook
 * calls it on a miss, while direct callers get an uncached texture.
 */
#include "services/images/ImagePool.h"

#include <cstdint>
#include <span>

#include "data/DataManager.h"
#include "engine/Log.h"

// The one pool is built on the first call and lives until the program ends.
ImagePool& ImagePool::Inst() {
    static ImagePool instance;
    return instance;
}

std::shared_ptr<engine::Texture> ImagePool::Load(const std::string& path) {
    auto bytes = DataManager::ReadAllBytes(path);
    if (!bytes) return nullptr;
    engine::Log::Info("loadimage:" + path);
    std::string error;
    auto texture = engine::Texture::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), &error);
    if (!texture) {
        // A file that is not an image is no picture, not an empty one.
        engine::Log::Warn("image not decoded: " + path + ": " + error);
        return nullptr;
    }
    texture->SetFilter(engine::TextureFilter::Point);
    texture->SetName(path);
    return texture;
}
