/*
 * Paints the game's pictures with simple shape calls and returns each as a Canvas. Small painters
 * in the unnamed namespaces draw one cell at a given origin, and the public functions arrange
 * those cells into sheets, an atlas or full screens. Later shapes cover earlier ones, so the order
 * of calls is part of the drawing. Scatter comes from Noise with fixed seeds instead of a running
 * random state. Cell sizes and positions are plain numbers, so a changed shape must stay inside
 * its own rectangle.
 */
#include "Art.h"

#include <algorithm>
#include <cmath>

namespace Art {
namespace {

// Defined before the palette because the constants below call it while they are initialised. The
// colour is 0xRRGGBB, with alpha passed apart and opaque by default.
Rgba H(std::uint32_t rgb, std::uint8_t a = 255) {
    return Rgba::Hex(rgb, a);
}

// The palette every picture shares.
const Rgba kInk = H(0x2a1e1a);
// Base, lighter and darker shade of one material. Painters such as Fence and Barrel put the light
// one on the left edge and the dark one on the right, so new tiles should be lit the same way.
const Rgba kGrassC = H(0x5a9e3c), kGrassL = H(0x78bb4c), kGrassD = H(0x437f2e);
const Rgba kPathC = H(0xcfa96c), kPathL = H(0xe0c38c), kPathD = H(0xa8834e);
const Rgba kWaterC = H(0x3b7dd8), kWaterL = H(0x74aef2), kWaterD = H(0x2a5ca8);
const Rgba kStoneC = H(0x9a9aa4), kStoneL = H(0xc4c4cc), kStoneD = H(0x6a6a78);
const Rgba kWoodC = H(0x9c6b3c), kWoodL = H(0xc08a52), kWoodD = H(0x6e4423);
const Rgba kRoofC = H(0xb8423a), kRoofL = H(0xd9685a), kRoofD = H(0x8a2c26);
const Rgba kWallC = H(0xeadcb4), kWallD = H(0xc4b07e);
const Rgba kLeafC = H(0x2f7d32), kLeafL = H(0x4caf50), kLeafD = H(0x1f5a24);
const Rgba kGold = H(0xf2c14e), kGoldD = H(0xb8862b);
const Rgba kWhite = H(0xffffff), kBlack = H(0x000000);

using TileFn = void (*)(Canvas&, int, int);

// Fills the tile, then recolours single pixels by noise: below rate becomes dark, above 1 - rate
// light. With evenly spread noise, 0.06 gives about 61 of each among 1024 pixels. The rate must
// stay under 0.5, or the dark test takes the pixels meant for the light one. Noise is read at
// tile-local coordinates, so the pattern does not depend on where the tile is placed.
void Speckle(Canvas& c, int ox, int oy, Rgba base, Rgba light, Rgba dark, int seed, float rate) {
    c.FillRect(ox, oy, 32, 32, base);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float n = Noise(x, y, seed);
            if (n < rate)
                c.Set(ox + x, oy + y, dark);
            else if (n > 1 - rate)
                c.Set(ox + x, oy + y, light);
        }
}

void Grass(Canvas& c, int ox, int oy) {
    Speckle(c, ox, oy, kGrassC, kGrassL, kGrassD, 11, 0.06f);
    // A few blades so the field does not look flat.
    for (int k = 0; k < 6; ++k) {
        // The ranges keep a whole blade in the tile: x runs from 2 to 29 with one more pixel to
        // the right, and y from 4 to 29 with two more above.
        const int x = static_cast<int>(Noise(k, 1, 12) * 28) + 2;
        const int y = static_cast<int>(Noise(k, 2, 12) * 26) + 4;
        c.Set(ox + x, oy + y, kGrassD);
        c.Set(ox + x, oy + y - 1, kGrassD);
        c.Set(ox + x + 1, oy + y - 2, kGrassL);
    }
}

void GrassFlowers(Canvas& c, int ox, int oy) {
    Grass(c, ox, oy);
    const Rgba petals[] = {H(0xfff4a3), H(0xffffff), H(0xf6a6d0)};
    for (int k = 0; k < 5; ++k) {
        // Centres run from 3 to 28, so the four petals around them stay inside the tile. The three
        // petal colours repeat, and the fourth and fifth flowers use the first two again.
        const int x = static_cast<int>(Noise(k, 3, 13) * 26) + 3;
        const int y = static_cast<int>(Noise(k, 4, 13) * 26) + 3;
        const Rgba p = petals[k % 3];
        c.Set(ox + x - 1, oy + y, p);
        c.Set(ox + x + 1, oy + y, p);
        c.Set(ox + x, oy + y - 1, p);
        c.Set(ox + x, oy + y + 1, p);
        c.Set(ox + x, oy + y, kGold);
    }
}

void TallGrass(Canvas& c, int ox, int oy) {
    Speckle(c, ox, oy, kGrassD, kGrassC, H(0x356a25), 14, 0.08f);
    // Two rows of seven tufts: k % 7 picks the column and k / 7 the row. Roots can reach 8 + 14 +
    // 4 + 8 = 34, below the tile; Tileset draws on a separate 32-pixel canvas, which cuts them
    // off.
    for (int k = 0; k < 14; ++k) {
        const float x = ox + 2 + (k % 7) * 4.3f + Noise(k, 5, 14) * 2;
        const float y = oy + 8 + (k / 7) * 14 + Noise(k, 6, 14) * 4;
        c.Line(x, y + 8, x - 1.5f, y, 1.2f, kGrassL);
        c.Line(x + 1, y + 8, x + 2.5f, y + 1, 1.0f, kGrassC);
    }
}

void Path(Canvas& c, int ox, int oy) {
    Speckle(c, ox, oy, kPathC, kPathL, kPathD, 15, 0.07f);
    for (int k = 0; k < 4; ++k) {
        const int x = static_cast<int>(Noise(k, 7, 15) * 26) + 3;
        const int y = static_cast<int>(Noise(k, 8, 15) * 26) + 3;
        // A dark 2 x 2 block with one light pixel in its upper left corner reads as a pebble lit
        // from that side.
        c.FillRect(ox + x, oy + y, 2, 2, kPathD);
        c.Set(ox + x, oy + y, kStoneL);
    }
}

void Sand(Canvas& c, int ox, int oy) {
    Speckle(c, ox, oy, H(0xe8d49a), H(0xf4e6b8), H(0xcdb378), 16, 0.1f);
}

void Plaza(Canvas& c, int ox, int oy) {
    c.FillRect(ox, oy, 32, 32, kStoneC);
    // Flag stones in a running bond.
    for (int row = 0; row < 4; ++row) {
        const int y = oy + row * 8;
        c.FillRect(ox, y, 32, 1, kStoneD);
        // Odd rows move their joints by half a stone: 0 and 16 on even rows, 8 and 24 on odd ones.
        // As 32 is a multiple of 16, the bond continues across neighbouring tiles.
        const int shift = row % 2 ? 8 : 0;
        for (int x = shift; x < 32; x += 16) c.FillRect(ox + x, y, 1, 8, kStoneD);
        c.FillRect(ox, y + 1, 32, 1, kStoneL.WithAlpha(120));
    }
}

void Floor(Canvas& c, int ox, int oy) {
    c.FillRect(ox, oy, 32, 32, kWoodC);
    for (int row = 0; row < 4; ++row) {
        const int y = oy + row * 8;
        c.FillRect(ox, y + 7, 32, 1, kWoodD);
        c.FillRect(ox, y, 32, 1, kWoodL);
        // Each board has one end seam, at 6 on even rows and 20 on odd ones, so seams never meet
        // between neighbouring boards.
        c.FillRect(ox + (row % 2 ? 20 : 6), y, 1, 8, kWoodD);
    }
}

void Water(Canvas& c, int ox, int oy) {
    c.FillRect(ox, oy, 32, 32, kWaterC);
    for (int k = 0; k < 5; ++k) {
        // x is at most 23, so the light stroke of 6 pixels ends by 29 and a wave never breaks at
        // the tile edge.
        const int x = static_cast<int>(Noise(k, 9, 17) * 22) + 2;
        const int y = static_cast<int>(Noise(k, 10, 17) * 28) + 2;
        c.FillRect(ox + x, oy + y, 6, 1, kWaterL);
        c.FillRect(ox + x + 2, oy + y + 1, 4, 1, kWaterD);
    }
}

void WaterRipple(Canvas& c, int ox, int oy) {
    c.FillRect(ox, oy, 32, 32, kWaterD);
    c.Ring(ox + 16, oy + 16, 9, 1.2f, kWaterL);
    c.Ring(ox + 16, oy + 16, 4, 1.0f, kWaterC);
}

void Bridge(Canvas& c, int ox, int oy) {
    // The water goes first because the deck covers only rows 3 to 28, leaving three rows of it
    // above and below. Planks and rails span the full width, so bridge tiles join from left to
    // right.
    Water(c, ox, oy);
    c.FillRect(ox, oy + 3, 32, 26, kWoodC);
    for (int x = 0; x < 32; x += 6) c.FillRect(ox + x, oy + 3, 1, 26, kWoodD);
    c.FillRect(ox, oy + 3, 32, 2, kWoodL);
    c.FillRect(ox, oy + 27, 32, 2, kWoodD);
}

// Has no background fill, so the ground or a figure shows around the crown. TilesetLayerClasses
// gives this tile a class of its own for that reason.
void TreeTop(Canvas& c, int ox, int oy) {
    c.Ellipse(ox + 16, oy + 20, 15, 13, kLeafD, true);
    c.Ellipse(ox + 15, oy + 17, 13, 11, kLeafC, true);
    c.Ellipse(ox + 11, oy + 12, 6, 5, kLeafL, true);
    c.Ellipse(ox + 21, oy + 15, 3, 3, kLeafL, true);
}

// Made to stand directly under TreeTop. The crown ellipses are centred at or near the top edge, so
// only their lower halves show and continue the crown of the tile above. They come last to cover
// the upper end of the trunk.
void TreeTrunk(Canvas& c, int ox, int oy) {
    Grass(c, ox, oy);
    c.Ellipse(ox + 16, oy + 28, 11, 3, kBlack.WithAlpha(70), true);
    c.FillRect(ox + 12, oy + 8, 8, 20, H(0x6d4c2f));
    c.FillRect(ox + 12, oy + 8, 2, 20, H(0x8a6440));
    c.FillRect(ox + 18, oy + 8, 2, 20, H(0x4e3520));
    // The crown's lower edge reaches into this tile.
    c.Ellipse(ox + 16, oy + 2, 15, 9, kLeafD, true);
    c.Ellipse(ox + 15, oy + 0, 13, 7, kLeafC, true);
}

// Round objects are built in the same order here and in Rock: a translucent shadow, then dark,
// middle and light ellipses, each smaller and further up and to the left. That gives volume with
// light from the upper left.
void Bush(Canvas& c, int ox, int oy) {
    Grass(c, ox, oy);
    c.Ellipse(ox + 16, oy + 26, 12, 3, kBlack.WithAlpha(70), true);
    c.Ellipse(ox + 16, oy + 18, 12, 10, kLeafD, true);
    c.Ellipse(ox + 15, oy + 16, 10, 8, kLeafC, true);
    c.Ellipse(ox + 12, oy + 13, 4, 3, kLeafL, true);
    c.Set(ox + 20, oy + 18, H(0xe04848));
    c.Set(ox + 10, oy + 20, H(0xe04848));
}

void Rock(Canvas& c, int ox, int oy) {
    Grass(c, ox, oy);
    c.Ellipse(ox + 16, oy + 25, 12, 4, kBlack.WithAlpha(70), true);
    c.Ellipse(ox + 16, oy + 18, 12, 9, kStoneD, true);
    c.Ellipse(ox + 15, oy + 16, 10, 7, kStoneC, true);
    c.Ellipse(ox + 12, oy + 13, 4, 2, kStoneL, true);
}

void RedFlowers(Canvas& c, int ox, int oy) {
    Grass(c, ox, oy);
    for (int k = 0; k < 6; ++k) {
        // Two rows of three, the second moved by 4: x is 5, 15, 25 and then 9, 19, 29. With a
        // radius of 2.6 the last flower ends at 31.6, still inside the tile.
        const float x = ox + 5 + (k % 3) * 10 + (k / 3) * 4;
        const float y = oy + 8 + (k / 3) * 13;
        c.Line(x, y + 2, x, y + 7, 1, kLeafC);
        c.Ellipse(x, y, 2.6f, 2.6f, H(0xd83b3b), true);
        c.Set(static_cast<int>(x), static_cast<int>(y), kGold);
    }
}

void Fence(Canvas& c, int ox, int oy) {
    Grass(c, ox, oy);
    // The rails run from edge to edge so that fence tiles join. The posts come after them and so
    // stand in front.
    c.FillRect(ox, oy + 12, 32, 3, kWoodL);
    c.FillRect(ox, oy + 20, 32, 3, kWoodC);
    for (int x : {4, 24}) {
        c.FillRect(ox + x, oy + 6, 5, 22, kWoodC);
        c.FillRect(ox + x, oy + 6, 1, 22, kWoodL);
        c.FillRect(ox + x + 4, oy + 6, 1, 22, kWoodD);
    }
}

// Part 0 gets a dark left edge and part 2 a dark right edge; other values are a plain middle piece
// that can be repeated between them.
void Roof(Canvas& c, int ox, int oy, int part) {
    c.FillRect(ox, oy, 32, 32, kRoofC);
    for (int y = 0; y < 32; y += 6) {
        c.FillRect(ox, oy + y + 5, 32, 1, kRoofD);
        // Courses are 6 pixels high and the joints shift by half a shingle from one to the next:
        // they start at 4 on even courses and at 0 on odd ones, 8 apart.
        for (int x = (y / 6) % 2 ? 0 : 4; x < 32; x += 8) c.FillRect(ox + x, oy + y, 1, 5, kRoofD);
        c.FillRect(ox, oy + y, 32, 1, kRoofL);
    }
    // Covers the last three rows, where the sixth course is cut short by the tile, and forms a
    // dark eave.
    c.FillRect(ox, oy + 29, 32, 3, kRoofD.Shade(-0.3f));
    if (part == 0) c.FillRect(ox, oy, 3, 32, kRoofD.Shade(-0.3f));
    if (part == 2) c.FillRect(ox + 29, oy, 3, 32, kRoofD.Shade(-0.3f));
}

// The base for Window, Door and ShopSign, which paint over it. The stone footing takes the bottom
// four rows, and the translucent band at the top darkens the wall as if a roof hung over it.
void Wall(Canvas& c, int ox, int oy) {
    c.FillRect(ox, oy, 32, 32, kWallC);
    for (int y = 0; y < 32; y += 8) c.FillRect(ox, oy + y, 32, 1, kWallD);
    c.FillRect(ox, oy + 28, 32, 4, kStoneD);
    c.FillRect(ox, oy, 32, 3, kBlack.WithAlpha(60));
}

void Window(Canvas& c, int ox, int oy) {
    Wall(c, ox, oy);
    c.FillRect(ox + 8, oy + 7, 16, 15, kWoodD);
    c.FillRect(ox + 10, oy + 9, 12, 11, H(0x9fd4f5));
    // The glare comes before the bars, so the bars cross over it and it stays on the glass.
    c.FillRect(ox + 10, oy + 9, 5, 4, kWhite.WithAlpha(160));
    c.FillRect(ox + 15, oy + 9, 2, 11, kWoodD);
    c.FillRect(ox + 10, oy + 14, 12, 1, kWoodD);
    c.FillRect(ox + 7, oy + 22, 18, 2, kWoodL);
}

void Door(Canvas& c, int ox, int oy) {
    Wall(c, ox, oy);
    // Reaches down to 5 + 27 = 32, so it covers the wall's stone footing and the door stands on
    // the ground.
    c.FillRect(ox + 7, oy + 5, 18, 27, kWoodD);
    c.FillRect(ox + 9, oy + 7, 14, 25, kWoodC);
    for (int x = 12; x < 23; x += 4) c.FillRect(ox + x, oy + 7, 1, 25, kWoodD);
    c.Ellipse(ox + 20, oy + 20, 1.5f, 1.5f, kGold, true);
}

void ShopSign(Canvas& c, int ox, int oy) {
    Wall(c, ox, oy);
    c.FillRect(ox + 3, oy + 6, 26, 16, kWoodD);
    c.FillRect(ox + 5, oy + 8, 22, 12, kWoodL);
    // A coin: the shop.
    c.Ellipse(ox + 16, oy + 14, 5, 5, kGoldD, true);
    c.Ellipse(ox + 16, oy + 14, 4, 4, kGold, true);
    c.FillRect(ox + 15, oy + 11, 2, 6, kGoldD);
}

void Sign(Canvas& c, int ox, int oy) {
    Grass(c, ox, oy);
    c.FillRect(ox + 14, oy + 16, 4, 14, kWoodD);
    c.FillRect(ox + 5, oy + 5, 22, 13, kWoodD);
    c.FillRect(ox + 6, oy + 6, 20, 11, kWoodL);
    for (int y : {9, 13}) c.FillRect(ox + 9, oy + y, 14, 1, kWoodD);
}

void StoneWall(Canvas& c, int ox, int oy) {
    c.FillRect(ox, oy, 32, 32, kStoneD);
    for (int row = 0; row < 4; ++row) {
        const int shift = row % 2 ? 8 : 0;
        for (int x = -shift; x < 32; x += 16) {
            // A stone that would cross the right edge is cut to the tile: for x = 24 it starts at
            // 25 and is min(14, 32 - 25) = 7 wide. Rows are 8 high and stones 6, which leaves the
            // dark fill showing as mortar.
            c.FillRect(ox + std::max(0, x + 1), oy + row * 8 + 1,
                       std::min(14, 32 - std::max(0, x + 1)), 6, kStoneC);
            c.FillRect(ox + std::max(0, x + 1), oy + row * 8 + 1, std::min(14, 31 - x), 1, kStoneL);
        }
    }
}

void Well(Canvas& c, int ox, int oy) {
    Plaza(c, ox, oy);
    c.Ellipse(ox + 16, oy + 18, 13, 10, kStoneD, true);
    c.Ellipse(ox + 16, oy + 17, 12, 9, kStoneC, true);
    c.Ellipse(ox + 16, oy + 17, 8, 6, kWaterD, true);
    c.Ellipse(ox + 14, oy + 16, 3, 2, kWaterL, true);
}

void Lamp(Canvas& c, int ox, int oy) {
    Plaza(c, ox, oy);
    c.FillRect(ox + 15, oy + 10, 3, 20, H(0x3a3a48));
    c.FillRect(ox + 12, oy + 28, 9, 3, H(0x3a3a48));
    // A translucent glow, drawn before the lamp's housing so that it lies behind it and over the
    // paving.
    c.Ellipse(ox + 16, oy + 7, 8, 8, H(0xffe27a, 70), true);
    c.FillRect(ox + 12, oy + 3, 9, 8, H(0x3a3a48));
    c.FillRect(ox + 13, oy + 4, 7, 6, H(0xffe27a));
}

void Barrel(Canvas& c, int ox, int oy) {
    // Transparent around: it stands on any floor.
    c.Ellipse(ox + 16, oy + 28, 10, 3, kBlack.WithAlpha(70), true);
    c.FillRect(ox + 7, oy + 6, 18, 22, kWoodC);
    c.FillRect(ox + 7, oy + 6, 3, 22, kWoodL);
    c.FillRect(ox + 22, oy + 6, 3, 22, kWoodD);
    for (int y : {9, 24}) c.FillRect(ox + 7, oy + y, 18, 2, H(0x5a5a66));
    c.Ellipse(ox + 16, oy + 6, 9, 3, kWoodD, true);
}

void Crate(Canvas& c, int ox, int oy) {
    // Transparent around: it stands on any floor.
    c.Ellipse(ox + 16, oy + 28, 12, 3, kBlack.WithAlpha(70), true);
    c.FillRect(ox + 5, oy + 6, 22, 22, kWoodC);
    c.Outline(ox + 5, oy + 6, 22, 22, kWoodD, 2);
    c.Line(ox + 7, oy + 8, ox + 25, oy + 26, 2, kWoodD);
    c.Line(ox + 25, oy + 8, ox + 7, oy + 26, 2, kWoodD);
}

void Stairs(Canvas& c, int ox, int oy) {
    c.FillRect(ox, oy, 32, 32, kStoneD);
    for (int k = 0; k < 4; ++k) {
        c.FillRect(ox + 2, oy + k * 8, 28, 6, kStoneC);
        c.FillRect(ox + 2, oy + k * 8, 28, 1, kStoneL);
    }
}

void Cave(Canvas& c, int ox, int oy) {
    StoneWall(c, ox, oy);
    // The ellipse reaches y 40, well below the tile, so the opening is still wide where it meets
    // the floor.
    c.Ellipse(ox + 16, oy + 24, 11, 16, H(0x161018), true);
}

// Leaves its cell fully transparent. It is the last entry of the tile table and fills the final
// place in it.
void Blank(Canvas&, int, int) {}

}  // namespace

