/*
 * Supplies tileset records with images through one installed instance. A texture, from the cache
 * or the built-in file, is wrapped as its size plus an untyped handle. The static helpers cast
 * such handles back to engine types without a check, so a handle must really hold the type asked
 * for.
 */
#include "services/images/TilesetImages.h"

#include "engine/Graphics.h"
#include "engine/Resources.h"
#include "services/images/GM.h"

namespace {

ITilesetImages::Image Wrap(std::shared_ptr<engine::Texture> texture) {
    ITilesetImages::Image image;
    if (!texture) return image;
    image.width = texture->Width();
    image.height = texture->Height();
    image.handle = std::move(texture);
    return image;
}

}  // namespace

void TilesetImages::Install() {
    // The static instance outlives the call, which the raw pointer handed to the model relies on.
    static TilesetImages images;
    if (TilesetsModel::Images() != &images) TilesetsModel::SetImages(&images);
}

std::optional<ITilesetImages::Image> TilesetImages::Load(const std::string& path) {
    auto texture = GM::Texture(path);
    if (!texture) return std::nullopt;
    return Wrap(std::move(texture));
}

ITilesetImages::Image TilesetImages::Empty() {
    // A texture belongs to the context it was made in.
    if (empty_ && emptyGeneration_ != engine::Graphics::Generation()) empty_.reset();
    // While empty_ stays null, each call looks for the file again and returns an image without a
    // handle.
    if (!empty_) {
        emptyGeneration_ = engine::Graphics::Generation();
        if (auto file = engine::Resources::Find("EmptyTileset", {".png"}))
            empty_ = engine::Texture::Load(file->string());
    }
    return Wrap(empty_);
}

std::shared_ptr<const void> TilesetImages::MakeMaterial(const Image& image) {
    return engine::Material::Create("Unlit/Transparent", TextureOf(image));
}

std::shared_ptr<engine::Texture> TilesetImages::TextureOf(const Image& image) {
    // The casts share ownership with the handle, so the texture lives at least as long as the
    // returned pointer.
    return std::const_pointer_cast<engine::Texture>(
        std::static_pointer_cast<const engine::Texture>(image.handle));
}

std::shared_ptr<engine::Material> TilesetImages::MaterialOf(TilesetsModel& tileset) {
    return std::const_pointer_cast<engine::Material>(
        std::static_pointer_cast<const engine::Material>(tileset.material()));
}
