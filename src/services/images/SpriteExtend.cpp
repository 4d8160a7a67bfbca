/*
 * Computes rectangles for tiles, character cells, heads and icons from an image's size and an
 * index, then wraps them with the shared texture as a sprite or a loader region. The rectangle
 * functions are pure arithmetic and return none for an index they cannot place; the Create and Set
 * functions check that result before building anything. The Set functions fetch their sheet by
 * path through GM::Texture, while the Create functions take a texture from the caller. Only
 * SetIcon remembers something between calls: a weak reference to the toolkit texture it last made.
 */
#include "services/images/SpriteExtend.h"

#include "data/Config.h"
#include "engine/Log.h"
#include "services/images/GM.h"
#include "ui/Loader.h"
#include "ui/Texture.h"

namespace {

constexpr int kTile = 32;

// The small tolerance admits rectangles whose far edge lies a rounding error beyond the image. A
// NaN in any field fails a comparison, so such a rectangle is refused.
bool Inside(const engine::Rect& r, int width, int height) {
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 &&
           r.x + r.width <= static_cast<float>(width) + 1e-3f &&
           r.y + r.height <= static_cast<float>(height) + 1e-3f;
}

}  // namespace

std::optional<engine::Rect> SpriteExtend::MaptileRect(int width, int height, int index) {
    const int k = width / kTile;
    // Must come before the modulo and division by k, which is 0 for an image narrower than 32
    // pixels.
    if (k <= 0 || index < 0) return std::nullopt;
    const engine::Rect r{static_cast<float>(kTile * (index % k)),
                         static_cast<float>(height - kTile * (index / k) - kTile),
                         static_cast<float>(kTile), static_cast<float>(kTile)};
    // Refuses rows below the image. In a 256 x 384 tileset index 10 gives x = 64, y = 320, but
    // index 96 falls in row 12, where y = -32.
    if (!Inside(r, width, height)) return std::nullopt;
    return r;
}

std::optional<engine::Rect> SpriteExtend::RoleRect(int width, int height, int index) {
    if (index < 0 || index > 15 || width <= 0 || height <= 0) return std::nullopt;
    // Divided as floats, so a sheet whose size is no multiple of 4 gets fractional cells. On 128 x
    // 192, index 6 is the cell at x = 64, y = 96, size 32 x 48.
    const float w = static_cast<float>(width) / 4, h = static_cast<float>(height) / 4;
    return engine::Rect{static_cast<float>(index % 4) * w,
                        static_cast<float>(height) - static_cast<float>(index / 4 + 1) * h, w, h};
}

std::optional<engine::Rect> SpriteExtend::HeadRect(int width, int height, int index) {
    if (index < 0 || index > 15 || width <= 0 || height <= 0) return std::nullopt;
    const float w = static_cast<float>(width) / 4, h = static_cast<float>(height) / 4;
    const float c = static_cast<float>(index % 4), r = static_cast<float>(index / 4);
    // Wide cells: the square takes the full height and the left part of the cell. On 256 x 128,
    // index 6 gives x = 128, y = 64, side 32.
    if (w > h) return engine::Rect{c * w, (3 - r) * h, h, h};
    // Tall or square cells: the square hangs from the cell's top edge. On 128 x 192, index 6 spans
    // y = 112 to 144 of a cell that spans 96 to 144.
    return engine::Rect{c * w, (4 - r) * h - w, w, w};
}

std::optional<engine::Sprite> SpriteExtend::CreateMaptile(std::shared_ptr<engine::Texture> tileset,
                                                          int index) {
    if (!tileset) return std::nullopt;
    auto rect = MaptileRect(tileset->Width(), tileset->Height(), index);
    if (!rect) return std::nullopt;
    // The size was read above because the move gives the texture away. At 32 pixels a unit a tile
    // covers exactly one world unit.
    return engine::Sprite::Of(std::move(tileset), *rect, {0.5f, 0.5f}, kTilePixelsPerUnit);
}

std::optional<engine::Sprite> SpriteExtend::CreateRole(std::shared_ptr<engine::Texture> sheet,
                                                       int index) {
    if (!sheet) return std::nullopt;
    auto rect = RoleRect(sheet->Width(), sheet->Height(), index);
    if (!rect) return std::nullopt;
    return engine::Sprite::Of(std::move(sheet), *rect, {Config::CharPivot.x, Config::CharPivot.y},
                              kTilePixelsPerUnit);
}

bool SpriteExtend::SetSpriteHead(engine::SpriteRenderer& renderer, const std::string& path,
                                 int index) {
    auto sheet = GM::Texture(path);
    if (!sheet) return false;
    auto rect = HeadRect(sheet->Width(), sheet->Height(), index);
    if (!rect) return false;
    // Assigned last, after every check. At 100 pixels a unit a 32-pixel head is 0.32 units wide.
    renderer.sprite = engine::Sprite::Of(std::move(sheet), *rect, {0.5f, 0.5f}, kHeadPixelsPerUnit);
    return true;
}

bool SpriteExtend::SetSpriteRole(engine::SpriteRenderer& renderer, const std::string& path,
                                 int index) {
    auto sheet = GM::Texture(path);
    if (!sheet) return false;
    auto rect = RoleRect(sheet->Width(), sheet->Height(), index);
    if (!rect) return false;
    renderer.sprite = engine::Sprite::Of(std::move(sheet), *rect, {0.5f, 0.5f}, kTilePixelsPerUnit);
    return true;
}

std::optional<engine::Sprite> SpriteExtend::Create(std::shared_ptr<engine::Texture> image,
                                                   engine::Rect rect, engine::Vec2 pivot,
                                                   float pixelsPerUnit) {
    // The null test comes first because Inside needs the image's size.
    if (!image || pixelsPerUnit <= 0 || !Inside(rect, image->Width(), image->Height())) {
        engine::Log::Warn("图片元件加载错误");
        return std::nullopt;
    }
    return engine::Sprite::Of(std::move(image), rect, pivot, pixelsPerUnit);
}

std::optional<engine::Rect> IconSelect::IconRegion(int sheetWidth, int index) {
    const float side = static_cast<float>(sheetWidth) / 16;
    if (index < 0 || sheetWidth < 16) return std::nullopt;
    return engine::Rect{side * static_cast<float>(index % 16),
                        side * static_cast<float>(index / 16), side, side};
}

void IconSelect::SetIcon(ui::Loader& loader, int index) {
    auto sheet = index >= 0 ? GM::Texture(Config::ItemIconPath()) : nullptr;
    // Worked out before the sheet is moved from below. A null sheet and an unusable index both end
    // as no region.
    const auto region = sheet ? IconRegion(sheet->Width(), index) : std::nullopt;
    if (!region) {
        loader.SetTexture({});
        return;
    }
    // One toolkit texture over the sheet while any loader shows it, so the icons of a
    // list draw as one batch. The decoded image keeps its rows from the bottom up; the
    // region is measured from the top, as the toolkit measures it.
    static std::weak_ptr<ui::Texture> shown;
    auto texture = shown.lock();
    // The weak reference is empty once no one holds the wrapper. Comparing the engine texture also
    // replaces a wrapper made over a different sheet, which would otherwise keep showing old
    // icons.
    if (!texture || texture->EngineTexture() != sheet) {
        texture = ui::Texture::FromEngine(std::move(sheet), true);
        shown = texture;
    }
    loader.SetTexture(
        {std::move(texture), ui::Rect{region->x, region->y, region->width, region->height}});
}