Canvas Tileset() {
    Canvas c(kTilesetColumns * 32, kTilesetRows * 32);
    // A tile's place in this table is its index in the tileset, and the two tables of properties
    // below address tiles by such indices, so reordering here means changing the index constants
    // too. The loop reads columns * rows entries, which must not exceed the 32 listed. The lambdas
    // capture nothing, so they convert to TileFn while supplying the roof part.
    const TileFn tiles[] = {
        Grass,
        GrassFlowers,
        TallGrass,
        Path,
        Sand,
        Plaza,
        Floor,
        Water,
        WaterRipple,
        Bridge,
        TreeTop,
        TreeTrunk,
        Bush,
        Rock,
        RedFlowers,
        Fence,
        [](Canvas& k, int x, int y) { Roof(k, x, y, 0); },
        [](Canvas& k, int x, int y) { Roof(k, x, y, 1); },
        [](Canvas& k, int x, int y) { Roof(k, x, y, 2); },
        Wall,
        Window,
        Door,
        ShopSign,
        Sign,
        StoneWall,
        Well,
        Lamp,
        Barrel,
        Crate,
        Stairs,
        Cave,
        Blank,
    };
    // Each tile is drawn on its own so nothing spills into its neighbours.
    for (int i = 0; i < kTilesetColumns * kTilesetRows; ++i) {
        Canvas tile(32, 32);
        tiles[i](tile, 0, 0);
        // Indices run along a row first and then down.
        c.Draw(tile, (i % kTilesetColumns) * 32, (i / kTilesetColumns) * 32);
    }
    return c;
}

