/*
 * Keeps tileset images and their per-tile bytes in step, and moves those bytes between arrays in
 * memory and Base64 texts on disk. Images come through one shared ITilesetImages pointer, which
 * SetImages must set before real images can load. Each tileset caches its image and material after
 * first use. InitData decodes the texts into the arrays, and SaveData encodes them for the write
 * and then puts the arrays back.
 */
#include "data/TilesetModels.h"

#include "data/Base64Text.h"
#include "data/Config.h"
#include "data/JsonReader.h"
#include "data/PathHelper.h"
#include "data/StoreFile.h"
#include "data/TextFormat.h"

namespace {
// The function-local static is created on first call, so it does not depend on the initialization
// order of other files.
ITilesetImages*& CurrentImages() {
    static ITilesetImages* images = nullptr;
    return images;
}

std::size_t TileCount(int width, int height) {
    // A negative size cast to size_t would become a huge count, so it gives 0 first.
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}
}  // namespace

void TilesetsModel::SetImages(ITilesetImages* images) {
    CurrentImages() = images;
}
ITilesetImages* TilesetsModel::Images() {
    return CurrentImages();
}

void TilesetsModel::GrowArrays(std::size_t count) {
    if (collider.size() < count) collider.resize(count, 0);
    if (cengji.size() < count) cengji.resize(count, 0);
}

const ITilesetImages::Image& TilesetsModel::texture() {
    if (image_) return *image_;
    ITilesetImages* images = Images();
    if (images && path) {
        // A name that would leave the tileset folder loads nothing.
        if (auto full = PathHelper::Join(Config::TilesetLibFolder(), *path)) {
            if (auto loaded = images->Load(*full)) {
                // A loaded image leaves the stored width, height and tile arrays untouched; only
                // the fallback below changes them.
                image_ = std::move(*loaded);
                return *image_;
            }
        }
    }
    // The fallback is cached too, so later calls do not try the path again. Without an image
    // source it is a blank 0 x 0 image, which gives no tiles.
    image_ = images ? images->Empty() : ITilesetImages::Image{};
    height = image_->height / Config::TilePixelWidth;
    width = image_->width / Config::TilePixelWidth;
    GrowArrays(TileCount(width, height));
    return *image_;
}

void TilesetsModel::SetTexture(std::optional<ITilesetImages::Image> image) {
    ITilesetImages* images = Images();
    if (!image) image = images ? images->Empty() : ITilesetImages::Image{};
    image_ = std::move(image);
    // Made anew at once, since a cached material would still show the former image.
    material_ = images ? images->MakeMaterial(*image_) : nullptr;
    height = image_->height / Config::TilePixelWidth;
    width = image_->width / Config::TilePixelWidth;
    const std::size_t count = TileCount(width, height);
    // Extra tiles are cut off and new ones get 0, while tiles that remain keep their bytes by
    // index, even when the width has changed.
    collider.resize(count, 0);
    cengji.resize(count, 0);
}

std::shared_ptr<const void> TilesetsModel::material() {
    // Without an image source this stays null, and the next call tries again.
    if (!material_) {
        const auto& image = texture();
        if (ITilesetImages* images = Images()) material_ = images->MakeMaterial(image);
    }
    return material_;
}

std::string TilesetsModel::ToString() const {
    // Adding 1LL widens the sum, so the largest int id does not overflow. Id 0 is shown as "01:".
    return TextFormat::Num2(id + 1LL) + ":" + name.value_or("");
}

void TilesetDataServer::InitData(const std::any& data) {
    path = PathOf(data).value_or("");
    auto read = StoreFile::Read<TilesetList>(
        path, [](std::string_view text) { return ReadJson<TilesetList>(text); });
    model = std::make_shared<TilesetList>(read ? std::move(*read) : TilesetList());
    // The list is never left empty: a missing or damaged file gives one tileset with the fallback
    // image.
    if (model->tilesetList.empty()) {
        TilesetsModel first;
        first.id = static_cast<int>(model->tilesetList.size());
        first.SetTexture(std::nullopt);
        model->tilesetList.push_back(std::move(first));
    }
    bool damaged = false;
    for (auto& tileset : model->tilesetList) {
        // Without a c1 text the arrays stay as the reader filled them.
        if (!tileset.c1 || tileset.c1->empty()) continue;
        auto passability = Base64Text::Decode(*tileset.c1);
        auto layers = Base64Text::Decode(tileset.c2.value_or(""));
        // Only noted here, so several bad tilesets lead to a single report after the loop.
        if (!passability || !layers) damaged = true;
        tileset.collider = passability.value_or(std::vector<std::uint8_t>{});
        tileset.cengji = layers.value_or(std::vector<std::uint8_t>{});
        tileset.c1 = "";
        tileset.c2 = "";
    }
    // Undecodable tile bytes leave that tileset without bytes; the file is
    // kept aside so the user's passability work is not lost on the next save.
    if (damaged) StoreFile::ReportDamaged(path, "tile bytes that are not Base64");
}

Status TilesetDataServer::SaveData() {
    if (!model) return {};
    // Holds the arrays while the record is written without them. The pointers stay valid because
    // the list is not resized before they are used.
    struct SetAside {
        TilesetsModel* tileset;
        std::vector<std::uint8_t> collider;
        std::vector<std::uint8_t> cengji;
    };
    std::vector<SetAside> aside;
    for (auto& tileset : model->tilesetList) {
        if (tileset.collider.empty()) {
            // Travels as its arrays; the reader takes texts over arrays, so
            // texts left from an earlier save must not go with them.
            tileset.c1 = "";
            tileset.c2 = "";
            continue;
        }
        tileset.c1 = Base64Text::Encode(tileset.collider);
        tileset.c2 = Base64Text::Encode(tileset.cengji);
        aside.push_back({&tileset, std::move(tileset.collider), std::move(tileset.cengji)});
        tileset.collider.clear();
        tileset.cengji.clear();
    }
    Status written = DataManager::SaveData(path, *model);
    // Runs whether or not the write succeeded, so a failed save does not cost the tile bytes in
    // memory.
    for (auto& kept : aside) {
        kept.tileset->collider = std::move(kept.collider);
        kept.tileset->cengji = std::move(kept.cengji);
    }
    return written;
}
