#pragma once
// The batch's runtime atlas: small point-sampled sheets are copied into shared pages,
// so pictures of many sheets draw from one texture and merge into one draw call even
// when they interleave in depth.
//
// A sheet is packed the first time the batch draws it through a shader that samples
// by source. The shader fetches the sheet's texels from the page by integer position,
// clamped to the sheet, so no coordinate reaches a neighbour; each copy also sits in a
// gutter of its own edge pixels, should the page ever be sampled by coordinates. What stays its
// own texture: render target colours (drawn on the GPU, their CPU copy is stale),
// bilinear textures, sheets larger than half a page, and the pages themselves.
//
// Space is released when a sheet's texture goes and reused by later sheets; a page
// left empty is freed at the start of the next pass (never while draws that may use
// it are pending), except the last one, so a scene that swaps its sheets does not
// reallocate pages every frame. An edited sheet (Texture::Apply) is copied again.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {

class Atlas {
  public:
    // Edge pixels repeated around every copy.
    static constexpr int kGutter = 1;

    // pageSize is clamped to the graphics limit.
    explicit Atlas(int pageSize);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The page, and the sheet's first texel (x, y) and size (width, height) in it.
    struct Placement {
        const Texture* page;
        std::uint16_t sheet[4];
    };
    // Where t is drawn from: its place in a page (packing or refreshing it first), or
    // false when t stays its own texture.
    bool Place(const Texture& t, Placement* out);

    // Frees pages left empty but the last. Call only with no draws pending.
    void Trim();

    int PageSize() const { return pageSize_; }
    // Pages held now, and the area (pixels, gutters included) sheets take in them.
    int Pages() const { return static_cast<int>(pages_.size()); }
    long long UsedArea() const { return usedArea_; }
    // A page's texture; its pixels live on the GPU only.
    const Texture& PageTexture(int page) const {
        return *pages_.at(static_cast<std::size_t>(page)).texture;
    }
    // The largest sheet side the atlas takes.
    int MaxSheetSide() const { return pageSize_ / 2 - 2 * kGutter; }

  private:
    friend class Texture;
    struct Slot {
        int x, width;
        bool used;
    };
    struct Shelf {
        int y, height;
        std::vector<Slot> slots;  // by x, covering the page's width
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<Shelf> shelves;  // by y
        int top = 0;                 // the first row no shelf covers
        int sheets = 0;
    };

    // Called by a texture that holds a place as it goes.
    static void ReleaseOf(const Texture& t);
    void Release(int page, int shelf, int x);
    bool Pack(int w, int h, int* page, int* shelf, int* x);
    bool PackInPage(Page& p, int w, int h, int* shelf, int* x);
    void Upload(const Texture& t);

    int pageSize_;
    std::uint64_t serial_;
    std::vector<Page> pages_;
    long long usedArea_ = 0;
    std::vector<std::uint32_t> scratch_;
};

}  // namespace engine