// Starts from 0 for the whole set and gives 15 to the listed tiles, so a new tile stays at 0 until
// it is added here. Door, stairs and bridge are left at 0, unlike the wall, cave and water they
// lead through or over.
std::vector<std::uint8_t> TilesetPassability() {
    std::vector<std::uint8_t> p(kTilesetColumns * kTilesetRows, 0);
    for (int t :
         {kWater, kWaterRipple, kTreeTrunk, kBush, kRock, kFence, kRoofLeft, kRoofMid, kRoofRight,
          kWall, kWindow, kShopSign, kSign, kStoneWall, kWell, kLamp, kBarrel, kCrate, kCave})
        p[t] = 15;
    return p;
}

// Tiles are class 0 unless named. Objects that stand on the ground get 1, and roofs and walls keep
// 0.
std::vector<std::uint8_t> TilesetLayerClasses() {
    std::vector<std::uint8_t> l(kTilesetColumns * kTilesetRows, 0);
    for (int t : {kTreeTrunk, kBush, kRock, kFence, kSign, kLamp, kBarrel, kCrate, kWell}) l[t] = 1;
    // A tree's crown hides whoever walks behind it.
    l[kTreeTop] = 2;
    return l;
}

namespace {

// One standing or walking figure in a 32 x 48 cell.
void Figure(Canvas& c, int ox, int oy, const Look& look, int facing, int frame) {
    // Facing 0 looks at the viewer, 1 left, 2 right, and 3 away, which shows no face. Parts are
    // painted from the ground up, so the head covers the collar and the hair covers the head.
    const Rgba skin = H(look.skin), hair = H(look.hair), shirt = H(look.shirt);
    const Rgba legs = H(look.trousers), shoes = H(look.shoes), accent = H(look.accent);
    // Frames 0 and 2 stand still, 1 and 3 step with opposite feet, so playing the four columns in
    // order gives a full walk.
    const int step = frame == 1 ? -1 : frame == 3 ? 1 : 0;
    const int bob = step != 0 ? 1 : 0;
    // Body parts hang from cx and top, so the bob lowers the whole figure by a pixel while
    // stepping. The shadow uses oy and stays on the ground.
    const int cx = ox + 16, top = oy + 8 + bob;
    c.Ellipse(cx, oy + 45, 9, 2.5f, kBlack.WithAlpha(70), true);
    // Legs: one forward, one back while walking.
    if (facing == 0 || facing == 3) {
        // The lifted leg is 2 pixels shorter and its shoe 2 pixels higher. For step -1 the left
        // leg is 6 high with its shoe at top + 32, while the right keeps 8 and top + 34.
        c.FillRect(cx - 5, top + 27, 4, 8 + (step < 0 ? -2 : 0), legs);
        c.FillRect(cx + 1, top + 27, 4, 8 + (step > 0 ? -2 : 0), legs);
        c.FillRect(cx - 5, top + 34 + (step < 0 ? -2 : 0), 4, 2, shoes);
        c.FillRect(cx + 1, top + 34 + (step > 0 ? -2 : 0), 4, 2, shoes);
    } else {
        // From the side the legs part by 2 pixels to either side of the middle. dir mirrors the
        // swing, so left and right walk alike.
        const int dir = facing == 1 ? -1 : 1;
        c.FillRect(cx - 2 + step * dir * 2, top + 27, 4, 8, legs);
        c.FillRect(cx - 2 - step * dir * 2, top + 27, 4, 8, legs.Shade(-0.2f));
        c.FillRect(cx - 2 + step * dir * 2, top + 34, 4 + (dir > 0 ? 1 : 0), 2, shoes);
        c.FillRect(cx - 2 - step * dir * 2, top + 34, 4, 2, shoes.Shade(-0.2f));
    }
    // Body and arms.
    c.FillRect(cx - 7, top + 15, 14, 13, shirt);
    c.FillRect(cx - 7, top + 15, 14, 2, shirt.Shade(0.2f));
    c.FillRect(cx - 7, top + 25, 14, 2, accent);
    if (facing == 0 || facing == 3) {
        // The arms move a pixel in opposite directions, and the hands use the same offset to stay
        // attached.
        c.FillRect(cx - 10, top + 16 - step, 3, 10, shirt.Shade(-0.15f));
        c.FillRect(cx + 7, top + 16 + step, 3, 10, shirt.Shade(-0.15f));
        c.FillRect(cx - 10, top + 26 - step, 3, 2, skin);
        c.FillRect(cx + 7, top + 26 + step, 3, 2, skin);
    } else {
        const int dir = facing == 1 ? -1 : 1;
        c.FillRect(cx - 2 + step * dir * 2, top + 16, 4, 10, shirt.Shade(-0.15f));
        c.FillRect(cx - 2 + step * dir * 2, top + 26, 4, 2, skin);
    }
    // Head.
    c.Ellipse(cx, top + 7, 8, 8, skin, false);
    // Style 2 has its own drawing. Other values share a cap of hair, to which 1 adds long strands
    // and 3 a hat in the accent colour; 0 gets the cap alone.
    if (look.hairStyle == 2) {
        // Bald, with a white beard.
        c.Ellipse(cx, top + 1, 7, 4, skin.Shade(-0.08f), false);
        // The beard moves 2 pixels towards the side faced and is left out from behind, where the
        // head would hide it.
        if (facing != 3)
            c.Ellipse(cx + (facing == 1 ? -2 : facing == 2 ? 2 : 0), top + 13, 6, 5, hair);
        c.FillRect(cx - 8, top + 4, 2, 5, hair);
        c.FillRect(cx + 6, top + 4, 2, 5, hair);
    } else {
        c.Ellipse(cx, top + 2, 9, 5, hair, false);
        // From behind, the hair covers the whole head. From the side it covers only the rear half:
        // facing left, that is the part to the right of cx.
        if (facing == 3) c.Ellipse(cx, top + 7, 8, 8, hair, false);
        if (facing == 1) c.FillRect(cx, top - 1, 8, 10, hair);
        if (facing == 2) c.FillRect(cx - 8, top - 1, 8, 10, hair);
        if (facing == 0) {
            c.FillRect(cx - 8, top + 1, 2, 7, hair);
            c.FillRect(cx + 6, top + 1, 2, 7, hair);
        }
        if (look.hairStyle == 1) {
            c.FillRect(cx - 9, top + 2, 3, 16, hair);
            c.FillRect(cx + 6, top + 2, 3, 16, hair);
            if (facing == 3) c.FillRect(cx - 8, top + 7, 16, 10, hair);
        }
        if (look.hairStyle == 3) {
            c.FillRect(cx - 9, top - 2, 18, 5, accent);
            // The brim points where the figure looks: full width from the front, out to one side
            // in profile, and absent from behind.
            if (facing == 0) c.FillRect(cx - 9, top + 2, 18, 2, accent.Shade(-0.3f));
            if (facing == 1) c.FillRect(cx - 12, top + 2, 6, 2, accent.Shade(-0.3f));
            if (facing == 2) c.FillRect(cx + 6, top + 2, 6, 2, accent.Shade(-0.3f));
        }
    }
    // Eyes.
    const Rgba eye = H(0x2a1e1a);
    // Facing 3 matches no branch, so the back of the head stays plain.
    if (facing == 0) {
        c.FillRect(cx - 4, top + 7, 2, 3, eye);
        c.FillRect(cx + 2, top + 7, 2, 3, eye);
        c.FillRect(cx - 6, top + 10, 2, 1, H(0xf08080, 140));
        c.FillRect(cx + 4, top + 10, 2, 1, H(0xf08080, 140));
    } else if (facing == 1) {
        c.FillRect(cx - 5, top + 7, 2, 3, eye);
    } else if (facing == 2) {
        c.FillRect(cx + 3, top + 7, 2, 3, eye);
    }
}

// Lays out four facings as rows and four frames as columns in 32 x 48 cells, which makes 128 x
// 192, and passes row and column to the painter as facing and frame. The outline is applied once
// to the finished sheet, whereas Character outlines each cell apart.
Canvas Sheet(void (*draw)(Canvas&, int, int, int, int)) {
    Canvas c(128, 192);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) draw(c, col * 32, row * 48, row, col);
    c.OutlineShapes(kInk);
    return c;
}

}  // namespace

