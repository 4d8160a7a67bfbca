/*
 * Checks how tiles, character cells, heads and icons are cut out of sheets, first as plain
 * rectangles and then as sprites and loader pictures. Engine rectangles count y from the bottom of
 * the image, while the toolkit's count it from the top, so the same cell has a different y in
 * each. Indexes run from left to right and from the top row down in both. Sprites and icons use
 * the texture that GM keeps for the sheet's path, which the tests confirm by comparing pointers.
 */
#include "services/images/SpriteExtend.h"

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "support/ExpectedWarnings.h"
#include "support/ImageTestSupport.h"
#include "ui/DrawList.h"
#include "ui/Loader.h"

namespace {

using engine::Rect;
using imagetest::ImageTest;

TEST(SpriteExtendRects, TilesCellsHeadsAndIcons) {
    struct Case {
        const char* name;
        // got is worked out while the table is built. An empty optional means the index or the
        // sheet size was refused.
        std::optional<Rect> got, want;
    };
    // Cell 5 of a 128 x 192 sheet: cells are 32 x 48, 5 is column 1 of row 1 from the top, so x is
    // 32 and y is 192 - 2 * 48 = 96. Its head is the top square of the cell, as wide as the
    // shorter side: y is 96 + 48 - 32 = 112. In a wide 48 x 32 cell the square starts at the
    // cell's left edge. Icon rectangles count from the top, so icon 17 has y 32.
    const Case cases[] = {
        // 8 tiles a row; tile 9 is column 1, row 1 from the top.
        {"tile 9 of 256 wide", SpriteExtend::MaptileRect(256, 320, 9), Rect{32, 320 - 64, 32, 32}},
        {"tile 0", SpriteExtend::MaptileRect(256, 320, 0), Rect{0, 288, 32, 32}},
        {"narrower than a tile", SpriteExtend::MaptileRect(31, 64, 0), std::nullopt},
        {"tile below the image", SpriteExtend::MaptileRect(64, 64, 4), std::nullopt},
        {"negative tile", SpriteExtend::MaptileRect(64, 64, -1), std::nullopt},
        {"cell 5 of 128 x 192", SpriteExtend::RoleRect(128, 192, 5), Rect{32, 96, 32, 48}},
        {"cell 16", SpriteExtend::RoleRect(128, 192, 16), std::nullopt},
        {"head of tall cells", SpriteExtend::HeadRect(128, 192, 5), Rect{32, 112, 32, 32}},
        {"head of wide cells", SpriteExtend::HeadRect(192, 128, 5), Rect{48, 64, 32, 32}},
        {"head of cell 0", SpriteExtend::HeadRect(128, 192, 0), Rect{0, 160, 32, 32}},
        {"icon 17 of 512 wide", IconSelect::IconRegion(512, 17), Rect{32, 32, 32, 32}},
        {"icon -1", IconSelect::IconRegion(512, -1), std::nullopt},
        {"icon sheet too narrow", IconSelect::IconRegion(8, 0), std::nullopt},
    };
    for (const auto& c : cases) {
        // Must stop the test on a mismatch, because the next check reads both optionals.
        ASSERT_EQ(c.got.has_value(), c.want.has_value()) << c.name;
        if (c.want) {
            EXPECT_EQ(*c.got, *c.want) << c.name;
        }
    }
}

using SpriteExtendTest = ImageTest;

TEST_F(SpriteExtendTest, SpritesShareTheImageAndTakeTheirScale) {
    support::ExpectWarnings(1);
    auto tiles = GM::Texture(WritePng("tiles.png", 256, 64));
    ASSERT_NE(tiles, nullptr);
    auto tile = SpriteExtend::CreateMaptile(tiles, 9);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->texture, tiles);
    // 256 x 64 holds 8 tiles in each of 2 rows, so tile 9 lies in the bottom row at y = 64 - 2 *
    // 32 = 0, and 16 is the first index past the end.
    EXPECT_EQ(tile->rect, (Rect{32, 0, 32, 32}));
    EXPECT_EQ(tile->pixelsPerUnit, 32);
    EXPECT_EQ(tile->pivot, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(SpriteExtend::CreateMaptile(tiles, 16));
    EXPECT_FALSE(SpriteExtend::CreateMaptile(nullptr, 0));

    auto sheet = GM::Texture(WritePng("hero.png", 128, 192));
    auto role = SpriteExtend::CreateRole(sheet, 5);
    ASSERT_TRUE(role);
    EXPECT_EQ(role->rect, (Rect{32, 96, 32, 48}));
    EXPECT_EQ(role->pivot, (engine::Vec2{0.5f, 0.2f}));
    EXPECT_EQ(role->pixelsPerUnit, 32);
    // 100 + 64 = 164 is beyond the sheet's width of 128, so no sprite is made; the rectangle on
    // the next line fits.
    EXPECT_FALSE(SpriteExtend::Create(sheet, Rect{100, 100, 64, 64}, {0, 0}, 32));
    EXPECT_TRUE(SpriteExtend::Create(sheet, Rect{0, 0, 64, 64}, {0, 0}, 32));
}

TEST_F(SpriteExtendTest, HeadsAndRolesOnARenderer) {
    support::ExpectWarnings(1);
    engine::Scene scene(nullptr);
    auto* r = engine::SceneObject::Create("r")->AddComponent<engine::SpriteRenderer>();
    const std::string path = WritePng("hero.png", 192, 128);
    EXPECT_FALSE(SpriteExtend::SetSpriteHead(*r, (root_ / "missing.png").string(), 0));
    EXPECT_EQ(r->sprite.texture, nullptr);  // unchanged
    ASSERT_TRUE(SpriteExtend::SetSpriteHead(*r, path, 5));
    // The sheet is 192 x 128, so its cells are 48 x 32. Cell 5 starts at x 48 and y 128 - 2 * 32 =
    // 64, and the head takes 32 of its 48 columns.
    EXPECT_EQ(r->sprite.rect, (Rect{48, 64, 32, 32}));
    EXPECT_EQ(r->sprite.pixelsPerUnit, 100);
    EXPECT_EQ(r->sprite.texture, GM::Texture(path));
    // A 4 x 4 sheet has cells 0 to 15. The refused call must leave the head's sprite in place,
    // which its 100 pixels per unit show, since a role would have set 32.
    EXPECT_FALSE(SpriteExtend::SetSpriteRole(*r, path, 99));
    EXPECT_EQ(r->sprite.pixelsPerUnit, 100);  // unchanged
    ASSERT_TRUE(SpriteExtend::SetSpriteRole(*r, path, 6));
    EXPECT_EQ(r->sprite.rect, (Rect{96, 64, 48, 32}));
    EXPECT_EQ(r->sprite.pixelsPerUnit, 32);
}

TEST_F(SpriteExtendTest, IconsShowTheirCellOfTheSharedIconSheet) {
    support::ExpectWarnings(1);
    // 512 x 64: 16 icons of 32 pixels a row, two rows. Icon 17 (column 1 of the
    // second row from the top) is green, the rest red.
    constexpr std::uint32_t kRed = 0xff0000ffu, kGreen = 0xff00ff00u;
    engine::Image img(512, 64, kRed);
    // The loop counts rows from the top, but SetPixel counts them from the bottom: top 32 becomes
    // row 31 and top 63 becomes row 0.
    for (int top = 32; top < 64; ++top)
        for (int x = 32; x < 64; ++x) img.SetPixel(x, img.Height() - 1 - top, kGreen);
    std::filesystem::create_directories(
        std::filesystem::path(Config::ItemIconPath()).parent_path());
    ASSERT_TRUE(img.SavePNG(Config::ItemIconPath()));

    auto loader = std::make_shared<ui::Loader>();
    loader->SetSize(32, 32);
    IconSelect::SetIcon(*loader, 17);
    const ui::TextureRegion& region = loader->GetTexture();
    ASSERT_TRUE(region);
    EXPECT_EQ(region.texture->EngineTexture(), GM::Texture(Config::ItemIconPath()));  // shared
    EXPECT_EQ(region.rect, (ui::Rect{32, 32, 32, 32}));
    // What the loader draws samples the green icon, not a cell mirrored from the bottom.
    ui::DrawList list;
    loader->Draw(list, ui::Affine{}, 1);
    ASSERT_EQ(list.Vertices().size(), 4u);
    float u = 0, v = 0;
    // The mean of the four corners is the centre of the drawn cell, far from any edge where
    // rounding could pick a neighbour. For icon 17 that is pixel (48, 16) counted from the bottom,
    // which is green; a vertical mix-up would land on row 48, which is red.
    for (const ui::Vertex& vx : list.Vertices()) u += vx.u / 4, v += vx.v / 4;
    const engine::Image& sheet = region.texture->EngineTexture()->GetImage();
    EXPECT_EQ(sheet.Pixel(static_cast<int>(u * 512), static_cast<int>(v * 64)), kGreen);
    // A second icon shares the toolkit texture, so a row of icons is one draw batch.
    auto other = std::make_shared<ui::Loader>();
    other->SetSize(32, 32);
    IconSelect::SetIcon(*other, 2);
    EXPECT_EQ(other->GetTexture().rect, (ui::Rect{64, 0, 32, 32}));
    // Draws into the same list without clearing it, so the batch count below covers both icons.
    other->Draw(list, ui::Affine{}, 1);
    EXPECT_EQ(list.Batches().size(), 1u);

    IconSelect::SetIcon(*loader, -1);
    EXPECT_FALSE(loader->GetTexture());
    IconSelect::SetIcon(*loader, 3);
    ASSERT_TRUE(loader->GetTexture());
    // Deleting the file is not enough, because the pool would still answer with the sheet it
    // holds. TextureDispose empties the pool, so the next SetIcon has to go to the disk.
    std::filesystem::remove(Config::ItemIconPath());
    GM::TextureDispose();
    IconSelect::SetIcon(*loader, 3);  // the sheet is gone
    EXPECT_FALSE(loader->GetTexture());
}

}  // namespace
