#pragma once
// The image side of tileset records: their images come from the shared image cache,
// the built-in "EmptyTileset" stands in for a missing one, and each tileset's shared
// material shows its image on "Unlit/Transparent".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/TilesetModels.h"
#include "engine/Material.h"
#include "engine/Texture.h"

class TilesetImages : public ITilesetImages {
  public:
    // Makes the tileset records load their images through this; safe to call again.
    static void Install();

    std::optional<Image> Load(const std::string& path) override;
    Image Empty() override;
    std::shared_ptr<const void> MakeMaterial(const Image& image) override;

    // The engine objects behind a record's handles (null when there are none).
    static std::shared_ptr<engine::Texture> TextureOf(const Image& image);
    static std::shared_ptr<engine::Material> MaterialOf(TilesetsModel& tileset);

  private:
    std::shared_ptr<engine::Texture> empty_;
    std::uint64_t emptyGeneration_ = 0;
};