Canvas Character(const Look& look) {
    Canvas c(128, 192);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // A cell of its own keeps the figure and its outline from reaching into the
            // neighbouring cells.
            Canvas cell(32, 48);
            Figure(cell, 0, 0, look, row, col);
            // Outline the figure only, not its shadow.
            Canvas outlined(32, 48);
            // Copies only fully opaque pixels. The shadow has an alpha of 70 and stays behind, so
            // the outline follows the body alone.
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 32; ++x)
                    if (cell.Get(x, y).a == 255) outlined.Set(x, y, cell.Get(x, y));
            outlined.OutlineShapes(kInk);
            // Puts the translucent pixels back, but only where the outlined figure is still empty.
            // The outline therefore wins where it crosses the shadow.
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 32; ++x)
                    if (cell.Get(x, y).a != 255 && outlined.Get(x, y).a == 0)
                        outlined.Set(x, y, cell.Get(x, y));
            c.Draw(outlined, col * 32, row * 48);
        }
    return c;
}

Canvas SlimeSheet() {
    return Sheet([](Canvas& c, int ox, int oy, int facing, int frame) {
        // On odd frames the body grows 1.5 wider and 1.5 flatter, and its centre sinks by 0.75.
        // The top drops from 24 to 26.25 while the bottom moves only from 44 to 43.25, so it seems
        // to squash against the ground.
        const float squash = frame % 2 ? 1.5f : 0;
        const Rgba body = H(0x5fc9e8), dark = H(0x3a8fb8), light = H(0xc4f1ff);
        c.Ellipse(ox + 16, oy + 44, 11, 3, kBlack.WithAlpha(70), true);
        c.Ellipse(ox + 16, oy + 34 + squash * 0.5f, 12 + squash, 10 - squash, dark, false);
        c.Ellipse(ox + 16, oy + 33 + squash * 0.5f, 11 + squash, 9 - squash, body, false);
        c.Ellipse(ox + 11, oy + 29, 3, 2, light, false);
        // The whole face slides 3 pixels towards the side faced, and it is skipped from behind.
        const int ex = facing == 1 ? -3 : facing == 2 ? 3 : 0;
        if (facing != 3) {
            c.FillRect(ox + 11 + ex, oy + 33, 2, 4, kInk);
            c.FillRect(ox + 19 + ex, oy + 33, 2, 4, kInk);
            c.FillRect(ox + 14 + ex, oy + 39, 4, 1, kInk);
        }
    });
}

Canvas BatSheet() {
    return Sheet([](Canvas& c, int ox, int oy, int facing, int frame) {
        // y grows downward, so the wing tips are 3 pixels above the shoulders on even frames and 5
        // below on odd ones. The body moves a pixel as well, while the shadow stays at 44 and
        // shows the bat in the air.
        const float flap = frame % 2 ? 5 : -3;
        const Rgba body = H(0x6b4f8c), wing = H(0x4a3566), eye = H(0xffd23f);
        const float cy = oy + 22 + (frame % 2);
        c.Ellipse(ox + 16, oy + 44, 7, 2, kBlack.WithAlpha(60), true);
        c.Line(ox + 12, cy, ox + 2, cy + flap, 4, wing);
        c.Line(ox + 20, cy, ox + 30, cy + flap, 4, wing);
        c.Line(ox + 4, cy + flap, ox + 8, cy + 6, 2, wing);
        c.Line(ox + 28, cy + flap, ox + 24, cy + 6, 2, wing);
        c.Ellipse(ox + 16, cy + 1, 6, 7, body, false);
        c.FillRect(ox + 11, static_cast<int>(cy) - 7, 2, 4, body);
        c.FillRect(ox + 19, static_cast<int>(cy) - 7, 2, 4, body);
        if (facing != 3) {
            const int ex = facing == 1 ? -2 : facing == 2 ? 2 : 0;
            c.FillRect(ox + 13 + ex, static_cast<int>(cy) - 1, 2, 2, eye);
            c.FillRect(ox + 17 + ex, static_cast<int>(cy) - 1, 2, 2, eye);
        }
    });
}

namespace {

void Potion(Canvas& c, int ox, int oy, Rgba liquid) {
    c.FillRect(ox + 13, oy + 4, 6, 3, kWoodC);
    c.FillRect(ox + 14, oy + 7, 4, 5, H(0xd8e8f0));
    c.Ellipse(ox + 16, oy + 20, 9, 9, H(0xd8e8f0), true);
    // Smaller than the glass and a pixel lower, so a pale rim stays visible, thickest at the top.
    c.Ellipse(ox + 16, oy + 21, 7.5f, 7.5f, liquid, true);
    c.Ellipse(ox + 13, oy + 18, 2, 2, kWhite.WithAlpha(200), true);
}

// The blade rises at 45 degrees, with length counted along each axis: 18 puts the tip at (25, 7)
// in the cell. More than 25 would leave the cell at the top and at the right. The guard and grip
// come last and cover the lower end.
void Blade(Canvas& c, int ox, int oy, Rgba metal, float length) {
    c.Line(ox + 7, oy + 25, ox + 7 + length, oy + 25 - length, 4, metal);
    c.Line(ox + 8, oy + 24, ox + 7 + length, oy + 25 - length, 1, kWhite.WithAlpha(170));
    c.Line(ox + 4, oy + 22, ox + 11, oy + 29, 3, kGoldD);
    c.Line(ox + 3, oy + 29, ox + 7, oy + 25, 3, kWoodD);
}

}  // namespace

