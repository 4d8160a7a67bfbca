#pragma once
// The pictures of the template game and the program's built-in images, drawn
// by code in one palette.
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace Art {

// The world tileset: 8 tiles a row, 32 x 32 pixels each.
constexpr int kTilesetColumns = 8;
constexpr int kTilesetRows = 4;
Canvas Tileset();
// Per-tile passability (1 top, 2 right, 4 left, 8 bottom closed) and layer
// class (0 under the actors, 1 sorted with them, 2 over everything).
std::vector<std::uint8_t> TilesetPassability();
std::vector<std::uint8_t> TilesetLayerClasses();

// Tile numbers of the world tileset.
enum Tile : int {
    kGrass = 0,
    kGrassFlowers,
    kTallGrass,
    kPath,
    kSand,
    kPlaza,
    kFloor,
    kWater,
    kWaterRipple,
    kBridge,
    kTreeTop,
    kTreeTrunk,
    kBush,
    kRock,
    kRedFlowers,
    kFence,
    kRoofLeft,
    kRoofMid,
    kRoofRight,
    kWall,
    kWindow,
    kDoor,
    kShopSign,
    kSign,
    kStoneWall,
    kWell,
    kLamp,
    kBarrel,
    kCrate,
    kStairs,
    kCave,
    kBlank,
};

struct Look {
    std::uint32_t skin, hair, shirt, trousers, shoes;
    int hairStyle;  // 0 short, 1 long, 2 bald with beard, 3 cap
    std::uint32_t accent;
};
// A 4 x 4 character sheet of 32 x 48 cells: rows face down, left, right, up;
// columns are the walking frames.
Canvas Character(const Look& look);
Canvas SlimeSheet();
Canvas BatSheet();

Canvas IconSet();  // 16 icons a row, 32 x 32
Canvas Skin();
Canvas Title();
Canvas GameOver();
Canvas Splash();
Canvas LauncherIcon();
Canvas SlashAnimation();  // five 192 x 192 cells
Canvas Bullet();
Canvas TownMap();  // a picture shown by a command

// Built-in images of the program.
Canvas Rain();
Canvas Snow();
Canvas Mask();
Canvas SelectBox();
Canvas EventSprites();
// The emoji of a code point from U+1F600 to U+1F636.
Canvas Emoji(std::uint32_t codePoint);

}  // namespace Art
