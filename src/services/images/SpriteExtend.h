#pragma once
// Sprites cut from shared images: tiles of a tileset (32 x 32 pixels, as many a row
// as the width holds), cells of a character sheet (4 x 4 equal cells, numbered row by
// row from the top-left), the head of a cell, and the icons of the item icon sheet
// (16 square icons a row). Cutting is done by rectangles over the shared image,
// never by copying pixels.
//
// Sprite rectangles measure y upward from the image's bottom edge; icon regions,
// which go to the UI toolkit, measure y downward from the top.
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

namespace ui {
class Loader;
}

class SpriteExtend {
  public:
    // Pixels per world unit of tiles and character cells, and of heads.
    static constexpr float kTilePixelsPerUnit = 32;
    static constexpr float kHeadPixelsPerUnit = 100;

    // Tile index of a tileset image, pivot at its centre; none when the image holds
    // no whole tile across or the tile lies outside the image.
    static std::optional<engine::Sprite> CreateMaptile(std::shared_ptr<engine::Texture> tileset,
                                                       int index);
    // Cell index of a character sheet, pivot at the character pivot; none for a cell
    // number outside 0..15.
    static std::optional<engine::Sprite> CreateRole(std::shared_ptr<engine::Texture> sheet,
                                                    int index);
    // Sets the renderer's sprite to the head of cell index of the sheet at path (the
    // square as wide as the smaller side of the cell, at its top-left), pivot at its
    // centre, 100 pixels a unit. False, and the renderer unchanged, when the sheet
    // cannot be had or the cell number is outside 0..15.
    static bool SetSpriteHead(engine::SpriteRenderer& renderer, const std::string& path, int index);
    // The same with the whole cell at 32 pixels a unit, pivot at its centre.
    static bool SetSpriteRole(engine::SpriteRenderer& renderer, const std::string& path, int index);
    // A sprite over any rectangle; none when the rectangle is empty or leaves the image.
    static std::optional<engine::Sprite> Create(std::shared_ptr<engine::Texture> image,
                                                engine::Rect rect, engine::Vec2 pivot,
                                                float pixelsPerUnit);

    // The rectangles themselves (y from the bottom edge), for an image size.
    static std::optional<engine::Rect> MaptileRect(int width, int height, int index);
    static std::optional<engine::Rect> RoleRect(int width, int height, int index);
    static std::optional<engine::Rect> HeadRect(int width, int height, int index);
};

class IconSelect {
  public:
    // The region of icon index on a sheet of that width, y from the top edge: side
    // width / 16, column index mod 16, row index / 16. None for a negative index or a
    // sheet narrower than 16 pixels.
    static std::optional<engine::Rect> IconRegion(int sheetWidth, int index);
    // Shows icon index of the project's item icon sheet in the loader, as a region
    // over the shared image; clears the loader for a negative index or when the
    // sheet cannot be had.
    static void SetIcon(ui::Loader& loader, int index);
};