Canvas IconSet() {
    Canvas c(512, 64);
    // Turns an icon number into its cell, 16 to a row: 17 gives (32, 32). The sheet has two rows,
    // so numbers up to 31 fit; those after 19 stay transparent. An icon is known by this number,
    // so moving one changes what its number shows.
    auto at = [](int i) { return std::pair<int, int>{(i % 16) * 32, (i / 16) * 32}; };
    auto [x0, y0] = at(0);
    Potion(c, x0, y0, H(0xe04848));  // 0 healing potion
    auto [x1, y1] = at(1);
    Potion(c, x1, y1, H(0x4878e0));  // 1 spirit potion
    auto [x2, y2] = at(2);
    c.Line(x2 + 16, y2 + 28, x2 + 16, y2 + 12, 2, kLeafD);  // 2 herb
    c.Ellipse(x2 + 11, y2 + 12, 6, 4, kLeafC, true);
    c.Ellipse(x2 + 21, y2 + 16, 6, 4, kLeafL, true);
    c.Ellipse(x2 + 15, y2 + 6, 4, 5, kLeafC, true);
    auto [x3, y3] = at(3);
    c.Ellipse(x3 + 16, y3 + 18, 12, 8, kWoodL, true);  // 3 bread
    c.Ellipse(x3 + 16, y3 + 16, 11, 6, H(0xe0a860), true);
    for (int k = 0; k < 3; ++k)
        c.Line(x3 + 9 + k * 6, y3 + 13, x3 + 12 + k * 6, y3 + 19, 1.2f, kWoodC);
    auto [x4, y4] = at(4);
    Blade(c, x4, y4, H(0xc8d0dc), 18);  // 4 sword
    auto [x5, y5] = at(5);
    c.Line(x5 + 8, y5 + 28, x5 + 22, y5 + 6, 3, kWoodD);  // 5 axe
    c.Ellipse(x5 + 22, y5 + 9, 7, 6, H(0xa8b0bc), true);
    c.Ellipse(x5 + 24, y5 + 8, 4, 4, H(0xd0d8e4), true);
    auto [x6, y6] = at(6);
    Canvas bow(32, 32);  // 6 bow, on its own so the arc stays in its cell
    bow.Ring(8, 16, 12, 2.5f, kWoodC);
    // The ring around x 8 is cut to its right half, which leaves the arc. The string then joins
    // its ends at 16 - 12 = 4 and 16 + 12 = 28.
    bow.Clear(0, 0, 8, 32);
    bow.Line(8, 4, 8, 28, 1, kWhite);
    c.Draw(bow, x6 + 4, y6);
    auto [x7, y7] = at(7);
    c.Line(x7 + 8, y7 + 28, x7 + 20, y7 + 10, 2.5f, kWoodC);  // 7 staff
    c.Ellipse(x7 + 22, y7 + 8, 5, 5, H(0x9b6bff), true);
    c.Ellipse(x7 + 21, y7 + 7, 2, 2, kWhite, true);
    auto [x8, y8] = at(8);
    c.Ellipse(x8 + 16, y8 + 15, 11, 13, kStoneD, true);  // 8 shield
    c.Ellipse(x8 + 16, y8 + 15, 9, 11, H(0x3a6ab8), true);
    c.Line(x8 + 16, y8 + 6, x8 + 16, y8 + 24, 2, kGold);
    c.Line(x8 + 9, y8 + 14, x8 + 23, y8 + 14, 2, kGold);
    auto [x9, y9] = at(9);
    c.Ellipse(x9 + 16, y9 + 17, 11, 10, kStoneC, true);  // 9 helmet
    // Cuts the lower part off the dome. The band drawn next overlaps the cut and gives it a clean
    // edge.
    c.Clear(x9 + 4, y9 + 19, 24, 10);
    c.FillRect(x9 + 5, y9 + 17, 22, 4, kStoneD);
    c.FillRect(x9 + 15, y9 + 4, 2, 6, kRoofC);
    auto [x10, y10] = at(10);
    c.FillRect(x10 + 8, y10 + 6, 16, 20, H(0x8a5a30));  // 10 leather armour
    c.FillRect(x10 + 4, y10 + 6, 6, 8, H(0x8a5a30));
    c.FillRect(x10 + 22, y10 + 6, 6, 8, H(0x8a5a30));
    // Takes a neck opening out of the finished body, back to transparent.
    c.Clear(x10 + 13, y10 + 6, 6, 4);
    c.FillRect(x10 + 8, y10 + 20, 16, 2, kGoldD);
    auto [x11, y11] = at(11);
    c.FillRect(x11 + 8, y11 + 6, 7, 18, kWoodD);  // 11 boots
    c.FillRect(x11 + 8, y11 + 22, 13, 5, kWoodD);
    c.FillRect(x11 + 8, y11 + 6, 7, 2, kWoodL);
    auto [x12, y12] = at(12);
    c.Ring(x12 + 16, y12 + 18, 8, 3, kGold);  // 12 ring
    c.Ellipse(x12 + 16, y12 + 9, 4, 4, H(0xe04848), true);
    auto [x13, y13] = at(13);
    // Each coin sits 5 pixels higher than the last and covers part of it, so the pile has to be
    // drawn from the bottom up. The darker ellipse, one pixel lower, shows as the coin's edge.
    for (int k = 0; k < 3; ++k) {  // 13 gold coins
        c.Ellipse(x13 + 16, y13 + 24 - k * 5, 10, 4, kGoldD, true);
        c.Ellipse(x13 + 16, y13 + 23 - k * 5, 9, 3, kGold, true);
    }
    auto [x14, y14] = at(14);
    c.Ring(x14 + 10, y14 + 12, 6, 3, kGold);  // 14 key
    c.Line(x14 + 15, y14 + 16, x14 + 27, y14 + 27, 3, kGold);
    c.Line(x14 + 22, y14 + 23, x14 + 25, y14 + 20, 2, kGold);
    auto [x15, y15] = at(15);
    c.FillRect(x15 + 4, y15 + 12, 24, 16, kWoodC);  // 15 chest
    c.FillRect(x15 + 4, y15 + 7, 24, 6, kWoodL);
    c.Outline(x15 + 4, y15 + 7, 24, 21, kWoodD, 2);
    c.FillRect(x15 + 14, y15 + 12, 4, 5, kGold);
    auto [x16, y16] = at(16);
    c.Line(x16 + 16, y16 + 4, x16 + 16, y16 + 28, 3, kWoodC);  // 16 arrow
    c.Line(x16 + 16, y16 + 4, x16 + 11, y16 + 10, 2, kStoneC);
    c.Line(x16 + 16, y16 + 4, x16 + 21, y16 + 10, 2, kStoneC);
    c.Line(x16 + 12, y16 + 28, x16 + 16, y16 + 24, 2, kWhite);
    c.Line(x16 + 20, y16 + 28, x16 + 16, y16 + 24, 2, kWhite);
    auto [x17, y17] = at(17);
    c.FillRect(x17 + 6, y17 + 6, 20, 20, H(0xf0e2b8));  // 17 scroll
    c.FillRect(x17 + 4, y17 + 4, 24, 4, kWoodL);
    c.FillRect(x17 + 4, y17 + 24, 24, 4, kWoodL);
    for (int k = 0; k < 3; ++k) c.FillRect(x17 + 9, y17 + 11 + k * 4, 14, 1, kWoodD);
    auto [x18, y18] = at(18);
    c.Ellipse(x18 + 16, y18 + 18, 10, 10, H(0x33d0a0), true);  // 18 gem
    c.Ellipse(x18 + 13, y18 + 14, 3, 3, kWhite.WithAlpha(200), true);
    auto [x19, y19] = at(19);
    c.Ellipse(x19 + 15, y19 + 19, 10, 10, H(0x303040), true);  // 19 bomb
    c.Line(x19 + 20, y19 + 10, x19 + 25, y19 + 5, 2, kWoodL);
    c.Ellipse(x19 + 26, y19 + 4, 2.5f, 2.5f, H(0xff9a30), true);
    c.Ellipse(x19 + 12, y19 + 15, 3, 3, kWhite.WithAlpha(120), true);
    // Runs once after the cuts, so the edges made by Clear get an outline as well.
    c.OutlineShapes(kInk);
    return c;
}

// The rectangles named in the comments are where users of the atlas find each part. A part can be
// redrawn freely inside its rectangle, but moving or resizing one breaks those positions.
Canvas Skin() {
    // The running game's interface atlas: a window frame, buttons, the
    // controller's stick and buttons, bars and the cursor.
    Canvas c(256, 320);
    const Rgba panel = H(0x1e2a4a, 235), frame = kGold, frameD = kGoldD;
    // Window (0, 0, 96, 96), nine-sliced with 16-pixel borders.
    c.FillRect(2, 2, 92, 92, panel);
    c.Outline(0, 0, 96, 96, frameD, 2);
    c.Outline(2, 2, 92, 92, frame, 2);
    c.Outline(4, 4, 88, 88, H(0x3a4a7a), 1);
    // Buttons up and down (96, 0, 80, 40) and (96, 40, 80, 40).
    for (int k = 0; k < 2; ++k) {
        // The pressed picture is the same button 40 pixels lower, in darker colours.
        const int y = k * 40;
        c.FillRect(98, y + 2, 76, 36, k ? H(0x2f6fd0) : H(0x4a8ef0));
        c.FillRect(98, y + 2, 76, 4, k ? H(0x2858a8) : H(0x78acf8));
        c.Outline(96, y, 80, 40, H(0x1a3a78), 2);
    }
    // Stick base and knob (0, 96, 128, 128) and (128, 96, 64, 64).
    c.Ellipse(64, 160, 60, 60, H(0xffffff, 60), true);
    c.Ring(64, 160, 58, 3, H(0xffffff, 150));
    c.Ellipse(160, 128, 30, 30, H(0xffffff, 170), true);
    c.Ellipse(156, 122, 12, 10, H(0xffffff, 120), true);
    // Round action button (192, 96, 64, 64).
    c.Ellipse(224, 128, 30, 30, H(0xe04848, 200), true);
    c.Ring(224, 128, 29, 2, H(0xffffff, 180));
    // Bars: HP fill, background (0, 232, 128, 12) and (128, 232, 128, 12).
    c.FillRect(0, 232, 128, 12, H(0x48c060));
    c.FillRect(0, 232, 128, 3, H(0x78e090));
    c.FillRect(128, 232, 128, 12, H(0x202028, 220));
    // Enemy HP bar fills by camp, under the bars (y 244, 80 x 12 each):
    // foes red, the third camp amber, the hero's side blue.
    const Rgba campFill[3][2] = {
        {H(0xd84040), H(0xf07a6a)}, {H(0xe0a020), H(0xf8cc60)}, {H(0x3c78e0), H(0x78a8f8)}};
    // Three bars end at x 240, inside the 256 wide atlas, and rows 244 to 255 fill the gap between
    // the bars above and the round buttons starting at 256.
    for (int k = 0; k < 3; ++k) {
        c.FillRect(k * 80, 244, 80, 12, campFill[k][0]);
        c.FillRect(k * 80, 244, 80, 3, campFill[k][1]);
    }
    // Cursor arrow (176, 0, 24, 24).
    c.Line(180, 4, 196, 12, 4, kGold);
    c.Line(180, 20, 196, 12, 4, kGold);
    // Selection highlight (200, 0, 56, 40).
    c.FillRect(200, 0, 56, 40, H(0xffffff, 50));
    c.Outline(200, 0, 56, 40, H(0xffffff, 160), 2);
    // Speech bubble (176, 40, 48, 48), nine-sliced with 12-pixel borders, and
    // its tail (224, 40, 24, 20) pointing down at the speaker.
    const Rgba paper = H(0xfff8e8), ink = H(0x5a4630);
    // Two crossing rectangles leave a 2 x 2 notch in each corner, which looks rounded. The paper
    // inset leaves a line of 3 pixels along the sides, all within the 12-pixel border.
    c.FillRect(176, 42, 48, 44, ink);
    c.FillRect(178, 40, 44, 48, ink);
    c.FillRect(179, 43, 42, 42, paper);
    // The tail narrows from half = 11 in row 0 through 6 in row 8 to 0 in row 17. The ink is half
    // * 2 + 2 wide, so the first row covers the full 24 pixels from 224, and the paper is 4
    // narrower. Below half = 2 no paper width is left, hence the check.
    for (int row = 0; row < 18; ++row) {
        const int half = std::max(0, 11 - row * 11 / 17);
        c.FillRect(236 - half - 1, 40 + row, half * 2 + 2, 1, ink);
        if (half > 1) c.FillRect(236 - half + 1, 40 + row, half * 2 - 2, 1, paper);
    }
    // Round buttons 64 x 64 with their symbols: menu (128, 160), close
    // (192, 160), values (0, 256), first shortcut (64, 256), second shortcut
    // (128, 256); the stick's pointer (192, 256) aims down-right, the way the
    // stick turns it from.
    auto round = [&](int x, int y) {
        c.Ellipse(x + 32, y + 32, 29, 29, H(0x1e2a4a, 200), true);
        c.Ring(x + 32, y + 32, 28, 2, H(0xffffff, 190));
    };
    const Rgba icon = H(0xffffff, 240);
    round(128, 160);
    for (int k = 0; k < 3; ++k) c.FillRect(146, 178 + k * 10, 28, 4, icon);
    round(192, 160);
    c.Line(212, 180, 236, 204, 4, icon);
    c.Line(236, 180, 212, 204, 4, icon);
    round(0, 256);
    c.Line(20, 276, 32, 300, 4, icon);  // a "V" for the values
    c.Line(44, 276, 32, 300, 4, icon);
    round(64, 256);
    c.Line(80, 304, 108, 276, 4, icon);  // a sword
    c.Line(84, 288, 96, 300, 3, kGold);
    round(128, 256);
    c.Ellipse(160, 296, 12, 12, H(0xe05070), true);  // a potion
    c.FillRect(155, 272, 10, 12, icon);
    c.Ellipse(156, 292, 3, 3, H(0xffffff, 170), true);
    // The shaft runs to the lower right corner of its cell, and the two barbs meet it there at
    // (244, 308).
    c.Line(204, 268, 244, 308, 6, H(0xf2c14e));
    c.Line(244, 288, 244, 308, 5, H(0xf2c14e));
    c.Line(224, 308, 244, 308, 5, H(0xf2c14e));
    return c;
}

