#pragma once
// Tilesets: an image of the project's tileset folder cut into 32 x 32 tiles,
// with a passability byte and a layer-class byte per tile. In
// "tilesets.json" the bytes travel only as the Base64 texts c1 and c2.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/IDModel.h"

// What tilesets need of images, implemented by the image cache: loading a
// tileset image by path, the built-in "EmptyTileset", and the material that
// shows an image. The data layer keeps the handles and reads only the sizes.
class ITilesetImages {
  public:
    struct Image {
        std::shared_ptr<const void> handle;  // owned by the image cache
        int width = 0;
        int height = 0;
    };
    virtual ~ITilesetImages() = default;
    virtual std::optional<Image> Load(const std::string& path) = 0;
    virtual Image Empty() = 0;
    // A material with the shader "Unlit/Transparent" showing the image.
    virtual std::shared_ptr<const void> MakeMaterial(const Image& image) = 0;
};

struct TilesetsModel : IDModel {
    Text path;
    std::vector<std::uint8_t> collider;
    std::vector<std::uint8_t> cengji;
    Text c1;
    Text c2;
    int height = 0;
    int width = 0;

    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("path", path);
        v("collider", collider);
        v("cengji", cengji);
        v("c1", c1);
        v("c2", c2);
        v("height", height);
        v("width", width);
    }

    // The image, loaded on first use; a missing image gives "EmptyTileset" and
    // grows the tile arrays to its tile count (never shrinks them).
    const ITilesetImages::Image& texture();
    // Assigns an image (none: "EmptyTileset"); the arrays get exactly its tile count.
    void SetTexture(std::optional<ITilesetImages::Image> image);
    std::shared_ptr<const void> material();
    // (id + 1) in at least two digits, ":", the name.
    std::string ToString() const;

    // Set by start-up (the image cache); none in the data layer's own tests.
    static void SetImages(ITilesetImages* images);
    static ITilesetImages* Images();

  private:
    void GrowArrays(std::size_t count);
    std::optional<ITilesetImages::Image> image_;
    std::shared_ptr<const void> material_;
};

struct TilesetList {
    RecordList<TilesetsModel> tilesetList;
    template <class V>
    void Fields(V& v) {
        v("tilesetList", tilesetList);
    }
};

class TilesetDataServer : public IData {
  public:
    std::string path;
    std::shared_ptr<TilesetList> model;

    void InitData(const std::any& data) override;
    Status SaveData() override;
};