namespace {

// Scatters single pixels over the full width but only above maxY, to keep them off the land. Alpha
// runs from 120 to 120 + 135 = 255, so it fits a byte and the stars differ in brightness.
void Stars(Canvas& c, int seed, int count, int maxY) {
    for (int k = 0; k < count; ++k) {
        const int x = static_cast<int>(Noise(k, 1, seed) * c.Width());
        const int y = static_cast<int>(Noise(k, 2, seed) * maxY);
        c.Set(x, y, H(0xffffff, static_cast<std::uint8_t>(120 + Noise(k, 3, seed) * 135)));
    }
}

// Adds two sine waves weighted 0.6 and 0.4, so the skyline stays within amplitude of base: 190 and
// 26 give rows 164 to 216. Each column is filled down to the bottom of the canvas, so farther
// hills must be drawn before nearer ones. The seed only shifts the waves.
void Hills(Canvas& c, int base, int amplitude, float freq, int seed, Rgba colour) {
    for (int x = 0; x < c.Width(); ++x) {
        const float h = std::sin(x * freq + seed) * amplitude * 0.6f +
                        std::sin(x * freq * 2.3f + seed * 2) * amplitude * 0.4f;
        for (int y = base - static_cast<int>(h); y < c.Height(); ++y) c.Set(x, y, colour);
    }
}

// Big blocky letters, 5 x 7 each, for titles drawn on low-resolution canvases.
void Word(Canvas& c, int x, int y, const std::string& text, int scale, Rgba colour) {
    // An entry starts with its letter, followed by 35 cells read row by row, five to a row; a '1'
    // becomes a block of scale x scale pixels. Cell 7, for example, is column 2 of row 1.
    static const char* const kGlyphs[] = {
        "A01110100011000111111100011000110001", "D11110100011000110001100011000111110",
        "E11111100001000011110100001000011111", "G01110100011000010111100011000101111",
        "L10000100001000010000100001000011111", "M10001110111010110101100011000110001",
        "O01110100011000110001100011000101110", "R11110100011000111110101001001010001",
        "V10001100011000110001100010101000100", "N10001110011010110011100011000110001",
        "W10001100011000110101101011101110001", "S01111100001000001110000010000111110",
        "T11111001000010000100001000010000100", "I01110001000010000100001000010001110",
        "K10001100101010011000101001001010001", "P11110100011000111110100001000010000",
        "Y10001100010101000100001000010000100", "U10001100011000110001100011000101110",
        "C01110100011000010000100001000101110", "H10001100011000111111100011000110001",
        "B11110100011000111110100011000111110", "F11111100001000011110100001000010000",
    };
    int cx = x;
    for (char ch : text) {
        if (ch == ' ') {
            cx += 4 * scale;
            continue;
        }
        // A character with no entry, such as a lower-case letter, draws nothing but still takes up
        // its width below.
        for (const char* g : kGlyphs) {
            if (g[0] != ch) continue;
            for (int i = 0; i < 35; ++i)
                if (g[1 + i] == '1')
                    c.FillRect(cx + (i % 5) * scale, y + (i / 5) * scale, scale, scale, colour);
        }
        // Five columns and one of spacing. WordWidth counts with the same 6 and 4, so both must
        // change together.
        cx += 6 * scale;
    }
}

int WordWidth(const std::string& text, int scale) {
    int w = 0;
    for (char ch : text) w += (ch == ' ' ? 4 : 6) * scale;
    // Takes off the spacing after the last letter. "GAME OVER" at scale 10 is 8 * 60 + 40 - 10 =
    // 510 wide.
    return w - scale;
}

void Centred(Canvas& c, int y, const std::string& text, int scale, Rgba colour, Rgba shadow) {
    const int x = (c.Width() - WordWidth(text, scale)) / 2;
    // The shadow goes first so that the letters cover it. Its offset grows with the letters: scale
    // 10 gives 6 pixels right and down.
    Word(c, x + scale / 2 + 1, y + scale / 2 + 1, text, scale, shadow);
    Word(c, x, y, text, scale, colour);
}

}  // namespace

// Painted from back to front at 180 x 320: sky, stars, moon, two ranges of hills, castle, meadow.
// A four-fold enlargement then gives 720 x 1280.
Canvas Title() {
    Canvas c(180, 320);
    c.VGradient(0, 240, H(0x1b1f4a), H(0xe8836b));
    Stars(c, 21, 60, 110);
    c.Ellipse(142, 108, 11, 11, H(0xfff2c0, 90), true);
    c.Ellipse(142, 108, 8, 8, H(0xfff2c0), true);
    Hills(c, 190, 26, 0.045f, 3, H(0x4a3f6b));
    Hills(c, 220, 18, 0.07f, 5, H(0x2f5a4a));
    // A castle on the far hill.
    const Rgba stone = H(0x2a2440);
    // The body and the three towers all end at row 190, and the towers overlap the body, so the
    // castle is one silhouette of a single colour.
    c.FillRect(66, 150, 48, 40, stone);
    for (int x : {62, 84, 108}) {
        c.FillRect(x, 132, 12, 58, stone);
        c.FillRect(x - 1, 128, 14, 4, stone);
    }
    for (int x : {68, 90, 114}) c.FillRect(x - 2, 142, 3, 5, H(0xffd86b));
    // Repaints rows 240 and below, covering the foot of both hill ranges.
    c.VGradient(240, 320, H(0x3f7a2c), H(0x24461c));
    for (int k = 0; k < 40; ++k)
        c.Set(static_cast<int>(Noise(k, 4, 22) * 180), 242 + static_cast<int>(Noise(k, 5, 22) * 76),
              kGrassL);
    Canvas big = c.Upscaled(4);
    // Text goes on after the enlargement, so y and scale count final pixels and the letters are
    // not tied to the coarse grid of the picture.
    Centred(big, 230, "VELLOMAR", 10, kGold, H(0x2a1e1a));
    Centred(big, 330, "A SMALL ADVENTURE", 4, kWhite, H(0x2a1e1a));
    return big;
}

// Built like Title, with the text added after the enlargement. The sword comes after the hill, so
// it is drawn over the ground.
Canvas GameOver() {
    Canvas c(180, 320);
    c.VGradient(0, 320, H(0x1a0608), H(0x5a1218));
    Stars(c, 31, 30, 160);
    Hills(c, 250, 14, 0.06f, 7, H(0x12040a));
    // A fallen sword stuck in the ground.
    c.Line(90, 200, 90, 252, 4, H(0x8a8a96));
    c.Line(80, 208, 100, 208, 4, H(0x6a4a20));
    Canvas big = c.Upscaled(4);
    Centred(big, 420, "GAME OVER", 10, H(0xe04848), kBlack);
    return big;
}

Canvas Splash() {
    Canvas c(180, 320, H(0x10141f));
    c.Ellipse(90, 130, 46, 46, H(0x1e2a4a), true);
    c.Ring(90, 130, 46, 3, kGold);
    // A little hero head in the middle of the badge.
    Look hero{0xf2c9a0, 0x6b3d1f, 0x3a6ab8, 0x2b3550, 0x4a2c18, 0, 0xf2c14e};
    Canvas sheet = Character(hero);
    Canvas cell(32, 48);
    // Copies the sheet's first cell: facing the viewer, standing still.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) cell.Set(x, y, sheet.Get(x, y));
    Canvas face = cell.Upscaled(2);
    // The doubled figure is 64 wide, so x 58 centres it on the badge at 90, and its lower edge at
    // 80 + 96 = 176 meets the bottom of the ring.
    c.Draw(face, 58, 80);
    Canvas big = c.Upscaled(4);
    Centred(big, 820, "VELLOMAR", 8, kWhite, H(0x000000));
    return big;
}

Canvas LauncherIcon() {
    Canvas c(64, 64);
    c.Ellipse(32, 32, 30, 30, H(0x1e2a4a), true);
    c.Ring(32, 32, 29, 3, kGold);
    // The same values as in Splash, so icon and splash show one figure; a change of look has to be
    // made in both places.
    Look hero{0xf2c9a0, 0x6b3d1f, 0x3a6ab8, 0x2b3550, 0x4a2c18, 0, 0xf2c14e};
    Canvas sheet = Character(hero);
    Canvas cell(32, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) cell.Set(x, y, sheet.Get(x, y));
    // Centred across the 64-pixel canvas; the doubling below makes the icon 128 x 128.
    c.Draw(cell, 16, 6);
    return c.Upscaled(2);
}

// Five frames of 192 x 192 in a row, each drawn around its own centre. From frame to frame the arc
// grows from 0.5 to 2.3 radians while alpha falls from 255 to 95, so the stroke lengthens as it
// fades.
Canvas SlashAnimation() {
    Canvas c(192 * 5, 192);
    for (int f = 0; f < 5; ++f) {
        const float ox = f * 192 + 96, oy = 96;
        const float sweep = 0.5f + f * 0.45f;
        const std::uint8_t alpha = static_cast<std::uint8_t>(255 - f * 40);
        for (int k = 0; k < 24; ++k) {
            // The arc is made of 24 short chords at radius 60, each starting where the last ended.
            // It begins at the upper left and runs clockwise, as y grows downward.
            const float a0 = -2.4f + sweep * k / 24, a1 = -2.4f + sweep * (k + 1) / 24;
            // The sine makes the stroke 3 wide at its start and 12 in the middle, then thin again.
            // The second line, at 0.4 of that width, lays a warm core over it.
            const float w = 3 + 9 * std::sin(3.14159f * k / 24);
            c.Line(ox + std::cos(a0) * 60, oy + std::sin(a0) * 60, ox + std::cos(a1) * 60,
                   oy + std::sin(a1) * 60, w, H(0xffffff, alpha));
            c.Line(ox + std::cos(a0) * 60, oy + std::sin(a0) * 60, ox + std::cos(a1) * 60,
                   oy + std::sin(a1) * 60, w * 0.4f, H(0xfff2a0, alpha));
        }
        for (int k = 0; k < 6 + f * 2; ++k) {
            // The largest radius grows with the frame, from 32 to 80. With a spark's own 3 pixels
            // that stays under 96, so none reaches the next frame.
            const float a = Noise(k, f, 41) * 6.283f, r = 20 + Noise(k, f, 42) * 60 * (f + 1) / 5;
            c.Ellipse(ox + std::cos(a) * r, oy + std::sin(a) * r, 3, 3, H(0xffe070, alpha), true);
        }
    }
    return c;
}

Canvas Bullet() {
    Canvas c(32, 32);
    // Three discs, each smaller and more opaque than the one before, make a glow around a solid
    // core.
    c.Ellipse(16, 16, 12, 12, H(0x6fd0ff, 90), true);
    c.Ellipse(16, 16, 8, 8, H(0x9fe0ff, 200), true);
    c.Ellipse(16, 16, 4, 4, kWhite, true);
    return c;
}

Canvas TownMap() {
    Canvas c(120, 80, H(0xf0e2b8));
    c.Outline(0, 0, 120, 80, kWoodD, 3);
    c.Ellipse(30, 40, 18, 14, H(0x8ac46a), true);
    c.Ellipse(88, 36, 20, 16, H(0x6fa8f0), true);
    // The road is drawn over both patches, and the house after it covers part of its left end. The
    // cross marks the right end.
    c.Line(30, 40, 88, 36, 3, kPathD);
    c.FillRect(24, 30, 8, 8, kRoofC);
    c.Line(84, 30, 92, 38, 2, H(0xd83b3b));
    c.Line(92, 30, 84, 38, 2, H(0xd83b3b));
    return c.Upscaled(3);
}

Canvas Rain() {
    Canvas c(8, 32);
    for (int y = 0; y < 32; ++y) {
        // Alpha climbs from 40 at the top to 40 + 31 * 6 = 226 at the bottom, so the drop trails
        // off upward.
        const std::uint8_t a = static_cast<std::uint8_t>(40 + y * 6);
        c.Set(3, y, H(0xdde8ff, a));
        c.Set(4, y, H(0xffffff, a));
    }
    return c;
}

Canvas Snow() {
    Canvas c(16, 16);
    c.Ellipse(8, 8, 7, 7, H(0xffffff, 70), true);
    c.Ellipse(8, 8, 4, 4, H(0xffffff), true);
    return c;
}

Canvas Mask() {
    return Canvas(4, 4, H(0xffffff));
}

Canvas SelectBox() {
    Canvas c(32, 32);
    c.Outline(0, 0, 32, 32, H(0xffffff), 3);
    c.Outline(3, 3, 26, 26, H(0xffffff, 90), 1);
    return c;
}

// Four cells of 128 x 128 in a row, with the symbols centred at x 64, 192, 320 and 448.
Canvas EventSprites() {
    Canvas c(512, 128);
    // Empty cell: the frame drawn over every icon.
    c.Outline(4, 4, 120, 120, H(0xffffff, 230), 6);
    c.Outline(10, 10, 108, 108, H(0x000000, 90), 2);
    // Hero: a blue star in a circle.
    c.Ellipse(192, 64, 44, 44, H(0x3a6ab8, 220), true);
    // The five points lie 72 degrees apart, starting at the top. Each line joins a point to the
    // one two places on, 144 degrees away, and the five lines close the star.
    for (int k = 0; k < 5; ++k) {
        const float a = -1.5708f + k * 1.2566f, b = a + 2.5133f;
        c.Line(192 + std::cos(a) * 34, 64 + std::sin(a) * 34, 192 + std::cos(b) * 34,
               64 + std::sin(b) * 34, 6, kGold);
    }
    // Missing template: a red cross.
    c.Ellipse(320, 64, 44, 44, H(0x7a1e1e, 220), true);
    c.Line(296, 40, 344, 88, 10, H(0xffffff));
    c.Line(344, 40, 296, 88, 10, H(0xffffff));
    // Ordinary character: a person's silhouette.
    c.Ellipse(448, 64, 44, 44, H(0x2f7d32, 220), true);
    c.Ellipse(448, 46, 14, 14, H(0xffffff), true);
    c.Ellipse(448, 92, 26, 20, H(0xffffff), true);
    // Removes what lies below row 104. The shoulders' ellipse reaches 112 and would otherwise hang
    // out under the circle, which ends at 108.
    c.Clear(420, 104, 56, 24);
    return c;
}

namespace {

enum Eyes {
    kDot,
    kArc,
    kClosed,
    kWink,
    kHeart,
    kCross,
    kShades,
    kBig,
    kSquint,
    kSad,
    kAngry,
    kLine
};
enum Mouth {
    kSmile,
    kGrin,
    kFlat,
    kFrown,
    kO,
    kTongue,
    kKiss,
    kNone,
    kTeeth,
    kWide,
    kWavy,
    kSmirk
};
// Separate bits, so a face can combine several, as in kSweat | kBlue. Combining them gives a plain
// unsigned value, which is why Face stores that and not this type.
enum Extra : unsigned {
    kNoExtra = 0,
    kSweat = 1,
    kTears = 2,
    kBlush = 4,
    kHalo = 8,
    kHorns = 16,
    kZzz = 32,
    kBlue = 64,
    kRed = 128,
    kStreams = 256,
    kSteam = 512,
    kHeartKiss = 1024,
    kBubble = 2048,
};
// One face is a choice of eyes and mouth plus a set of extra bits, so a new emoji needs only a
// table row as long as its parts exist.
struct Face {
    Eyes eyes;
    Mouth mouth;
    unsigned extra;
};

// U+1F600 to U+1F636, in order.
const Face kFaces[] = {
    {kDot, kGrin, 0},
    {kArc, kTeeth, 0},
    {kArc, kGrin, kTears},
    {kBig, kGrin, 0},
    {kArc, kGrin, 0},
    {kArc, kGrin, kSweat},
    {kSquint, kGrin, 0},
    {kArc, kSmile, kHalo},
    {kArc, kGrin, kHorns},
    {kWink, kSmile, 0},
    {kArc, kSmile, kBlush},
    {kArc, kTongue, 0},
    {kClosed, kSmile, 0},
    {kHeart, kGrin, 0},
    {kShades, kSmile, 0},
    {kLine, kSmirk, 0},
    {kDot, kFlat, 0},
    {kLine, kFlat, 0},
    {kLine, kFrown, 0},
    {kClosed, kFrown, kSweat},
    {kClosed, kFrown, 0},
    {kDot, kWavy, 0},
    {kSquint, kWavy, 0},
    {kDot, kKiss, 0},
    {kWink, kKiss, kHeartKiss},
    {kArc, kKiss, 0},
    {kClosed, kKiss, kBlush},
    {kDot, kTongue, 0},
    {kWink, kTongue, 0},
    {kSquint, kTongue, 0},
    {kClosed, kFrown, 0},
    {kSad, kFrown, 0},
    {kAngry, kFrown, 0},
    {kAngry, kFrown, kRed},
    {kDot, kFrown, kTears},
    {kSquint, kWavy, 0},
    {kAngry, kFlat, kSteam},
    {kSad, kFrown, kSweat},
    {kDot, kO, 0},
    {kSad, kO, 0},
    {kSad, kO, kBlue},
    {kSquint, kO, 0},
    {kClosed, kO, kBubble},
    {kSquint, kO, 0},
    {kBig, kTeeth, 0},
    {kClosed, kWide, kStreams},
    {kBig, kO, 0},
    {kDot, kO, 0},
    {kSad, kO, kSweat | kBlue},
    {kBig, kWide, kBlue},
    {kBig, kO, 0},
    {kBig, kFlat, kBlush},
    {kClosed, kO, kZzz},
    {kCross, kO, 0},
    {kDot, kNone, 0},
};

// Draws one eye around (x, y) and is called once for each side. left matters only for styles that
// are not symmetrical: the wink and those with slanted strokes.
void EyeAt(Canvas& c, float x, float y, Eyes e, bool left) {
    const Rgba ink = H(0x5a3a10);
    switch (e) {
        case kDot:
            c.Ellipse(x, y, 3.2f, 4.5f, ink, true);
            break;
        case kBig:
            c.Ellipse(x, y, 6, 7, kWhite, true);
            c.Ellipse(x, y + 1, 3, 3.5f, ink, true);
            break;
        case kArc:
            c.Line(x - 5, y + 2, x, y - 3, 2.5f, ink);
            c.Line(x, y - 3, x + 5, y + 2, 2.5f, ink);
            break;
        case kClosed:
            c.Line(x - 5, y + 1, x + 5, y + 1, 2.5f, ink);
            break;
        case kLine:
            c.Line(x - 5, y, x + 5, y, 2.5f, ink);
            break;
        case kWink:
            // Only the right eye in the picture winks, with the same arc as kArc; the left stays
            // an open dot.
            if (left)
                c.Ellipse(x, y, 3.2f, 4.5f, ink, true);
            else {
                c.Line(x - 5, y + 2, x, y - 3, 2.5f, ink);
                c.Line(x, y - 3, x + 5, y + 2, 2.5f, ink);
            }
            break;
        case kHeart:
            // Two discs make the lobes and two strokes meet at (x, y + 5) for the point. The kiss
            // heart in Emoji is built the same way.
            c.Ellipse(x - 2.5f, y - 1, 3.2f, 3.2f, H(0xe8304a), true);
            c.Ellipse(x + 2.5f, y - 1, 3.2f, 3.2f, H(0xe8304a), true);
            c.Line(x - 5, y, x, y + 5, 3, H(0xe8304a));
            c.Line(x + 5, y, x, y + 5, 3, H(0xe8304a));
            break;
        case kCross:
            c.Line(x - 4, y - 4, x + 4, y + 4, 2.5f, ink);
            c.Line(x + 4, y - 4, x - 4, y + 4, 2.5f, ink);
            break;
        case kShades:
            break;  // drawn over both eyes at once
        case kSquint:
            // The two strokes form a ">" on the left and a "<" on the right, so both point towards
            // the nose.
            c.Line(x + (left ? -4 : 4), y - 4, x + (left ? 4 : -4), y, 2.5f, ink);
            c.Line(x + (left ? 4 : -4), y, x + (left ? -4 : 4), y + 4, 2.5f, ink);
            break;
        case kSad:
            c.Ellipse(x, y + 1, 3.2f, 4, ink, true);
            // The inner end of the brow is the higher one, at y - 8 against y - 5. The angry brow
            // below slopes the other way, with its inner end down at y - 4.
            c.Line(x + (left ? -5 : 5), y - 5, x + (left ? 3 : -3), y - 8, 2, ink);
            break;
        case kAngry:
            c.Ellipse(x, y + 1, 3.2f, 4, ink, true);
            c.Line(x + (left ? -5 : 5), y - 8, x + (left ? 4 : -4), y - 4, 2.5f, ink);
            break;
    }
}

}  // namespace

Canvas Emoji(std::uint32_t codePoint) {
    // The table is indexed by the distance from U+1F600: 0x1F62E gives 46. The remainder keeps
    // other code points inside the table too, so they show some face instead of reading past the
    // end; 0x1F637 wraps to the first.
    const Face& f = kFaces[(codePoint - 0x1F600) % std::size(kFaces)];
    Canvas c(64, 64);
    const Rgba ink = H(0x5a3a10);
    Rgba face = H(0xffcc33), rim = H(0xe09a1a);
    if (f.extra & kRed) face = H(0xf06040), rim = H(0xb83020);
    if (f.extra & kHorns) face = H(0x9b59d0), rim = H(0x6a3a9a);
    // Drawn before the head, which then covers their lower ends.
    if (f.extra & kHorns) {
        c.Line(16, 14, 10, 2, 5, rim);
        c.Line(48, 14, 54, 2, 5, rim);
    }
    // The face is smaller and a pixel higher than the rim, so the rim shows about 2.5 pixels below
    // but only 0.5 above, like shading from light overhead.
    c.Ellipse(32, 33, 28, 28, rim, true);
    c.Ellipse(32, 32, 26.5f, 26.5f, face, true);
    c.Ellipse(24, 20, 9, 6, kWhite.WithAlpha(70), true);
    if (f.extra & kBlue) {
        // Tints from the forehead down: full strength in row 6, (26 - 25) / 20 = 0.05 in row 25.
        // The alpha test skips empty pixels, so the blue does not spill outside the head. It comes
        // before the eyes, which stay untinted.
        for (int y = 6; y < 26; ++y)
            for (int x = 0; x < 64; ++x)
                if (c.Get(x, y).a) c.Blend(x, y, H(0x6a8ae8), (26 - y) / 20.0f);
    }
    if (f.extra & kHalo) c.Ring(32, 6, 14, 3, H(0x9fd8ff));
    if (f.extra & kBlush) {
        c.Ellipse(15, 40, 6, 3.5f, H(0xff7a7a, 150), true);
        c.Ellipse(49, 40, 6, 3.5f, H(0xff7a7a, 150), true);
    }
    // The glasses replace both eyes with one drawing, so EyeAt is not called for this style.
    if (f.eyes == kShades) {
        c.FillRect(12, 22, 40, 3, H(0x202020));
        c.Ellipse(22, 28, 9, 6, H(0x202020), true);
        c.Ellipse(42, 28, 9, 6, H(0x202020), true);
        c.Line(17, 26, 21, 24, 1.5f, kWhite.WithAlpha(160));
    } else {
        EyeAt(c, 22, 26, f.eyes, true);
        EyeAt(c, 42, 26, f.eyes, false);
    }
    switch (f.mouth) {
        case kSmile:
            for (int k = 0; k < 12; ++k) {
                // Twelve chords from 0.5 to 2.66 radians. With y pointing down this is the lower
                // part of the ellipse, its lowest point at 34 + 12 = 46, so the corners turn up.
                const float a0 = 0.5f + k * 0.18f, a1 = a0 + 0.18f;
                c.Line(32 + std::cos(a0) * 14, 34 + std::sin(a0) * 12, 32 + std::cos(a1) * 14,
                       34 + std::sin(a1) * 12, 2.5f, ink);
            }
            break;
        case kGrin:
        case kTeeth:
        case kWide: {
            // An open mouth is the lower half of an ellipse below row 38: dy >= 0 drops the upper
            // half. The added 0.5 tests the middle of a pixel. A depth of 15 instead of 11 takes
            // it down to 53 instead of 49.
            const float depth = f.mouth == kWide ? 15 : 11;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const float dx = (x + 0.5f - 32) / 16, dy = (y + 0.5f - 38) / depth;
                    if (dy >= 0 && dx * dx + dy * dy <= 1) c.Set(x, y, H(0x6a2a10));
                }
            c.FillRect(18, 38, 28, 4, kWhite);
            if (f.mouth == kTeeth) {
                // Widens the upper row of teeth from 4 to 8 rows, then draws gaps at 24, 30, 36
                // and 42. The other open mouths get a tongue 3 pixels above their lowest point
                // instead.
                c.FillRect(18, 38, 28, 8, kWhite);
                for (int x = 24; x < 44; x += 6) c.FillRect(x, 38, 1, 8, H(0xc0c0c0));
            } else {
                c.Ellipse(32, 38 + depth - 3, 7, 3, H(0xe85a6a), true);
            }
            break;
        }
        case kFlat:
            c.Line(22, 44, 42, 44, 3, ink);
            break;
        case kFrown:
            for (int k = 0; k < 10; ++k) {
                // From 3.6 to 5.8 radians the sine is negative, so this is the top of an ellipse
                // centred low at 56. The arc peaks at 46 and the corners turn down.
                const float a0 = 3.6f + k * 0.22f, a1 = a0 + 0.22f;
                c.Line(32 + std::cos(a0) * 11, 56 + std::sin(a0) * 10, 32 + std::cos(a1) * 11,
                       56 + std::sin(a1) * 10, 2.5f, ink);
            }
            break;
        case kO:
            c.Ellipse(32, 45, 6, 7, H(0x6a2a10), true);
            break;
        case kTongue:
            c.Line(22, 41, 42, 41, 3, ink);
            c.Ellipse(34, 47, 6, 6, H(0xe85a6a), true);
            c.Line(34, 43, 34, 49, 1, H(0xb83a4a));
            break;
        case kKiss:
            c.Line(30, 38, 35, 42, 2.5f, ink);
            c.Line(35, 42, 30, 46, 2.5f, ink);
            c.Line(30, 46, 35, 50, 2.5f, ink);
            break;
        case kNone:
            break;
        case kWavy:
            for (int x = 20; x < 44; ++x)
                c.Ellipse(x, 45 + std::sin((x - 20) * 0.6f) * 2, 1.3f, 1.3f, ink, true);
            break;
        case kSmirk:
            c.Line(24, 44, 36, 44, 2.5f, ink);
            c.Line(36, 44, 43, 39, 2.5f, ink);
            break;
    }
    // The extras from here on go over the finished face, and each bit is tested by itself, so
    // several can show together. Those that must lie under the eyes or the head were drawn
    // earlier.
    if (f.extra & kSweat) {
        c.Ellipse(52, 20, 4, 5, H(0x6ac8ff), true);
        c.Line(52, 12, 49, 18, 3, H(0x6ac8ff));
    }
    if (f.extra & kTears) {
        c.Ellipse(12, 34, 4, 6, H(0x6ac8ff), true);
        c.Ellipse(52, 34, 4, 6, H(0x6ac8ff), true);
    }
    if (f.extra & kStreams) {
        c.FillRect(18, 30, 7, 30, H(0x6ac8ff, 220));
        c.FillRect(39, 30, 7, 30, H(0x6ac8ff, 220));
    }
    if (f.extra & kSteam) {
        c.Ellipse(16, 52, 6, 4, H(0xffffff, 220), true);
        c.Ellipse(48, 52, 6, 4, H(0xffffff, 220), true);
    }
    if (f.extra & kHeartKiss) {
        c.Ellipse(47, 46, 3.5f, 3.5f, H(0xe8304a), true);
        c.Ellipse(53, 46, 3.5f, 3.5f, H(0xe8304a), true);
        c.Line(44, 47, 50, 54, 3, H(0xe8304a));
        c.Line(56, 47, 50, 54, 3, H(0xe8304a));
    }
    if (f.extra & kBubble) c.Ellipse(44, 50, 6, 6, H(0xbfe8ff, 200), true);
    if (f.extra & kZzz) {
        c.Line(44, 4, 54, 4, 2, H(0x4a6ad8));
        c.Line(54, 4, 44, 13, 2, H(0x4a6ad8));
        c.Line(44, 13, 54, 13, 2, H(0x4a6ad8));
    }
    return c;
}

}  // namespace Art
